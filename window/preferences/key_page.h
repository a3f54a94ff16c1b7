// SPDX-License-Identifier: GPL-3.0-or-later
// The "Key" page of File > Preferences: what the learner sends with in
// Practice > Send With Your Key (keying/sending_settings.h): the keyboard,
// the mouse or both, the keyer's mode, the keys of the paddles and of the
// straight key, the paddles swapped, the weight; whether the key is heard
// in sound as well, and in which source of the sound server (the sources
// are asked for off the window's thread when the page is given a way to
// list them; a source chosen before stays on the list, named as it was);
// and an input test, a
// field that takes the key as the sending mode does, with the page's
// settings as they stand, and lists each element as Rivek receives it.
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

#include "keying/key_listener.h"
#include "keying/key_sound.h"
#include "keying/sending_settings.h"
#include "window/preferences/row_fields.h"

class QComboBox;
class QListWidget;

namespace rivek {

class BackgroundQueries;
class SendingKey;

class KeyPage : public QWidget {
    Q_OBJECT

public:
    explicit KeyPage(QWidget* parent = nullptr);
    ~KeyPage() override;

    // How the input test sounds the key, and the drill's part of its
    // setup (the speed, the pitch, the volume, the rise time); without a
    // maker the test lists nothing.
    void UseKeySound(KeySoundMaker maker, const KeySetup& drill);
    // How the sound server's sources are listed; asked at once, off the
    // window's thread.
    void UseSoundSources(SoundSourceLister lister);

    // Shows `settings`, limited to their ranges.
    void Show(const SendingSettings& settings);
    // The settings as the fields show them now.
    SendingSettings Settings() const;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FieldChanged();
    // The source named `name` on the list and chosen, added when missing.
    void ChooseSource(const std::string& name);
    void ShowSources(const std::vector<SoundSourceChoice>& sources);

    // A field for each row (keying/sending_settings.h) but the source's.
    RowFields<SendingSettings> fields_;
    QComboBox* source_ = nullptr;
    BackgroundQueries* sources_ = nullptr;
    QWidget* test_ = nullptr;
    QListWidget* received_ = nullptr;
    KeySoundMaker maker_;
    KeySetup drill_;
    std::unique_ptr<SendingKey> key_;
};

}  // namespace rivek
