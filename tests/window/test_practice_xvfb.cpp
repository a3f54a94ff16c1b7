// SPDX-License-Identifier: GPL-3.0-or-later
// A drill as a user runs it, with the statistics window open beside the
// main window: the real window on an X server of its own (Xvfb), keys
// typed by xdotool through that server, the groups sounding through the
// program's sound service into a private PulseAudio null sink, the trials
// recorded in a real SQLite history in the test's own data folder, all
// wired by the program's own wiring. The answers carry known slips;
// the statistics window must show the numbers of the drill as typed. So
// must it for a drill of Words and one of Callsigns, chosen from the
// Practice menu by its keys, with the whole items copied.
//
// Qt connects to its display once per process, so the display and the
// sound server are started in main() before the application object, and
// ended by their pid after it has gone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "drill/drill_files.h"
#include "drill/trial_controller.h"
#include "history/material_id.h"
#include "sound/pulse_sound_service.h"
#include "storage/history_path.h"
#include "storage/sqlite_history_store.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"
#include "window/app/program.h"
#include "window/main_form/form1.h"
#include "window/practice/practice_menu.h"
#include "window/preferences/preferences_store.h"
#include "window/statistics/statistics_window.h"
#include "window/xvfb_test.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The display and the sound server, started in main().
const testing::XvfbWithSound* gX = nullptr;

using testing::kStuck;
using testing::Pump;
using testing::PumpUntil;

// An X tool run to its end, its output kept in the runtime folder.
int RunTool(const std::vector<std::string>& args) { return testing::RunToolPumping(args, gX->Folder()); }

QString Percent(int part, int whole) {
    return QString::number(100.0 * part / whole, 'f', 1) + QStringLiteral(" %");
}

QStringList Row(const QTableWidget& table, int row) {
    QStringList cells;
    for (int column = 1; column < table.columnCount(); ++column) {
        cells << (table.item(row, column) ? table.item(row, column)->text() : QString());
    }
    return cells;
}

TEST(PracticeOnXTest, StatisticsWindowShowsTheDrillTyped) {
    if (!gX->Missing().empty()) {
        GTEST_SKIP() << "not installed: " << gX->Missing() << "; the drill on X is not tested (scripts/deps test)";
    }
    ASSERT_TRUE(gX->StartFailure().empty()) << gX->StartFailure();
    testing::TempWorkingDir dir("rivek-practice-x");
    testing::TempWorkingDir::WriteFile(kCharSetFileName, "KMURES\r\n");
    testing::TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n160\r\n5\r\n");

    // Wired by the program's own wiring; the history in the data folder
    // main() made for this test.
    PulseSoundService sound;
    const fs::path historyFile = DefaultHistoryPath();
    ASSERT_TRUE(historyFile.string().starts_with(gX->Folder().string())) << historyFile;
    SqliteHistoryStore historyStore(historyFile);
    PreferencesStore preferences;
    Program program(sound, historyStore,
                    {.preferences = &preferences,
                     .setVolume = [&sound](int percent) { sound.SetVolumePercent(percent); },
                     .historyFile = QString::fromStdString(historyFile.string())});
    TForm1& form1 = program.Form();
    TrialController& controller = program.Controller();
    PracticeMenu& practice = program.Practice();
    form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
    ASSERT_EQ(RunTool({"xdotool", "windowfocus", "--sync", std::to_string(form1.winId())}), 0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form1));
    auto* edit = form1.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == edit; }, kStuck));

    // F7 opens the statistics window beside the drill; typing still goes to
    // the answer field.
    ASSERT_EQ(RunTool({"xdotool", "key", "F7"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return practice.Statistics() && practice.Statistics()->isVisible(); }, kStuck));
    StatisticsWindow& statistics = *practice.Statistics();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&statistics));
    auto* totals = statistics.findChild<QTableWidget*>(QStringLiteral("Totals"));
    auto* characters = statistics.findChild<QTableWidget*>(QStringLiteral("Characters"));
    ASSERT_NE(totals, nullptr);
    ASSERT_NE(characters, nullptr);

    ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return controller.Counters().TrialNo == 1; }, kStuck));

    // Six answers, their slips counted here: right, the third character
    // taken for X, the last missing, an extra X, right after F6 twice, and
    // nothing typed.
    int groups = 0, sent = 0, right = 0, wrong = 0, missing = 0, extra = 0;
    std::map<char, int> sentOf;
    for (int trial = 0; trial < 6; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial + 1));
        const std::string group = controller.SentText();
        ASSERT_EQ(group.size(), 5u);
        std::string answer = group;
        ++groups;
        sent += 5;
        for (const char c : group) ++sentOf[c];
        switch (trial) {
            case 1: answer[2] = 'X'; ++wrong; right += 4; break;
            case 2: answer.pop_back(); ++missing; right += 4; break;
            case 3: answer += "X"; ++extra; right += 5; break;
            case 5: answer.clear(); missing += 5; break;
            default: right += 5; break;
        }
        if (trial == 4) {
            ASSERT_EQ(RunTool({"xdotool", "key", "F6"}), 0);
            ASSERT_EQ(RunTool({"xdotool", "key", "F6"}), 0);
        }
        if (!answer.empty()) {
            ASSERT_EQ(RunTool({"xdotool", "type", "--delay", "30", answer}), 0);
            ASSERT_TRUE(PumpUntil([&] { return edit->text().toStdString() == answer; }, kStuck))
                << "typed " << answer << ", the field shows " << edit->text().toStdString();
        }
        ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return controller.Counters().TrialNo == trial + 2; }, kStuck));

        // The window catches up by itself once the trial is written.
        const QStringList expected = {QString::number(groups), QString::number(sent), Percent(right, sent),
                                      Percent(wrong, sent), Percent(missing, sent), QString::number(extra)};
        EXPECT_TRUE(PumpUntil([&] { return Row(*totals, 0) == expected && Row(*totals, 1) == expected; }, kStuck))
            << "this drill: " << Row(*totals, 0).join(" | ").toStdString()
            << "\nall time: " << Row(*totals, 1).join(" | ").toStdString()
            << "\nexpected: " << expected.join(" | ").toStdString();
    }
    EXPECT_EQ(QApplication::focusWidget(), edit);
    ASSERT_EQ(characters->rowCount(), static_cast<int>(sentOf.size()));
    for (int row = 0; row < characters->rowCount(); ++row) {
        const char c = characters->item(row, 0)->text().toLatin1().at(0);
        EXPECT_EQ(characters->item(row, 1)->text(), QString::number(sentOf[c])) << c;
    }
    // The replays went with their trial.
    historyStore.Flush();
    const std::vector<TrialRecord> trials = historyStore.LatestTrials(10);
    ASSERT_EQ(trials.size(), 6u);
    EXPECT_EQ(trials[4].Replays, 2);
    EXPECT_EQ(trials[3].Replays, 0);
}

// A drill of Words and one of Callsigns, the material chosen from the
// Practice menu by its keys: the answers typed carry a letter taken for
// another and a letter missing; the statistics must show each character's
// counts and the whole items as typed. Each material in a history of its
// own, so that the window's all-time figures are the drill's.
TEST(PracticeOnXTest, WordsAndCallsignsDrillsShowInTheStatistics) {
    if (!gX->Missing().empty()) {
        GTEST_SKIP() << "not installed: " << gX->Missing() << "; the drill on X is not tested (scripts/deps test)";
    }
    ASSERT_TRUE(gX->StartFailure().empty()) << gX->StartFailure();
    struct Case {
        const char* kind;
        const char* title;  // the kind's title in the statistics
        int downs;          // Down presses from the first kind to it
    };
    for (const Case row : {Case{"words", "Words", 1}, Case{"callsigns", "Callsigns", 2}}) {
        SCOPED_TRACE(row.kind);
        testing::TempWorkingDir dir("rivek-material-x");
        testing::TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n200\r\n3\r\n");
        PulseSoundService sound;
        SqliteHistoryStore historyStore(dir.Path() / "history.sqlite3");
        PreferencesStore preferences(QString::fromStdString((dir.Path() / "rivek.conf").string()));
        Program program(sound, historyStore,
                        {.preferences = &preferences,
                         .setVolume = [&sound](int percent) { sound.SetVolumePercent(percent); },
                         .historyFile = QString::fromStdString((dir.Path() / "history.sqlite3").string())});
        TForm1& form1 = program.Form();
        TrialController& controller = program.Controller();
        PracticeMenu& practice = program.Practice();
        form1.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
        ASSERT_EQ(RunTool({"xdotool", "windowfocus", "--sync", std::to_string(form1.winId())}), 0);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form1));
        auto* edit = form1.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == edit; }, kStuck));

        // Practice (Alt+P) > Material (M) > the kind, by the arrow keys.
        auto* material = form1.findChild<QMenu*>(QStringLiteral("Material1"));
        ASSERT_NE(material, nullptr);
        ASSERT_EQ(RunTool({"xdotool", "key", "alt+p"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return form1.findChild<QMenu*>(QStringLiteral("Practice1"))->isVisible(); }, kStuck));
        ASSERT_EQ(RunTool({"xdotool", "key", "m"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return material->isVisible() && material->activeAction() != nullptr; }, kStuck));
        for (int down = 0; down < row.downs; ++down) ASSERT_EQ(RunTool({"xdotool", "key", "Down"}), 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                return material->activeAction() &&
                       material->activeAction()->objectName() == QStringLiteral("Material_") + row.kind;
            },
            kStuck));
        ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return controller.CurrentMaterial().Id().Kind == row.kind; }, kStuck));
        ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == edit; }, kStuck));

        ASSERT_EQ(RunTool({"xdotool", "key", "F7"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return practice.Statistics() && practice.Statistics()->isVisible(); }, kStuck));
        StatisticsWindow& statistics = *practice.Statistics();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&statistics));
        auto* totals = statistics.findChild<QTableWidget*>(QStringLiteral("Totals"));
        auto* characters = statistics.findChild<QTableWidget*>(QStringLiteral("Characters"));
        auto* items = statistics.findChild<QLabel*>(QStringLiteral("WholeItems"));
        ASSERT_TRUE(totals && characters && items);

        ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return controller.Counters().TrialNo == 1; }, kStuck));

        // Four trials of three items: right; a letter of the second item
        // taken for another; the last character missing; right.
        int sent = 0, right = 0, wrong = 0, missing = 0, itemCount = 0, whole = 0;
        std::map<QString, std::array<int, 3>> counts;  // sent, right, missing
        std::map<QString, QString> takenFor;
        const auto shown = [](char c) { return c == ' ' ? QStringLiteral("␣") : QString(QChar(c)); };
        for (int trial = 0; trial < 4; ++trial) {
            SCOPED_TRACE("trial " + std::to_string(trial + 1));
            const std::string text = controller.SentText();
            ASSERT_EQ(std::count(text.begin(), text.end(), ' '), 2) << text;
            std::string answer = text;
            std::size_t spoilt = std::string::npos;
            if (trial == 1) {
                spoilt = text.find(' ') + 1;  // the second item's first letter
                answer[spoilt] = text[spoilt] == 'X' ? 'Q' : 'X';
                takenFor[shown(text[spoilt])] = shown(answer[spoilt]);
                ++wrong;
            } else if (trial == 2) {
                spoilt = text.size() - 1;
                answer.pop_back();
                ++missing;
                ++counts[shown(text[spoilt])][2];
            }
            itemCount += 3;
            whole += spoilt == std::string::npos ? 3 : 2;
            for (std::size_t i = 0; i < text.size(); ++i) {
                ++counts[shown(text[i])][0];
                ++sent;
                if (i != spoilt) {
                    ++counts[shown(text[i])][1];
                    ++right;
                }
            }
            ASSERT_EQ(RunTool({"xdotool", "type", "--delay", "30", answer}), 0);
            ASSERT_TRUE(PumpUntil([&] { return edit->text().toStdString() == answer; }, kStuck))
                << "typed " << answer << ", the field shows " << edit->text().toStdString();
            ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
            ASSERT_TRUE(PumpUntil([&] { return controller.Counters().TrialNo == trial + 2; }, kStuck));
        }
        const QStringList expected = {QStringLiteral("4"), QString::number(sent), Percent(right, sent),
                                      Percent(wrong, sent), Percent(missing, sent), QStringLiteral("0")};
        EXPECT_TRUE(PumpUntil([&] { return Row(*totals, 0) == expected && Row(*totals, 1) == expected; }, kStuck))
            << "this drill: " << Row(*totals, 0).join(" | ").toStdString()
            << "\nexpected: " << expected.join(" | ").toStdString();
        const QString wholeText = QStringLiteral("Whole items copied, without a single error: %1 %2 (%3 of %4)")
                                      .arg(QString::fromLatin1(row.title), Percent(whole, itemCount))
                                      .arg(whole)
                                      .arg(itemCount);
        EXPECT_TRUE(PumpUntil([&] { return items->isVisibleTo(&statistics) && items->text() == wholeText; }, kStuck))
            << items->text().toStdString() << "\nexpected: " << wholeText.toStdString();
        ASSERT_EQ(characters->rowCount(), static_cast<int>(counts.size()));
        for (int r = 0; r < characters->rowCount(); ++r) {
            const QString c = characters->item(r, 0)->text();
            SCOPED_TRACE(c.toStdString());
            ASSERT_TRUE(counts.contains(c));
            const auto [timesSent, timesRight, timesMissing] = counts[c];
            EXPECT_EQ(characters->item(r, 1)->text(), QString::number(timesSent));
            EXPECT_EQ(characters->item(r, 2)->text(), Percent(timesRight, timesSent));
            EXPECT_EQ(characters->item(r, 3)->text(), QString::number(timesMissing));
            if (takenFor.contains(c)) {
                EXPECT_TRUE(characters->item(r, 4)->text().contains(takenFor[c])) << characters->item(r, 4)->text().toStdString();
            }
        }
        // The history has each trial with the material's identity.
        historyStore.Flush();
        const std::vector<TrialRecord> trials = historyStore.LatestTrials(10);
        ASSERT_EQ(trials.size(), 4u);
        for (const TrialRecord& trial : trials) EXPECT_EQ(MaterialId::FromText(trial.Material).Kind, row.kind);
    }
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const rivek::testing::XvfbWithSound x({"Xvfb", "xdotool", "pulseaudio"}, "1280x800x24");
    rivek::gX = &x;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
