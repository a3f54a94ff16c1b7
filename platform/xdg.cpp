// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/xdg.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace rivek {
namespace {

// An absolute path from the variable, or an empty one: unset, empty and
// relative values all count as not given.
std::filesystem::path AbsoluteValue(const EnvironmentLookup& environment, const char* name) {
    // An empty value makes an empty path, which is not absolute, so it is handled the same way as
    // an unset one.
    const char* text = environment(name);
    if (text == nullptr) return {};
    std::filesystem::path value(text);
    return value.is_absolute() ? value : std::filesystem::path();
}

std::filesystem::path AccountHome() {
    // The entry's strings live in this buffer; if it is too small, getpwuid_r fails with ERANGE
    // and the account counts as having no home.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A zero return with `found` still null means there is no entry for this user id.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return {};
    }
    std::filesystem::path home(found->pw_dir);
    return home.is_absolute() ? home : std::filesystem::path();
}

}  // namespace

std::filesystem::path XdgBaseFolder(XdgBase base, const EnvironmentLookup& environment) {
    const bool config = base == XdgBase::Config;
    // The XDG variable wins when it is absolute; an unset or relative value falls through to the
    // default under the home folder.
    if (std::filesystem::path given = AbsoluteValue(environment, config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
        !given.empty()) {
        return given;
    }
    std::filesystem::path home = AbsoluteValue(environment, "HOME");
    // An unset or relative $HOME gives way to the home folder from the account's password entry.
    if (home.empty()) home = AccountHome();
    if (home.empty()) return {};
    return config ? home / ".config" : home / ".local" / "share";
}

std::filesystem::path XdgBaseFolder(XdgBase base) {
    // std::getenv is called each time, so a variable changed after start-up is seen.
    return XdgBaseFolder(base, [](const char* name) { return std::getenv(name); });
}

}  // namespace rivek
