// SPDX-License-Identifier: GPL-3.0-or-later
// Practice > Send With Your Key: the main window as the learner's key.
// While it is on, the lower half of the window (the score, the result box
// and the answer field) gives way to the sending panel, and every key and
// mouse event the window receives goes first to the key (SendingKey,
// window/parts/sending_key.h): the keys that Preferences > Key names key
// the sidetone at the speed and frequency fields' values, the mouse's
// buttons over the panel do the same, and the panel shows each element as
// it ends. Enter starts the record again. Off, the window is as it was, the
// copy drill where it stood.
//
// The key is let go when the window loses the keyboard (another window, a
// dialog of Rivek's own, the desktop's switcher) and the tone ends when it
// closes. A drill that reads the learner's sending takes Key() while the
// mode is on, with its record of the elements.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "drill/preferences.h"
#include "keying/key_sound.h"

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace rivek {

class SendingKey;
class TForm1;
class TrialController;

class SendingMode : public QObject {
    Q_OBJECT

public:
    // Adds its item to `practice`; `window` and `controller` must outlive it.
    SendingMode(QMenu& practice, TForm1& window, TrialController& controller, QObject* parent = nullptr);
    ~SendingMode() override;

    // How the key's sound is made (the program's: the live sidetone);
    // without it the mode keys nothing but still shows its panel.
    void UseKeySound(KeySoundMaker maker) { maker_ = std::move(maker); }

    bool Active() const { return key_ != nullptr; }
    void SetActive(bool on);
    // The key while the mode is on, else null.
    SendingKey* Key() const { return key_.get(); }
    QAction* Action() const { return Send1; }

signals:
    void ActiveChanged(bool on);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void CreatePanel();
    void ShowKeys();
    void ShowElements();
    void ShowState();
    void FollowPreferences(const Preferences& preferences);
    void TakeDrillSound();

    TForm1& window_;
    TrialController& controller_;
    KeySoundMaker maker_;
    QAction* Send1 = nullptr;
    std::unique_ptr<SendingKey> key_;
    QPointer<QWidget> panel_;
    QLabel* keys_ = nullptr;
    QLabel* marks_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace rivek
