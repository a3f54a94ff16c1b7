// SPDX-License-Identifier: GPL-3.0-or-later
// The user's base folders by the XDG Base Directory rules, the one rule
// that Rivek's preferences and its history share: $XDG_CONFIG_HOME for the
// preferences, $XDG_DATA_HOME for the data. A variable counts only when it
// holds an absolute path (the rules call a relative one invalid, to be
// ignored); otherwise the default under the home folder: ~/.config and
// ~/.local/share.
#pragma once

#include <filesystem>
#include <functional>

namespace rivek {

enum class XdgBase {
    Config,  // $XDG_CONFIG_HOME, else ~/.config
    Data,    // $XDG_DATA_HOME, else ~/.local/share
};

// Looks a variable up by name; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The base folder as `environment` says. The home folder is $HOME when it
// is an absolute path, else that of the user's account; empty when there
// is none at all. Nothing is made: the folder may not exist yet.
std::filesystem::path XdgBaseFolder(XdgBase base, const EnvironmentLookup& environment);

// The same from the process's environment, as it is now.
std::filesystem::path XdgBaseFolder(XdgBase base);

}  // namespace rivek
