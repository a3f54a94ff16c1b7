// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_folder.h"

#include <unistd.h>

namespace rivek {

std::string ProgramFolder() {
    std::string exe(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size());
    // readlink writes no terminating NUL and cuts a path that is too long, so a length that fills
    // the whole buffer gives the empty result.
    if (length <= 0 || static_cast<std::size_t>(length) >= exe.size()) return "";
    exe.resize(static_cast<std::size_t>(length));
    // The folder is everything before the last '/'.
    return exe.substr(0, exe.rfind('/'));
}

}  // namespace rivek
