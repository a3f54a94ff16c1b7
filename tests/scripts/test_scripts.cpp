// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A repository of stand-ins around a copy of one real script.
class ScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(repo_ / "scripts");
        fs::create_directories(repo_ / "build" / "bin");
        fs::copy_file(fs::path(RIVEK_SOURCE_DIR) / "scripts" / "run", repo_ / "scripts" / "run");
        // Each stand-in notes the folder it runs in and its arguments.
        StandIn(repo_ / "scripts" / "deps", "deps");
        StandIn(repo_ / "scripts" / "build", "build");
        StandIn(repo_ / "build" / "bin" / "rivek", "rivek");
        fs::create_directories(userFolder_);
    }

    void StandIn(const fs::path& path, const std::string& name) {
        TempDir::WriteFile(path, "#!/bin/sh\necho \"$PWD $*\" > '" + (notes_ / name).string() + "'\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    std::string Note(const std::string& name) const { return TempDir::ReadFile(notes_ / name); }

    // Runs a script from `folder`; returns its exit status.
    int RunFrom(const fs::path& folder, const std::string& commandLine) const {
        const std::string command = "cd '" + folder.string() + "' && " + commandLine + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempDir repo_{"rivek-repo"};
    TempDir notes_{"rivek-notes"};
    fs::path userFolder_ = notes_ / "my cw folder";
};

TEST_F(ScriptsTest, RunStartsRivekInTheFolderItWasCalledFrom) {
    // Called by a relative path and by an absolute one.
    const std::string relative = fs::relative(repo_ / "scripts" / "run", userFolder_).string();
    for (const std::string& script : {relative, "'" + (repo_ / "scripts" / "run").string() + "'"}) {
        SCOPED_TRACE(script);
        ASSERT_EQ(RunFrom(userFolder_, script + " --version"), 0);
        EXPECT_EQ(Note("rivek"), userFolder_.string() + " --version\n");
        // Installing and building happen in the repository.
        EXPECT_EQ(Note("deps"), fs::canonical(repo_.Path()).string() + " run\n");
        EXPECT_TRUE(Note("build").starts_with(fs::canonical(repo_.Path()).string() + " ")) << Note("build");
    }
}

// The packages each command installs, asked of a machine that has none:
// apt-get and dpkg-query are stand-ins that note what they were asked.
// Both commands bring hamradio-files, whose MASTER.SCP holds the real calls
// that Callsigns draws and the call list's tests read.
TEST_F(ScriptsTest, DepsInstallsTheRealCallListForRunAndTest) {
    fs::copy_file(fs::path(RIVEK_SOURCE_DIR) / "scripts" / "deps", repo_ / "scripts" / "deps",
                  fs::copy_options::overwrite_existing);
    const fs::path bin = notes_ / "bin";
    fs::create_directories(bin);
    TempDir::WriteFile(bin / "dpkg-query", "#!/bin/sh\nexit 1\n");
    TempDir::WriteFile(bin / "apt-get", "#!/bin/sh\necho \"$*\" >> '" + (notes_ / "apt-get").string() + "'\n");
    TempDir::WriteFile(bin / "sudo", "#!/bin/sh\n\"$@\"\n");
    for (const char* tool : {"dpkg-query", "apt-get", "sudo"}) fs::permissions(bin / tool, fs::perms::owner_all);
    for (const char* command : {"run", "test"}) {
        SCOPED_TRACE(command);
        fs::remove(notes_ / "apt-get");
        ASSERT_EQ(RunFrom(repo_.Path(), "PATH='" + bin.string() + ":'\"$PATH\" scripts/deps " + command), 0);
        const std::string asked = Note("apt-get");
        const std::size_t install = asked.find("install ");
        ASSERT_NE(install, std::string::npos) << asked;
        EXPECT_NE(asked.find(" hamradio-files", install), std::string::npos) << asked;
    }
}

}  // namespace
}  // namespace rivek
