// SPDX-License-Identifier: GPL-3.0-or-later
// Practice > Send With Your Key through the real window on Qt's offscreen
// platform, with a key's sound that notes what reaches it: the window's
// lower half given over to the panel and put back as it was, the keys and
// buttons as key changes at their events' own moments, auto-repeat and
// other keys left out, the key let go when the window loses the keyboard
// or closes, keys in a dialog not the key's, the record and its marks, and
// what the panel says of a silenced key or a tone away.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <QDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dark_palette.h"
#include "fakes/fake_key_sound.h"
#include "history/memory_history_store.h"
#include "keying/key_names.h"
#include "platform/monotonic_clock.h"
#include "practice_test.h"
#include "window/parts/sending_key.h"
#include "window/app/translations.h"
#include "window/practice/sending_mode.h"
#include "window/practice/sending_panel.h"
#include "window/preferences/preferences_dialog.h"

namespace rivek::testing {
namespace {

class SendingTest : public ::testing::Test {
protected:
    // The fixture builds the real window through a PracticeRig over an in-memory history and a
    // recording sound, and gives it a key-sound maker that writes into log_. Members are built in
    // the order they are declared, so log_, store_ and sound_ already exist when rig_ receives
    // them here.
    SendingTest() : rig_(store_, sound_, QStringLiteral("/tmp/history.sqlite3"), nullptr, RivekMaterialKinds(),
                         FakeKeySound::Maker(log_)) {}

    SendingMode& Mode() { return rig_.Practice().Sending(); }
    // The panel is looked up by object name on each call, so it can be null before the mode first
    // turns on or after the panel is gone; callers that need it check for that.
    QWidget* Panel() { return rig_.Form().findChild<QWidget*>(QStringLiteral("SendingPanel")); }

    // A key event as the X server gives it: its keysym and its stamp on the
    // monotonic clock [ms].
    static std::uint64_t StampNowMs() { return static_cast<std::uint64_t>(MonotonicMicroseconds() / 1000); }
    // The event carries Qt::Key_unknown and puts the keysym in the native virtual key slot, with a
    // native scan code of 0. A test's Qt key code therefore tells nothing, and only the native
    // value marks which key it is. The timestamp is in milliseconds on the same clock as
    // StampNowMs.
    void SendKey(QWidget* to, const char* name, bool down, std::uint64_t stampMs, bool autoRepeat = false) {
        const std::optional<KeyName> key = KeyOfName(name);
        // An ASSERT inside a void helper returns only from the helper. The failure is still
        // recorded, but the test body goes on with its next line.
        ASSERT_TRUE(key) << name;
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, 0,
                        key->Keysym, 0, QString(), autoRepeat);
        event.setTimestamp(stampMs);
        QApplication::sendEvent(to, &event);
    }
    void SendButton(QWidget* to, Qt::MouseButton button, QEvent::Type type, std::uint64_t stampMs) {
        // The position is local (20, 20), mapped to global coordinates. A release carries NoButton
        // in its buttons mask because the button is no longer held. A press or double click
        // carries the button itself.
        QMouseEvent event(type, QPointF(20, 20), to->mapToGlobal(QPointF(20, 20)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        event.setTimestamp(stampMs);
        QApplication::sendEvent(to, &event);
    }

    // Shared with every key sound the maker makes, so the test can read what reached the key and
    // set what the key reports back.
    std::shared_ptr<FakeKeySound::Log> log_ = std::make_shared<FakeKeySound::Log>();
    MemoryHistoryStore store_;
    RecordingSound sound_;
    PracticeRig rig_;
};

TEST_F(SendingTest, OnAndOffLeavesTheWindowAsItWas) {
    // These widgets of the copy drill give up their place to the panel while the mode is on and
    // must come back afterwards.
    const QStringList hidden = {"Panel1", "RichEdit1", "Edit1", "StaticText4", "StaticText7", "StaticText10"};
    const QStringList disabled = {"Button1", "CheckBox1"};
    // Taken before the mode turns on, so that it can be compared after the mode turns off.
    const QString answer = rig_.Edit()->text();
    auto* send = rig_.Find<QAction>("Send1");
    // The same action turns the mode on here and off again further down.
    send->trigger();
    ASSERT_TRUE(Mode().Active());
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->isVisible());
    for (const QString& name : hidden) EXPECT_FALSE(rig_.Find<QWidget>(name.toLatin1().constData())->isVisible()) << name.toStdString();
    for (const QString& name : disabled) EXPECT_FALSE(rig_.Find<QWidget>(name.toLatin1().constData())->isEnabled()) << name.toStdString();
    EXPECT_TRUE(rig_.Find<QWidget>("SpinEdit1")->isEnabled()) << "the frequency stays the sidetone's";
    EXPECT_TRUE(rig_.Find<QWidget>("SpinEdit2")->isEnabled()) << "the speed stays the keyer's";
    EXPECT_TRUE(rig_.Find<QWidget>("SpinEdit3")->isEnabled()) << "the length of the drills' items";
    // The sidetone is made, and connects, as the mode turns on, with the
    // fields' speed and pitch: the first element is heard whole.
    EXPECT_EQ(log_->Made, 1) << "the key's sound made before the first key";
    // The sound's setup must match the window's speed and frequency fields at the moment the mode
    // turns on.
    EXPECT_EQ(log_->Setup.SpeedParis, rig_.Form().SpinValue(Setting::Speed));
    EXPECT_EQ(log_->Setup.FrequencyHz, rig_.Form().SpinValue(Setting::Frequency));
    EXPECT_TRUE(log_->Changes.empty());

    send->trigger();
    EXPECT_FALSE(Mode().Active());
    // Passes whether the panel was deleted or only hidden.
    EXPECT_FALSE(Panel() != nullptr && Panel()->isVisible());
    for (const QString& name : hidden) EXPECT_TRUE(rig_.Find<QWidget>(name.toLatin1().constData())->isVisible()) << name.toStdString();
    for (const QString& name : disabled) EXPECT_TRUE(rig_.Find<QWidget>(name.toLatin1().constData())->isEnabled()) << name.toStdString();
    EXPECT_EQ(rig_.Edit()->text(), answer);
    EXPECT_EQ(sound_.Plays(), 0) << "the copy drill sent nothing meanwhile";
}

TEST_F(SendingTest, KeysBecomeKeyChangesAtTheirOwnMoments) {
    struct Press {
        const char* key;
        bool down;
        int atMs;  // after the start
        // Only the presses in the auto-repeat case set this flag, so every other press is a real
        // one.
        bool autoRepeat = false;
    };
    struct Case {
        const char* name;
        SendingSettings settings;
        std::vector<Press> presses;
        // Braced as {input, down, time}. Times are microseconds from the start, so a press at 30
        // ms is expected at 30'000.
        std::vector<KeyChange> expected;  // AtUs after the start
    };
    SendingSettings swapped;
    swapped.Swapped = true;
    SendingSettings brackets;
    brackets.DitKey = "bracketleft";
    brackets.DahKey = "bracketright";
    SendingSettings noKeyboard;
    noKeyboard.Keyboard = false;
    // Left Ctrl is not a paddle when brackets are the chosen keys, so its press at 5 ms makes
    // nothing. A lone release also makes nothing. With auto-repeat, only the first press at 0 and
    // the final release at 600 count; the flagged pairs at 500 and 540 are dropped.
    const Case cases[] = {
        {"paddles: Left Ctrl dit, Right Ctrl dah",
         {},
         {{"Control_L", true, 0}, {"Control_L", false, 30}, {"Control_R", true, 50}, {"Control_R", false, 90}},
         {{KeyInput::Dit, true, 0}, {KeyInput::Dit, false, 30'000}, {KeyInput::Dah, true, 50'000},
          {KeyInput::Dah, false, 90'000}}},
        {"auto-repeat makes nothing",
         {},
         {{"Control_L", true, 0},
          {"Control_L", false, 500, true},
          {"Control_L", true, 500, true},
          {"Control_L", false, 540, true},
          {"Control_L", true, 540, true},
          {"Control_L", false, 600}},
         {{KeyInput::Dit, true, 0}, {KeyInput::Dit, false, 600'000}}},
        {"swapped for a left hand", swapped, {{"Control_L", true, 0}, {"Control_L", false, 20}},
         {{KeyInput::Dah, true, 0}, {KeyInput::Dah, false, 20'000}}},
        {"other keys, the straight key on space", brackets,
         {{"bracketright", true, 0}, {"Control_L", true, 5}, {"bracketright", false, 10}, {"space", true, 20},
          {"space", false, 70}},
         {{KeyInput::Dah, true, 0}, {KeyInput::Dah, false, 10'000}, {KeyInput::Straight, true, 20'000},
          {KeyInput::Straight, false, 70'000}}},
        {"a release whose press came before is nothing", {}, {{"Control_R", false, 0}}, {}},
        {"the keyboard not chosen", noKeyboard, {{"Control_L", true, 0}, {"Control_L", false, 20}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences preferences = rig_.Controller().CurrentPreferences();
        // Each case sets its own key settings before the mode turns on, so the key is made with
        // them.
        preferences.Sending = c.settings;
        rig_.Model().Replace(preferences);
        Mode().SetActive(true);
        // Cleared after activation, so only this case's keys are compared.
        log_->Changes.clear();
        // One second back, so every stamp in a case, the latest at 600 ms, still lies in the past.
        const std::uint64_t startMs = StampNowMs() - 1000;
        for (const Press& press : c.presses) {
            SendKey(Panel(), press.key, press.down, startMs + static_cast<std::uint64_t>(press.atMs), press.autoRepeat);
        }
        // A stamp stands for the middle of its millisecond.
        const std::int64_t startUs = static_cast<std::int64_t>(startMs) * 1000 + 500;
        std::vector<KeyChange> got;
        for (KeyChange change : log_->Changes) {
            change.AtUs -= startUs;
            got.push_back(change);
        }
        EXPECT_EQ(got, c.expected);
        // Turned off so the next case's settings take hold when it turns the mode on again.
        Mode().SetActive(false);
    }
}

TEST_F(SendingTest, TheKeyGoesUpWhenTheWindowLosesTheKeyboardOrCloses) {
    Mode().SetActive(true);
    // The press is left without a release, so the key is still down when the window stops being
    // active.
    SendKey(Panel(), "Control_L", true, StampNowMs());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Only the release appears in the calls: key changes go to Changes, not Calls.
    EXPECT_EQ(log_->Calls, std::vector<std::string>{"ReleaseAll"});
    // Keys to another window, a dialog of Rivek's own, are not the key's.
    QDialog dialog(&rig_.Form());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Counted before the dialog's keys, which must add nothing.
    const std::size_t before = log_->Changes.size();
    SendKey(&dialog, "Control_R", true, StampNowMs());
    SendKey(&dialog, "Control_R", false, StampNowMs());
    EXPECT_EQ(log_->Changes.size(), before);
    dialog.close();

    rig_.Form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig_.Form()));
    // The straight key is held down and the window closes with it still down.
    SendKey(Panel(), "space", true, StampNowMs());
    rig_.Form().close();
    ASSERT_FALSE(log_->Calls.empty());
    EXPECT_EQ(log_->Calls.back(), "Stop") << "a tone mid-element ends when the window closes";
}

TEST_F(SendingTest, MouseButtonsOverThePanelArePaddlesAndAStraightKey) {
    Mode().SetActive(true);
    // Set 100 ms back, so the latest stamp, t + 95, is still in the past.
    const std::uint64_t t = StampNowMs() - 100;
    SendButton(Panel(), Qt::LeftButton, QEvent::MouseButtonPress, t);
    SendButton(Panel(), Qt::LeftButton, QEvent::MouseButtonRelease, t + 10);
    // A quick second press comes as a double click.
    SendButton(Panel(), Qt::LeftButton, QEvent::MouseButtonDblClick, t + 20);
    SendButton(Panel(), Qt::LeftButton, QEvent::MouseButtonRelease, t + 30);
    SendButton(Panel(), Qt::RightButton, QEvent::MouseButtonPress, t + 40);
    SendButton(Panel(), Qt::RightButton, QEvent::MouseButtonRelease, t + 50);
    SendButton(Panel(), Qt::MiddleButton, QEvent::MouseButtonPress, t + 60);
    SendButton(Panel(), Qt::MiddleButton, QEvent::MouseButtonRelease, t + 90);
    // The fields above the panel keep their clicks.
    SendButton(rig_.Find<QWidget>("SpinEdit2"), Qt::LeftButton, QEvent::MouseButtonPress, t + 95);
    std::vector<KeyInput> inputs;
    for (const KeyChange& change : log_->Changes) {
        if (change.Down) inputs.push_back(change.Input);
    }
    // Left gives Dit twice (press and double click), right gives Dah and middle gives Straight.
    EXPECT_EQ(inputs, (std::vector<KeyInput>{KeyInput::Dit, KeyInput::Dit, KeyInput::Dah, KeyInput::Straight}));
    // Four downs and four ups. The press on the speed field adds none.
    EXPECT_EQ(log_->Changes.size(), 8u);
}

TEST_F(SendingTest, TheRecordShowsEachElementAndEnterStartsItAgain) {
    Mode().SetActive(true);
    // 100 a minute: a unit of 60 ms.
    rig_.Form().SetSpinValue(Setting::Speed, 100);
    // At 60 ms a unit: a dit of 60, a dah of 180 (120 to 300), a gap of 180 (3 units, between
    // characters), then the straight key held 180 and 60.
    const std::uint64_t t = StampNowMs() - 2000;
    // A, a character's gap, then N by the straight key.
    SendKey(Panel(), "Control_L", true, t);
    SendKey(Panel(), "Control_L", false, t + 60);
    SendKey(Panel(), "Control_R", true, t + 120);
    SendKey(Panel(), "Control_R", false, t + 300);
    SendKey(Panel(), "space", true, t + 480);
    SendKey(Panel(), "space", false, t + 660);
    SendKey(Panel(), "space", true, t + 720);
    SendKey(Panel(), "space", false, t + 780);
    SendingKey* key = Mode().Key();
    ASSERT_NE(key, nullptr);
    // Dit, Dah, then two hand-keyed elements from the straight key.
    ASSERT_EQ(key->Record().size(), 4u);
    EXPECT_EQ(key->Record()[2].Kind, ElementKind::Hand);
    EXPECT_EQ(key->Record()[2].KeyedLengthUs, 180'000);
    // The gap of three units between A and N shows as a space between their marks.
    EXPECT_EQ(rig_.Find<MarksView>("SendingMarks")->Marks(), QStringLiteral("·– –·"));
    // Setting the speed field while the mode is on reaches the sound's setup.
    EXPECT_EQ(log_->Setup.SpeedParis, 100) << "the speed field's value";

    // Return clears both the record and the marks.
    QTest::keyClick(Panel(), Qt::Key_Return);
    EXPECT_TRUE(key->Record().empty());
    EXPECT_TRUE(rig_.Find<MarksView>("SendingMarks")->Marks().isEmpty());
}

// Keyed for hours outside a session, the record keeps a session's worth,
// the newest, and the marks still show the last elements keyed.
TEST_F(SendingTest, TheRecordKeepsTheNewestElementsOnly) {
    Mode().SetActive(true);
    SendingKey* key = Mode().Key();
    ASSERT_NE(key, nullptr);
    const std::int64_t fromUs = MonotonicMicroseconds();
    std::int64_t n = 0;
    // n runs on across batches. Each element starts 1 ms after the one before, and even counts are
    // dits. Poll moves the pending elements into the record.
    const auto keyed = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i, ++n) {
            log_->Pending.push_back({.Kind = n % 2 == 0 ? ElementKind::Dit : ElementKind::Dah,
                                     .KeyedStartUs = fromUs + n * 1000, .KeyedLengthUs = 500});
        }
        key->Poll();
    };
    // Forty batches of a tenth of the limit each, so four times the limit is keyed in all.
    for (int batch = 0; batch < 40; ++batch) keyed(SendingKey::kRecordLimit / 10);
    // The record may go past the limit by up to half of it but never falls below it. These bounds
    // are all the test pins down about how it is trimmed.
    EXPECT_LE(key->Record().size(), SendingKey::kRecordLimit + SendingKey::kRecordLimit / 2);
    EXPECT_GE(key->Record().size(), SendingKey::kRecordLimit);
    EXPECT_EQ(key->Record().back().KeyedStartUs, fromUs + (n - 1) * 1000) << "the newest kept";
    for (std::size_t i = 1; i < key->Record().size(); ++i) {
        // A start 1000 µs after the one before means no element was dropped inside what was kept.
        ASSERT_EQ(key->Record()[i].KeyedStartUs - key->Record()[i - 1].KeyedStartUs, 1000) << "none left out at " << i;
    }
    // n ends at 40 × (limit/10). Forty is even, so n is even, and the last index n−1 is odd and a
    // dah, with a dit before it.
    EXPECT_TRUE(rig_.Find<MarksView>("SendingMarks")->Marks().endsWith(QStringLiteral("·–"))) << "the last keyed";
}

TEST_F(SendingTest, ThePanelSaysWhenAHeldKeyWasSilencedOrTheToneIsAway) {
    Mode().SetActive(true);
    auto* note = rig_.Find<QLabel>("SendingNote");
    // With the key's state still clear, a press leaves the note empty.
    SendKey(Panel(), "space", true, StampNowMs());
    EXPECT_TRUE(note->text().isEmpty());
    log_->State.HeldKeySilenced = true;
    // The note changes on a poll after the key's state changes.
    Mode().Key()->Poll();
    EXPECT_TRUE(note->text().contains(QStringLiteral("5 seconds"))) << note->text().toStdString();
    log_->State = {.ToneAway = true, .HeldKeySilenced = false};
    // A key release also refreshes the note, with no poll.
    SendKey(Panel(), "space", false, StampNowMs());
    EXPECT_TRUE(note->text().contains(QStringLiteral("No sound server"))) << note->text().toStdString();
    // Both at once: the one that holds now, so that the panel's two lines
    // keep the whole of it.
    log_->State = {.ToneAway = true, .HeldKeySilenced = true};
    Mode().Key()->Poll();
    // When both are true, only the tone-away note is shown.
    EXPECT_TRUE(note->text().contains(QStringLiteral("No sound server"))) << note->text().toStdString();
    EXPECT_FALSE(note->text().contains(QStringLiteral("5 seconds"))) << note->text().toStdString();
    log_->State = {.ToneAway = false};
    Mode().Key()->Poll();
    EXPECT_TRUE(note->text().isEmpty());
}

// Preferences > Key: the fields show the settings and give them back
// changed, and the input test lists each element as it is received, with
// the page's settings as they stand.
TEST_F(SendingTest, TheKeyPageChoosesTheKeysAndItsTestListsTheElements) {
    Preferences current;
    current.Sending.Mode = KeyerMode::Bug;
    current.Sending.DitKey = "bracketleft";
    // The 100 here and the 700 below come back as the sound's speed and frequency, checked at the
    // end of the test.
    PreferencesDialog dialog(current, 100);
    dialog.UseKeySound(FakeKeySound::Maker(log_), 700);
    dialog.ShowKeyPage();
    auto find = [&](const char* name) { return dialog.findChild<QWidget*>(QString::fromLatin1(name)); };
    auto* mode = qobject_cast<QComboBox*>(find("KeyMode"));
    auto* dit = qobject_cast<QComboBox*>(find("KeyDit"));
    auto* dah = qobject_cast<QComboBox*>(find("KeyDah"));
    auto* swapped = qobject_cast<QCheckBox*>(find("KeySwapped"));
    auto* weight = qobject_cast<QSpinBox*>(find("KeyWeight"));
    auto* test = find("KeyTest");
    auto* received = qobject_cast<QListWidget*>(find("KeyReceived"));
    ASSERT_TRUE(mode && dit && dah && swapped && weight && test && received);
    // Before any change, the page gives back exactly the settings it was shown.
    EXPECT_EQ(dialog.Result().Sending, current.Sending) << "shown as they were";

    dah->setCurrentIndex(dah->findData(QStringLiteral("bracketright")));
    mode->setCurrentIndex(mode->findData(QStringLiteral("iambic-a")));
    // The spin box clamps the value to its maximum, so the result holds kMaxWeightPercent.
    weight->setValue(200);  // beyond its range
    SendingSettings expected = current.Sending;
    expected.DahKey = "bracketright";
    expected.Mode = KeyerMode::IambicA;
    expected.WeightPercent = kMaxWeightPercent;
    EXPECT_EQ(dialog.Result().Sending, expected);

    const std::uint64_t t = StampNowMs() - 1000;
    // Left bracket is the dit key at first: held 60 ms, it makes a dit.
    SendKey(test, "bracketleft", true, t);
    SendKey(test, "bracketleft", false, t + 60);
    swapped->setChecked(true);  // the test follows the page at once
    // After the swap it keys dahs: held from 100 to 280, a dah of 180 ms.
    SendKey(test, "bracketleft", true, t + 100);
    SendKey(test, "bracketleft", false, t + 280);
    // Left Ctrl is not a chosen key, so its press makes no entry in the list.
    SendKey(test, "Control_L", true, t + 300);  // no longer a paddle
    // The middle button is the straight key: held from 400 to 520 ms, 120 ms long.
    SendButton(test, Qt::MiddleButton, QEvent::MouseButtonPress, t + 400);
    SendButton(test, Qt::MiddleButton, QEvent::MouseButtonRelease, t + 520);
    QStringList items;
    for (int i = 0; i < received->count(); ++i) items << received->item(i)->text();
    EXPECT_EQ(items, (QStringList{"Dit, 60 ms", "Dah, 180 ms", "Straight key, 120 ms"}));
    EXPECT_EQ(log_->Setup.SpeedParis, 100);
    EXPECT_EQ(log_->Setup.FrequencyHz, 700);
    // The mode chosen on the page reaches the test's key sound.
    EXPECT_EQ(log_->Setup.Mode, KeyerMode::IambicA);
}

// The sending mode with a few characters keyed and the Key page, light and
// dark, in English and Japanese, to be looked at.
TEST(SendingScreenshots, TheSendingModeAndTheKeyPage) {
    // Kept so that each pass can put the light palette back.
    const QPalette light = QApplication::palette();
    for (const bool japanese : {false, true}) {
        for (const bool dark : {false, true}) {
            const std::string name = std::string(japanese ? "ja" : "en") + (dark ? "-dark" : "-light");
            SCOPED_TRACE(name);
            // Held in an optional for the whole pass, so the Japanese translation stays in place
            // while both pictures are taken.
            std::optional<Translations> translation;
            if (japanese) {
                translation.emplace(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral(RIVEK_TRANSLATIONS_DIR));
                ASSERT_TRUE(translation->Loaded());
                translation->Install();
            }
            if (dark) QApplication::setPalette(DarkTestPalette());
            auto log = std::make_shared<FakeKeySound::Log>();
            // Set before any key, so the panel in the picture can carry the silenced-key note.
            log->State.HeldKeySilenced = true;
            MemoryHistoryStore store;
            RecordingSound sound;
            PracticeRig rig(store, sound, QStringLiteral("/tmp/history.sqlite3"), nullptr, RivekMaterialKinds(),
                            FakeKeySound::Maker(log));
            rig.Practice().Sending().SetActive(true);
            QWidget* panel = rig.Form().findChild<QWidget*>(QStringLiteral("SendingPanel"));
            ASSERT_NE(panel, nullptr);
            // C Q: -.-. --.-, at 100 a minute (a unit of 60 ms), by the paddles.
            std::uint64_t t = static_cast<std::uint64_t>(MonotonicMicroseconds() / 1000) - 5000;
            for (const char* code : {"-.-.", "--.-"}) {
                for (const char* mark = code; *mark != '\0'; ++mark) {
                    const char* key = *mark == '.' ? "Control_L" : "Control_R";
                    for (const bool down : {true, false}) {
                        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                                        0, KeyOfName(key)->Keysym, 0, QString());
                        event.setTimestamp(t);
                        QApplication::sendEvent(panel, &event);
                        // Each element is followed by a 60 ms gap: a dit lasts 60 ms and a dah 180
                        // ms.
                        t += down ? (*mark == '.' ? 60 : 180) : 60;
                    }
                }
                // This 180 and the 60 already added make 240 ms between characters.
                t += 180;
            }
            // Lets the window lay out and paint before it is grabbed.
            QApplication::processEvents();
            const QString folder = QStringLiteral(RIVEK_SCREENSHOT_DIR);
            QDir().mkpath(folder);
            EXPECT_TRUE(rig.Form().grab().toImage().save(folder + QStringLiteral("/sending-%1.png").arg(
                                                                     QString::fromStdString(name))));

            PreferencesDialog dialog(rig.Controller().CurrentPreferences(), 100, &rig.Form());
            dialog.UseKeySound(FakeKeySound::Maker(log), 800);
            dialog.ShowKeyPage();
            dialog.show();
            QWidget* test = dialog.findChild<QWidget*>(QStringLiteral("KeyTest"));
            ASSERT_NE(test, nullptr);
            // Each key is held 60, 180 and 240 ms, with 100 ms between keys, and t runs on from
            // the panel's keying.
            for (const auto& [key, heldMs] : {std::pair{"Control_L", 60}, std::pair{"Control_R", 180}, std::pair{"space", 240}}) {
                for (const bool down : {true, false}) {
                    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, 0,
                                    KeyOfName(key)->Keysym, 0, QString());
                    event.setTimestamp(t);
                    QApplication::sendEvent(test, &event);
                    t += down ? static_cast<std::uint64_t>(heldMs) : 100;
                }
            }
            // Lets the dialog list the received elements before it is grabbed.
            QApplication::processEvents();
            EXPECT_TRUE(dialog.grab().toImage().save(folder + QStringLiteral("/preferences-key-%1.png").arg(
                                                                  QString::fromStdString(name))));
            dialog.close();
            // Restored so the next pass, and any later test, starts with the light palette.
            QApplication::setPalette(light);
        }
    }
}

}  // namespace
}  // namespace rivek::testing
