// SPDX-License-Identifier: GPL-3.0-or-later
// The program itself, ended every way a session can end it: a real rivek
// process on an X server of its own (Xvfb), its frequency changed through
// the window by keys from xdotool, then File > Exit, SIGTERM, SIGHUP,
// SIGINT, a session manager's logout, or the X server killed. Each time
// "Rivek.ini" must hold the new frequency, written exactly once (the folder
// is watched with inotify). And the same program started in a shared folder
// where another user planted "Rivek.ini" as a link: the save must not
// follow it.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/shell.h"
#include "support/session_manager.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"
#include "window/write_watch.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::WriteWatch;

enum class Ending { FileExit, Sigterm, Sighup, Sigint, Logout, DisplayGone };

struct EndingCase {
    const char* name;
    Ending ending;
    int exitStatus;  // Qt ends the process with 1 when its display has gone
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

// A process of ours, ended by its pid when it goes out of scope.
struct Owned {
    pid_t pid = -1;
    ~Owned() { testing::End(pid, SIGKILL); }
};

std::chrono::steady_clock::time_point Deadline(std::chrono::seconds from_now) {
    return std::chrono::steady_clock::now() + from_now;
}

// How long a step may take before the test calls it stuck. A liveness
// limit, not a measure: on a machine loaded ten times over its cores,
// starting Qt or an X client can take many seconds, and a step that is
// only slow must not fail, while one that never ends still does.
constexpr std::chrono::seconds kStuck = 60s;

// Runs a command line through the shell, at most `limit`; its output and
// exit status (124: it was stopped at the limit).
testing::ShellRun RunFor(const std::string& line, std::chrono::seconds limit) {
    return testing::RunShell("timeout " + std::to_string(limit.count()) + " " + line + " 2>/dev/null");
}

// A real rivek on an Xvfb of its own, in a folder of the test's.
class RivekOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "xdotool", "xclip", "timeout"}) {
            if (!testing::OnPath(program)) GTEST_SKIP() << program << " is not installed (scripts/deps test)";
        }
        ::signal(SIGPIPE, SIG_IGN);  // a client that has gone must not end the test
        fs::create_directories(dir_ / "home");
        StartDisplay();
    }

    void StartDisplay() {
        const fs::path numberFile = dir_ / "display";
        display_.pid = testing::Spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                                      numberFile);
        std::string number;
        for (const auto end = Deadline(kStuck);
             number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(10ms);
            number = testing::TempDir::ReadFile(numberFile);
        }
        ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
        number.resize(number.find('\n'));
        displayName_ = ":" + number;
    }

    // Starts rivek in `folder`, with settings and data of its own and no
    // sound server, and `sessionManager` (may be empty) to register with.
    void StartRivek(const fs::path& folder, const std::string& sessionManager = "") {
        const std::string log = (dir_ / "rivek.log").string();
        const pid_t parent = ::getpid();
        rivek_.pid = ::fork();
        if (rivek_.pid != 0) return;
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent || ::chdir(folder.c_str()) != 0) ::_exit(127);
        ::setenv("DISPLAY", displayName_.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("HOME", (dir_ / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_ / "home" / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir_ / "home" / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.Path().c_str(), 1);
        ::setenv("PULSE_SERVER", ("unix:" + (dir_ / "no-sound-server").string()).c_str(), 1);
        if (sessionManager.empty()) {
            ::unsetenv("SESSION_MANAGER");
        } else {
            ::setenv("SESSION_MANAGER", sessionManager.c_str(), 1);
        }
        std::freopen(log.c_str(), "w", stderr);
        ::execl(RIVEK_PATH, RIVEK_PATH, static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // An X client's output; a question asked again and again, so one that
    // hangs is given up after five seconds and asked anew.
    std::string X(const std::string& arguments) const {
        return RunFor("env DISPLAY=" + displayName_ + " " + arguments, 5s).out;
    }

    // Sends input with an X client, which must finish: a sender stopped
    // half way would lose keys, and the field would never show them all.
    void Send(const std::string& arguments) const {
        const testing::ShellRun run = RunFor("env DISPLAY=" + displayName_ + " " + arguments, kStuck);
        ASSERT_EQ(run.status, 0) << arguments << " did not finish";
    }

    // Waits for rivek's window, then types 1234 over the frequency.
    void ChangeFrequencyTo1234() {
        std::string window;
        for (const auto end = Deadline(kStuck); window.empty() && std::chrono::steady_clock::now() < end;) {
            window = X("xdotool search --onlyvisible --name '^Rivek$'");
            if (window.empty()) std::this_thread::sleep_for(100ms);
        }
        ASSERT_FALSE(window.empty()) << "no window; " << testing::TempDir::ReadFile(dir_ / "rivek.log");
        window.resize(window.find('\n'));

        // From the answer field to the frequency, typed over; then the new
        // text is copied, which makes rivek own X's clipboard with it. Every
        // key has been sent once xdotool returns; rivek has handled them all
        // once the clipboard holds anything, and then it must hold "1234".
        ASSERT_NO_FATAL_FAILURE(Send("xdotool windowfocus --sync " + window));
        ASSERT_NO_FATAL_FAILURE(Send("xdotool key --delay 50 Tab ctrl+a"));
        ASSERT_NO_FATAL_FAILURE(Send("xdotool type --delay 50 1234"));
        ASSERT_NO_FATAL_FAILURE(Send("xdotool key --delay 50 ctrl+a ctrl+c"));
        std::string copied;
        for (const auto end = Deadline(kStuck); copied.empty() && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(50ms);
            copied = X("xclip -o -selection clipboard");
        }
        ASSERT_EQ(copied, "1234") << "the frequency field did not take the keys";
    }

    // Opens the File menu by its access key and waits for its popup (a
    // second visible window of rivek's), so that the key after it reaches
    // the menu and not the field behind it, however slowly the menu opens.
    void OpenFileMenu() {
        ASSERT_NO_FATAL_FAILURE(Send("xdotool key alt+f"));
        for (const auto end = Deadline(kStuck); std::chrono::steady_clock::now() < end;) {
            const std::string windows = X("xdotool search --onlyvisible --class rivek");
            if (std::count(windows.begin(), windows.end(), '\n') >= 2) return;
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << "the File menu did not open";
    }

    // Waits for rivek to end, at most kStuck; its exit status, or -1.
    int WaitForRivek() {
        int status = 0;
        for (const auto end = Deadline(kStuck); std::chrono::steady_clock::now() < end;) {
            if (::waitpid(rivek_.pid, &status, WNOHANG) == rivek_.pid) {
                rivek_.pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    testing::TempDir dir_{"rivek-session-end"};
    Owned display_;
    Owned rivek_;
    std::string displayName_;
};

class SessionEndTest : public RivekOnXvfb, public ::testing::WithParamInterface<EndingCase> {
protected:
    void SetUp() override {
        RivekOnXvfb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fs::create_directories(dir_ / "work");
        testing::TempDir::WriteFile(dir_ / "work" / "Rivek.ini", "800\r\n100\r\n8\r\n");
    }
};

TEST_P(SessionEndTest, SavesTheChangedSettingsOnce) {
    const EndingCase& c = GetParam();
    testing::TestSessionManager manager;
    if (c.ending == Ending::Logout) {
        ASSERT_TRUE(manager.Error().empty()) << manager.Error();
    }
    WriteWatch watch(dir_ / "work", "Rivek.ini");
    StartRivek(dir_ / "work", c.ending == Ending::Logout ? manager.NetworkIds() : "");

    if (c.ending == Ending::Logout) {
        ASSERT_TRUE(manager.Pump([&] { return manager.registered; }, kStuck)) << "rivek did not register";
    }
    ChangeFrequencyTo1234();
    if (HasFatalFailure()) return;
    EXPECT_EQ(watch.Writes(), 0);

    switch (c.ending) {
    case Ending::FileExit:
        ASSERT_NO_FATAL_FAILURE(OpenFileMenu());
        ASSERT_NO_FATAL_FAILURE(Send("xdotool key x"));
        break;
    case Ending::Sigterm: ::kill(rivek_.pid, SIGTERM); break;
    case Ending::Sighup: ::kill(rivek_.pid, SIGHUP); break;
    case Ending::Sigint: ::kill(rivek_.pid, SIGINT); break;
    case Ending::Logout:
        manager.RequestLogout();
        ASSERT_TRUE(manager.Pump([&] { return manager.saveYourselfDone > 0; }, kStuck)) << "no answer to the logout";
        EXPECT_TRUE(manager.lastSaveSucceeded);
        // Saved when asked, before the session ends.
        EXPECT_EQ(testing::TempDir::ReadFile(dir_ / "work" / "Rivek.ini"), "1234\r\n100\r\n8\r\n");
        manager.Die();
        manager.Pump([&] { return manager.connectionClosed; }, 5s);
        break;
    case Ending::DisplayGone: testing::End(display_.pid, SIGKILL); break;
    }

    EXPECT_EQ(WaitForRivek(), c.exitStatus) << testing::TempDir::ReadFile(dir_ / "rivek.log");
    EXPECT_EQ(testing::TempDir::ReadFile(dir_ / "work" / "Rivek.ini"), "1234\r\n100\r\n8\r\n");
    EXPECT_EQ(watch.Writes(), 1) << "saves of Rivek.ini";
    // Nothing but the settings file is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "work")) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Rivek.ini"});
}

INSTANTIATE_TEST_SUITE_P(Endings, SessionEndTest,
                         ::testing::Values(EndingCase{"FileExit", Ending::FileExit, 0},
                                           EndingCase{"Sigterm", Ending::Sigterm, 0},
                                           EndingCase{"Sighup", Ending::Sighup, 0},
                                           EndingCase{"Sigint", Ending::Sigint, 0},
                                           EndingCase{"Logout", Ending::Logout, 0},
                                           EndingCase{"DisplayGone", Ending::DisplayGone, 1}),
                         [](const ::testing::TestParamInfo<EndingCase>& param) { return param.param.name; });

// A link planted in a folder where everyone may add files (sticky and
// writable by all, as /tmp): rivek started there, its frequency changed,
// ended by SIGTERM. Another user's link (uid 65534) is not followed: the
// file it points to stays as it was, the link stays a link, and nothing is
// saved anywhere. The user's own link is followed, and the save reaches
// the file it points to.
struct LinkCase {
    const char* name;
    uid_t linkOwner;
    bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class PlantedLinkTest : public RivekOnXvfb, public ::testing::WithParamInterface<LinkCase> {};

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST_P(PlantedLinkTest, SaveFollowsALinkInASharedFolderOnlyWhereTheKernelWould) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root (the tests run as root)";
    const LinkCase& c = GetParam();
    const fs::path shared = dir_ / "shared";    // root's, sticky, everyone may add files
    const fs::path outside = dir_ / "outside";  // the user's own file, elsewhere
    fs::create_directories(shared);
    fs::create_directories(outside);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string before = "800\r\n100\r\n8\r\n";
    testing::TempDir::WriteFile(outside / "notes.ini", before);
    fs::create_symlink(outside / "notes.ini", shared / "Rivek.ini");
    ASSERT_EQ(::lchown((shared / "Rivek.ini").c_str(), c.linkOwner, c.linkOwner), 0);
    WriteWatch linkWatch(shared, "Rivek.ini");
    WriteWatch targetWatch(outside, "notes.ini");

    StartRivek(shared);
    ChangeFrequencyTo1234();
    if (HasFatalFailure()) return;
    ::kill(rivek_.pid, SIGTERM);
    EXPECT_EQ(WaitForRivek(), 0) << testing::TempDir::ReadFile(dir_ / "rivek.log");

    EXPECT_TRUE(fs::is_symlink(shared / "Rivek.ini"));
    EXPECT_EQ(fs::read_symlink(shared / "Rivek.ini"), outside / "notes.ini");
    EXPECT_EQ(testing::TempDir::ReadFile(outside / "notes.ini"), c.followed ? "1234\r\n100\r\n8\r\n" : before);
    EXPECT_EQ(targetWatch.Writes(), c.followed ? 1 : 0) << "saves of the link's target";
    EXPECT_EQ(linkWatch.Writes(), 0) << "saves onto the link's name";
    // Nothing left beside either.
    EXPECT_EQ(Names(shared), std::set<std::string>{"Rivek.ini"});
    EXPECT_EQ(Names(outside), std::set<std::string>{"notes.ini"});
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedLinkTest,
                         ::testing::Values(LinkCase{"AnotherUsersLink", 65534, false},
                                           LinkCase{"OwnLink", 0, true}),
                         [](const ::testing::TestParamInfo<LinkCase>& param) { return param.param.name; });

}  // namespace
}  // namespace rivek
