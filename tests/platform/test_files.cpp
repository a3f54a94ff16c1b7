// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer: reading only regular files within a limit, and writes
// that leave the old file whole whenever they cannot be done whole: links,
// read-only files and folders, a file size limit, a full disk. Cases that
// need another user or a mount of their own run in a forked child.
#include "platform/files.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace rivek {

// What a failed output says, in a test's message.
std::ostream& operator<<(std::ostream& out, const FileError& error) {
    return out << "file problem " << static_cast<int>(error.Problem) << ", errno " << error.SystemError;
}

namespace {

namespace fs = std::filesystem;
using testing::IsRoot;
using testing::kChildSkipped;
using testing::kNobody;
using testing::RunInChild;
using testing::TempWorkingDir;
using Strings = std::vector<std::string>;

constexpr const char* kFile = "settings.ini";
constexpr std::string_view kOldBytes = "1\r\n2\r\n3\r\n";
constexpr std::string_view kNewBytes = "1234\r\n250\r\n15\r\n";  // longer than the old

// Every test works in a fresh working directory.
class FilesTest : public ::testing::Test {
protected:
    // The names in the working directory, sorted.
    static Strings Listing(const fs::path& folder = ".") {
        Strings names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Saves in a child without root's privileges, after `prepare` (which
    // may answer kChildSkipped); returns what SaveFileReplacing said.
    static bool SaveUnprivileged(const std::function<int()>& prepare = [] { return 0; }) {
        const int status = RunInChild(
            [&prepare] {
                if (const int prepared = prepare(); prepared != 0) return prepared;
                return SaveFileReplacing(kFile, kNewBytes) ? 0 : 1;
            },
            true);
        EXPECT_NE(status, kChildSkipped) << "cannot drop root's privileges";
        EXPECT_NE(status, -1) << "the child died";
        return status == 0;
    }

    TempWorkingDir dir_;
};

// Both ways of writing a file, through whatever links stand at `path`.
struct Writer {
    const char* name;
    bool (*write)(const char* path);
};
const Writer kWriters[] = {
    {"SaveFileReplacing", [](const char* path) { return static_cast<bool>(SaveFileReplacing(path, kNewBytes)); }},
    {"OutputFile",
     [](const char* path) {
         FileError error;
         std::optional<OutputFile> out = OutputFile::Open(path, error);
         return out && out->Write(kNewBytes) && out->Commit(error);
     }},
};

// ---- Reading --------------------------------------------------------------

TEST_F(FilesTest, OnlyARegularFileOpensForReading) {
    TempWorkingDir::WriteFile("plain", "x");
    fs::create_directory("folder");
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);  // no writer: the open must not wait
    fs::create_symlink("plain", "link-to-plain");
    fs::create_symlink("nowhere", "dangling");
    fs::create_symlink("loop", "loop");
    const struct {
        const char* path;
        bool opens;
    } cases[] = {{"plain", true},      {"link-to-plain", true}, {"folder", false},
                 {"fifo", false},      {"dangling", false},     {"loop", false},
                 {"/dev/zero", false}, {"missing", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const int fd = OpenRegularFileForReading(c.path);
        EXPECT_EQ(fd >= 0, c.opens);
        if (fd >= 0) ::close(fd);
    }
}

TEST_F(FilesTest, ReaderStopsAtItsLimitEvenInAHugeSparseFile) {
    TempWorkingDir::WriteFile("sparse", "ab");
    ASSERT_EQ(::truncate("sparse", 4LL * 1024 * 1024 * 1024), 0);
    BoundedReader reader(OpenRegularFileForReading("sparse"), 10000);
    std::string bytes;
    while (const std::optional<unsigned char> byte = reader.Peek()) {
        bytes.push_back(static_cast<char>(*byte));
        reader.Consume();
    }
    EXPECT_EQ(bytes.size(), 10000u);
    EXPECT_EQ(bytes.substr(0, 3), std::string("ab\0", 3));
}

// A whole file or nothing: too long, or no regular file, gives nothing.
TEST_F(FilesTest, ReadWholeFileGivesAllOfARegularFileWithinTheLimit) {
    TempWorkingDir::WriteFile("ten", "0123456789");
    TempWorkingDir::WriteFile("empty", "");
    fs::create_directory("folder");
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    fs::create_symlink("ten", "link-to-ten");
    fs::create_symlink("nowhere", "dangling");
    TempWorkingDir::WriteFile("huge", "ab");
    ASSERT_EQ(::truncate("huge", 4LL * 1024 * 1024 * 1024), 0);  // sparse: takes no room
    const struct {
        const char* path;
        std::size_t limit;
        std::optional<std::string> bytes;
    } cases[] = {
        {"ten", 10, "0123456789"},  {"ten", 100, "0123456789"}, {"ten", 9, std::nullopt},
        {"empty", 0, ""},           {"link-to-ten", 10, "0123456789"},
        {"folder", 10, std::nullopt}, {"fifo", 10, std::nullopt}, {"dangling", 10, std::nullopt},
        {"missing", 10, std::nullopt}, {"huge", 64 * 1024, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.limit));
        EXPECT_EQ(ReadWholeFile(c.path, c.limit), c.bytes);
    }
}

TEST_F(FilesTest, FolderEntryNamesListsEveryNameSorted) {
    TempWorkingDir::WriteFile("b.dat", "");
    TempWorkingDir::WriteFile("a-b.dat", "");
    fs::create_directory("c");
    fs::create_symlink("nowhere", "a.dat");
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    EXPECT_EQ(FolderEntryNames("."), (Strings{"a-b.dat", "a.dat", "b.dat", "c", "fifo"}));
    EXPECT_EQ(FolderEntryNames("c"), Strings{});
    EXPECT_EQ(FolderEntryNames("missing"), Strings{});
    EXPECT_EQ(FolderEntryNames("b.dat"), Strings{});  // a file is no folder
}

TEST_F(FilesTest, NameIsTakenByAnythingAtThePathADanglingLinkToo) {
    TempWorkingDir::WriteFile("plain", "x");
    fs::create_directory("folder");
    fs::create_symlink("nowhere", "dangling");
    for (const char* path : {"plain", "folder", "dangling", "/dev/null"}) {
        EXPECT_TRUE(NameIsTaken(path)) << path;
    }
    EXPECT_FALSE(NameIsTaken("missing"));
    EXPECT_FALSE(NameIsTaken("plain/under-a-file"));
}

// ---- SaveFileReplacing ----------------------------------------------------

TEST_F(FilesTest, SaveReplacesTheFileAndLeavesNothingBeside) {
    EXPECT_TRUE(SaveFileReplacing(kFile, kOldBytes));  // a new file
    EXPECT_TRUE(SaveFileReplacing(kFile, kNewBytes));  // over an existing one
    EXPECT_EQ(TempWorkingDir::ReadFile(kFile), kNewBytes);
    EXPECT_EQ(Listing(), Strings{kFile});
}

TEST_F(FilesTest, SymbolicLinkStaysALinkAndItsTargetGetsTheContent) {
    fs::create_directories("real/deeper");
    TempWorkingDir::WriteFile("real/deeper/target.ini", kOldBytes);
    fs::create_symlink("deeper/target.ini", "real/hop.ini");  // relative to its own folder
    fs::create_symlink("real/hop.ini", kFile);
    EXPECT_TRUE(SaveFileReplacing(kFile, kNewBytes));
    EXPECT_EQ(fs::read_symlink(kFile), "real/hop.ini");
    EXPECT_TRUE(fs::is_symlink("real/hop.ini"));
    EXPECT_EQ(TempWorkingDir::ReadFile("real/deeper/target.ini"), kNewBytes);
    // No temporary file is left, neither here nor beside the target.
    EXPECT_EQ(Listing(), (Strings{"real", kFile}));
    EXPECT_EQ(Listing("real/deeper"), Strings{"target.ini"});
}

TEST_F(FilesTest, DanglingLinkGetsItsTargetCreated) {
    fs::create_directory("real");
    fs::create_symlink("real/new.ini", kFile);
    EXPECT_TRUE(SaveFileReplacing(kFile, kNewBytes));
    EXPECT_TRUE(fs::is_symlink(kFile));
    EXPECT_EQ(TempWorkingDir::ReadFile("real/new.ini"), kNewBytes);
}

// A folder, a FIFO, a device (made here, in the test's own folder) or a
// loop of links is never replaced, and the save says which it met; a link
// to a device leaves the device as it was (a save once put a regular file
// in its place).
TEST_F(FilesTest, PathThatIsNoRegularFileIsLeftAlone) {
    fs::create_directory("folder");
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    fs::create_symlink("loop", "loop");
    fs::create_symlink("fifo", "link-to-fifo");
    const bool madeDevice = IsRoot() && ::mknod("zero", S_IFCHR | 0666, ::makedev(1, 5)) == 0;
    if (madeDevice) fs::create_symlink("zero", "link-to-zero");
    struct Case {
        const char* path;
        SaveOutcome outcome;
    };
    std::vector<Case> cases = {{"folder", SaveOutcome::NotAFile},
                               {"fifo", SaveOutcome::NotAFile},
                               {"link-to-fifo", SaveOutcome::NotAFile},
                               {"loop", SaveOutcome::LinkNotFollowed}};
    if (madeDevice) {
        cases.push_back({"zero", SaveOutcome::NotAFile});
        cases.push_back({"link-to-zero", SaveOutcome::NotAFile});
    }
    const Strings before = Listing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SaveFileReplacing(c.path, kNewBytes).Outcome, c.outcome);
        EXPECT_EQ(Listing(), before);
    }
    EXPECT_TRUE(fs::is_directory("folder"));
    EXPECT_TRUE(fs::is_fifo("fifo"));
    if (madeDevice) {
        EXPECT_TRUE(fs::is_character_file("zero"));
    }
}

// A copy's permissions are never wider than its original's: a new copy of
// a file only its owner may read, and an older, wider copy replaced.
TEST_F(FilesTest, SavedPermissionsAreCutToTheirLimit) {
    const SaveOptions ownerOnly{.PermissionsAtMost = 0600};
    EXPECT_TRUE(SaveFileReplacing(kFile, kNewBytes, ownerOnly));
    EXPECT_EQ(fs::status(kFile).permissions() & fs::perms(0077), fs::perms::none);

    fs::permissions(kFile, fs::perms(0644));
    EXPECT_TRUE(SaveFileReplacing(kFile, kOldBytes, ownerOnly));
    EXPECT_EQ(fs::status(kFile).permissions(), fs::perms(0600));
    EXPECT_EQ(TempWorkingDir::ReadFile(kFile), kOldBytes);

    // Without a limit, the old file's permissions stand, as ever.
    fs::permissions(kFile, fs::perms(0644));
    EXPECT_TRUE(SaveFileReplacing(kFile, kNewBytes));
    EXPECT_EQ(fs::status(kFile).permissions(), fs::perms(0644));
}

TEST_F(FilesTest, KeepsTheOldFilesPermissions) {
    TempWorkingDir::WriteFile(kFile, kOldBytes);
    fs::permissions(kFile, fs::perms(0640));
    EXPECT_TRUE(SaveFileReplacing(kFile, kNewBytes));
    EXPECT_EQ(fs::status(kFile).permissions(), fs::perms(0640));
}

// A read-only file stays as it is, whether or not its folder would take a
// new file in its place.
TEST_F(FilesTest, ReadOnlyFileIsNotReplaced) {
    for (const fs::perms folder : {fs::perms(0777), fs::perms(0555)}) {
        SCOPED_TRACE(folder == fs::perms(0777) ? "folder takes new files" : "read-only folder");
        fs::permissions(dir_.Path(), fs::perms(0755));
        fs::remove(kFile);
        TempWorkingDir::WriteFile(kFile, kOldBytes);
        fs::permissions(kFile, fs::perms(0444));
        fs::permissions(dir_.Path(), folder);
        EXPECT_FALSE(SaveUnprivileged());
        EXPECT_EQ(TempWorkingDir::ReadFile(kFile), kOldBytes);
        EXPECT_EQ(Listing(), Strings{kFile});
    }
}

TEST_F(FilesTest, UnwritableFolderWithoutTheFileGetsNothing) {
    fs::permissions(dir_.Path(), fs::perms(0555));
    EXPECT_FALSE(SaveUnprivileged());
    EXPECT_TRUE(Listing().empty());
}

TEST_F(FilesTest, UnwritableFolderWithWritableFileIsRewrittenInPlace) {
    TempWorkingDir::WriteFile(kFile, "old and longer content\r\n");
    if (IsRoot()) {
        ASSERT_EQ(::chown(kFile, kNobody, kNobody), 0);
    }
    fs::permissions(dir_.Path(), fs::perms(0555));
    EXPECT_TRUE(SaveUnprivileged());
    EXPECT_EQ(TempWorkingDir::ReadFile(kFile), kNewBytes);
}

// A file size limit stops the write part way: whether the new bytes go to a
// temporary file or over the old ones in place, the old file stays whole.
TEST_F(FilesTest, WriteStoppedBySizeLimitLeavesTheOldFileWhole) {
    const struct {
        const char* name;
        bool folderTakesNewFiles;
    } cases[] = {{"ByRename", true}, {"InPlace", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(dir_.Path(), fs::perms(0755));
        TempWorkingDir::WriteFile(kFile, kOldBytes);
        if (IsRoot()) {
            ASSERT_EQ(::chown(kFile, kNobody, kNobody), 0);
            if (c.folderTakesNewFiles) {
                ASSERT_EQ(::chown(".", kNobody, kNobody), 0);
            }
        }
        if (!c.folderTakesNewFiles) fs::permissions(dir_.Path(), fs::perms(0555));
        EXPECT_FALSE(SaveUnprivileged([] {
            ::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit {5, 5};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? 0 : kChildSkipped;
        }));
        EXPECT_EQ(TempWorkingDir::ReadFile(kFile), kOldBytes);
        EXPECT_EQ(Listing(), Strings{kFile});
    }
}

TEST_F(FilesTest, FullDiskLeavesTheOldFileWhole) {
    if (!IsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    // In a mount namespace of the child's own, an 8 KiB tmpfs over the
    // working directory; it goes with the child.
    const int status = RunInChild(
        [this] {
            const std::string here = dir_.Path().string();
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("rivek-test", here.c_str(), "tmpfs", 0, "size=8k") != 0 ||
                ::chdir(here.c_str()) != 0) {
                return kChildSkipped;
            }
            TempWorkingDir::WriteFile(kFile, kOldBytes);
            // Fill the disk to the last byte.
            const int filler = ::open("filler", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (filler < 0) return kChildSkipped;
            const std::string block(4096, 'x');
            while (::write(filler, block.data(), block.size()) > 0) {
            }
            while (::write(filler, "x", 1) > 0) {
            }
            ::close(filler);

            bool ok = true;
            for (const Writer& writer : kWriters) {
                if (writer.write(kFile)) {
                    std::fprintf(stderr, "%s: saved on a full disk\n", writer.name);
                    ok = false;
                }
                if (TempWorkingDir::ReadFile(kFile) != kOldBytes) {
                    std::fprintf(stderr, "%s: the old file changed\n", writer.name);
                    ok = false;
                }
                if (Listing() != Strings{"filler", kFile}) {
                    std::fprintf(stderr, "%s: a temporary file was left behind\n", writer.name);
                    ok = false;
                }
            }
            return ok ? 0 : 1;
        },
        false);
    if (status == kChildSkipped) GTEST_SKIP() << "no mount namespace for a small tmpfs";
    EXPECT_EQ(status, 0) << "see the child's output above";
}

// ---- Links in shared folders ----------------------------------------------

// A link that another user planted in a sticky folder everyone may write
// to (/tmp) is followed only where the kernel would follow it: when it is
// ours or the folder owner's. Refused, nothing is written anywhere. Rivek
// started in /tmp saves the bare name "Rivek.ini", whose folder is ".".
TEST_F(FilesTest, LinkInStickyWorldWritableFolderIsFollowedOnlyWhereTheKernelWould) {
    if (!IsRoot()) GTEST_SKIP() << "planting another user's link needs root";
    constexpr uid_t kRoot = 0;
    const struct Case {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool ownLinkFirst;  // our own link in our own folder leads to the planted one
        bool targetExists;
        bool follows;
        bool bareName = false;  // saved as "Rivek.ini" with the shared folder as the working folder
    } cases[] = {
        {"OthersLink", 01777, kRoot, kNobody, false, true, false},
        {"OthersLinkAtTheSecondHop", 01777, kRoot, kNobody, true, true, false},
        {"OthersDanglingLink", 01777, kRoot, kNobody, false, false, false},
        {"OwnLink", 01777, kRoot, kRoot, false, true, true},
        {"FolderOwnersLink", 01777, kNobody, kNobody, false, true, true},
        {"OthersLinkWithoutStickyBit", 0777, kRoot, kNobody, false, true, true},
        {"OthersLinkWhereOnlyTheOwnerWrites", 01755, kRoot, kNobody, false, true, true},
        {"OthersLinkByBareNameInTheWorkingFolder", 01777, kRoot, kNobody, false, true, false, true},
        {"OthersDanglingLinkByBareNameInTheWorkingFolder", 01777, kRoot, kNobody, false, false, false, true},
        {"OwnLinkByBareNameInTheWorkingFolder", 01777, kRoot, kRoot, false, true, true, true},
    };
    for (const Case& c : cases) {
        for (const Writer& writer : kWriters) {
            SCOPED_TRACE(std::string(c.name) + " by " + writer.name);
            const std::string planted = c.bareName ? "Rivek.ini" : "planted.ini";
            fs::remove_all("shared");
            fs::remove_all("victim");
            fs::remove_all(kFile);
            fs::create_directory("victim");
            if (c.targetExists) TempWorkingDir::WriteFile("victim/notes.txt", kOldBytes);
            fs::create_directory("shared");
            fs::create_symlink("../victim/notes.txt", "shared/" + planted);
            ASSERT_EQ(::lchown(("shared/" + planted).c_str(), c.linkOwner, c.linkOwner), 0);
            ASSERT_EQ(::chown("shared", c.folderOwner, c.folderOwner), 0);
            ASSERT_EQ(::chmod("shared", c.folderMode), 0);
            if (c.ownLinkFirst) fs::create_symlink("shared/planted.ini", kFile);
            const char* path = c.ownLinkFirst ? kFile : "shared/planted.ini";

            if (c.bareName) {
                fs::current_path("shared");
                EXPECT_EQ(writer.write("Rivek.ini"), c.follows);
                fs::current_path(dir_.Path());
            } else {
                EXPECT_EQ(writer.write(path), c.follows);
            }
            if (c.follows) {
                EXPECT_EQ(TempWorkingDir::ReadFile("victim/notes.txt"), kNewBytes);
            } else {
                EXPECT_EQ(Listing("victim"), c.targetExists ? Strings{"notes.txt"} : Strings{});
                if (c.targetExists) {
                    EXPECT_EQ(TempWorkingDir::ReadFile("victim/notes.txt"), kOldBytes);
                }
            }
            EXPECT_TRUE(fs::is_symlink("shared/" + planted));
            EXPECT_EQ(Listing("shared"), Strings{planted});
        }
    }
}

// The same for an ordinary user: root's link in a sticky folder of a third
// user is another user's link there; the user's own link, and a link of the
// folder's owner (root's in root's /tmp), are followed as before.
TEST_F(FilesTest, OrdinaryUserFollowsOnlyOwnOrFolderOwnersLinkInStickyWorldWritableFolder) {
    if (!IsRoot()) GTEST_SKIP() << "planting another user's link needs root";
    constexpr uid_t kThirdUser = kNobody - 1;
    const struct {
        const char* name;
        uid_t folderOwner;
        uid_t linkOwner;
        bool follows;
        bool bareName = false;  // saved as "Rivek.ini" with the shared folder as the working folder
    } cases[] = {{"RootsLinkInAThirdUsersFolder", kThirdUser, 0, false},
                 {"OwnLink", kThirdUser, kNobody, true},
                 {"RootsLinkInRootsFolder", 0, 0, true},
                 {"RootsLinkByBareNameInAThirdUsersFolder", kThirdUser, 0, false, true},
                 {"OwnLinkByBareName", kThirdUser, kNobody, true, true}};
    fs::permissions(dir_.Path(), fs::perms(0755));
    for (const auto& c : cases) {
        for (const Writer& writer : kWriters) {
            SCOPED_TRACE(std::string(c.name) + " by " + writer.name);
            fs::remove_all("shared");
            fs::remove_all("victim");
            fs::create_directory("victim");
            TempWorkingDir::WriteFile("victim/notes.txt", kOldBytes);
            ASSERT_EQ(::chown("victim", kNobody, kNobody), 0);
            ASSERT_EQ(::chown("victim/notes.txt", kNobody, kNobody), 0);
            fs::create_directory("shared");
            ASSERT_EQ(::chown("shared", c.folderOwner, c.folderOwner), 0);
            ASSERT_EQ(::chmod("shared", 01777), 0);
            const std::string planted = c.bareName ? "Rivek.ini" : "planted.ini";
            fs::create_symlink("../victim/notes.txt", "shared/" + planted);
            ASSERT_EQ(::lchown(("shared/" + planted).c_str(), c.linkOwner, c.linkOwner), 0);

            const bool bareName = c.bareName;
            const int status = RunInChild(
                [&writer, bareName] {
                    if (!bareName) return writer.write("shared/planted.ini") ? 0 : 1;
                    if (::chdir("shared") != 0) return 2;
                    return writer.write("Rivek.ini") ? 0 : 1;
                },
                true);
            ASSERT_NE(status, kChildSkipped) << "cannot drop root's privileges";
            EXPECT_EQ(status == 0, c.follows);
            EXPECT_EQ(TempWorkingDir::ReadFile("victim/notes.txt"), c.follows ? kNewBytes : kOldBytes);
            EXPECT_EQ(Listing("victim"), Strings{"notes.txt"});
            EXPECT_EQ(Listing("shared"), Strings{planted});
        }
    }
}

// ---- Reading to copy ---------------------------------------------------------

// Reading a file to copy it follows links by the rule of the save: another
// user's link planted in a sticky folder everyone may write to is not
// read, whatever fs.protected_symlinks says; the permissions come along.
// ReadSavedFile, and ReadFileFollowingLinks saying why it reads nothing.
TEST_F(FilesTest, ReadingToCopyFollowsLinksOnlyWhereASaveWould) {
    TempWorkingDir::WriteFile("own.dat", "mine");
    fs::permissions("own.dat", fs::perms(0640));
    fs::create_symlink("own.dat", "link.dat");
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    fs::create_directory("folder");
    fs::create_symlink("nowhere", "dangling");
    fs::create_symlink("loop", "loop");
    const struct {
        std::string path;
        std::size_t limit;
        std::optional<std::string> bytes;
        FileError why;
    } cases[] = {
        {"own.dat", 100, "mine", {}},
        {"link.dat", 100, "mine", {}},
        {"own.dat", 4, "mine", {}},
        {"own.dat", 3, std::nullopt, {FileProblem::System, EFBIG}},
        {"fifo", 100, std::nullopt, {FileProblem::NotARegularFile, 0}},
        {"folder", 100, std::nullopt, {FileProblem::IsFolder, 0}},
        {"dangling", 100, std::nullopt, {FileProblem::System, ENOENT}},
        {"missing", 100, std::nullopt, {FileProblem::System, ENOENT}},
        {"loop", 100, std::nullopt, {FileProblem::TooManyLinks, 0}},
        {std::string("own.dat\0x", 9), 100, std::nullopt, {FileProblem::System, EINVAL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " within " + std::to_string(c.limit));
        const std::optional<SavedFile> copy = ReadSavedFile(c.path, c.limit);
        EXPECT_EQ(copy ? std::optional(copy->Bytes) : std::nullopt, c.bytes);
        if (copy) {
            EXPECT_EQ(copy->Permissions, 0640u);
        }
        FileError why{FileProblem::Stopped, 1};
        const std::optional<SavedFile> read = ReadFileFollowingLinks(c.path, c.limit, why);
        EXPECT_EQ(read ? std::optional(read->Bytes) : std::nullopt, c.bytes);
        if (!read) {
            EXPECT_EQ(why, c.why);
        }
    }

    if (!IsRoot()) return;  // planting another user's link needs root
    TempWorkingDir::WriteFile("secret", "another user's secret");
    fs::permissions("secret", fs::perms(0600));
    fs::create_directory("shared");
    fs::create_symlink("../secret", "shared/Rivek.dat");
    ASSERT_EQ(::lchown("shared/Rivek.dat", kNobody, kNobody), 0);
    ASSERT_EQ(::chmod("shared", 01777), 0);
    EXPECT_FALSE(ReadSavedFile("shared/Rivek.dat", 100));
    FileError why;
    EXPECT_FALSE(ReadFileFollowingLinks("shared/Rivek.dat", 100, why));
    EXPECT_EQ(why, (FileError{FileProblem::LinkNotFollowed, 0}));
    ASSERT_EQ(::chmod("shared", 0777), 0);  // no sticky bit: followed, as the kernel would
    EXPECT_EQ(ReadSavedFile("shared/Rivek.dat", 100)->Bytes, "another user's secret");
}

TEST_F(FilesTest, MakeFoldersMakesOnlyWhatIsMissingForItsUserAlone) {
    EXPECT_TRUE(MakeFolders("a/b/c"));
    for (const char* folder : {"a", "a/b", "a/b/c"}) {
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms(0077), fs::perms::none) << folder;
    }
    fs::permissions("a", fs::perms(0755));
    EXPECT_TRUE(MakeFolders("a/b/c/"));
    EXPECT_EQ(fs::status("a").permissions(), fs::perms(0755));  // what stood stays as it was
    TempWorkingDir::WriteFile("file", "x");
    EXPECT_FALSE(MakeFolders("file"));
    EXPECT_FALSE(MakeFolders("file/under"));
    EXPECT_FALSE(MakeFolders(""));
}

// ---- The same file ----------------------------------------------------------

TEST_F(FilesTest, SameOutputFileSeesThroughNamesAndLinks) {
    fs::create_directory("sub");
    TempWorkingDir::WriteFile("out.wav", "x");
    TempWorkingDir::WriteFile("other.wav", "y");
    fs::create_symlink("out.wav", "link.txt");
    fs::create_symlink("new.wav", "new.txt");  // both still to be made
    fs::create_hard_link("out.wav", "hard.wav");
    const std::string here = dir_.Path().string();
    const struct {
        const char* name;
        std::string first;
        std::string second;
        bool same;
    } cases[] = {
        {"the same name", "out.wav", "out.wav", true},
        {"with ./", "./out.wav", "out.wav", true},
        {"through a folder and ..", "sub/../out.wav", "out.wav", true},
        {"full path", here + "/out.wav", "out.wav", true},
        {"a link to it", "link.txt", "out.wav", true},
        {"a hard link", "hard.wav", "out.wav", true},
        {"a dangling link to a new name", "new.txt", "new.wav", true},
        {"a new name two ways", "sub/../fresh.wav", "./fresh.wav", true},
        {"another file", "other.wav", "out.wav", false},
        {"a new name beside", "out.txt", "out.wav", false},
        {"the same name in another folder", "sub/out.wav", "out.wav", false},
        {"a folder that does not exist", "none/out.wav", "none/out.wav", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameOutputFile(c.first, c.second), c.same);
        EXPECT_EQ(SameOutputFile(c.second, c.first), c.same);
    }
}

// ---- OutputFile -------------------------------------------------------------

TEST_F(FilesTest, OutputReplacesARegularFileOnlyWhenCommitted) {
    TempWorkingDir::WriteFile(kFile, kOldBytes);
    FileError error;
    {
        std::optional<OutputFile> out = OutputFile::Open(kFile, error);
        ASSERT_TRUE(out) << error;
        EXPECT_TRUE(out->Replaces());
        EXPECT_TRUE(out->Write("partial"));
        // Given up: the old file stands, and the temporary file goes.
    }
    EXPECT_EQ(TempWorkingDir::ReadFile(kFile), kOldBytes);
    EXPECT_EQ(Listing(), Strings{kFile});

    std::optional<OutputFile> out = OutputFile::Open(kFile, error);
    ASSERT_TRUE(out) << error;
    EXPECT_TRUE(out->Write(kNewBytes));
    EXPECT_EQ(TempWorkingDir::ReadFile(kFile), kOldBytes);
    EXPECT_TRUE(out->Commit(error)) << error;
    EXPECT_EQ(TempWorkingDir::ReadFile(kFile), kNewBytes);
    EXPECT_EQ(Listing(), Strings{kFile});
}

// A device takes the bytes directly; whether they go in (/dev/null) or
// not (/dev/full, which is always full), nothing is ever removed, and a
// link to it stays a link.
TEST_F(FilesTest, OutputToADeviceIsWrittenDirectlyAndNeverRemoved) {
    fs::create_symlink("/dev/null", "null-link");
    fs::create_symlink("/dev/full", "full-link");
    const struct {
        const char* path;
        const char* device;
        bool written;
    } cases[] = {{"/dev/null", "/dev/null", true},
                 {"null-link", "/dev/null", true},
                 {"/dev/full", "/dev/full", false},
                 {"full-link", "/dev/full", false}};
    for (const auto& c : cases) {
        for (const bool commit : {false, true}) {
            SCOPED_TRACE(std::string(c.path) + (commit ? ", committed" : ", given up"));
            FileError error;
            {
                std::optional<OutputFile> out = OutputFile::Open(c.path, error);
                ASSERT_TRUE(out) << error;
                EXPECT_FALSE(out->Replaces());
                EXPECT_EQ(out->Write("bytes"), c.written);
                if (commit) {
                    EXPECT_TRUE(out->Commit(error)) << error;
                }
            }
            EXPECT_TRUE(fs::is_character_file(c.device));
        }
    }
    EXPECT_TRUE(fs::is_symlink("null-link"));
    EXPECT_TRUE(fs::is_symlink("full-link"));
    EXPECT_EQ(Listing(), (Strings{"full-link", "null-link"}));
}

// A program killed while it writes leaves the old file as it was, or no
// file where there was none, and nothing beside it.
TEST_F(FilesTest, OutputOfAKilledProgramLeavesNothingBehind) {
    for (const bool oldFile : {true, false}) {
        SCOPED_TRACE(oldFile ? "over an old file" : "a new file");
        fs::remove(kFile);
        if (oldFile) TempWorkingDir::WriteFile(kFile, kOldBytes);
        const int status = RunInChild(
            [] {
                FileError error;
                std::optional<OutputFile> out = OutputFile::Open(kFile, error);
                if (!out || !out->Write(kNewBytes)) return 1;
                ::raise(SIGKILL);
                return 1;
            },
            false);
        EXPECT_EQ(status, -1) << "the child was to be killed while writing";
        EXPECT_EQ(Listing(), oldFile ? Strings{kFile} : Strings{});
        if (oldFile) {
            EXPECT_EQ(TempWorkingDir::ReadFile(kFile), kOldBytes);
        }
    }
}

// A name near the longest a folder takes (255 bytes) is written like any
// other: the temporary file's longer name must still fit.
TEST_F(FilesTest, FileWithTheLongestNameIsReplacedToo) {
    const std::string name(255, 'n');
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempWorkingDir::WriteFile(name, kOldBytes);
        EXPECT_TRUE(writer.write(name.c_str()));
        EXPECT_EQ(TempWorkingDir::ReadFile(name), kNewBytes);
        EXPECT_EQ(Listing(), Strings{name});
    }
}

// A FIFO without a reader never holds the open: it is waited for a step at
// a time until a stop is asked for, or refused at once where only files
// are written. Opened with a reader, the bytes go through.
TEST_F(FilesTest, OutputToAFifoNeverWaitsBeyondAStop) {
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    fs::create_symlink("fifo", "link-to-fifo");
    for (const char* path : {"fifo", "link-to-fifo"}) {
        SCOPED_TRACE(path);
        FileError error;
        EXPECT_FALSE(OutputFile::Open(path, error, {.FilesOnly = true, .Stop = {}}));
        EXPECT_EQ(error.Problem, FileProblem::NotARegularFile);

        std::stop_source stop;
        std::thread stopper([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            stop.request_stop();
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(OutputFile::Open(path, error, {.FilesOnly = false, .Stop = stop.get_token()}));
        const auto waited = std::chrono::steady_clock::now() - start;
        stopper.join();
        EXPECT_EQ(error.Problem, FileProblem::Stopped);
        EXPECT_GE(waited, std::chrono::milliseconds(200));
        EXPECT_LT(waited, std::chrono::seconds(1));
    }
    FileError error;
    EXPECT_FALSE(OutputFile::Open("-", error, {.FilesOnly = true, .Stop = {}}));
    EXPECT_EQ(error.Problem, FileProblem::NotARegularFile);

    // A reader that comes late, and a stop while the FIFO is full.
    std::string read;
    std::thread reader([&read] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        read = TempWorkingDir::ReadFile("fifo");
    });
    {
        std::optional<OutputFile> out = OutputFile::Open("fifo", error);
        ASSERT_TRUE(out) << error;
        EXPECT_FALSE(out->Replaces());
        EXPECT_TRUE(out->Write(kNewBytes));
        EXPECT_TRUE(out->Commit(error)) << error;
    }
    reader.join();
    EXPECT_EQ(read, kNewBytes);
    EXPECT_TRUE(fs::is_fifo("fifo"));

    const int holder = ::open("fifo", O_RDONLY | O_NONBLOCK);  // a reader that never reads
    ASSERT_GE(holder, 0);
    std::stop_source stop;
    std::optional<OutputFile> out = OutputFile::Open("fifo", error, {.FilesOnly = false, .Stop = stop.get_token()});
    ASSERT_TRUE(out) << error;
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        stop.request_stop();
    });
    const std::string lots(1 << 20, 'x');  // more than the FIFO holds
    EXPECT_FALSE(out->Write(lots));
    EXPECT_EQ(errno, ECANCELED);
    stopper.join();
    ::close(holder);
}

TEST_F(FilesTest, OutputThatCannotBeOpenedSaysWhy) {
    fs::create_directory("folder");
    fs::create_symlink("loop-b", "loop-a");
    fs::create_symlink("loop-a", "loop-b");
    const struct {
        const char* path;
        FileProblem problem;
    } cases[] = {
        {"no/such/folder/out.wav", FileProblem::NoFolder},
        {"folder", FileProblem::IsFolder},
        {"loop-a", FileProblem::TooManyLinks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FileError error;
        EXPECT_FALSE(OutputFile::Open(c.path, error));
        EXPECT_EQ(error, (FileError{c.problem, 0}));
    }
    EXPECT_EQ(Listing(), (Strings{"folder", "loop-a", "loop-b"}));
}

}  // namespace
}  // namespace rivek
