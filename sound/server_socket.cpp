// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/server_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace rivek {

bool SoundServerMayBeThere() {
    std::string path;
    // A set but empty $PULSE_SERVER counts as unset, so the runtime folder's socket is tried
    // instead.
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) {
        std::string_view address(server);
        if (address.starts_with("unix:")) address.remove_prefix(5);
        // Anything but a single absolute socket path, such as "tcp:host" or a space-separated
        // list, cannot be probed here, so it counts as possibly there.
        if (!address.starts_with('/') || address.find(' ') != std::string_view::npos) return true;
        path = address;
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        path = std::string(runtime) + "/pulse/native";
    } else {
        return true;
    }
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    // The path and its terminating zero must fit in sun_path; a longer one is not truncated but
    // taken as possibly there.
    if (path.size() >= sizeof socketAddress.sun_path) return true;
    std::memcpy(socketAddress.sun_path, path.c_str(), path.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return true;
    // On the non-blocking socket, EAGAIN (full backlog) and EINPROGRESS count as an answer, while
    // ENOENT or ECONNREFUSED give false.
    const bool answered =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) == 0 ||
        errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return answered;
}

}  // namespace rivek
