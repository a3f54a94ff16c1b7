// SPDX-License-Identifier: GPL-3.0-or-later
// What rivek-tool does to whatever stands at its output path, run as a
// program, for each file a command writes (wave's image, drill's audio and
// drill's answer key): a regular file (new, old, or behind a link) gets the
// whole content or stays exactly as it was; a device, a FIFO or "-" is
// written directly; nothing that was there before is ever removed. Cases that need a device
// node, another user or a small full disk need root and are skipped without.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;

using rivek::testing::IsRoot;
using rivek::testing::kChildSkipped;
using rivek::testing::kNobody;
using rivek::testing::ReadFile;
using rivek::testing::RunCommand;
using rivek::testing::RunInChild;
using rivek::testing::ShellQuoted;
using rivek::testing::TempDir;
using rivek::testing::ToolCommandLine;
using rivek::testing::ToolResult;

// A regular file's bytes, short enough to read in a failure message.
std::string Summary(const std::string& bytes) {
    return std::to_string(bytes.size()) + " bytes #" + std::to_string(std::hash<std::string>{}(bytes) % 1000000);
}

// Everything under a folder: each entry's kind and, for a regular file its
// bytes (summed up), for a link where it points, for a device its numbers.
using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const fs::path& root) {
    Snapshot snapshot;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        const std::string name = path.lexically_relative(root).string();
        struct stat info {};
        ::lstat(path.c_str(), &info);
        if (S_ISLNK(info.st_mode)) {
            snapshot[name] = "link to " + fs::read_symlink(path).string();
        } else if (S_ISREG(info.st_mode)) {
            snapshot[name] = "file " + Summary(ReadFile(path));
        } else if (S_ISDIR(info.st_mode)) {
            snapshot[name] = "folder";
        } else if (S_ISFIFO(info.st_mode)) {
            snapshot[name] = "fifo";
        } else if (S_ISCHR(info.st_mode)) {
            snapshot[name] = "device " + std::to_string(major(info.st_rdev)) + "," + std::to_string(minor(info.st_rdev));
        } else {
            snapshot[name] = "other";
        }
    }
    return snapshot;
}

// A 100 kB file that is not a WAV image.
const std::string kOldContent(100 * 1000, 'o');

// A command that writes one file at a path; drill's other file (the key,
// or the audio when the key is under test) goes outside the work folder,
// so that the path's file is all that may change.
struct Command {
    const char* name;
    std::vector<std::string> (*arguments)(const std::string& path, const std::string& otherPath);
};

void PrintTo(const Command& command, std::ostream* out) { *out << command.name; }

const Command kCommands[] = {
    {"Wave", [](const std::string& path, const std::string&) { return std::vector<std::string>{"wave", "CQ", path}; }},
    {"Drill",
     [](const std::string& path, const std::string& keyPath) {
         return std::vector<std::string>{"drill", "--chars", "CQ", "--groups", "2", "--seed", "1", "--pause", "0",
                                         "--format", "wav", "--key", keyPath, path};
     }},
    {"DrillKey",
     [](const std::string& path, const std::string& audioPath) {
         return std::vector<std::string>{"drill", "--chars", "CQ", "--groups", "2", "--seed", "1", "--pause", "0",
                                         "--format", "wav", "--key", path, audioPath};
     }},
};

class ToolOutputFilesTest : public testing::TestWithParam<Command> {
protected:
    void SetUp() override {
        fs::create_directory(work_);
        // The content every successful run must leave, written once to a
        // new file of a folder of its own.
        const fs::path reference = dir_ / "reference.wav";
        ASSERT_EQ(RunCommand(ToolCommandLine(GetParam().arguments(reference.string(), OtherPath()))).exitCode, 0);
        image_ = ReadFile(reference);
        ASSERT_FALSE(image_.empty());
    }

    std::string OtherPath() const { return (dir_ / "other-file").string(); }

    // The command run in the work folder on PATH; with `fifoReader`, a
    // reader copies that FIFO to `readerOut` meanwhile.
    ToolResult Write(const std::string& path, const std::string& fifoReader = {}) const {
        std::string line = "cd " + ShellQuoted(work_.string()) + " && ";
        if (!fifoReader.empty()) line += "{ cat " + ShellQuoted(fifoReader) + " > " + ShellQuoted(readerOut_.string()) + " & } && ";
        line += ToolCommandLine(GetParam().arguments(path, OtherPath())) + "; status=$?; wait; exit $status";
        return RunCommand("(" + line + ")", dir_ / "stderr.txt");
    }

    TempDir dir_{"rivek-tool-output"};
    fs::path work_ = dir_ / "work";
    fs::path readerOut_ = dir_ / "read-from-fifo";
    std::string image_;
};

// Each case prepares the work folder, runs the tool on a path and tells
// what changed: the one regular file that now holds the content, or nothing.
TEST_P(ToolOutputFilesTest, WhateverStandsAtThePathIsNeverDestroyed) {
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<void()> prepare;  // runs in the work folder
        std::string path;
        bool succeeds;
        std::string imageIn;     // the file that gets the content ("" none)
        bool throughFifo = false;
        bool toStandardOutput = false;
        std::string error = {};  // part of stderr
    };
    auto write = [](const char* name, const std::string& bytes) { TempDir::WriteFile(name, bytes); };
    const Case cases[] = {
        {"new file", false, [] {}, "out.wav", true, "out.wav"},
        {"old file", false, [&] { write("out.wav", kOldContent); }, "out.wav", true, "out.wav"},
        {"link to an old file", false,
         [&] {
             fs::create_directory("real");
             write("real/target.wav", kOldContent);
             fs::create_symlink("real/target.wav", "link.wav");
         },
         "link.wav", true, "real/target.wav"},
        {"dangling link", false,
         [] {
             fs::create_directory("real");
             fs::create_symlink("real/new.wav", "link.wav");
         },
         "link.wav", true, "real/new.wav"},
        {"FIFO with a reader", false, [] { ::mkfifo("pipe.wav", 0644); }, "pipe.wav", true, "", true},
        {"standard output", false, [] {}, "-", true, "", false, true},
        {"link to /dev/null", false, [] { fs::create_symlink("/dev/null", "null.wav"); }, "null.wav", true, ""},
        {"link to /dev/full", false, [] { fs::create_symlink("/dev/full", "full.wav"); }, "full.wav", false, "",
         false, false, "No space left on device"},
        {"full device node", true, [] { ::mknod("full.wav", S_IFCHR | 0666, makedev(1, 7)); }, "full.wav", false, "",
         false, false, "No space left on device"},
        {"folder", false, [] { fs::create_directory("out.wav"); }, "out.wav", false, "", false, false, "is a folder"},
        {"another user's link in a sticky shared folder", true,
         [&] {
             fs::create_directory("real");
             write("real/target.wav", kOldContent);
             fs::create_directory("shared");
             ::chown("shared", kNobody - 1, kNobody - 1);
             ::chmod("shared", 01777);
             fs::create_symlink("../real/target.wav", "shared/planted.wav");
             ::lchown("shared/planted.wav", kNobody, kNobody);
         },
         "shared/planted.wav", false, "", false, false, "not followed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !IsRoot()) continue;
        fs::remove_all(work_);
        fs::create_directory(work_);
        fs::remove(readerOut_);
        {
            const fs::path previous = fs::current_path();
            fs::current_path(work_);
            c.prepare();
            fs::current_path(previous);
        }
        Snapshot expected = Take(work_);
        if (!c.imageIn.empty()) expected[c.imageIn] = "file " + Summary(image_);

        const ToolResult run = Write(c.path, c.throughFifo ? c.path : "");
        // A failure is 1 or 2, as each command counts it (drill takes a
        // path it cannot open for a bad argument).
        EXPECT_EQ(run.exitCode == 0, c.succeeds) << run.err;
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1 || run.exitCode == 2) << run.exitCode;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(Take(work_), expected);
        if (c.throughFifo) {
            EXPECT_EQ(Summary(ReadFile(readerOut_)), Summary(image_));
        }
        EXPECT_EQ(Summary(run.out), Summary(c.toStandardOutput ? image_ : ""));
    }
}

// On a small disk that fills up, an old 100 kB file (reached directly or
// through a link) stays exactly as it was, and nothing is left beside it.
TEST_P(ToolOutputFilesTest, FullDiskLeavesTheOldFileExactlyAsItWas) {
    if (!IsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "through a link" : "the file itself");
        const std::string here = work_.string();
        // In a mount namespace of the child's own, a 256 KiB tmpfs over the
        // work folder; it goes with the child.
        const int status = RunInChild(
            [&] {
                if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    ::mount("rivek-test", here.c_str(), "tmpfs", 0, "size=256k") != 0 || ::chdir(here.c_str()) != 0) {
                    return kChildSkipped;
                }
                TempDir::WriteFile("old.wav", kOldContent);
                if (throughLink) fs::create_symlink("old.wav", "link.wav");
                const int filler = ::open("filler", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                if (filler < 0) return kChildSkipped;
                const std::string block(4096, 'x');
                while (::write(filler, block.data(), block.size()) > 0) {
                }
                while (::write(filler, "x", 1) > 0) {
                }
                ::close(filler);
                const Snapshot before = Take(work_);

                const ToolResult run = Write(throughLink ? "link.wav" : "old.wav");
                bool ok = true;
                if (run.exitCode != 1) {
                    std::fprintf(stderr, "exit status %d, not 1: %s\n", run.exitCode, run.err.c_str());
                    ok = false;
                }
                if (Take(work_) != before) {
                    std::fprintf(stderr, "the folder changed\n");
                    ok = false;
                }
                return ok ? 0 : 1;
            },
            false);
        if (status == kChildSkipped) GTEST_SKIP() << "no mount namespace for a small tmpfs";
        EXPECT_EQ(status, 0) << "see the child's output above";
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ToolOutputFilesTest, testing::ValuesIn(kCommands),
                         [](const testing::TestParamInfo<Command>& param) { return std::string(param.param.name); });

}  // namespace
