// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and the display check that run before Qt starts: on
// their own, and through the built program in a shell.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/shell.h"
#include "support/temp_dir.h"
#include "window/app/command_line.h"

namespace rivek {
namespace {

using testing::TempDir;
using testing::TempWorkingDir;

// Each case runs ReadCommandLine on "rivek" plus its arguments, with string streams standing in
// for stdout and stderr, and checks the returned status and what each stream received. Any case
// that prints to stderr must also point the user at --help.
TEST(CommandLineTest, HelpAndVersionPrintAndEndEverythingElseIsExplained) {
    struct Case {
        const char* name;
        QStringList arguments;  // after the program's name
        // std::nullopt means the program should go on to the display check and Qt; a number is the
        // status it should end with at once.
        std::optional<int> status;
        std::string out;        // the start of what is printed on stdout
        std::string err;        // a part of what is printed on stderr
    };
    // For example, "-platform" alone has no value after it and ends with kExitUsage, while
    // "-platform offscreen" is left for Qt and gives std::nullopt.
    const Case cases[] = {
        {"no arguments", {}, std::nullopt, "", ""},
        {"--help", {"--help"}, 0, "Usage: rivek [--help] [--version]\n", ""},
        {"-h", {"-h"}, 0, "Usage: rivek", ""},
        {"--version", {"--version"}, 0, "rivek " RIVEK_VERSION "\n", ""},
        {"-v", {"-v"}, 0, "rivek " RIVEK_VERSION "\n", ""},
        {"help wins over Qt options", {"-platform", "offscreen", "--help"}, 0, "Usage: rivek", ""},
        {"unknown option", {"--frobnicate"}, kExitUsage, "", "rivek: Unknown option 'frobnicate'."},
        {"a file name", {"Rivek.dat"}, kExitUsage, "", "unexpected argument 'Rivek.dat'"},
        {"a value option without its value", {"-platform"}, kExitUsage, "", "Missing value after '-platform'"},
        // Qt's own options are Qt's business.
        {"Qt's -platform", {"-platform", "offscreen"}, std::nullopt, "", ""},
        {"Qt's --style=", {"--style=Fusion"}, std::nullopt, "", ""},
        {"Qt's -reverse", {"-reverse"}, std::nullopt, "", ""},
        {"Qt's -display", {"-display", ":0"}, std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        std::ostringstream err;
        // The program's name is put in front, so the list reads like a full argv.
        EXPECT_EQ(ReadCommandLine(QStringList{"rivek"} + c.arguments, out, err), c.status);
        EXPECT_TRUE(out.str().starts_with(c.out)) << out.str();
        // An empty prefix matches any output, so for cases that expect nothing on stdout, this
        // line is what proves nothing was printed.
        EXPECT_EQ(out.str().empty(), c.out.empty()) << out.str();
        EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
        // find("") succeeds on any text, so this line is what makes an empty expected err mean
        // that stderr stayed silent.
        EXPECT_EQ(err.str().empty(), c.err.empty()) << err.str();
        if (!c.err.empty()) {
            EXPECT_NE(err.str().find("Try 'rivek --help'"), std::string::npos);
        }
    }
}

// FindDisplay gets the arguments, a lookup for environment variables and two fake probes, so no
// real display server is touched. The probes answer only for the names in liveX11 and liveWayland.
TEST(CommandLineTest, DisplayIsLookedForWhereTheChosenPlatformLooks) {
    // A runtime folder with the default Wayland socket in it (a plain file
    // stands for it: the probes below decide what answers), and one without.
    const TempDir withSocket("rivek-runtime");
    TempDir::WriteFile(withSocket / "wayland-0", "");
    const TempDir withoutSocket("rivek-runtime");
    const std::string socketDir = withSocket.Path().string();
    const std::string emptyDir = withoutSocket.Path().string();
    // The displays that answer: X11 :0 and :1, Wayland wayland-0 and
    // wayland-1 in the runtime folder with the socket, and one by its path.
    const std::set<QByteArray> liveX11{":0", ":1"};
    // The Wayland probe answers for full paths. A name such as "wayland-1" reaches it joined to
    // XDG_RUNTIME_DIR with a slash, so only socketDir/wayland-1 is live. An absolute
    // WAYLAND_DISPLAY is looked for as given.
    const std::set<QString> liveWayland{QString::fromStdString(socketDir + "/wayland-0"),
                                        QString::fromStdString(socketDir + "/wayland-1"), "/run/wayland-by-path"};
    // Every probe call is logged here in order and cleared before each case, so the checks below
    // can see repeats and unneeded probes.
    std::vector<std::string> tried;
    const DisplayProbes probes{
        [&](const QByteArray& name) {
            tried.push_back("x11 " + name.toStdString());
            return liveX11.contains(name);
        },
        [&](const QString& path) {
            tried.push_back("wayland " + path.toStdString());
            return liveWayland.contains(path);
        }};

    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        QStringList arguments;
        bool found;
        // Left empty, the case expects check.unreachable to be empty as well.
        const char* unreachable = "";  // the display named when none was reached
    };
    const Case cases[] = {
        {"nothing", {}, {}, false},
        {"X11", {{"DISPLAY", ":0"}}, {}, true},
        {"Wayland", {{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", socketDir}}, {}, true},
        {"empty DISPLAY", {{"DISPLAY", ""}}, {}, false},
        {"Wayland session, default socket", {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", socketDir}}, {}, true},
        {"Wayland session, no socket", {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", emptyDir}}, {}, false},
        {"X11 session without DISPLAY", {{"XDG_SESSION_TYPE", "x11"}}, {}, false},
        {"offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, true},
        {"minimal", {{"QT_QPA_PLATFORM", "minimal"}}, {}, true},
        {"xcb asked, only Wayland",
         {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", socketDir}}, {}, false},
        {"xcb asked, X11", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, {}, true},
        {"wayland asked, only X11", {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}}, {}, false},
        {"wayland asked, default socket", {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", socketDir}}, {}, true},
        {"wayland-egl asked, Wayland",
         {{"QT_QPA_PLATFORM", "wayland-egl"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", socketDir}}, {},
         true},
        {"wayland asked, display by its path",
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "/run/wayland-by-path"}}, {}, true},
        {"wayland asked, connection handed down", {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_SOCKET", "5"}}, {}, true},
        {"fallback list", {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, {}, true},
        {"platform with options", {{"QT_QPA_PLATFORM", "xcb:nodebug"}}, {}, false},
        {"-platform offscreen", {}, {"-platform", "offscreen"}, true},
        {"-platform over the variable", {{"QT_QPA_PLATFORM", "offscreen"}}, {"--platform", "xcb"}, false},
        {"-display", {{"QT_QPA_PLATFORM", "xcb"}}, {"-display", ":0"}, true},
        // Qt reads neither option after "=".
        {"-platform=offscreen", {}, {"-platform=offscreen"}, false},
        {"-display=:0", {{"DISPLAY", ":99"}}, {"-display=:0"}, false, "the X11 display :99"},
        // Named, but nobody answers there.
        {"X11 not reachable", {{"DISPLAY", ":99"}}, {}, false, "the X11 display :99"},
        {"-display not reachable, DISPLAY is", {{"DISPLAY", ":0"}}, {"-display", ":98"}, false, "the X11 display :98"},
        {"-display reachable, DISPLAY is not", {{"DISPLAY", ":99"}}, {"-display", ":1"}, true},
        {"Wayland not reachable, X11 is",
         {{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", socketDir}, {"DISPLAY", ":0"}}, {}, true},
        {"neither reachable",
         {{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", socketDir}, {"DISPLAY", ":99"}}, {}, false,
         "the Wayland display wayland-9"},
        {"Wayland without a runtime folder", {{"WAYLAND_DISPLAY", "wayland-1"}}, {}, false,
         "the Wayland display wayland-1"},
        {"xcb asked, X11 not reachable", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "otherhost:0"}}, {}, false,
         "the X11 display otherhost:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A variable that the case does not set yields a null QByteArray.
        const auto environment = [&c](const char* name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? QByteArray() : QByteArray::fromStdString(found->second);
        };
        tried.clear();
        const DisplayCheck check = FindDisplay(QStringList{"rivek"} + c.arguments, environment, probes);
        EXPECT_EQ(check.found, c.found);
        // The kind matters only when something was unreachable; otherwise the compared string is
        // "".
        const std::string kind =
            check.unreachableKind == DisplayKind::X11 ? "the X11 display " : "the Wayland display ";
        EXPECT_EQ(check.unreachable.isEmpty() ? "" : kind + check.unreachable.toStdString(), c.unreachable);
        // Each display is tried once at most, and none where the platform
        // needs none.
        EXPECT_EQ(std::set<std::string>(tried.begin(), tried.end()).size(), tried.size());
        // The offscreen platform needs no display, so no probe may run. This is checked only when
        // QT_QPA_PLATFORM is exactly "offscreen".
        if (c.found && c.environment.contains("QT_QPA_PLATFORM") &&
            c.environment.at("QT_QPA_PLATFORM") == "offscreen") {
            EXPECT_TRUE(tried.empty());
        }
    }
}

// The Wayland probe against real sockets: one with a listener answers; a
// socket nobody listens on any more, a plain file, a missing name and a
// path too long for a socket address do not.
TEST(CommandLineTest, WaylandProbeConnectsToTheSocket) {
    const TempDir runtime("rivek-runtime");
    // Makes a Unix stream socket bound at the path, and calls listen on it only when asked. The
    // caller owns the returned descriptor.
    auto bound = [](const std::filesystem::path& path, bool listening) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than sun_path holds, so the zeroed address keeps its
        // terminating zero.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
        if (listening) {
            EXPECT_EQ(::listen(fd, 1), 0);
        }
        return fd;
    };
    // The listening socket stays open until the end of the test so that it keeps answering. The
    // one bound without listening is closed at once, which leaves its file behind with nobody to
    // accept a connection.
    const int live = bound(runtime / "wayland-0", true);
    ::close(bound(runtime / "wayland-1", false));
    TempDir::WriteFile(runtime / "wayland-2", "");
    struct Case {
        const char* name;
        std::string path;
        bool reached;
    };
    const Case cases[] = {
        {"listening", (runtime / "wayland-0").string(), true},
        {"nobody listening", (runtime / "wayland-1").string(), false},
        {"a plain file", (runtime / "wayland-2").string(), false},
        {"missing", (runtime / "wayland-3").string(), false},
        {"too long", (runtime / std::string(200, 'w')).string(), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WaylandSocketReachable(QString::fromStdString(c.path)), c.reached);
    }
    ::close(live);
}

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the built program in a shell, with the environment changes before it.
ProgramRun RunRivek(const std::string& environment, const std::string& arguments) {
    // The program's stderr goes to a file in a fresh folder and is read back afterwards; stdout
    // and the status come from the shell run.
    const TempDir logs("rivek-run");
    // Through env, "-u NAME" unsets a variable and "NAME=value" sets one, for the program only.
    // The program's path is single-quoted, but the arguments are pasted in bare, so the shell
    // splits them: "-display :99" becomes two arguments.
    const std::string command = "env " + environment + " '" RIVEK_PATH "' " + arguments + " 2>'" +
                                (logs / "err").string() + "'";
    const testing::ShellRun shell = testing::RunShell(command);
    ProgramRun run;
    run.out = shell.out;
    run.status = shell.status;
    run.err = TempDir::ReadFile(logs / "err");
    return run;
}

// A display number no X server uses here: neither its socket nor its lock.
int UnusedDisplayNumber() {
    // Starts at 99 and skips any number whose socket or lock file exists under /tmp. For example,
    // if /tmp/.X11-unix/X99 exists, the next try is 100.
    for (int number = 99; number < 1000; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) && !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
            return number;
        }
    }
    // Reached only when every number up to 999 is taken; 999 is then used unchecked.
    return 999;
}

TEST(CommandLineTest, ProgramWithoutADisplaySaysSoInOneLineAndExitsOne) {
    // Runs in a fresh working folder, so the checks for Rivek.ini below see only what this program
    // wrote.
    const TempWorkingDir dir;
    // Unsets every variable in the environment that could name a display or a platform, so the run
    // starts with no display at all.
    const std::string noDisplay =
        "-u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE";
    const ProgramRun run = RunRivek(noDisplay, "");
    EXPECT_EQ(run.status, 1) << "a core dump or signal gives -1";
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("rivek: no graphical display was found")) << run.err;
    // Exactly one newline: the whole message is a single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Nothing was started, so nothing was saved.
    EXPECT_FALSE(std::filesystem::exists("Rivek.ini"));

    // Asking for X11 where only Wayland is, the same.
    EXPECT_EQ(RunRivek(noDisplay + " WAYLAND_DISPLAY=wayland-9 QT_QPA_PLATFORM=xcb", "").status, 1);

    // A display named where nobody answers: one line that names it, and 1,
    // where Qt would abort.
    const std::string unused = ":" + std::to_string(UnusedDisplayNumber());
    // This runtime folder stays empty, so wayland-9 in it has nothing behind it.
    const TempDir runtime("rivek-runtime");
    struct Case {
        const char* name;
        std::string environment;
        std::string arguments;
        std::string says;
    };
    // Each case names one display through one route: DISPLAY alone, DISPLAY with xcb asked,
    // -display, or WAYLAND_DISPLAY. The message must name the display exactly as it was given.
    const Case unreachable[] = {
        {"DISPLAY", "DISPLAY=" + unused, "", "rivek: the X11 display " + unused + " could not be reached"},
        {"DISPLAY, xcb asked", "DISPLAY=" + unused + " QT_QPA_PLATFORM=xcb", "",
         "rivek: the X11 display " + unused + " could not be reached"},
        {"-display", "", "-display " + unused, "rivek: the X11 display " + unused + " could not be reached"},
        {"WAYLAND_DISPLAY", "WAYLAND_DISPLAY=wayland-9 XDG_RUNTIME_DIR=" + runtime.Path().string(), "",
         "rivek: the Wayland display wayland-9 could not be reached"},
    };
    for (const Case& c : unreachable) {
        SCOPED_TRACE(c.name);
        const ProgramRun refused = RunRivek(noDisplay + " " + c.environment, c.arguments);
        EXPECT_EQ(refused.status, 1) << "a core dump or signal gives -1; " << refused.err;
        EXPECT_EQ(refused.out, "");
        EXPECT_TRUE(refused.err.starts_with(c.says)) << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_FALSE(std::filesystem::exists("Rivek.ini"));
    }

    // Help and version need no display.
    const ProgramRun help = RunRivek(noDisplay, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: rivek")) << help.out;
    const ProgramRun version = RunRivek(noDisplay, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "rivek " RIVEK_VERSION "\n");
    const ProgramRun unknown = RunRivek(noDisplay, "--frobnicate");
    // A status of 2 rather than 1, even though no display exists here, shows that the command line
    // is checked before any display is looked for.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("frobnicate"), std::string::npos) << unknown.err;
}

}  // namespace
}  // namespace rivek
