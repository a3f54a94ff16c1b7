// SPDX-License-Identifier: GPL-3.0-or-later
// The Practice menu through the real window on Qt's offscreen platform:
// its place and keys, Hear Again (also through a real PulseAudio server,
// heard back by morse2ascii), the pause after each answer, the character
// sets and the Koch offer, the statistics window following a drill, the
// history's switch, clearing and CSV export.
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QBarCategoryAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QSplitter>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPalette>
#include <QChart>
#include <QChartView>
#include <QTableWidget>
#include <QTabWidget>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSignalSpy>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>

#include "fakes/history_samples.h"
#include "material/reading_kind.h"
#include "dark_palette.h"
#include "practice_test.h"
#include "sound/pulse_sound_service.h"
#include "storage/history_path.h"
#include "storage/sqlite_history_store.h"
#include "support/child_process.h"
#include "platform/monotonic_clock.h"
#include "support/sound_server.h"
#include "window/parts/background_queries.h"
#include "window/practice/character_set_menu.h"
#include "window/parts/material_names.h"
#include "window/main_form/result_box.h"
#include "window/app/translations.h"
#include "window/practice/typing_baseline_dialog.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::AnswerNextBox;
using testing::PracticeRig;
using testing::RecordingSound;
using testing::TempWorkingDir;

// The private runtime folder, set up in main() before Qt starts.
const testing::PrivateRuntime* gRuntime = nullptr;

const ExampleSet& ShippedSet(const std::vector<ExampleSet>& sets, const std::string& name) {
    static const ExampleSet none;
    for (const ExampleSet& set : sets) {
        if (set.Name == name) return set;
    }
    ADD_FAILURE() << "no shipped set " << name;
    return none;
}

// Saves a picture into the build's screenshot folder, to be looked at.
void SaveShot(const QImage& image, const char* name) {
    const QString folder = QStringLiteral(RIVEK_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"))) << name;
}

void WaitForStatistics(StatisticsWindow& statistics) {
    QTest::qWait(1);  // the feed's signal comes from the event loop
    statistics.WaitUntilShown();
}

class PracticeTest : public ::testing::Test {
protected:
    TempWorkingDir dir_{"rivek-practice"};
    MemoryHistoryStore memory_;
    RecordingSound sound_;
};

TEST_F(PracticeTest, MenuStandsBetweenFileAndHelpWithItsKeys) {
    PracticeRig rig(memory_, sound_);
    QStringList titles;
    for (QAction* menu : rig.Form().menuBar()->actions()) titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"File (&F)", "Practice (&P)", "Help (&H)"}));
    // The client area keeps its designed size under the menu bar.
    EXPECT_EQ(rig.Form().centralWidget()->size(), QSize(TForm1::kClientWidth, TForm1::kClientHeight));

    struct Item {
        const char* name;
        const char* text;
        QKeySequence key;
        bool checkable;
        bool checked;
    };
    const Item items[] = {
        {"HearAgain1", "Hear Again (&H)", QKeySequence(Qt::Key_F6), false, false},
        {"PauseAfterAnswer1", "Pause After Each Answer (&P)", QKeySequence(Qt::Key_F9), true, false},
        {"Statistics1", "Statistics… (&S)", QKeySequence(Qt::Key_F7), false, false},
        {"MeasureMyTyping1", "Measure My Typing… (&T)", QKeySequence(), false, false},
        {"WeakCharacters1", "Practise Weak Characters (&W)", QKeySequence(), true, false},
        {"RecordHistory1", "Record History (&R)", QKeySequence(), true, true},
        {"ClearHistory1", "Clear History… (&L)", QKeySequence(), false, false},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        auto* action = rig.Find<QAction>(item.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.text));
        EXPECT_EQ(action->shortcut(), item.key);
        EXPECT_EQ(action->isCheckable(), item.checkable);
        EXPECT_EQ(action->isChecked(), item.checked);
    }
    EXPECT_EQ(rig.Find<QMenu>("CharacterSet1")->title(), "Character Set (&C)");
    // With the defaults, the drill is the designed one.
    EXPECT_EQ(rig.Controller().CurrentPreferences(), Preferences{});
}

// Each switch flips its preference through the one function given for
// it, and the ticks follow the preferences also when they change
// elsewhere (the Preferences dialog).
TEST_F(PracticeTest, SwitchesFlipTheirPreferences) {
    PracticeRig rig(memory_, sound_);
    std::vector<Preferences> changes;
    QObject::connect(&rig.Model(), &PreferencesModel::Changed, [&](const Preferences& p) { changes.push_back(p); });
    struct Case {
        const char* item;
        bool Preferences::*option;
    };
    const Case cases[] = {{"PauseAfterAnswer1", &Preferences::PauseAfterAnswer},
                          {"WeakCharacters1", &Preferences::WeakCharacters},
                          {"RecordHistory1", &Preferences::RecordHistory}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto* action = rig.Find<QAction>(c.item);
        const bool before = rig.Controller().CurrentPreferences().*c.option;
        changes.clear();
        action->trigger();
        ASSERT_EQ(changes.size(), 1u);
        Preferences expected = Preferences{};
        for (const Case& other : cases) expected.*other.option = rig.Controller().CurrentPreferences().*other.option;
        EXPECT_EQ(changes[0], expected);
        EXPECT_EQ(changes[0].*c.option, !before);
        EXPECT_EQ(action->isChecked(), !before);

        // Changed elsewhere: the tick shows it when the menu opens.
        Preferences elsewhere = rig.Controller().CurrentPreferences();
        elsewhere.*c.option = before;
        rig.Model().Replace(elsewhere);
        emit rig.Find<QMenu>("Practice1")->aboutToShow();
        EXPECT_EQ(action->isChecked(), before);
    }
    EXPECT_EQ(memory_.Status().On, true);
}

// The switches are kept for the next start with the other preferences, in
// the preferences' file, and a switch leaves the tone's preferences there
// as they were.
TEST_F(PracticeTest, SwitchesAreKeptForTheNextStart) {
    const fs::path file = dir_.Path() / "rivek.conf";
    PreferencesStore store(QString::fromStdString(file.string()));
    Preferences tone;
    tone.Wave.EffectiveSpeedParis = 50;
    tone.VolumePercent = 40;
    ASSERT_TRUE(store.Save(tone));
    {
        PracticeRig rig(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), &store);
        EXPECT_EQ(rig.Controller().CurrentPreferences(), tone);
        rig.Find<QAction>("PauseAfterAnswer1")->trigger();
        rig.Find<QAction>("RecordHistory1")->trigger();
    }
    Preferences expected = tone;
    expected.PauseAfterAnswer = true;
    expected.RecordHistory = false;
    EXPECT_EQ(store.Load(), expected);

    PracticeRig again(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), &store);
    EXPECT_EQ(again.Controller().CurrentPreferences(), expected);
    emit again.Find<QMenu>("Practice1")->aboutToShow();
    EXPECT_TRUE(again.Find<QAction>("PauseAfterAnswer1")->isChecked());
    EXPECT_FALSE(again.Find<QAction>("RecordHistory1")->isChecked());
    EXPECT_FALSE(again.Find<QAction>("WeakCharacters1")->isChecked());
}

// A history that cannot be kept never stops the drill: the trials are
// scored and counted, and the statistics window says plainly why nothing
// is recorded.
TEST_F(PracticeTest, AHistoryThatCannotBeKeptLeavesTheDrillGoing) {
    TempWorkingDir::WriteFile("not-a-folder", "a file where the history's folder should be");
    SqliteHistoryStore store(dir_ / "not-a-folder" / "rivek" / "history.sqlite3");
    PracticeRig rig(store, sound_);
    rig.Key(Qt::Key_F7);
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    rig.Enter();
    for (int trial = 0; trial < 3; ++trial) rig.Answer(rig.Controller().SentText());
    EXPECT_EQ(rig.Label("StaticText7"), "No.4");
    EXPECT_EQ(sound_.Plays(), 4);
    store.Flush();
    WaitForStatistics(statistics);
    const QString status = statistics.findChild<QLabel*>("RecordingStatus")->text();
    EXPECT_TRUE(status.startsWith("History is not being recorded")) << status.toStdString();
    EXPECT_TRUE(status.contains("not-a-folder")) << status.toStdString();
}

// F6 sounds the group again from its image, scores nothing, and leaves
// the answer typed so far with its focus; the trial counts the replay.
TEST_F(PracticeTest, HearAgainReplaysAndKeepsTheAnswer) {
    PracticeRig rig(memory_, sound_);
    rig.Key(Qt::Key_F6);
    EXPECT_EQ(sound_.Plays(), 0) << "nothing to hear before the first group";

    rig.Enter();
    ASSERT_EQ(sound_.Plays(), 1);
    const std::string group = rig.Controller().SentText();
    rig.Type("AB");
    const QString result = rig.Result();
    rig.Key(Qt::Key_F6);
    rig.Find<QAction>("HearAgain1")->trigger();  // from the menu, too
    EXPECT_EQ(sound_.Plays(), 3);
    EXPECT_EQ(sound_.Stops(), 3);
    EXPECT_EQ(sound_.LastImage(), rig.Controller().Wave());
    EXPECT_EQ(rig.Edit()->text(), "AB");
    EXPECT_EQ(QApplication::focusWidget(), rig.Edit());
    EXPECT_EQ(rig.Result(), result);
    EXPECT_EQ(rig.Label("StaticText7"), "No.1");
    EXPECT_EQ(rig.Controller().SentText(), group);

    rig.Enter();
    ASSERT_EQ(memory_.Trials().size(), 1u);
    EXPECT_EQ(memory_.Trials()[0].Replays, 2);
    EXPECT_EQ(memory_.Trials()[0].Answer, "AB");
}

// With the pause on, Enter shows the correction and sends nothing; the
// next Enter sends. F9 switches it, and the menu shows it ticked.
TEST_F(PracticeTest, PauseAfterEachAnswer) {
    TempWorkingDir::WriteFile(kCharSetFileName, "K");
    PracticeRig rig(memory_, sound_);
    rig.Key(Qt::Key_F9);
    EXPECT_TRUE(rig.Controller().CurrentPreferences().PauseAfterAnswer);
    EXPECT_TRUE(rig.Find<QAction>("PauseAfterAnswer1")->isChecked());

    rig.Enter();  // the drill's first Enter sends
    EXPECT_EQ(sound_.Plays(), 1);
    rig.Answer("KKKKKKKR");
    EXPECT_EQ(sound_.Plays(), 1);
    EXPECT_EQ(rig.Result(), " KKKKKKKK\n KKKKKKKR");
    EXPECT_EQ(rig.Label("StaticText4"), "誤字：1");
    EXPECT_EQ(rig.Label("StaticText7"), "No.2");
    EXPECT_EQ(rig.Edit()->text(), "");

    rig.Answer("ignored");
    EXPECT_EQ(sound_.Plays(), 2);
    EXPECT_EQ(rig.Result(), " KKKKKKKK\n KKKKKKKR");
    EXPECT_EQ(rig.Label("StaticText4"), "誤字：1");
    EXPECT_EQ(memory_.Trials().size(), 1u);

    rig.Key(Qt::Key_F9);
    EXPECT_FALSE(rig.Find<QAction>("PauseAfterAnswer1")->isChecked());
    rig.Answer("KKKKKKKK");
    EXPECT_EQ(sound_.Plays(), 3);
    EXPECT_EQ(rig.Label("StaticText7"), "No.3");
}

// Choosing a set writes it as "Rivek.dat", keeps the user's own set as
// "Rivek.dat.bak" (and says so), and the next group draws from it.
TEST_F(PracticeTest, ChoosingACharacterSetWritesRivekDat) {
    const std::string own = "EEEEETTTTTAN\r\n";
    TempWorkingDir::WriteFile(kCharSetFileName, own);
    PracticeRig rig(memory_, sound_);
    const std::vector<ExampleSet>& sets = rig.Practice().CharacterSets().Sets();
    ASSERT_FALSE(sets.empty()) << "the build installs the sets beside the program";
    rig.Enter();
    const std::string sounding = rig.Controller().SentText();

    QString told;
    AnswerNextBox(told, [](QMessageBox& box) { return box.buttons().front(); });
    rig.Find<QAction>("Set_koch-05")->trigger();
    EXPECT_TRUE(told.contains("Rivek.dat.bak")) << told.toStdString();
    EXPECT_EQ(TempWorkingDir::ReadFile(kCharSetFileName), ShippedSet(sets, "koch-05").Content);
    EXPECT_EQ(TempWorkingDir::ReadFile(kCharSetBackupName), own);
    EXPECT_EQ(rig.Controller().SentText(), sounding);

    rig.Answer(sounding);
    for (const char c : rig.Controller().SentText()) EXPECT_NE(std::string("KMURES").find(c), std::string::npos) << c;
    ASSERT_EQ(memory_.Trials().size(), 1u);
    EXPECT_EQ(memory_.Trials()[0].Material, "groups:EEEEETTTTTAN");  // the pool the group came from

    // The menu ticks the set drawn from; a shipped set is replaced without
    // a copy.
    emit rig.Find<QMenu>("KochLessons1")->aboutToShow();
    EXPECT_TRUE(rig.Find<QAction>("Set_koch-05")->isChecked());
    EXPECT_FALSE(rig.Find<QAction>("Set_digits")->isChecked());
    rig.Find<QAction>("Set_digits")->trigger();
    EXPECT_TRUE(rig.Find<QAction>("Set_digits")->isChecked());
    EXPECT_FALSE(rig.Find<QAction>("Set_koch-05")->isChecked());
    EXPECT_EQ(TempWorkingDir::ReadFile(kCharSetBackupName), own);
    EXPECT_EQ(rig.Controller().PoolText(), "0123456789");
}

// A Rivek.dat that cannot be replaced safely is left, and the box says why.
TEST_F(PracticeTest, ACharacterSetThatCannotBeWrittenChangesNothing) {
    fs::create_directory(kCharSetFileName);
    PracticeRig rig(memory_, sound_);
    const std::string pool = rig.Controller().PoolText();
    QString told;
    AnswerNextBox(told, [](QMessageBox& box) { return box.buttons().front(); });
    rig.Find<QAction>("Set_koch-01")->trigger();
    EXPECT_TRUE(told.contains("Rivek.dat")) << told.toStdString();
    EXPECT_TRUE(fs::is_directory(kCharSetFileName));
    EXPECT_EQ(rig.Controller().PoolText(), pool);
    EXPECT_FALSE(rig.Find<QAction>("Set_koch-01")->isChecked());
}

// Rivek started in a sticky folder everyone may write to (as /tmp), where
// another user planted "Rivek.dat" as a link to a file of the user's that
// only the user may read: choosing a set copies nothing of it (a copy
// readable by all used to be made as Rivek.dat.bak), and the box says why.
TEST_F(PracticeTest, ACharacterSetOverAPlantedLinkCopiesNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
    const fs::path secret = dir_.Path() / "private" / "secret";
    fs::create_directory(secret.parent_path());
    TempWorkingDir::WriteFile(secret, "a secret\r\n");
    fs::permissions(secret, fs::perms(0600));
    ASSERT_EQ(::symlink(secret.c_str(), kCharSetFileName), 0);
    ASSERT_EQ(::lchown(kCharSetFileName, testing::kNobody, testing::kNobody), 0);
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 01777), 0);
    PracticeRig rig(memory_, sound_);
    QString told;
    AnswerNextBox(told, [](QMessageBox& box) { return box.buttons().front(); });
    rig.Find<QAction>("Set_koch-01")->trigger();
    EXPECT_TRUE(told.contains("Rivek.dat")) << told.toStdString();
    EXPECT_FALSE(fs::exists(kCharSetBackupName));
    EXPECT_TRUE(fs::is_symlink(kCharSetFileName));
    EXPECT_EQ(TempWorkingDir::ReadFile(secret), "a secret\r\n");
    ::chmod(dir_.Path().c_str(), 0700);
}

// Trials of a lesson whose last 100 characters hold `right` right ones.
void RecordLesson(HistoryStore& store, const std::string& pool, int sent, int right) {
    // Groups of five of the lesson's first character; the wrong ones last.
    int rightLeft = right;
    for (int k = 0; k < sent; k += 5) {
        std::string group(5, pool[0]);
        std::string answer = group;
        for (int i = 0; i < 5; ++i, --rightLeft) {
            if (rightLeft <= 0) answer[static_cast<std::size_t>(i)] = 'X';
        }
        store.Record(testing::ScoredRecord(group, answer, 1, 20'000, 100, pool));
    }
}

// In a Koch lesson, 90 right of the last 100 characters marks the next
// lesson's item and says so in the statistics window; Rivek never
// switches by itself.
TEST_F(PracticeTest, KochOfferMarksTheNextLesson) {
    struct Case {
        const char* name;
        int sent;
        int right;
        std::int32_t offered;
    };
    const Case cases[] = {
        {"90 of 100 right", 100, 90, 6},
        {"89 of the last 100", 200, 189, 0},
        {"all right but fewer than 100 sent", 95, 95, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryHistoryStore store;
        RecordingSound sound;
        const std::vector<ExampleSet> sets = ReadExampleSets(ExampleSetsFolder());
        TempWorkingDir::WriteFile(kCharSetFileName, ShippedSet(sets, "koch-05").Content);
        RecordLesson(store, "KMURES", c.sent, c.right);
        PracticeRig rig(store, sound);
        CharacterSetMenu& menu = rig.Practice().CharacterSets();
        menu.Queries().WaitUntilIdle();
        EXPECT_EQ(menu.OfferedLesson(), c.offered);
        EXPECT_EQ(rig.Find<QAction>("Set_koch-06")->text().endsWith("◀ offered"), c.offered == 6);
        EXPECT_EQ(rig.Find<QMenu>("KochLessons1")->title().endsWith("◀ offered"), c.offered == 6);
        EXPECT_EQ(rig.Controller().PoolText(), "KMURES");

        rig.Key(Qt::Key_F7);
        StatisticsWindow* statistics = rig.Practice().Statistics();
        ASSERT_NE(statistics, nullptr);
        WaitForStatistics(*statistics);
        const QString line = statistics->findChild<QLabel*>("KochOffer")->text();
        EXPECT_TRUE(line.startsWith("Koch lesson 5: ")) << line.toStdString();
        EXPECT_EQ(line.contains("ready for lesson 6"), c.offered == 6) << line.toStdString();
    }
}

// The numbers of the statistics window's totals table, a row as text.
QStringList TotalsRow(StatisticsWindow& statistics, int row) {
    auto* table = statistics.findChild<QTableWidget*>("Totals");
    QStringList cells;
    for (int column = 1; column < table->columnCount(); ++column) cells << table->item(row, column)->text();
    return cells;
}

QString Percent(int part, int whole) {
    return QString::number(100.0 * part / whole, 'f', 1) + QStringLiteral(" %");
}

// What a drill typed adds up to, counted here from the answers' making.
struct Tally {
    int groups = 0, sent = 0, right = 0, wrong = 0, missing = 0, extra = 0;
    std::map<char, int> sentOf, rightOf;
    std::map<std::pair<char, char>, int> confusions;

    QStringList Row() const {
        return {QString::number(groups), QString::number(sent), Percent(right, sent), Percent(wrong, sent),
                Percent(missing, sent), QString::number(extra)};
    }
};

// An answer to `group` with a slip chosen by `kind`, tallied: 0 right,
// 1 the third character taken for X, 2 the last one missing, 3 an extra X,
// 4 nothing typed.
std::string AnswerWithSlip(const std::string& group, int kind, Tally& tally) {
    ++tally.groups;
    std::string answer = group;
    for (std::size_t i = 0; i < group.size(); ++i) {
        const char c = group[i];
        ++tally.sent;
        ++tally.sentOf[c];
        const bool taken = kind == 1 && i == 2;
        const bool missing = (kind == 2 && i + 1 == group.size()) || kind == 4;
        if (taken) {
            ++tally.wrong;
            ++tally.confusions[{c, 'X'}];
        } else if (missing) {
            ++tally.missing;
        } else {
            ++tally.right;
            ++tally.rightOf[c];
        }
    }
    if (kind == 1) answer[2] = 'X';
    if (kind == 2) answer.pop_back();
    if (kind == 3) {
        answer += "X";
        ++tally.extra;
    }
    if (kind == 4) answer.clear();
    return answer;
}

// The statistics window beside the drill: opened by F7 without taking the
// keyboard, updated after each trial with the drill's own numbers, told
// when recording is off, emptied by Clear History after the question.
TEST_F(PracticeTest, StatisticsWindowFollowsTheDrill) {
    testing::TempDir data("rivek-history");
    SqliteHistoryStore store(data / "history.sqlite3");
    TempWorkingDir::WriteFile(kCharSetFileName, "KMURES");
    PracticeRig rig(store, sound_);
    rig.Key(Qt::Key_F7);
    StatisticsWindow* statistics = rig.Practice().Statistics();
    ASSERT_NE(statistics, nullptr);
    EXPECT_TRUE(statistics->isVisible());
    EXPECT_FALSE(statistics->isModal());
    EXPECT_EQ(QApplication::focusWidget(), rig.Edit());
    WaitForStatistics(*statistics);
    EXPECT_EQ(TotalsRow(*statistics, 1)[0], "0");

    Tally tally;
    rig.Enter();
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial + 1));
        rig.Answer(AnswerWithSlip(rig.Controller().SentText(), trial % 5, tally));
        store.Flush();
        WaitForStatistics(*statistics);
        EXPECT_EQ(TotalsRow(*statistics, 0), tally.Row());
        EXPECT_EQ(TotalsRow(*statistics, 1), tally.Row());
    }
    // Each character's row, the worst first; the confusions.
    auto* characters = statistics->findChild<QTableWidget*>("Characters");
    ASSERT_EQ(characters->rowCount(), static_cast<int>(tally.sentOf.size()));
    double previous = -1;
    for (int row = 0; row < characters->rowCount(); ++row) {
        const char c = characters->item(row, 0)->text().toLatin1().at(0);
        SCOPED_TRACE(std::string(1, c));
        EXPECT_EQ(characters->item(row, 1)->text(), QString::number(tally.sentOf[c]));
        EXPECT_EQ(characters->item(row, 2)->text(), Percent(tally.rightOf[c], tally.sentOf[c]));
        const double share = 1.0 * tally.rightOf[c] / tally.sentOf[c];
        EXPECT_GE(share, previous);
        previous = share;
    }
    auto* confusions = statistics->findChild<QTableWidget*>("Confusions");
    ASSERT_EQ(confusions->rowCount(), static_cast<int>(tally.confusions.size()));
    for (int row = 0; row < confusions->rowCount(); ++row) {
        const char sent = confusions->item(row, 0)->text().toLatin1().at(0);
        EXPECT_EQ(confusions->item(row, 1)->text(), "X");
        EXPECT_EQ(confusions->item(row, 2)->text(), QString::number(tally.confusions[{sent, 'X'}]));
    }

    // Recording off: the window says so in the history's words, and the
    // next trial is not counted.
    rig.Find<QAction>("RecordHistory1")->trigger();
    WaitForStatistics(*statistics);
    EXPECT_EQ(statistics->findChild<QLabel*>("RecordingStatus")->text(),
              "History is not being recorded: Record History is switched off in the Practice menu.");
    rig.Answer("");
    WaitForStatistics(*statistics);
    EXPECT_EQ(TotalsRow(*statistics, 1), tally.Row());
    rig.Find<QAction>("RecordHistory1")->trigger();
    WaitForStatistics(*statistics);
    EXPECT_TRUE(statistics->findChild<QLabel*>("RecordingStatus")->text().startsWith("Every scored trial is recorded"));

    // Clear History asks first: Cancel keeps every trial, the other button
    // clears them.
    QString asked;
    AnswerNextBox(asked, [](QMessageBox& box) { return box.button(QMessageBox::Cancel); });
    rig.Find<QAction>("ClearHistory1")->trigger();
    EXPECT_TRUE(asked.contains("cannot be undone")) << asked.toStdString();
    WaitForStatistics(*statistics);
    EXPECT_EQ(TotalsRow(*statistics, 1), tally.Row());
    AnswerNextBox(asked, [](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            if (box.buttonRole(button) == QMessageBox::DestructiveRole) return button;
        }
        return box.buttons().front();
    });
    rig.Find<QAction>("ClearHistory1")->trigger();
    WaitForStatistics(*statistics);
    EXPECT_EQ(TotalsRow(*statistics, 1)[0], "0");
    EXPECT_EQ(characters->rowCount(), 0);
    EXPECT_EQ(store.CountTrials({}), 0);
}

// The statistics filter names each material the history holds.
TEST(MaterialNamesTest, NamesEachMaterialForTheUser) {
    // As Practice › Character Set has them, the letters A to Z first.
    const std::vector<ExampleSet> sets = {
        {"letters", "", std::string(kLettersPool)}, {"koch-05", "", "KMURES"}, {"digits", "", "0123456789"}};
    MaterialKinds kinds = RivekMaterialKinds();
    ASSERT_TRUE(kinds.Add(testing::ReadingKind()));
    struct Row {
        const char* name;
        std::string identity;
        QString shown;
    };
    const Row rows[] = {
        {"the letters A to Z, by the material's own title", "groups:" + std::string(kLettersPool),
         QStringLiteral("Random Groups")},
        {"a Koch lesson", "groups:KMURES", QStringLiteral("Koch lesson 5")},
        {"another shipped set", "groups:0123456789", QStringLiteral("Digits")},
        {"a pool of the user's own", "groups:QQ\xb1", QStringLiteral("QQｱ")},
        {"a long pool", "groups:" + std::string(25, 'E'), QString(23, QLatin1Char('E')) + QStringLiteral("…")},
        {"no pool", "groups:", QStringLiteral("(empty pool)")},
        {"another kind, by its title", "reading:CQ DE", QStringLiteral("Reading")},
        {"a kind this Rivek does not know", "radio:500", QStringLiteral("radio:500")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MaterialName(row.identity, sets, kinds), row.shown);
    }
}

// Every text a kind of material declares, its title, its options' menu
// title, each option's title and tag and its description, has its
// Japanese in Rivek's translation: a text declared without the mark that
// lupdate reads (RIVEK_TEXT), or in a folder that does not hand its sources
// to lupdate (rivek_translated_texts), would stay English in every
// language. And each kind describes what it sends.
TEST(MaterialNamesTest, EveryKindsTextIsTranslated) {
    QTranslator japanese;
    ASSERT_TRUE(japanese.load(QStringLiteral("rivek_ja"), QStringLiteral(RIVEK_TRANSLATIONS_DIR)));
    const auto expectTranslated = [&](const TranslatableText& text) {
        if (text.Empty()) return;
        EXPECT_FALSE(japanese.translate(text.Context, text.Source, text.Comment[0] != '\0' ? text.Comment : nullptr)
                         .isEmpty())
            << text.Context << ": " << text.Source;
    };
    const MaterialKinds kinds = RivekMaterialKinds();
    for (const MaterialKind& kind : kinds.All()) {
        SCOPED_TRACE(kind.Key);
        EXPECT_FALSE(kind.Description.Empty());
        for (const TranslatableText& text : {kind.Title, kind.OptionsTitle, kind.Description}) expectTranslated(text);
        for (const MaterialOptionGroup& group : kind.Options) {
            for (const MaterialOption& option : group) {
                EXPECT_FALSE(option.Title.Empty());
                expectTranslated(option.Title);
                expectTranslated(option.Tag);
            }
        }
    }
}

// The page "On the air": the accuracy in each band of SNR as a chart and,
// with the same numbers, a table; the characters that break first in
// noise; a hint while nothing was sent in noise. Shot in light and dark.
TEST_F(PracticeTest, StatisticsShowAccuracyBySignalToNoiseRatio) {
    PracticeRig rig(memory_, sound_);
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    WaitForStatistics(statistics);
    auto* tabs = statistics.findChild<QTabWidget*>("Views");
    tabs->setCurrentWidget(statistics.findChild<QWidget*>("NoiseStatistics"));
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "On the &air");
    auto* bands = statistics.findChild<QTableWidget*>("SnrTable");
    EXPECT_EQ(bands->rowCount(), 0);
    EXPECT_TRUE(statistics.findChild<QChartView*>("SnrChart")->chart()->title().startsWith("No characters sent in noise"));

    // K and M sent clean and then at falling ratios, copied worse as the
    // noise rises; M breaks sooner.
    std::mt19937 random(7);
    const double ratios[] = {25, 17, 12, 7, 2, -3, -8};
    const auto sendAt = [&](std::optional<double> snr, int tries, double kRight, double mRight) {
        for (int k = 0; k < tries; ++k) {
            const bool kCopied = static_cast<double>(random() % 100) < kRight;
            const bool mCopied = static_cast<double>(random() % 100) < mRight;
            TrialRecord trial =
                testing::ScoredRecord("KM", std::string(kCopied ? "K" : "X") + (mCopied ? "M" : "X"));
            if (snr) {
                trial.Band = "snr=" + std::to_string(*snr);
                trial.Signals = {CharacterSignal{*snr, 0}, CharacterSignal{*snr, 0}};
            }
            memory_.Record(std::move(trial));
        }
    };
    sendAt(std::nullopt, 40, 99, 97);
    for (const double snr : ratios) sendAt(snr, 30, 60 + 3 * snr, 35 + 4 * snr);
    statistics.Refresh();
    WaitForStatistics(statistics);

    const HistorySummary summary = memory_.Summary({}, 1);
    ASSERT_EQ(bands->rowCount(), static_cast<int>(summary.BySnr.size()));
    ASSERT_EQ(bands->rowCount(), 8);
    EXPECT_EQ(bands->item(0, 0)->text(), "no noise");
    EXPECT_EQ(bands->item(1, 0)->text(), "−10 to −5 dB");
    EXPECT_EQ(bands->item(7, 0)->text(), "+25 to +30 dB");
    for (int row = 0; row < bands->rowCount(); ++row) {
        const SnrAccuracy& band = summary.BySnr[static_cast<std::size_t>(row)];
        EXPECT_EQ(bands->item(row, 1)->text(), QString::number(band.Sent));
        EXPECT_EQ(bands->item(row, 2)->text(), QString::number(band.PercentRight(), 'f', 1) + " %");
    }
    auto* breaks = statistics.findChild<QTableWidget*>("BreaksInNoise");
    ASSERT_EQ(breaks->rowCount(), 2);
    EXPECT_EQ(breaks->item(0, 0)->text(), "M");
    EXPECT_EQ(statistics.findChild<QChartView*>("SnrChart")->chart()->title(), "Accuracy by signal-to-noise ratio");

    // Into the build's screenshot folder, to be looked at.
    statistics.resize(780, 640);
    QTest::qWait(50);
    SaveShot(statistics.grab().toImage(), "statistics-on-the-air");
    const QPalette dark = testing::DarkTestPalette();
    const QPalette light = statistics.palette();
    statistics.setPalette(dark);
    statistics.findChild<QChartView*>("SnrChart")->chart()->setTheme(QChart::ChartThemeDark);
    QTest::qWait(50);
    SaveShot(statistics.grab().toImage(), "statistics-on-the-air-dark");
    statistics.findChild<QChartView*>("SnrChart")->chart()->setTheme(QChart::ChartThemeLight);
    statistics.setPalette(light);
}

// Export CSV writes a header and one line for each trial the filter lets
// through; into a folder that does not exist it writes nothing and says so.
TEST_F(PracticeTest, ExportWritesTheFilteredTrialsAsCsv) {
    for (int k = 0; k < 30; ++k) memory_.Record(testing::ScoredRecord("KM", "KM", 1, 20'000, 100, "KM"));
    for (int k = 0; k < 12; ++k) memory_.Record(testing::ScoredRecord("AB", "A", 2, 20'001, 120, "AB"));
    PracticeRig rig(memory_, sound_);
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    WaitForStatistics(statistics);
    auto* pools = statistics.findChild<QComboBox*>("PoolFilter");
    ASSERT_EQ(pools->count(), 3);  // all, and the two pools

    struct Case {
        const char* pool;
        int lines;
    };
    const Case cases[] = {{nullptr, 42}, {"AB", 12}, {"KM", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool ? c.pool : "all pools");
        // Each item holds its material's identity: random groups from the pool.
        pools->setCurrentIndex(c.pool ? pools->findData(QByteArray("groups:") + c.pool) : 0);
        WaitForStatistics(statistics);
        QSignalSpy finished(&statistics, &StatisticsWindow::ExportFinished);
        const QString path = QDir::current().filePath(QStringLiteral("export.csv"));
        statistics.ExportCsv(path);
        ASSERT_TRUE(finished.wait(10000));
        EXPECT_TRUE(finished[0][0].toBool()) << finished[0][1].toString().toStdString();
        const std::string csv = TempWorkingDir::ReadFile("export.csv");
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), c.lines + 1);
        EXPECT_TRUE(csv.starts_with("time,day,drill,"));
    }

    QSignalSpy finished(&statistics, &StatisticsWindow::ExportFinished);
    QString told;
    AnswerNextBox(told, [](QMessageBox& box) { return box.buttons().front(); });
    statistics.ExportCsv(QDir::current().filePath(QStringLiteral("no such folder/export.csv")));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished[0][0].toBool());
    QTest::qWait(100);
    EXPECT_TRUE(told.contains("no such folder")) << told.toStdString() << " / "
                                                 << finished[0][1].toString().toStdString();
    EXPECT_FALSE(fs::exists("no such folder"));
}

// A FIFO (or a device) at the chosen path is refused at once, never waited
// on: before, the export's thread blocked in open() for a reader, Cancel
// could not stop it and closing Rivek left a process without a window.
TEST_F(PracticeTest, ExportToAFifoIsRefusedAtOnce) {
    memory_.Record(testing::ScoredRecord("KM", "KM"));
    ASSERT_EQ(::mkfifo("history.csv", 0644), 0);
    ASSERT_EQ(::symlink("history.csv", "link.csv"), 0);
    PracticeRig rig(memory_, sound_);
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    WaitForStatistics(statistics);
    for (const char* name : {"history.csv", "link.csv"}) {
        SCOPED_TRACE(name);
        QSignalSpy finished(&statistics, &StatisticsWindow::ExportFinished);
        QString told;
        AnswerNextBox(told, [](QMessageBox& box) { return box.buttons().front(); });
        const auto start = std::chrono::steady_clock::now();
        statistics.ExportCsv(QDir::current().filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(finished.wait(2000));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        EXPECT_FALSE(finished[0][0].toBool());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 2000));
        EXPECT_TRUE(told.contains("is not a file that Rivek can write over")) << told.toStdString();
        EXPECT_TRUE(fs::is_fifo("history.csv"));
    }
    EXPECT_TRUE(statistics.findChild<QPushButton*>("ExportCsv")->isEnabled());
}

// Cancel stops an export part way, and so does closing Rivek: no file is
// left, an older one stands, and no box is shown for it.
TEST_F(PracticeTest, ExportStopsWhenCancelledOrClosed) {
    const TrialRecord trial = testing::ScoredRecord("KMURE", "KMURE");
    for (int k = 0; k < 200'000; ++k) memory_.Record(trial);
    TempWorkingDir::WriteFile("history.csv", "an older export");
    const QString path = QDir::current().filePath(QStringLiteral("history.csv"));
    std::optional<PracticeRig> rig(std::in_place, memory_, sound_);
    rig->Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig->Practice().Statistics();
    WaitForStatistics(statistics);
    {
        QSignalSpy finished(&statistics, &StatisticsWindow::ExportFinished);
        statistics.ExportCsv(path);
        auto* progress = statistics.findChild<QProgressDialog*>("ExportProgress");
        ASSERT_NE(progress, nullptr);
        progress->findChild<QPushButton*>()->click();
        ASSERT_TRUE(finished.wait(2000));
        EXPECT_FALSE(finished[0][0].toBool());
        EXPECT_TRUE(finished[0][1].toString().contains("cancelled")) << finished[0][1].toString().toStdString();
        QTest::qWait(50);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(TempWorkingDir::ReadFile("history.csv"), "an older export");
    }
    // Closed while it runs: the rig goes as Rivek's entry ends.
    statistics.ExportCsv(path);
    const auto start = std::chrono::steady_clock::now();
    rig.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(TempWorkingDir::ReadFile("history.csv"), "an older export");
    for (const auto& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "history.csv" || name == "Rivek.ini") << name;
    }
}

// The statistics window after a drill of 50 groups on top of a few weeks
// of Koch lessons, grabbed as an image for the guide. RIVEK_SCREENSHOT
// names where the image goes; otherwise it is only checked.
TEST_F(PracticeTest, StatisticsWindowAfterFiftyGroups) {
    // Where the program keeps it, in the test's own home folder.
    const fs::path file = DefaultHistoryPath();
    ASSERT_TRUE(file.string().starts_with(gRuntime->Path().string())) << file;
    const auto removeHistory = [&file] {
        for (const char* end : {"", "-wal", "-shm"}) fs::remove(file.string() + end);
    };
    removeHistory();
    {
        SqliteHistoryStore store(file);
        // Earlier days: lessons 3 to 5, a little better every day.
        const std::int32_t today = LocalDay(UnixMillisecondsNow());
        std::mt19937 random(5);
        const std::string lessons[] = {"KMUR", "KMURE", "KMURES"};
        for (int day = 0; day < 14; ++day) {
            const std::string& pool = lessons[static_cast<std::size_t>(std::min(day / 5, 2))];
            for (int k = 0; k < 40; ++k) {
                std::string group, answer;
                for (int i = 0; i < 5; ++i) {
                    const char c = pool[random() % pool.size()];
                    group.push_back(c);
                    const auto slip = random() % (30 + 4 * static_cast<unsigned>(day));
                    if (slip == 0) continue;
                    answer.push_back(slip < 3 ? (c == 'K' ? 'R' : c == 'U' ? 'V' : 'K') : c);
                }
                TrialRecord trial =
                    testing::ScoredRecord(group, answer, 100 + day, today - 14 + day, 80 + 2 * day, pool);
                store.Record(std::move(trial));
            }
        }
        const std::vector<ExampleSet> sets = ReadExampleSets(ExampleSetsFolder());
        TempWorkingDir::WriteFile(kCharSetFileName, ShippedSet(sets, "koch-05").Content);
        TempWorkingDir::WriteFile(kSettingsFileName, "700\r\n120\r\n5\r\n");
        PracticeRig rig(store, sound_, QString::fromStdString(file.string()));
        rig.Practice().Statistics1Click();
        StatisticsWindow& statistics = *rig.Practice().Statistics();

        Tally tally;
        rig.Enter();
        for (int trial = 0; trial < 50; ++trial) {
            rig.Answer(AnswerWithSlip(rig.Controller().SentText(), trial % 7 == 3 ? 1 : trial % 11 == 5 ? 2 : 0, tally));
        }
        store.Flush();
        WaitForStatistics(statistics);
        EXPECT_EQ(TotalsRow(statistics, 0), tally.Row());
        EXPECT_EQ(TotalsRow(statistics, 1)[0], QString::number(50 + 14 * 40));

        statistics.resize(780, 640);
        QTest::qWait(50);
        const QImage image = statistics.grab().toImage();
        EXPECT_EQ(image.size(), QSize(780, 640));
        if (const char* path = std::getenv("RIVEK_SCREENSHOT")) {
            EXPECT_TRUE(image.save(QString::fromLocal8Bit(path))) << path;
            auto* tabs = statistics.findChild<QTabWidget*>("Views");
            tabs->setCurrentIndex(2);
            QTest::qWait(50);
            EXPECT_TRUE(statistics.grab().toImage().save(QString::fromLocal8Bit(path).replace(".png", "-progress.png")));
        }
        EXPECT_TRUE(statistics.findChild<QLabel*>("RecordingStatus")->text().startsWith(
            "Every scored trial is recorded in ~/.local/share/rivek/history.sqlite3."));
    }
    removeHistory();
}

// A group of 15 letters answered with 26 letters too many, in the whole
// window as the program shows it, its three menus above: the picture of
// the guide's section on smaller type. RIVEK_SCREENSHOT names where the
// image goes (docs/correction-long-answer.png); otherwise it is only made.
TEST_F(PracticeTest, LongAnswerInTheWholeWindow) {
    TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n15\r\n");
    TempWorkingDir::WriteFile(kCharSetFileName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
    PracticeRig rig(memory_, sound_);
    rig.Enter();
    rig.Answer(rig.Controller().SentText() + "QWERTYUIOPASDFGHJKLZXCVBNM");
    auto* box = rig.Find<ResultBox>("RichEdit1");
    box->FitContent();
    EXPECT_LT(box->ContentFontHeight(), 16);
    EXPECT_GT(box->document()->lastBlock().layout()->lineCount(), 1);
    EXPECT_EQ(rig.Label("StaticText4"), "誤字：26");

    const QImage image = rig.Form().grab().toImage();
    EXPECT_EQ(image.size(), rig.Form().size());
    if (const char* path = std::getenv("RIVEK_SCREENSHOT")) {
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(path))) << path;
    }
}

// F6 through a real PulseAudio server: the replay that reaches the null
// sink, recorded and read by morse2ascii, is the group sent.
TEST_F(PracticeTest, HearAgainSoundsTheSameGroupAgain) {
    for (const char* program : {"pulseaudio", "parec", "morse2ascii"}) {
        if (!testing::OnPath(program)) GTEST_SKIP() << program << " is not installed (scripts/deps test)";
    }
    pid_t server = testing::SpawnSoundServer(*gRuntime);
    ASSERT_TRUE(testing::WaitForSocket(gRuntime->Socket())) << "the sound server did not start";
    pid_t recorder = -1;
    {
        // morse2ascii reads characters of four or five elements well.
        TempWorkingDir::WriteFile(kCharSetFileName, "BCFHJLPQVXYZ0123456789\r\n");
        TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n5\r\n");
        PulseSoundService sound;
        PracticeRig rig(memory_, sound);
        // Each wait ends when what it waits for has happened, however late
        // a loaded machine makes it: the stream, the group's first sample,
        // the group's end, the replay whole in the recording.
        const auto stuck = static_cast<int>(std::chrono::milliseconds(testing::kStuck).count());
        ASSERT_TRUE(QTest::qWaitFor([&] { return sound.Ready(); }, stuck)) << "no stream with the server";
        rig.Enter();
        const WaveStream& image = rig.Controller().Wave();
        const auto length = std::chrono::milliseconds((image.size() - 44) / 2 * 1000 / 11025);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sound.HeardFromUs().has_value(); }, stuck)) << "the group never sounded";
        const std::int64_t endsUs = *sound.HeardFromUs() + (length + 300ms).count() * 1000;
        ASSERT_TRUE(QTest::qWaitFor([&] { return MonotonicMicroseconds() >= endsUs; }, stuck));

        const fs::path recording = gRuntime->Path() / "again.raw";
        recorder = testing::SpawnRecorder(recording);
        ASSERT_TRUE(testing::WaitForSamples(recording)) << "parec recorded nothing";
        const auto from = testing::RecordingLength(recording);
        rig.Type("B");
        rig.Key(Qt::Key_F6);
        EXPECT_TRUE(QTest::qWaitFor([&] { return testing::SoundEnded(recording, from, length); }, stuck))
            << "the group heard again did not sound to its end";
        testing::End(recorder, SIGINT);
        EXPECT_EQ(testing::DecodeMorseFromFirstTone(recording, 100ms), rig.Controller().SentText());
        EXPECT_EQ(rig.Edit()->text(), "B");
        EXPECT_EQ(rig.Controller().Counters().TrialNo, 1);
        rig.Enter();
        ASSERT_EQ(memory_.Trials().size(), 1u);
        EXPECT_EQ(memory_.Trials()[0].Replays, 1);
    }
    testing::End(recorder, SIGINT);
    testing::End(server, SIGTERM);
}

// The Speed tab: each character's median recognition time, the slowest
// first, with its grade (instant under 0.5 s, good under 1 s, less the
// typing baseline); the median copy-behind; each day's median in a table
// beside its chart; a time copied behind (over 3 s) left out and counted;
// the typing baseline taken off the times shown only when chosen, and
// said so. Drawn light and dark for a look.
TEST_F(PracticeTest, SpeedTabShowsEachCharactersMedianSlowestFirst) {
    // Times a statistic counts exactly; M's 512 less the baseline is
    // instant, the figure copied 18.8 s behind is left out.
    const std::vector<std::pair<const char*, std::vector<std::int32_t>>> times = {
        {"K", {1408, 1504, 1600}}, {"M", {504, 512, 520}}, {"R", {600, 704, 800}}, {"1", {18'762}}};
    for (const auto& [sent, ms] : times) {
        for (const std::int32_t t : ms) {
            TrialRecord trial = testing::ScoredRecord(sent, sent, 1, 20'000, 100, "groups:KMR");
            trial.Recognition = {{0, t, 1}};
            memory_.Record(trial);
        }
    }
    PracticeRig rig(memory_, sound_);
    Preferences preferences = rig.Controller().CurrentPreferences();
    preferences.TypingBaselineMs = 30;
    rig.Model().Replace(preferences);
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    WaitForStatistics(statistics);
    auto* tabs = statistics.findChild<QTabWidget*>("Views");
    auto* page = statistics.findChild<QWidget*>("SpeedPage");
    ASSERT_NE(page, nullptr);
    tabs->setCurrentWidget(page);
    auto* table = statistics.findChild<QTableWidget*>("SpeedTable");
    const auto rows = [table] {
        QStringList shown;
        for (int row = 0; row < table->rowCount(); ++row) {
            shown << table->item(row, 0)->text() + QLatin1Char(' ') + table->item(row, 1)->text() +
                         QLatin1Char(' ') + table->item(row, 2)->text() + QLatin1Char(' ') + table->item(row, 3)->text();
        }
        return shown;
    };
    EXPECT_EQ(rows(), (QStringList{"K 1504 slow 3", "R 704 good 3", "M 512 instant 3"}));
    const QString overview = statistics.findChild<QLabel*>("SpeedOverview")->text();
    for (const char* told : {"9 characters timed", "median copy-behind: 1",
                             "Times over 3000 ms, copying behind rather than recognising, are left out of the "
                             "medians: 1.",
                             "Grades, less your typing baseline of 30 ms: instant under 500 ms, good under 1000 ms."}) {
        EXPECT_TRUE(overview.contains(QString::fromUtf8(told))) << overview.toStdString();
    }

    auto* baseline = statistics.findChild<QCheckBox*>("SubtractBaseline");
    ASSERT_TRUE(baseline->isEnabled());
    EXPECT_FALSE(baseline->isChecked());
    // The days' chart's numbers beside it, a row for each of its points:
    // the day, its median, how many were timed; the baseline taken off
    // both alike.
    auto* dayTable = statistics.findChild<QTableWidget*>("SpeedDaysTable");
    ASSERT_NE(dayTable, nullptr);
    EXPECT_TRUE(dayTable->isVisibleTo(page));
    EXPECT_FALSE(dayTable->accessibleName().isEmpty());
    auto* dayChart = statistics.findChild<QChartView*>("SpeedProgressChart");
    ASSERT_NE(dayChart, nullptr);
    const auto days = [dayTable, dayChart] {
        QStringList shown;
        const auto* line = qobject_cast<QLineSeries*>(dayChart->chart()->series().value(0));
        if (line == nullptr || line->count() != dayTable->rowCount()) return QStringList{"the chart has other days"};
        for (int row = 0; row < dayTable->rowCount(); ++row) {
            const QPointF point = line->at(row);
            EXPECT_EQ(dayTable->item(row, 0)->text(),
                      QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(point.x())).date().toString(Qt::ISODate));
            EXPECT_EQ(dayTable->item(row, 1)->text(), QString::number(point.y()));
            shown << dayTable->item(row, 1)->text() + QLatin1Char(' ') + dayTable->item(row, 2)->text();
        }
        return shown;
    };
    EXPECT_EQ(days(), (QStringList{"704 9"}));

    baseline->setChecked(true);
    EXPECT_EQ(rows(), (QStringList{"K 1474 slow 3", "R 674 good 3", "M 482 instant 3"}));
    EXPECT_EQ(days(), (QStringList{"674 9"}));
    EXPECT_TRUE(statistics.findChild<QLabel*>("SpeedOverview")->text().contains("less the typing baseline of 30 ms"));
    baseline->setChecked(false);

    statistics.resize(860, 860);
    QTest::qWait(50);  // the charts laid out at the new size
    SaveShot(statistics.grab().toImage(), "statistics-speed-light");
    const QPalette light = QApplication::palette();
    const QPalette dark = testing::DarkTestPalette();
    QApplication::setPalette(dark);
    statistics.setPalette(dark);
    for (QChartView* chart : statistics.findChildren<QChartView*>()) chart->chart()->setTheme(QChart::ChartThemeDark);
    SaveShot(statistics.grab().toImage(), "statistics-speed-dark");
    statistics.setPalette(light);
    QApplication::setPalette(light);
}

// A long history is charted by week, or by month, so that a chart draws a
// few hundred points at most however many days were practised; the table
// beside each chart holds the chart's points, and the chart's title and the
// table's first column say which. It once drew and listed every one of
// thousands of days.
TEST_F(PracticeTest, ALongHistoryIsChartedByWeekOrMonth) {
    struct Case {
        const char* name;
        std::int32_t days;  // practised one day in `every`
        std::int32_t every;
        const char* progressTitle;
        const char* speedTitle;
        const char* column;
        const char* firstRow;
    };
    // Day 19'723 is 2024-01-01, a Monday.
    const Case cases[] = {
        {"half a year, by day", 180, 1, "Progress over the days", "Median time over the days", "Day", "2024-01-01"},
        {"three years, by week", 1095, 1, "Progress by week", "Median time by week", "Week from", "2024-01-01"},
        {"seven years, by month", 2555, 1, "Progress by month", "Median time by month", "Month", "2024-01"},
        {"seven years once a fortnight, by day", 2555, 14, "Progress over the days", "Median time over the days",
         "Day", "2024-01-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryHistoryStore history;
        for (std::int32_t day = 0; day < c.days; day += c.every) {
            TrialRecord trial = testing::ScoredRecord("KM", day % 3 == 0 ? "KX" : "KM", 1, 19'723 + day, 100 + day % 50);
            trial.Recognition = {{0, 200 + day % 300, 1}};
            history.Record(std::move(trial));
        }
        PracticeRig rig(history, sound_);
        rig.Practice().Statistics1Click();
        StatisticsWindow& statistics = *rig.Practice().Statistics();
        WaitForStatistics(statistics);
        const HistorySummary summary = history.Summary({}, 1);
        struct Chart {
            const char* chart;
            const char* table;
            const char* title;
        };
        for (const Chart& shown : {Chart{"ProgressChart", "ProgressTable", c.progressTitle},
                                   Chart{"SpeedProgressChart", "SpeedDaysTable", c.speedTitle}}) {
            SCOPED_TRACE(shown.chart);
            auto* chart = statistics.findChild<QChartView*>(shown.chart);
            auto* table = statistics.findChild<QTableWidget*>(shown.table);
            ASSERT_NE(chart, nullptr);
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(chart->chart()->title(), shown.title);
            EXPECT_EQ(table->horizontalHeaderItem(0)->text(), c.column);
            ASSERT_GT(table->rowCount(), 0);
            EXPECT_EQ(table->item(0, 0)->text(), c.firstRow);
            for (const QAbstractSeries* series : chart->chart()->series()) {
                const auto* line = qobject_cast<const QLineSeries*>(series);
                ASSERT_NE(line, nullptr);
                EXPECT_LE(line->count(), 200);
                EXPECT_EQ(line->count(), table->rowCount());
            }
        }
        // The progress table's counts add up to every trial's, whatever the period.
        auto* progress = statistics.findChild<QTableWidget*>("ProgressTable");
        std::int64_t groups = 0;
        for (int row = 0; row < progress->rowCount(); ++row) groups += progress->item(row, 1)->text().toLongLong();
        EXPECT_EQ(groups, summary.AllTime.Groups);
    }
}

// The Speed tab's bar chart names as many of the 30 slowest as fit whole:
// thirty kana timed, the chart at the least width its page allows. It once
// charted all thirty there, each label cut to "…".
TEST_F(PracticeTest, SpeedChartNamesFewerKanaRatherThanCutThem) {
    for (int k = 0; k < 30; ++k) {
        const std::string kana(1, static_cast<char>(0xB1 + k));
        TrialRecord trial = testing::ScoredRecord(kana, kana, 1, 20'000, 100, "groups:" + kana);
        trial.Recognition = {{0, 100 + 10 * k, 1}};
        memory_.Record(trial);
    }
    PracticeRig rig(memory_, sound_);
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    WaitForStatistics(statistics);
    statistics.findChild<QTabWidget*>("Views")->setCurrentWidget(statistics.findChild<QWidget*>("SpeedPage"));
    auto* chart = statistics.findChild<QChartView*>("SpeedChart");
    ASSERT_NE(chart, nullptr);
    auto* row = qobject_cast<QSplitter*>(chart->parentWidget());
    ASSERT_NE(row, nullptr);
    row->setSizes({10000, 1});  // the chart at its least width
    QApplication::processEvents();
    SaveShot(statistics.grab().toImage(), "statistics-speed-narrow");
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    const QStringList named = axis->categories();
    EXPECT_GE(named.size(), 1);
    EXPECT_LT(named.size(), 30);
    QStringList texts;
    for (const QGraphicsItem* item : chart->scene()->items()) {
        if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item)) texts << text->toPlainText();
    }
    for (const QString& kana : named) EXPECT_TRUE(texts.contains(kana)) << kana.toStdString() << " is cut";
}

// No statistics chart cuts an axis label to "...", in English and Japanese,
// light and dark, as the window opens and at its least size: a short chart
// labels fewer ticks of its value axis (FitValueTicks) instead, and a
// narrow one takes wider bands of SNR a bar. At 760×620 the Speed tab's
// charts once cut every value label and date; at the least size the SNR
// chart cut its bands' names.
// Six days of four characters, a session each day, each character timed
// and half of them in noise: every table and chart of the statistics has
// rows.
void RecordSixTimedDaysWithNoise(HistoryStore& store) {
    std::mt19937 random(3);
    for (std::int32_t day = 20'000; day < 20'006; ++day) {
        for (const char* sent : {"K", "M", "R", "E"}) {
            for (int k = 0; k < 4; ++k) {
                TrialRecord trial = testing::ScoredRecord(sent, random() % 5 == 0 ? "X" : sent, day, day, 100 + day % 7 * 20);
                trial.Recognition = {{0, static_cast<std::int32_t>(100 + random() % 900), 1}};
                if (k > 1) {
                    const double snr = static_cast<double>(random() % 40) - 15;
                    trial.Band = "snr=" + std::to_string(snr);
                    trial.Signals = {CharacterSignal{snr, 0}};
                }
                store.Record(std::move(trial));
            }
        }
    }
}

TEST_F(PracticeTest, StatisticsChartsCutNoAxisLabel) {
    RecordSixTimedDaysWithNoise(memory_);
    // The window's texts beside the axes (titles, legends) are not axis
    // labels; a title may be shortened to fit its width.
    const auto cutAxisLabels = [](QChartView& view) {
        QStringList others{view.chart()->title()};
        for (const QLegendMarker* marker : view.chart()->legend()->markers()) others << marker->label();
        QStringList cut;
        for (const QGraphicsItem* item : view.scene()->items()) {
            const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
            if (text == nullptr || !text->isVisible()) continue;
            const QString shown = text->toPlainText();
            if (!shown.contains(QStringLiteral("...")) && !shown.contains(QChar(0x2026))) continue;
            const QString kept =
                shown.left(shown.contains(QChar(0x2026)) ? shown.indexOf(QChar(0x2026)) : shown.indexOf(QStringLiteral("...")));
            const bool other = std::any_of(others.begin(), others.end(),
                                           [&](const QString& o) { return !kept.isEmpty() && o.startsWith(kept); });
            if (!other) cut << shown;
        }
        return cut;
    };
    struct Case {
        const char* name;
        bool japanese;
        bool least;  // at the window's least size, else at the size it opens at
    };
    const Case cases[] = {
        {"English, as it opens", false, false},
        {"English, at its least size", false, true},
        {"Japanese, as it opens", true, false},
        {"Japanese, at its least size", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Translations> japanese;
        if (c.japanese) {
            japanese.emplace(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral(RIVEK_TRANSLATIONS_DIR));
            ASSERT_TRUE(japanese->Loaded());
            japanese->Install();
        }
        PracticeRig rig(memory_, sound_);
        rig.Practice().Statistics1Click();
        StatisticsWindow& statistics = *rig.Practice().Statistics();
        WaitForStatistics(statistics);
        const QSize size = c.least ? statistics.minimumSizeHint() : QSize(760, 620);
        statistics.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(statistics.size(), size);
        auto* tabs = statistics.findChild<QTabWidget*>("Views");
        const QPalette light = QApplication::palette();
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            if (dark) {
                QApplication::setPalette(testing::DarkTestPalette());
                statistics.setPalette(testing::DarkTestPalette());
                for (QChartView* view : statistics.findChildren<QChartView*>()) {
                    view->chart()->setTheme(QChart::ChartThemeDark);
                }
            }
            for (int tab = 0; tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                QTest::qWait(20);  // the charts laid out on their page
                for (QChartView* view : tabs->currentWidget()->findChildren<QChartView*>()) {
                    if (!view->isVisible()) continue;
                    SCOPED_TRACE(view->objectName().toStdString());
                    const QStringList cut = cutAxisLabels(*view);
                    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString() << " cut on a plot of "
                                               << view->chart()->plotArea().height() << " pixels in "
                                               << view->height();
                }
                // Every grade in the window's language: the Japanese table
                // once read "slow" beside its Japanese titles.
                if (tabs->currentWidget()->objectName() == QLatin1String("SpeedPage")) {
                    const QStringList grades = c.japanese ? QStringList{"即座", "良好", "遅い"}
                                                          : QStringList{"instant", "good", "slow"};
                    auto* table = statistics.findChild<QTableWidget*>("SpeedTable");
                    ASSERT_GT(table->rowCount(), 0);
                    for (int row = 0; row < table->rowCount(); ++row) {
                        EXPECT_TRUE(grades.contains(table->item(row, 2)->text())) << table->item(row, 2)->text().toStdString();
                    }
                }
                if (tabs->currentWidget()->objectName() == QLatin1String("SpeedPage") && !c.least) {
                    const std::string shot = std::string("statistics-speed-760x620-") + (c.japanese ? "ja-" : "en-") +
                                             (dark ? "dark" : "light");
                    SaveShot(statistics.grab().toImage(), shot.c_str());
                }
            }
            statistics.setPalette(light);
            QApplication::setPalette(light);
        }
    }
}

// At the size the statistics window opens at, the tables of the Speed, On
// the air and Against the clock tabs show every column side by side,
// without scrolling sideways, each title whole over as many lines as it
// takes, in English and Japanese. At 760×620 the Speed tab's three tables
// scrolled with columns cut off, and On the air cut off its share right;
// with the ladder's and the pile-up's best runs side by side, both
// scrolled.
TEST_F(PracticeTest, StatisticsTablesShowEveryColumnAtTheOpeningSize) {
    RecordSixTimedDaysWithNoise(memory_);
    for (int k = 0; k < 4; ++k) {
        memory_.Record(testing::ContestRunRecord(ContestDrill::Ladder, 1'000 + k, 20'000 + k, 300 + 40 * k, 100));
        memory_.Record(testing::ContestRunRecord(ContestDrill::Pileup, 2'000 + k, 20'000 + k, 3 + k));
    }
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        std::optional<Translations> translation;
        if (japanese) {
            translation.emplace(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral(RIVEK_TRANSLATIONS_DIR));
            ASSERT_TRUE(translation->Loaded());
            translation->Install();
        }
        PracticeRig rig(memory_, sound_);
        rig.Practice().Statistics1Click();
        StatisticsWindow& statistics = *rig.Practice().Statistics();
        WaitForStatistics(statistics);
        // Within a screen of 1024×768, frame and panels included.
        EXPECT_LE(statistics.frameGeometry().width(), 1024);
        EXPECT_LE(statistics.frameGeometry().height(), 768 - 40);
        auto* tabs = statistics.findChild<QTabWidget*>("Views");
        int tables = 0;
        for (const char* page : {"SpeedPage", "NoiseStatistics", "ClockPage"}) {
            tabs->setCurrentWidget(statistics.findChild<QWidget*>(page));
            QTest::qWait(20);
            QApplication::processEvents();
            SaveShot(statistics.grab().toImage(),
                     (std::string("statistics-opening-") + page + (japanese ? "-ja" : "-en")).c_str());
            for (QTableWidget* table : tabs->currentWidget()->findChildren<QTableWidget*>()) {
                if (!table->isVisible()) continue;
                SCOPED_TRACE(table->objectName().toStdString());
                ++tables;
                ASSERT_GT(table->rowCount(), 0);
                const QHeaderView* header = table->horizontalHeader();
                EXPECT_LE(header->length(), table->viewport()->width());
                EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
                const QFontMetrics metrics = header->fontMetrics();
                for (int column = 0; column < table->columnCount(); ++column) {
                    const QString title = table->horizontalHeaderItem(column)->text();
                    SCOPED_TRACE(title.toStdString());
                    const QRect lines = metrics.boundingRect(QRect(0, 0, header->sectionSize(column), 1000),
                                                             Qt::AlignCenter | Qt::TextWordWrap, title);
                    EXPECT_LE(lines.width(), header->sectionSize(column));
                    EXPECT_LE(lines.height(), header->height());
                    // Each cell whole in its column.
                    for (int row = 0; row < table->rowCount(); ++row) {
                        EXPECT_LE(table->fontMetrics().horizontalAdvance(table->item(row, column)->text()),
                                  header->sectionSize(column))
                            << table->item(row, column)->text().toStdString();
                    }
                }
            }
        }
        // The three tables of Speed, the two of On the air, the three of
        // Against the clock.
        EXPECT_EQ(tables, 8);
    }
}

// Measure My Typing shows letters one at a time and times the key that
// answers each; a wrong key is not counted. The median of the letters is
// kept as a preference once the learner keeps it.
TEST_F(PracticeTest, MeasureMyTypingKeepsTheMedianAsTheBaseline) {
    PracticeRig rig(memory_, sound_);
    std::vector<Preferences> changes;
    QObject::connect(&rig.Model(), &PreferencesModel::Changed, [&](const Preferences& p) { changes.push_back(p); });
    bool shot = false;
    QTimer poll;
    const auto act = [&](TypingBaselineDialog& dialog) {
        auto* letter = dialog.findChild<QLabel*>("Letter");
        for (int k = 0; k < TypingBaselineDialog::kLetters; ++k) {
            const QString shown = letter->text();
            ASSERT_EQ(shown.size(), 1);
            if (k == 3) QTest::keyClick(&dialog, shown[0] == QLatin1Char('Q') ? Qt::Key_W : Qt::Key_Q);  // wrong
            QTest::qWait(5);
            QTest::keyClick(&dialog, static_cast<Qt::Key>(shown[0].unicode()));
        }
        ASSERT_TRUE(dialog.Baseline().has_value());
        EXPECT_GE(*dialog.Baseline(), 4);
        EXPECT_LT(*dialog.Baseline(), 2000);
        EXPECT_TRUE(dialog.findChild<QLabel*>("Progress")->text().contains(QString::number(*dialog.Baseline())));
        SaveShot(dialog.grab().toImage(), "measure-my-typing");
        shot = true;
        dialog.accept();
    };
    poll.callOnTimeout([&] {
        auto* dialog = qobject_cast<TypingBaselineDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        poll.stop();
        act(*dialog);
        if (dialog->isVisible()) dialog->reject();  // a failed step never hangs the test
    });
    poll.start(10);
    rig.Find<QAction>("MeasureMyTyping1")->trigger();
    ASSERT_TRUE(shot);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_GT(changes.back().TypingBaselineMs, 0);
    Preferences expected;
    expected.TypingBaselineMs = changes.back().TypingBaselineMs;
    EXPECT_EQ(changes.back(), expected);  // nothing else changed
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The runtime folder (the sound server's socket, a home of the test's
    // own, the desktop's data and configuration folders inside it) before
    // Qt and any sound service start.
    const rivek::testing::PrivateRuntime runtime;
    rivek::gRuntime = &runtime;
    ::setenv("XDG_CONFIG_HOME", (runtime.Path() / "home" / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (runtime.Path() / "home" / ".local" / "share").c_str(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int result;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
