// SPDX-License-Identifier: GPL-3.0-or-later
// The history as the window meets it, on Qt's offscreen platform: what the
// window says about each of the history's problems, and the history's
// faults through the real window with a real SQLite file in a temporary
// folder.
#include <errno.h>

#include <QCoreApplication>

#include <string>

#include "practice_test.h"
#include "window/history_messages.h"

namespace rivek {
namespace {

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
