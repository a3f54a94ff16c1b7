// SPDX-License-Identifier: GPL-3.0-or-later
// The history as the window meets it, on Qt's offscreen platform: what the
// window says about each of the history's problems, and the history's
// faults through the real window with a real SQLite file in a temporary
// folder.
#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QSignalSpy>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "practice_test.h"
#include "storage/sqlite_history_store.h"
#include "support/history_files.h"
#include "window/parts/history_messages.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::AnswerNextBox;
using testing::NullSound;
using testing::PracticeRig;
using testing::TempWorkingDir;
using testing::WriteLock;

// Runs the event loop until `holds`, a liveness limit of 20 s (not a
// measure: the window must simply get there).
bool WaitFor(const std::function<bool()>& holds) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QTest::qWait(5);
    }
    return true;
}

void WaitForStatistics(StatisticsWindow& statistics) {
    QTest::qWait(1);  // the feed's signal comes from the event loop
    statistics.WaitUntilShown();
}

QString StatusLine(StatisticsWindow& statistics) {
    return statistics.findChild<QLabel*>("RecordingStatus")->text();
}

QString AllTimeGroups(StatisticsWindow& statistics) {
    return statistics.findChild<QTableWidget*>("Totals")->item(1, 1)->text();
}

// Counts the turns of the event loop: a timer that fires whenever the loop
// runs, which a window waiting for the history would hold up.
class LoopTurns {
public:
    LoopTurns() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { ++turns; });
        timer_.start();
    }
    int turns = 0;

private:
    QTimer timer_;
};

// The drill through the real window: the first Enter sends, each answer
// after it is scored.
void Drill(PracticeRig& rig, int answers) {
    if (rig.Controller().Counters().TrialNo == 0) rig.Enter();
    for (int k = 0; k < answers; ++k) rig.Answer("K");
}

// Presses Clear History in the box that asks first.
void ConfirmNextClear() {
    static QString asked;
    AnswerNextBox(asked, [](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            if (box.buttonRole(button) == QMessageBox::DestructiveRole) return button;
        }
        return box.buttons().front();
    });
}

class HistoryWindowTest : public ::testing::Test {
protected:
    fs::path File() const { return dir_.Path() / "data" / "rivek" / "history.sqlite3"; }
    QString FileName() const { return QString::fromStdString(File().string()); }

    TempWorkingDir dir_{"rivek-history-window"};
    NullSound sound_;
};

// The history's folder removed while Rivek runs (as the README tells how
// to remove the history): the next trial starts a new history at the same
// path, the statistics count from there and say why, and the trials after
// the removal are in the file once Rivek has closed.
TEST_F(HistoryWindowTest, HistoryRemovedWhileRivekRunsIsStartedAnew) {
    {
        SqliteHistoryStore store(File());
        {
            PracticeRig rig(store, sound_, FileName());
            rig.Practice().Statistics1Click();
            StatisticsWindow& statistics = *rig.Practice().Statistics();
            Drill(rig, 5);
            WaitForStatistics(statistics);
            EXPECT_EQ(AllTimeGroups(statistics), "5");
            fs::remove_all(File().parent_path());
            Drill(rig, 3);
            WaitForStatistics(statistics);
            EXPECT_EQ(AllTimeGroups(statistics), "3");
            EXPECT_TRUE(StatusLine(statistics).contains(
                "The history file was removed while Rivek ran; a new history was started in its place."))
                << StatusLine(statistics).toStdString();
        }
        store.Stop();
    }
    SqliteHistoryStore again(File());
    EXPECT_EQ(again.CountTrials({}), 3);
}

// A FIFO as the history: recording is off and the statistics say why;
// Practise Weak Characters, the statistics and the close never wait for it.
TEST_F(HistoryWindowTest, FifoAsTheHistoryIsLeftAloneAndNeverHoldsTheWindow) {
    fs::create_directories(File().parent_path());
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    {
        SqliteHistoryStore store(File());
        PracticeRig rig(store, sound_, FileName());
        rig.Find<QAction>("WeakCharacters1")->trigger();
        EXPECT_TRUE(rig.Controller().CurrentPreferences().WeakCharacters);
        Drill(rig, 2);
        EXPECT_EQ(rig.Controller().Counters().TrialNo, 3);
        rig.Practice().Statistics1Click();
        StatisticsWindow& statistics = *rig.Practice().Statistics();
        WaitForStatistics(statistics);
        EXPECT_EQ(StatusLine(statistics),
                  "History is not being recorded: " + FileName() +
                      " is not a regular file (a FIFO or a device, say), which Rivek leaves alone. 2 trials wait to "
                      "be written.");
    }
    struct stat status {};
    ASSERT_EQ(::stat(File().c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// Clear History while another program holds the history's write lock: the
// click returns at once, the drill goes on, the window's event loop keeps
// turning, and after a moment a note (not modal, leaving the keyboard to
// the answer field) says that the clearing is under way; once the lock is
// let go the history is cleared, the note goes, and the trials answered
// meanwhile stay.
TEST_F(HistoryWindowTest, ClearingWaitsForTheHistoryOffTheWindowsThread) {
    SqliteHistoryOptions options;
    options.BusyTimeout = 20s;
    SqliteHistoryStore store(File(), options);
    PracticeRig rig(store, sound_, FileName());
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    Drill(rig, 4);
    store.Flush();
    QSignalSpy finished(&rig.Practice(), &PracticeMenu::ClearFinished);
    {
        WriteLock lock(File());
        const LoopTurns loop;
        ConfirmNextClear();
        rig.Find<QAction>("ClearHistory1")->trigger();
        EXPECT_TRUE(finished.isEmpty());
        EXPECT_FALSE(rig.Find<QAction>("ClearHistory1")->isEnabled());
        Drill(rig, 2);
        EXPECT_EQ(rig.Controller().Counters().TrialNo, 7);
        QTest::qWait(static_cast<int>(PracticeMenu::kShowClearingAfter.count()) + 200);
        auto* note = rig.Form().findChild<QProgressDialog*>("ClearingHistory");
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        // Not modal, and shown without taking the keyboard from the answer
        // field (which Qt's offscreen platform does not keep apart).
        EXPECT_FALSE(note->isModal());
        EXPECT_TRUE(note->testAttribute(Qt::WA_ShowWithoutActivating));
        Drill(rig, 1);
        EXPECT_EQ(rig.Controller().Counters().TrialNo, 8);
        EXPECT_EQ(note->labelText(), "Clearing the history in " + FileName() + "…");
        // The statistics' numbers wait for the history; their status line
        // does not.
        EXPECT_TRUE(StatusLine(statistics).contains("The history is being cleared…"))
            << StatusLine(statistics).toStdString();
        EXPECT_TRUE(finished.isEmpty());
        // Dozens of turns while the history waited for the lock.
        EXPECT_GT(loop.turns, 20);
    }
    ASSERT_TRUE(WaitFor([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(finished.front().front().toBool());
    EXPECT_TRUE(rig.Find<QAction>("ClearHistory1")->isEnabled());
    EXPECT_FALSE(rig.Form().findChild<QProgressDialog*>("ClearingHistory")->isVisible());
    store.Flush();
    EXPECT_EQ(store.CountTrials({}), 3);
    WaitForStatistics(statistics);
    EXPECT_EQ(AllTimeGroups(statistics), "3");
}

// The Speed tab's sessions under the Material filter, as every other table
// of the window: a drill of random groups is no session of Single
// Characters, and a drill that went on to Single Characters counts only
// their trials. They once listed every drill whatever the filter.
TEST_F(HistoryWindowTest, SessionsFollowTheMaterialFilter) {
    {
        SqliteHistoryStore earlier(File());
        for (int k = 0; k < 37; ++k) earlier.Record(testing::ScoredRecord("KMURE", "KMURE", 1, 20'000, 120));
        TrialRecord single = testing::ScoredRecord("K", "K", 1, 20'000, 90);
        single.Material = "single:";
        for (int k = 0; k < 2; ++k) earlier.Record(single);
        single.DrillId = 2;
        single.SpeedCpm = 80;
        for (int k = 0; k < 3; ++k) earlier.Record(single);
    }
    SqliteHistoryStore store(File());
    PracticeRig rig(store, sound_, FileName());
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    WaitForStatistics(statistics);
    auto* filter = statistics.findChild<QComboBox*>("PoolFilter");
    auto* sessions = statistics.findChild<QTableWidget*>("SessionSpeedTable");
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(sessions, nullptr);
    struct Row {
        const char* trials;
        const char* firstCpm;
    };
    struct Case {
        const char* material;  // the filter's item, by the start of its text
        std::vector<Row> rows;  // the latest first
    };
    const Case cases[] = {
        {"All material", {{"3", "80"}, {"39", "120"}}},
        {"Single Characters", {{"3", "80"}, {"2", "90"}}},
        {"Koch lesson 5", {{"37", "120"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        const int at = filter->findText(QString::fromUtf8(c.material), Qt::MatchStartsWith);
        ASSERT_GE(at, 0);
        filter->setCurrentIndex(at);
        WaitForStatistics(statistics);
        ASSERT_EQ(sessions->rowCount(), static_cast<int>(c.rows.size()));
        for (int row = 0; row < sessions->rowCount(); ++row) {
            EXPECT_EQ(sessions->item(row, 1)->text().toStdString(), c.rows[static_cast<std::size_t>(row)].trials);
            EXPECT_EQ(sessions->item(row, 2)->text().toStdString(), c.rows[static_cast<std::size_t>(row)].firstCpm);
        }
    }
}

// Practise Weak Characters switched on while the history cannot be read
// (another program holds it, with a trial waiting to be written): the
// switch returns at once and the drill goes on; the recent errors arrive
// once the history answers, the trials of the meantime counted once.
TEST_F(HistoryWindowTest, WeakCharactersReadTheHistoryOffTheWindowsThread) {
    // The drill sends only M, so that K's record is the history's alone.
    TempWorkingDir::WriteFile(kCharSetFileName, "M");
    {
        SqliteHistoryStore earlier(File());
        for (int k = 0; k < 60; ++k) earlier.Record(testing::ScoredRecord("KM", "M"));  // K missed
    }
    SqliteHistoryOptions options;
    options.BusyTimeout = 20s;
    SqliteHistoryStore store(File(), options);
    PracticeRig rig(store, sound_, FileName());
    Drill(rig, 1);
    {
        WriteLock lock(File());
        Drill(rig, 1);  // a trial that waits: the history's next query writes it first
        const LoopTurns loop;
        rig.Find<QAction>("WeakCharacters1")->trigger();
        EXPECT_TRUE(rig.Controller().CurrentPreferences().WeakCharacters);
        EXPECT_EQ(rig.Controller().RecentOutcomes().Sent('K'), 0);
        Drill(rig, 2);
        QTest::qWait(200);
        EXPECT_EQ(rig.Controller().RecentOutcomes().Sent('K'), 0);
        EXPECT_GT(loop.turns, 5);
    }
    ASSERT_TRUE(WaitFor([&] { return rig.Controller().RecentOutcomes().Sent('K') == kWeakWindow; }));
    EXPECT_EQ(rig.Controller().RecentOutcomes().Errors('K'), kWeakWindow);
}

// Rivek started with weak characters on, on a large history of the first
// version: the window answers while the history is brought up to date (held
// up here by another program's lock, then done), the statistics say so,
// and the trials answered meanwhile are written once it is done.
TEST_F(HistoryWindowTest, AnUpgradeAtStartHoldsNothingUp) {
    testing::MakeFirstVersionHistory(File(), 20'000);
    WriteLock lock(File());
    SqliteHistoryOptions options;
    options.BusyTimeout = 20s;
    SqliteHistoryStore store(File(), options);
    Preferences weak;
    weak.WeakCharacters = true;
    PracticeRig rig(store, sound_, FileName());
    rig.Model().Replace(weak);
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    Drill(rig, 3);
    EXPECT_EQ(rig.Controller().Counters().TrialNo, 4);
    ASSERT_TRUE(WaitFor([&] { return store.Status().Upgrading; }));
    // The statistics ask in the background: the line says why they wait,
    // and how far the upgrade has come (not yet begun: the file is locked).
    QTest::qWait(50);
    EXPECT_TRUE(store.Status().Upgrading);
    EXPECT_TRUE(WaitFor([&] { return StatusLine(statistics).contains("up to date (0% done)"); }))
        << StatusLine(statistics).toStdString();
    lock.Release();
    WaitForStatistics(statistics);
    ASSERT_TRUE(WaitFor([&] { return !store.Status().Upgrading && store.Status().Waiting == 0; }));
    // The line follows the upgrade to its end.
    EXPECT_TRUE(WaitFor([&] { return !StatusLine(statistics).contains("up to date"); }))
        << StatusLine(statistics).toStdString();
    EXPECT_EQ(store.CountTrials({}), 20'003);
    ASSERT_TRUE(WaitFor([&] { return rig.Controller().RecentOutcomes().Sent('M') == kWeakWindow; }));
}

// The built program with a FIFO as its history and weak characters on, as
// the fault was found: it comes up, and SIGTERM ends it, saving its
// settings, with status 0.
TEST_F(HistoryWindowTest, ProgramWithAFifoAsItsHistoryEndsOnSigterm) {
    const fs::path home = dir_.Path() / "home";
    fs::create_directories(home / ".config" / "rivek");
    fs::create_directories(home / ".local" / "share" / "rivek");
    ASSERT_EQ(::mkfifo((home / ".local" / "share" / "rivek" / "history.sqlite3").c_str(), 0600), 0);
    std::ofstream(home / ".config" / "rivek" / "rivek.conf") << "[Practice]\nWeakCharacters=true\n";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(RIVEK_PATH, RIVEK_PATH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    // Ready once it has put its handler for SIGTERM in place.
    const auto catchesSigterm = [child] {
        std::ifstream status("/proc/" + std::to_string(child) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("SigCgt:")) {
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
            }
        }
        return false;
    };
    EXPECT_TRUE(WaitFor(catchesSigterm));
    QTest::qWait(300);
    ::kill(child, SIGTERM);
    int status = 0;
    const bool ended = WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "rivek did not end within 20 s of SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(dir_.Path() / "Rivek.ini"));
}

// The window's sentence for each problem and notice, word for word.
TEST(HistoryMessagesTest, TellsEachProblemInOneSentence) {
    const std::string file = "/home/a/.local/share/rivek/history.sqlite3";
    const std::string folder = "/home/a/.local/share/rivek";
    struct Case {
        const char* name;
        RecordingStatus status;
        const char* expected;
    };
    const auto off = [&](HistoryProblem problem, int error = 0, std::string where = {}) {
        RecordingStatus status;
        status.On = false;
        status.Problem = problem;
        status.File = file;
        status.Folder = std::move(where);
        status.SystemError = error;
        return status;
    };
    RecordingStatus setAside;
    setAside.Notice = HistoryNotice::DamagedSetAside;
    setAside.File = file;
    setAside.Aside = "history.sqlite3.corrupt-20261211-154751";
    RecordingStatus dropped = off(HistoryProblem::DiskFull);
    dropped.Dropped = 12;
    const Case cases[] = {
        {"all well", RecordingStatus{}, ""},
        {"switched off", off(HistoryProblem::SwitchedOff),
         "History is not being recorded: Record History is switched off in the Practice menu."},
        {"no home", off(HistoryProblem::NoHomeFolder),
         "History is not being recorded: there is no home folder to keep it in."},
        {"folder not made", off(HistoryProblem::FolderNotMade, ENOTDIR, folder),
         "History is not being recorded: the folder /home/a/.local/share/rivek cannot be made (Not a directory)."},
        {"folder", off(HistoryProblem::IsFolder),
         "History is not being recorded: /home/a/.local/share/rivek/history.sqlite3 is a folder, not a history "
         "file."},
        {"FIFO", off(HistoryProblem::NotRegularFile),
         "History is not being recorded: /home/a/.local/share/rivek/history.sqlite3 is not a regular file (a FIFO "
         "or a device, say), which Rivek leaves alone."},
        {"another program's database", off(HistoryProblem::OtherDatabase),
         "History is not being recorded: /home/a/.local/share/rivek/history.sqlite3 is an SQLite database of "
         "another program, which Rivek leaves alone."},
        {"newer", off(HistoryProblem::NewerVersion),
         "History is not being recorded: /home/a/.local/share/rivek/history.sqlite3 was written by a newer Rivek, "
         "which this one leaves alone."},
        {"damaged, not set aside", off(HistoryProblem::Damaged, EACCES),
         "History is not being recorded: /home/a/.local/share/rivek/history.sqlite3 is damaged and could not be "
         "set aside (Permission denied)."},
        {"disk full, trials dropped", dropped,
         "History is not being recorded: the disk that holds /home/a/.local/share/rivek/history.sqlite3 is full. "
         "12 trials could not be kept."},
        {"locked", off(HistoryProblem::Locked),
         "History is not being recorded: another program, perhaps a second Rivek, has kept "
         "/home/a/.local/share/rivek/history.sqlite3 locked for too long."},
        {"read-only file", off(HistoryProblem::NoPermission, EACCES),
         "History is not being recorded: /home/a/.local/share/rivek/history.sqlite3 is read-only (Permission "
         "denied)."},
        {"read-only folder", off(HistoryProblem::FolderNotWritable, EACCES, folder),
         "History is not being recorded: the folder /home/a/.local/share/rivek cannot be written to (Permission "
         "denied)."},
        {"cannot open", off(HistoryProblem::CannotOpen),
         "History is not being recorded: /home/a/.local/share/rivek/history.sqlite3 cannot be opened for writing."},
        {"cannot write", off(HistoryProblem::CannotWrite, EROFS),
         "History is not being recorded: /home/a/.local/share/rivek/history.sqlite3 cannot be written (Read-only "
         "file system)."},
        {"I/O error", off(HistoryProblem::IoError, EIO),
         "History is not being recorded: /home/a/.local/share/rivek/history.sqlite3 could not be written "
         "(Input/output error)."},
        {"anything else", off(HistoryProblem::Unusable, EIO),
         "History is not being recorded: /home/a/.local/share/rivek/history.sqlite3 could not be used."},
        {"set aside", setAside,
         "The history file was damaged; it was kept as history.sqlite3.corrupt-20261211-154751 and a new history "
         "was started."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HistoryStatusText(c.status).toStdString(), c.expected);
    }
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
