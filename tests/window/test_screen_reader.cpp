// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a screen reader reads it, through Qt's accessibility layer
// on the offscreen platform: a name and a description for every control of
// the main window, of the statistics window and of the dialogs (every page
// of Preferences, Export, Measure My Typing, the session summary) and for
// every menu item, each trial's result in words on a notification while
// the focus stays in the answer field. The same seen through AT-SPI on Xvfb
// is screen_reader_drill.py.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <climits>
#include <functional>
#include <memory>

#include "history/memory_history_store.h"
#include "practice_test.h"
#include "support/temp_dir.h"
#include "window/export/export_dialog.h"
#include "window/preferences/preferences_dialog.h"
#include "window/main_form/screen_reader.h"
#include "window/practice/session_summary.h"
#include "window/practice/typing_baseline_dialog.h"
#include "window/main_form/trial_result_text.h"
#include "window_test.h"

namespace rivek::testing {
namespace {

CharOutcome Outcome(CharResult result, std::string sent, std::string typed) {
    CharOutcome outcome;
    outcome.Result = result;
    outcome.Sent = std::move(sent);
    outcome.Typed = std::move(typed);
    return outcome;
}

TEST(TrialResultText, SaysTheCountsTheSlipsAndThePenaltySoFar) {
    using R = CharResult;
    const struct {
        const char* name;
        std::vector<CharOutcome> outcomes;
        DrillCounters counters;
        const char* expected;
    } cases[] = {
        {"all right", {Outcome(R::Right, "A", "A"), Outcome(R::Right, "B", "B")}, {3, 1, 2},
         "All right; penalty so far 5"},
        {"wrong, missing and extra",
         {Outcome(R::Right, "E", "E"), Outcome(R::Wrong, "K", "R"), Outcome(R::Missing, "U", ""),
          Outcome(R::Extra, "", "Z")},
         {4, 3, 3},
         "2 wrong, 1 missing: K taken for R, U missing, Z typed too many; penalty so far 12"},
        {"a blank is named", {Outcome(R::Missing, " ", ""), Outcome(R::Extra, "", " ")}, {2, 1, 1},
         "1 wrong, 1 missing: space missing, space typed too many; penalty so far 4"},
        {"kana", {Outcome(R::Wrong, "\xB1", "\xB2")}, {2, 1, 0}, "1 wrong, 0 missing: ｱ taken for ｲ; penalty so far 3"},
        {"nothing typed", {Outcome(R::Missing, "A", ""), Outcome(R::Missing, "B", "")}, {2, 0, 2},
         "0 wrong, 2 missing: A missing, B missing; penalty so far 2"},
        {"the penalty beyond 32 bits", {Outcome(R::Right, "A", "A")}, {5, INT32_MAX, INT32_MAX},
         "All right; penalty so far 8589934588"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrialResultText(c.outcomes, c.counters).toStdString(), c.expected);
    }
}

QString AccessibleText(QObject* object, QAccessible::Text which) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible != nullptr ? accessible->text(which) : QString();
}

class ScreenReaderTest : public ::testing::Test {
protected:
    TempWorkingDir workDir_;
    MemoryHistoryStore store_;
    NullSound sound_;
};

// Every control of `top` that takes the focus or is read (a table, a
// chart, a button only the mouse presses) has a name, and all but buttons
// and tab bars, whose caption says what they do, a description. Returns
// how many it looked at.
int ExpectEveryControlNamedAndDescribed(QWidget* top) {
    int controls = 0;
    for (QWidget* control : top->findChildren<QWidget*>()) {
        const bool reads = qobject_cast<QTableWidget*>(control) || qobject_cast<QChartView*>(control) ||
                           qobject_cast<QAbstractButton*>(control);
        if (control->focusPolicy() == Qt::NoFocus && !reads) continue;
        if (control->focusProxy() != nullptr || qobject_cast<QAbstractSpinBox*>(control->parentWidget())) continue;
        if (control->objectName().startsWith(QLatin1String("qt_"))) continue;  // a tab bar's scroll buttons
        if (qobject_cast<QAbstractItemView*>(control->parentWidget())) continue; // a table's corner button
        if (control->window() != top) continue;                                // a combo box's popup list
        if (qobject_cast<QLabel*>(control) != nullptr) continue;               // read as its text
        SCOPED_TRACE(control->objectName().toStdString() + " " + control->metaObject()->className());
        ++controls;
        EXPECT_FALSE(AccessibleText(control, QAccessible::Name).isEmpty());
        const bool labelled = qobject_cast<QComboBox*>(control) == nullptr &&
                              qobject_cast<QAbstractButton*>(control) != nullptr;
        if (!labelled && !qobject_cast<QTabBar*>(control)) {
            EXPECT_FALSE(AccessibleText(control, QAccessible::Description).isEmpty());
        }
    }
    return controls;
}

TEST_F(ScreenReaderTest, EveryControlHasANameAndADescription) {
    PracticeRig rig(store_, sound_);
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&statistics));
    for (QWidget* top : std::initializer_list<QWidget*>{&rig.Form(), &statistics}) {
        SCOPED_TRACE(top->objectName().toStdString());
        ExpectEveryControlNamedAndDescribed(top);
    }
}

TEST_F(ScreenReaderTest, EveryControlOfTheDialogsHasANameAndADescription) {
    SessionSummary::Session session;
    session.material = QStringLiteral("Koch lesson 2");
    session.summary.ThisDrill.Groups = 1;
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> open;
    } cases[] = {
        {"Preferences", [] { return std::make_unique<PreferencesDialog>(Preferences{}, 20); }},
        {"Preferences, Farnsworth and the band on",
         [] {
             Preferences preferences;
             preferences.Wave.EffectiveSpeedParis = 10;
             preferences.Wave.Band.Noise = true;
             return std::make_unique<PreferencesDialog>(preferences, 20);
         }},
        {"Export", [] { return std::make_unique<ExportDialog>(ExportChoices{}, QStringLiteral("Koch lesson 2"), nullptr); }},
        {"Measure My Typing", [] { return std::make_unique<TypingBaselineDialog>(); }},
        {"Session summary, a lesson offered",
         [&session] {
             auto summary = std::make_unique<SessionSummary>(session);
             summary->ShowKoch(3);
             return summary;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> dialog = c.open();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // With each page shown in turn, the controls of all of them.
        auto* pages = dialog->findChild<QTabWidget*>();
        for (int page = 0; page < (pages != nullptr ? pages->count() : 1); ++page) {
            if (pages != nullptr) pages->setCurrentIndex(page);
            EXPECT_GE(ExpectEveryControlNamedAndDescribed(dialog.get()), 2);
        }
    }
}

TEST_F(ScreenReaderTest, AHintIsReadAsTheDescriptionOfItsControlAndFollowsIt) {
    PreferencesDialog dialog(Preferences{}, 80);
    auto* farnsworth = dialog.findChild<QCheckBox*>(QStringLiteral("Farnsworth"));
    auto* effective = dialog.findChild<QSpinBox*>(QStringLiteral("EffectiveSpeed"));
    auto* hint = dialog.findChild<QLabel*>(QStringLiteral("FarnsworthHint"));
    ASSERT_TRUE(farnsworth && effective && hint);
    EXPECT_EQ(AccessibleText(effective, QAccessible::Description), hint->text());
    farnsworth->setChecked(true);
    effective->setValue(45);
    EXPECT_TRUE(hint->text().contains(QStringLiteral("45"))) << hint->text().toStdString();
    EXPECT_EQ(AccessibleText(effective, QAccessible::Description), hint->text());
    EXPECT_EQ(AccessibleText(farnsworth, QAccessible::Description), hint->text());
    // The volume's slider has no label of its own: it takes the field's name.
    auto* slider = dialog.findChild<QSlider*>(QStringLiteral("VolumeSlider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(AccessibleText(slider, QAccessible::Name), QStringLiteral("Volume"));
}

// Every item of every menu, as Qt's accessibility layer finds it from the
// menu bar down: a menu item, named, and described.
void CollectMenuItems(QAccessibleInterface* node, int depth, std::vector<QAccessibleInterface*>& items) {
    if (node == nullptr || depth > 8) return;
    if (node->role() == QAccessible::MenuItem) items.push_back(node);
    for (int k = 0; k < node->childCount(); ++k) CollectMenuItems(node->child(k), depth + 1, items);
}

TEST_F(ScreenReaderTest, EveryMenuItemHasANameAndADescription) {
    PracticeRig rig(store_, sound_);
    std::vector<QAccessibleInterface*> items;
    CollectMenuItems(QAccessible::queryAccessibleInterface(rig.Form().menuBar()), 0, items);
    // File, Practice and Help, their items, and the submenus' items.
    EXPECT_GE(items.size(), 40u);
    int submenus = 0;
    for (QAccessibleInterface* item : items) {
        const QString name = item->text(QAccessible::Name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.contains(QLatin1Char('&')));
        EXPECT_FALSE(item->text(QAccessible::Description).isEmpty());
        EXPECT_NE(item->parent(), nullptr);
        if (item->childCount() == 1) {
            ++submenus;
            EXPECT_EQ(item->child(0)->role(), QAccessible::PopupMenu);
            EXPECT_EQ(item->child(0)->parent()->object(), item->object());
        }
    }
    EXPECT_GE(submenus, 6);  // File, Practice, Help, Character Set, Material, Session Length...

    // The item keeps what Qt's own tells: its keys, its tick, its action.
    QAccessibleInterface* pause = QAccessible::queryAccessibleInterface(rig.Find<QAction>("PauseAfterAnswer1"));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->text(QAccessible::Name), QStringLiteral("Pause After Each Answer (P)"));
    EXPECT_EQ(pause->text(QAccessible::Accelerator), QKeySequence(Qt::Key_F9).toString(QKeySequence::NativeText));
    EXPECT_TRUE(pause->state().checkable);
    QAccessibleActionInterface* press = pause->actionInterface();
    ASSERT_NE(press, nullptr);
    const bool before = rig.Find<QAction>("PauseAfterAnswer1")->isChecked();
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_NE(rig.Find<QAction>("PauseAfterAnswer1")->isChecked(), before);
}

TEST_F(ScreenReaderTest, EachTrialsResultIsSaidWhileTheFocusStaysInTheAnswerField) {
    PracticeRig rig(store_, sound_);
    auto* announcer = rig.Form().findChild<ResultAnnouncer*>(QStringLiteral("TrialResult"));
    ASSERT_NE(announcer, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(announcer);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Notification);
    // It draws nothing: the window looks as designed.
    EXPECT_TRUE(announcer->geometry().isEmpty());

    rig.Enter();  // the first group: nothing scored, nothing said
    EXPECT_TRUE(announcer->Text().isEmpty());
    rig.Answer("");
    const QString first = announcer->Text();
    EXPECT_EQ(first, TrialResultText(*rig.Controller().LastOutcomes(), rig.Controller().Counters()));
    EXPECT_TRUE(first.startsWith(QStringLiteral("0 wrong, "))) << first.toStdString();
    EXPECT_EQ(accessible->text(QAccessible::Name), first);
    EXPECT_EQ(QApplication::focusWidget(), rig.Edit());

    // A paused drill says what it waits for, after the result.
    Preferences paused;
    paused.PauseAfterAnswer = true;
    rig.Model().Replace(paused);
    rig.Answer("Q");
    EXPECT_TRUE(announcer->Text().endsWith(QStringLiteral(" Enter: next group"))) << announcer->Text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), rig.Edit());
}

}  // namespace
}  // namespace rivek::testing
