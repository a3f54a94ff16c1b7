// SPDX-License-Identifier: GPL-3.0-or-later
// A home of the test's own: HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point
// into a fresh temporary folder while it lives, so that no test reads or
// writes the user's own preferences or data. The variables are put back as
// they were afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace rivek::testing {

class TempHome : public TempDir {
public:
    TempHome() : TempDir("rivek-home") {
        Set("HOME", Path());
        Set("XDG_CONFIG_HOME", ConfigHome());
        Set("XDG_DATA_HOME", DataHome());
    }
    ~TempHome() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // The folders the variables name; neither exists until something makes it.
    std::filesystem::path ConfigHome() const { return Path() / ".config"; }
    std::filesystem::path DataHome() const { return Path() / ".local" / "share"; }

private:
    void Set(const char* name, const std::filesystem::path& value) {
        const char* before = std::getenv(name);
        saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace rivek::testing
