// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/history_path.h"

#include <cstdlib>

#include "platform/xdg.h"

namespace rivek {

std::filesystem::path DefaultHistoryPath(const std::function<const char*(const char*)>& environment) {
    const std::filesystem::path data = XdgBaseFolder(XdgBase::Data, environment);
    // With no data folder, return an empty path rather than append to it, which would give the
    // relative path "rivek/history.sqlite3".
    if (data.empty()) return {};
    return data / "rivek" / "history.sqlite3";
}

std::filesystem::path DefaultHistoryPath() {
    // std::getenv returns nullptr for an unset variable, the answer the lookup expects.
    return DefaultHistoryPath([](const char* name) { return std::getenv(name); });
}

}  // namespace rivek
