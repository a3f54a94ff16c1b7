// SPDX-License-Identifier: GPL-3.0-or-later
// Practice > Send With Your Key: the main window as the learner's key, and
// the drills of sending (the mode, its panel and its events are defined in
// sending_mode.cpp, the drills' part in sending_drills.cpp).
//
// While it is on, the lower half of the window (the score, the result box
// and the answer field) gives way to the sending panel (sending_panel.h),
// and every key and mouse event the window receives goes first to the key
// (SendingKey, window/parts/sending_key.h): the keys that Preferences > Key
// names key the sidetone at the speed and frequency fields' values, the
// mouse's buttons over the panel do the same, and the panel shows each
// element as it ends. Off, the window is as it was, the copy drill where
// it stood.
//
// The drills (drill/sending_drill.h) run in the panel: Enter starts a
// session of the drill chosen, Rivek sends (or shows) an item of the
// material in use at the speed and frequency fields' values, and the
// learner keys it; Enter, or three word gaps of silence, ends the trial,
// which is scored and shown as for copying, its fist's score beside, and
// kept in the history. A session with an end (Practice > Session Length)
// ends with its summary. What Rivek reads is shown as it is keyed; the
// decoder hears of the silence after the last element only once the
// keyer has finished (no key down, and no element of its own to come: the
// sidetone says when, KeySound::QuietFromUs; a sound that cannot tell
// leaves it to the keys, the element that may still sound after the last
// release given its time), so that an element still sounding is never
// taken for a gap. The drill is told of the silence every 20 ms while it
// may end something (a listener hears, or a trial keyed is to end by its
// silence, the keys up), and not at all otherwise.
//
// With Preferences > Key's "Hear the key in sound as well", a tone heard
// in the source chosen there is read as the key's elements too, and goes
// to the same drills; the drill hears of the silence up to the moment the
// listener vouches for.
//
// The key is let go when the window loses the keyboard (another window, a
// dialog of Rivek's own, the desktop's switcher) and the tone ends when it
// closes. A drill that reads the learner's sending takes Key() while the
// mode is on, with its record of the elements.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drill/ports.h"
#include "drill/preferences.h"
#include "history/history_store.h"
#include "keying/key_listener.h"
#include "keying/key_sound.h"
#include "material/material_kind.h"

class QAction;
class QMenu;
class QTimer;
class QWidget;

namespace rivek {

class BackgroundQueries;
class SendingDrill;
class SendingKey;
class SendingPanel;
class SendingSummaryDialog;
struct SendingTrial;
class TForm1;
class PreferencesModel;
class TrialController;

class SendingMode : public QObject {
    Q_OBJECT

public:
    // Adds its item to `practice`; `window` and `controller` must outlive it.
    SendingMode(QMenu& practice, TForm1& window, TrialController& controller, PreferencesModel& preferences,
                QObject* parent = nullptr);
    ~SendingMode() override;

    // How the key's sound is made (the program's: the live sidetone);
    // without it the mode keys nothing but still shows its panel.
    void UseKeySound(KeySoundMaker maker) { maker_ = std::move(maker); }
    // How the key is heard in a source of sound, when Preferences > Key
    // says so (the program's: the sound server's); what it hears goes to
    // the drills as the keys do.
    void UseKeyListener(KeyListenerMaker maker) { listenerMaker_ = std::move(maker); }
    // What sounds Rivek's items in Echo (the program's sound service); it
    // must outlive the mode. Without it the items are not heard.
    void UseSound(SoundService& sound) { sound_ = &sound; }
    // Where the trials are kept (with Record History on); it must outlive
    // the mode.
    void RecordInto(HistoryStore& history) { history_ = &history; }
    // The material in use, made afresh for a session, and its name for the
    // user; null Made: random groups from the pool.
    struct MaterialInUse {
        MaterialMade Made;
        QString Name;
    };
    void TakeMaterialFrom(std::function<MaterialInUse()> material) { material_ = std::move(material); }

    bool Active() const { return key_ != nullptr; }
    void SetActive(bool on);
    // The key while the mode is on, else null.
    SendingKey* Key() const { return key_.get(); }
    QAction* Action() const { return Send1; }

    // The drill and its panel while the mode is on, else null; the summary
    // of the last session while it is open.
    SendingDrill* Drill() const { return drill_.get(); }
    SendingPanel* Panel() const;
    SendingSummaryDialog* Summary() const;

    // Enter in the panel: a session begins, or the trial in progress ends.
    void Enter();
    // Practice > Hear Again (F6) in Echo: Rivek's item once more.
    void HearAgain();
    bool CanHearAgain() const;
    // Elements keyed (or heard in sound), oldest first: to the drill.
    void TakeElements(std::span<const KeyedElement> elements);

signals:
    void ActiveChanged(bool on);
    // A trial was scored and shown.
    void TrialShown();
    // A session began, stopped or ended.
    void SessionChanged();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ShowKeys();
    void ShowElements();
    void ShowState();
    void ShowDrill();
    void FollowPreferences(const Preferences& preferences);
    void TakeDrillSound();
    // The listener as the preferences ask: made, made anew for another
    // source, or let go.
    void Listen(const SendingSettings& settings);
    void BeginSession();
    void StopSession();
    void Tick();
    // The ticks run (while something is to come: see Tick).
    void WakeTicks();
    void Scored(const SendingTrial& trial);
    void SessionOver();
    // [us] The moment up to which the keyer is surely silent: no key down
    // since, and the element that may follow the last release sounded.
    // The elements before it are taken.
    std::int64_t QuietFromUs();

    TForm1& window_;
    TrialController& controller_;
    PreferencesModel& preferences_;
    KeySoundMaker maker_;
    SoundService* sound_ = nullptr;
    HistoryStore* history_ = nullptr;
    std::function<MaterialInUse()> material_;
    QAction* Send1 = nullptr;
    std::unique_ptr<SendingKey> key_;
    KeyListenerMaker listenerMaker_;
    std::unique_ptr<KeyListener> listener_;
    std::string listenedSource_;
    bool heard_ = false;  // whether the listener heard its source at the last look
    // The elements heard in sound since the session began, for the marks.
    std::vector<KeyedElement> heardElements_;
    QPointer<SendingPanel> panel_;
    std::unique_ptr<SoundService> silence_;
    std::unique_ptr<SendingDrill> drill_;
    QTimer* idle_ = nullptr;
    QPointer<SendingSummaryDialog> summary_;
    // Asks the history for the summary's earlier sessions.
    BackgroundQueries* summaryQueries_ = nullptr;
    QString materialName_;
    std::string materialId_;
    std::int64_t drillId_ = 0;
    // The keying of the trial in progress starts here [us, monotonic].
    std::int64_t trialFromUs_ = 0;
    // The learner's inputs down as the window saw them, whether two were
    // down together since all were last up (a squeeze, which Iambic B
    // answers with one more element), and when the last went up [us].
    std::vector<std::pair<bool, std::uint32_t>> down_;
    bool squeezed_ = false;
    std::int64_t lastUpUs_ = 0;
    std::int64_t lastPressUs_ = 0;
    // The window's size before the mode made room for its panel.
    std::optional<QSize> sizeBefore_;
};

}  // namespace rivek
