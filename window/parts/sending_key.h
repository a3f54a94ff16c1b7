// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's key as the window takes it: key and mouse events turned
// into key changes (keying/key_change.h) for the key's sound, and the
// elements that come back kept as the record of the trial. The sending
// mode of the main window and the input test of Preferences > Key each
// hand it their events; a drill that reads the learner's sending takes the
// record from here.
//
// The events. A key is the learner's when the settings name it (by its
// keysym, keying/key_names.h) and the keyboard keys; a mouse button when
// the mouse keys (left and right the paddles, the middle the straight
// key). Each press and release is taken at the moment the X server stamped
// it (EventMomentUs), so a key that waited in the window's queue is not
// late. A keyboard's auto-repeat is the learner's key too, but makes no
// change: only a key's first press and its release do. X repeats a key as
// a release and a press at one moment, which Qt marks only when it has
// read the press by the time it takes the release (often not): so while a
// SendingKey lives, the X server is asked to send the window the presses
// alone (XKB's detectable auto-repeat), which a key already down makes
// nothing of.
//
// The sound. Made by the maker at the first event, or before it by
// MakeSound() (so that its server is connected when the first key goes
// down), and kept until this object goes; without a maker the record
// stays empty. Its setup is the settings' mode and
// weight with the drill's speed, pitch, volume and rise time (SetSound).
//
// Use on the window's thread.
#pragma once

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "keying/key_sound.h"
#include "keying/sending_settings.h"

class QKeyEvent;
class QMouseEvent;
class QSocketNotifier;

namespace rivek {

class SendingKey : public QObject {
    Q_OBJECT

public:
    SendingKey(KeySoundMaker maker, const SendingSettings& settings, QObject* parent = nullptr);
    // Every key up and the tone ended, with its fall.
    ~SendingKey() override;

    const SendingSettings& Settings() const { return settings_; }
    void SetSettings(const SendingSettings& settings);
    // The drill's part of the sound's setup: the speed [PARIS chars/min],
    // the pitch [Hz], the volume [%] and the rise time [ms].
    void SetSound(std::int32_t speedParis, std::int32_t frequencyHz, std::int32_t volumePercent,
                  std::int32_t riseTimeMs);
    KeySetup Setup() const { return setup_; }
    // The sound made now, with the setup as it stands, when it is not yet:
    // the sidetone connects to its server while nothing is keyed, so that
    // the first element is heard whole.
    void MakeSound() { Sound(); }

    // A key event (press or release): true when the key is the learner's,
    // taken or, as an auto-repeat, dropped; false for any other key.
    bool TakeKey(const QKeyEvent& event);
    // A mouse button's press (or double click) or release: true when it is
    // the learner's.
    bool TakeButton(const QMouseEvent& event);
    // Every key up now, as when the window loses the keyboard: an automatic
    // element ends as it would, nothing follows it.
    void ReleaseAll();
    // Every key up and the tone ended now, as when the window closes.
    void Stop();
    // Whether a key or button of the learner's is down as the window saw it.
    bool AnyDown() const;

    // The record: the elements that ended since StartRecord(), oldest
    // first, on the monotonic clock [us]; the newest kRecordLimit of them
    // (a session's worth), so that keying for hours between sessions does
    // not grow it without end.
    static constexpr std::size_t kRecordLimit = 20000;
    void StartRecord();
    const std::vector<KeyedElement>& Record() const { return record_; }
    std::int64_t RecordStartUs() const { return recordStartUs_; }
    // What the sound says now; the tone away while no sound is made.
    KeySoundState State() const;
    // [us, monotonic] When the keyer fell silent for good, if the sound
    // can tell (KeySound::QuietFromUs) and no key is down; the elements
    // before it are in the record once this returns.
    std::optional<std::int64_t> QuietFromUs();

    // Takes what the sound has handed back (elements, its state) and
    // signals it. A sound with a descriptor is watched, so that this runs
    // by itself; otherwise the caller asks.
    void Poll();

signals:
    // Elements that ended, oldest first; Record() holds them too.
    void ElementsReceived(const std::vector<rivek::KeyedElement>& elements);
    void StateChanged(const rivek::KeySoundState& state);

private:
    KeySound* Sound();
    bool Change(bool button, std::uint32_t code, std::optional<KeyInput> input, bool down, std::uint64_t stampMs);

    KeySoundMaker maker_;
    SendingSettings settings_;
    KeySetup setup_;
    std::unique_ptr<KeySound> sound_;
    QSocketNotifier* notifier_ = nullptr;
    // Which inputs the window has seen go down, by keysym or button, so
    // that a release without its press (the press came before the mode
    // began) changes nothing, and ReleaseAll knows whether to speak.
    struct Held {
        bool Button = false;
        std::uint32_t Code = 0;  // the keysym, or the Qt::MouseButton
        KeyInput Input = KeyInput::Straight;
    };
    std::vector<Held> held_;
    std::vector<KeyedElement> record_;
    std::int64_t recordStartUs_ = 0;
    std::optional<KeySoundState> lastState_;
};

}  // namespace rivek
