// SPDX-License-Identifier: GPL-3.0-or-later
// The XDG base folders: a variable counts only when it is an absolute
// path, for the preferences and the data alike; otherwise the default under
// the home folder.
#include "platform/xdg.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string_view>

namespace rivek {
namespace {

namespace fs = std::filesystem;

TEST(XdgTest, AVariableCountsOnlyWhenItIsAnAbsolutePath) {
    struct Case {
        const char* name;
        XdgBase base;
        const char* variable;  // XDG_CONFIG_HOME or XDG_DATA_HOME, as `base` reads
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"config set", XdgBase::Config, "/x/config", "/home/a", "/x/config"},
        {"config unset", XdgBase::Config, nullptr, "/home/a", "/home/a/.config"},
        {"config empty", XdgBase::Config, "", "/home/a", "/home/a/.config"},
        {"config relative", XdgBase::Config, "config", "/home/a", "/home/a/.config"},
        {"config relative with a dot", XdgBase::Config, "./config", "/home/a", "/home/a/.config"},
        {"data set", XdgBase::Data, "/x/data", "/home/a", "/x/data"},
        {"data unset", XdgBase::Data, nullptr, "/home/a", "/home/a/.local/share"},
        {"data empty", XdgBase::Data, "", "/home/a", "/home/a/.local/share"},
        {"data relative", XdgBase::Data, "data", "/home/a", "/home/a/.local/share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each base reads its own variable only: the other one is set to a
        // path that must not be taken.
        const char* own = c.base == XdgBase::Config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME";
        const auto environment = [&c, own](const char* name) -> const char* {
            if (std::string_view(name) == own) return c.variable;
            if (std::string_view(name) == "HOME") return c.home;
            return "/the/other/variable";
        };
        EXPECT_EQ(XdgBaseFolder(c.base, environment), fs::path(c.expected));
    }
}

// Without a HOME that is an absolute path, the home folder of the account.
TEST(XdgTest, WithoutHomeTheAccountsHomeFolder) {
    const passwd* account = ::getpwuid(::getuid());
    if (account == nullptr || account->pw_dir == nullptr || account->pw_dir[0] != '/') {
        GTEST_SKIP() << "this account has no home folder";
    }
    const fs::path home = account->pw_dir;
    for (const char* given : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(given ? given : "unset");
        const auto environment = [given](const char* name) -> const char* {
            return std::string_view(name) == "HOME" ? given : nullptr;
        };
        EXPECT_EQ(XdgBaseFolder(XdgBase::Config, environment), home / ".config");
        EXPECT_EQ(XdgBaseFolder(XdgBase::Data, environment), home / ".local" / "share");
    }
}

}  // namespace
}  // namespace rivek
