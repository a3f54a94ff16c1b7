// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/app/command_line.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "window/app/translations.h"

#ifndef RIVEK_VERSION
#error "RIVEK_VERSION must be defined by the build"
#endif

namespace rivek {
namespace {

// The texts run before the application object exists, and so are
// translated through Translations::Text() rather than tr().
constexpr const char kContext[] = "rivek::CommandLine";

constexpr const char kHelp[] = QT_TRANSLATE_NOOP(
    "rivek::CommandLine",
    "Usage: rivek [--help] [--version]\n"
    "\n"
    "Rivek, a trainer for copying Morse code by ear, opens its window. It\n"
    "takes no files or other arguments: it keeps its settings in Rivek.ini and\n"
    "reads the characters to practise from Rivek.dat, both in the folder it\n"
    "is started from.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "Qt's standard options, such as -platform and -style, are taken too.\n"
    "See also: man rivek, rivek-tool --help.\n");

constexpr const char kTryHelp[] =
    QT_TRANSLATE_NOOP("rivek::CommandLine", "Try 'rivek --help' for more information.\n");

// A text in the user's language, English without translations.
QString Text(const Translations* translations, const char* source) {
    return translations ? translations->Text(kContext, source) : QString::fromUtf8(source);
}

// In the terminal's encoding.
std::string Local(const QString& text) { return text.toLocal8Bit().toStdString(); }

// The options QGuiApplication and QApplication read themselves, so that
// they are not refused here: those that take a value, and switches.
constexpr const char* kQtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
    "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle", "title",
    "session", "display", "name", "visual", "style", "stylesheet",
};
constexpr const char* kQtSwitches[] = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

// The names Qt gives the platform: "wayland;xcb" lists fallbacks, and a
// name may carry options after a colon ("offscreen:fontengine=freetype").
QStringList PlatformNames(const QString& platform) {
    QStringList names;
    for (const QString& entry : platform.split(u';', Qt::SkipEmptyParts)) names << entry.section(u':', 0, 0);
    return names;
}

// The value of one of Qt's options, given as "-name value" or "--name
// value" (Qt takes no "-name=value"); the last one counts. Empty when it is
// not given.
QString OptionValue(const QStringList& arguments, const QString& name) {
    QString value;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (argument.startsWith(QStringLiteral("--"))) argument.remove(0, 1);
        if (argument == "-" + name && i + 1 < arguments.size()) value = arguments[++i];
    }
    return value;
}

}  // namespace

std::optional<int> ReadCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err,
                                   const Translations* translations) {
    QCommandLineParser parser;
    // Qt's options are written with one dash: -platform, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtValueOptions) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    }
    for (const char* name : kQtSwitches) parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    if (!parser.parse(arguments)) {
        // Qt's parser words its errors in English alone (its translation
        // is not installed yet); an unknown option, the one error Rivek's
        // own options can meet, is worded here in the same words.
        const QStringList unknown = parser.unknownOptionNames();
        QString error = parser.errorText();
        if (unknown.size() == 1) {
            error = Text(translations, QT_TRANSLATE_NOOP("rivek::CommandLine", "Unknown option '%1'."))
                        .arg(unknown.front());
        } else if (unknown.size() > 1) {
            error = Text(translations, QT_TRANSLATE_NOOP("rivek::CommandLine", "Unknown options: %1."))
                        .arg(unknown.join(QStringLiteral(", ")));
        }
        err << "rivek: " << Local(error) << '\n' << Local(Text(translations, kTryHelp));
        return kExitUsage;
    }
    if (parser.isSet(help)) {
        out << Local(Text(translations, kHelp));
        return 0;
    }
    if (parser.isSet(version)) {
        out << "rivek " RIVEK_VERSION "\n";
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        const QString text = Text(translations, QT_TRANSLATE_NOOP("rivek::CommandLine",
                                                                  "unexpected argument '%1': Rivek takes no files "
                                                                  "or other arguments; it uses Rivek.ini and "
                                                                  "Rivek.dat in the folder it is started from."));
        err << "rivek: " << Local(text.arg(parser.positionalArguments().front())) << '\n'
            << Local(Text(translations, kTryHelp));
        return kExitUsage;
    }
    return std::nullopt;
}

namespace {

// The X11 connection that answered the check, held until Qt has its own.
xcb_connection_t* gProbeConnection = nullptr;

bool X11DisplayReachable(const QByteArray& name) {
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);  // frees a connection in error too
        return false;
    }
    CloseDisplayProbe();
    gProbeConnection = connection;
    return true;
}

}  // namespace

void CloseDisplayProbe() {
    if (gProbeConnection != nullptr) xcb_disconnect(gProbeConnection);
    gProbeConnection = nullptr;
}

bool WaylandSocketReachable(const QString& socketPath) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return reached;
}

DisplayProbes RealDisplayProbes() { return {X11DisplayReachable, WaylandSocketReachable}; }

DisplayCheck FindDisplay(const QStringList& arguments, const Environment& environment, const DisplayProbes& reach) {
    auto set = [&](const char* name) { return !environment(name).isEmpty(); };

    // The X11 display Qt's xcb plugin connects to.
    QByteArray x11Name = OptionValue(arguments, QStringLiteral("display")).toLocal8Bit();
    if (x11Name.isEmpty()) x11Name = environment("DISPLAY");

    // The Wayland socket libwayland connects to: WAYLAND_DISPLAY as a path,
    // or as a name in the runtime folder; without it, the default socket
    // where it exists.
    const QString runtimeDir = QString::fromLocal8Bit(environment("XDG_RUNTIME_DIR"));
    const QString waylandName = QString::fromLocal8Bit(environment("WAYLAND_DISPLAY"));
    QString waylandSocket;
    if (waylandName.startsWith(u'/')) {
        waylandSocket = waylandName;
    } else if (!runtimeDir.isEmpty() && !waylandName.isEmpty()) {
        waylandSocket = runtimeDir + u'/' + waylandName;
    } else if (!runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/wayland-0"))) {
        waylandSocket = runtimeDir + QStringLiteral("/wayland-0");
    }

    QString platform = OptionValue(arguments, QStringLiteral("platform"));
    if (platform.isEmpty()) platform = QString::fromLocal8Bit(environment("QT_QPA_PLATFORM"));
    if (platform.isEmpty()) {
        // Qt takes Wayland where WAYLAND_DISPLAY is set or the session is a
        // Wayland one, and X11 otherwise or when Wayland cannot be had.
        const bool waylandFirst = set("WAYLAND_DISPLAY") || environment("XDG_SESSION_TYPE") == "wayland";
        platform = waylandFirst ? QStringLiteral("wayland;xcb") : QStringLiteral("xcb");
    }

    DisplayCheck check;
    auto unreachable = [&check](const QString& display, DisplayKind kind) {
        if (!check.unreachable.isEmpty()) return;
        check.unreachable = display;
        check.unreachableKind = kind;
    };
    for (const QString& name : PlatformNames(platform)) {
        if (name == "xcb") {
            if (x11Name.isEmpty()) continue;
            if (reach.x11(x11Name)) return {true, {}};
            unreachable(QString::fromLocal8Bit(x11Name), DisplayKind::X11);
        } else if (name.startsWith("wayland")) {
            // A connection handed down by the compositor is taken as it is.
            if (set("WAYLAND_SOCKET")) return {true, {}};
            if (!waylandSocket.isEmpty() && reach.wayland(waylandSocket)) return {true, {}};
            if (!waylandName.isEmpty()) unreachable(waylandName, DisplayKind::Wayland);
        } else {
            return {true, {}};  // offscreen, minimal, vnc, eglfs, linuxfb ...: no display to look for
        }
    }
    return check;
}

namespace {

QString NoDisplayText(const DisplayCheck& display, const Translations* translations) {
    if (display.unreachable.isEmpty()) {
        return Text(translations, QT_TRANSLATE_NOOP("rivek::CommandLine",
                                                    "no graphical display was found; Rivek runs in a desktop "
                                                    "session (X11 with DISPLAY set, or Wayland with WAYLAND_DISPLAY "
                                                    "set)"));
    }
    const char* text = display.unreachableKind == DisplayKind::X11
                           ? QT_TRANSLATE_NOOP("rivek::CommandLine",
                                               "the X11 display %1 could not be reached; Rivek needs a desktop "
                                               "session that is running and lets this user in")
                           : QT_TRANSLATE_NOOP("rivek::CommandLine",
                                               "the Wayland display %1 could not be reached; Rivek needs a desktop "
                                               "session that is running and lets this user in");
    return Text(translations, text).arg(display.unreachable);
}

}  // namespace

std::optional<int> CheckStart(int argc, char** argv, const Translations* translations) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> status = ReadCommandLine(arguments, std::cout, std::cerr, translations)) {
        return status;
    }
    const DisplayCheck display =
        FindDisplay(arguments, [](const char* name) { return qgetenv(name); }, RealDisplayProbes());
    if (display.found) return std::nullopt;
    std::cerr << "rivek: " << Local(NoDisplayText(display, translations)) << '\n';
    return kExitNoDisplay;
}

}  // namespace rivek
