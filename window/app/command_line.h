// SPDX-License-Identifier: GPL-3.0-or-later
// Rivek's command line and the check for a display, both before the
// application object exists: Qt ends the process with a core dump when it
// finds no display or cannot reach the one named, and --help should work
// without one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <ostream>

namespace rivek {

class Translations;

// Exit statuses of the start: 0 after --help or --version, 1 without a
// display or with one that cannot be reached, 2 for an argument Rivek does
// not take.
inline constexpr int kExitNoDisplay = 1;
inline constexpr int kExitUsage = 2;

// Reads the arguments (the program's name first). --help and --version
// print to `out` and give 0; an unknown option or any other argument is
// explained on `err` and gives kExitUsage. Qt's own options (-platform,
// -style, -display ...) pass. nullopt: go on and start. The texts are in
// the language of `translations`, English without.
std::optional<int> ReadCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err,
                                   const Translations* translations = nullptr);

// An environment variable's value; empty when it is not set.
using Environment = std::function<QByteArray(const char* name)>;

// Tries to connect to a display and lets it go again: an X11 display by its
// name as DISPLAY gives it (":0", "host:1.0"), a Wayland display by its
// socket's path. True when the connection was made.
struct DisplayProbes {
    std::function<bool(const QByteArray& name)> x11;
    std::function<bool(const QString& socketPath)> wayland;
};

// The probes on the real thing: libxcb's connection (which reads the X
// authority as Qt's X11 plugin does), and a connection to the socket.
// The X11 connection that answered is held until CloseDisplayProbe(): were
// it the server's only client, its leaving would make the server reset, or
// end where it was started to end with its last client, just before Qt
// connects.
bool WaylandSocketReachable(const QString& socketPath);
DisplayProbes RealDisplayProbes();
// Closes the X11 connection the check holds; called once Qt has connected.
void CloseDisplayProbe();

enum class DisplayKind { X11, Wayland };

// What the check found: whether the platform Qt will use has a display it
// can reach, and when not, the display that was named and could not be
// reached (":99", of the kind X11), or an empty text when none was named.
struct DisplayCheck {
    bool found = false;
    QString unreachable;
    DisplayKind unreachableKind = DisplayKind::X11;
};

// Whether the platform Qt will use can reach a display. The platform is the
// -platform argument, else QT_QPA_PLATFORM, else the one Qt takes for the
// session (Wayland where WAYLAND_DISPLAY is set or the session is a Wayland
// one, then X11); a list ("wayland;xcb") is tried in its order, as Qt does.
// xcb needs the display of -display, else DISPLAY; wayland the socket of
// WAYLAND_SOCKET (taken as reachable), else WAYLAND_DISPLAY (a path, or a
// name in XDG_RUNTIME_DIR), else XDG_RUNTIME_DIR/wayland-0 where it exists.
// Platforms that need no display (offscreen, vnc, eglfs ...) always find
// one. As Qt reads them, -platform and -display take their value as the
// next argument, never after "=".
DisplayCheck FindDisplay(const QStringList& arguments, const Environment& environment, const DisplayProbes& reach);

// Both of the above on the process's own arguments and environment, with
// messages on stdout and stderr in the language of `translations`.
// nullopt: go on and create the application.
std::optional<int> CheckStart(int argc, char** argv, const Translations* translations = nullptr);

}  // namespace rivek
