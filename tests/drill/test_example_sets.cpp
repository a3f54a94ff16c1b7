// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped sets as Rivek finds them beside the program, and a set made
// the working folder's "Rivek.dat": replaced whole, a set of the user's
// own kept as "Rivek.dat.bak" first, nothing changed when that cannot be
// done.
#include "drill/example_sets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "drill/drill_files.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using testing::TempWorkingDir;

const fs::path kExamplesDir = RIVEK_EXAMPLES_DIR;

std::vector<std::string> SourceSetNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kExamplesDir)) {
        if (entry.path().extension() == ".dat") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The build puts the sets where an installed program finds them, and the
// program finds every one of them there.
TEST(ExampleSetsTest, FoundBesideTheProgram) {
    const std::string folder = ExampleSetsFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(ExampleSetNames(folder), SourceSetNames());
    const std::vector<ExampleSet> sets = ReadExampleSets(folder);
    ASSERT_EQ(sets.size(), SourceSetNames().size());
    for (const ExampleSet& set : sets) {
        SCOPED_TRACE(set.Name);
        EXPECT_EQ(set.Content, TempWorkingDir::ReadFile(kExamplesDir / (set.Name + ".dat")));
    }
}

TEST(ExampleSetsTest, PoolsAndKochLessons) {
    const std::vector<ExampleSet> sets = ReadExampleSets(kExamplesDir.string());
    std::string previous;
    std::int32_t lessons = 0;
    for (const ExampleSet& set : sets) {
        SCOPED_TRACE(set.Name);
        if (set.Name == "digits") {
            EXPECT_EQ(set.Pool, "0123456789");
        }
        if (set.Name == "signs") {
            EXPECT_EQ(set.Pool, "'(),.?");
        }
        const std::int32_t lesson = KochLessonOf(set.Name);
        if (lesson == 0) continue;
        ++lessons;
        EXPECT_EQ(lesson, lessons);  // sorted by name is sorted by lesson
        EXPECT_EQ(KochLessonName(lesson), set.Name);
        // Lesson n holds n + 1 characters, one more than the lesson before.
        EXPECT_EQ(set.Pool.size(), static_cast<std::size_t>(lesson) + 1);
        EXPECT_EQ(set.Pool.substr(0, previous.size()), previous);
        previous = set.Pool;
    }
    EXPECT_EQ(lessons, 38);
    EXPECT_EQ(previous.substr(0, 6), "KMURES");

    for (const char* name : {"koch-", "koch-x1", "koch-1234", "digits", "Koch-01", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(KochLessonOf(name), 0);
    }
    EXPECT_EQ(KochLessonOf("koch-7"), 7);
    EXPECT_EQ(KochLessonName(12), "koch-12");
}

// The one lookup of a pool's Koch lesson, for the Character Set menu and
// the statistics window alike.
TEST(ExampleSetsTest, FindsTheKochLessonOfAPool) {
    const std::vector<ExampleSet> shipped = ReadExampleSets(kExamplesDir.string());
    ASSERT_FALSE(shipped.empty());
    std::string last;
    for (const ExampleSet& set : shipped) {
        if (set.Name == "koch-38") last = set.Pool;
    }
    // Two lessons of one pool (the later counts), and a gap after lesson 2.
    const std::vector<ExampleSet> own = {
        {"digits", "", "KM"}, {"koch-01", "", "KM"}, {"koch-02", "", "KMU"}, {"koch-04", "", "KM"}};
    struct Row {
        const char* name;
        const std::vector<ExampleSet>* sets;
        std::string pool;
        KochLessonFound found;
    };
    const Row rows[] = {
        {"the first lesson", &shipped, "KM", {1, true}},
        {"lesson 5", &shipped, "KMURES", {5, true}},
        {"the last lesson", &shipped, last, {38, false}},
        {"the same characters in another order", &shipped, "MK", {0, false}},
        {"a set that is no lesson", &shipped, "0123456789", {0, false}},
        {"no pool", &shipped, "", {0, false}},
        {"the later of two lessons", &own, "KM", {4, false}},
        {"no lesson after it among the sets", &own, "KMU", {2, false}},
        {"no sets", nullptr, "KM", {0, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindKochLesson(row.sets ? *row.sets : std::vector<ExampleSet>{}, row.pool), row.found);
    }
}

TEST(ExampleSetsTest, AFolderWithoutSetsHasNone) {
    TempWorkingDir dir;
    TempWorkingDir::WriteFile("notes.txt", "K");
    fs::create_directory("folder.dat");
    EXPECT_TRUE(ExampleSetNames(dir.Path().string()).size() == 1);  // the folder's name only
    EXPECT_TRUE(ReadExampleSets(dir.Path().string()).empty());
    EXPECT_TRUE(ReadExampleSets((dir / "missing").string()).empty());
}

// What stood as "Rivek.dat" before, and what stands after.
struct WriteCase {
    const char* name;
    std::string before;   // "" for no file
    std::string bakBefore;
    bool backedUp;
};

TEST(ExampleSetsTest, WritesTheSetAsRivekDatKeepingTheUsersOwn) {
    const std::vector<ExampleSet> shipped = ReadExampleSets(kExamplesDir.string());
    ASSERT_GE(shipped.size(), 2u);
    const ExampleSet& chosen = shipped[1];
    const WriteCase cases[] = {
        {"no file yet", "", "", false},
        {"a shipped set", shipped[0].Content, "", false},
        {"the same set", chosen.Content, "", false},
        {"a set of the user's own", "EEEEETTTTTAN\r\n", "", true},
        {"a shipped set with one byte more", shipped[0].Content + " ", "", true},
        {"the user's own over an older copy", "QRZ\r\n", "OLD\r\n", true},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingDir dir;
        if (!c.before.empty()) TempWorkingDir::WriteFile(kCharSetFileName, c.before);
        if (!c.bakBefore.empty()) TempWorkingDir::WriteFile(kCharSetBackupName, c.bakBefore);

        const CharSetWrite written = WriteCharSetFile(chosen, shipped);
        EXPECT_TRUE(written.Written);
        EXPECT_EQ(written.Problem, CharSetWriteProblem::None);
        EXPECT_EQ(written.BackedUp, c.backedUp);
        EXPECT_EQ(TempWorkingDir::ReadFile(kCharSetFileName), chosen.Content);
        if (c.backedUp) {
            EXPECT_EQ(TempWorkingDir::ReadFile(kCharSetBackupName), c.before);
        } else {
            EXPECT_EQ(fs::exists(kCharSetBackupName), !c.bakBefore.empty());
        }
        // Nothing else is left in the folder.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(".")) ++files;
        EXPECT_EQ(files, fs::exists(kCharSetBackupName) ? 2u : 1u);
    }
}

// A "Rivek.dat" that cannot be read whole gets no copy, and so is not
// replaced: a folder of that name, a link to nowhere, a file above the
// copy's limit.
TEST(ExampleSetsTest, LeavesAFileItCannotKeepACopyOf) {
    const std::vector<ExampleSet> shipped = ReadExampleSets(kExamplesDir.string());
    ASSERT_FALSE(shipped.empty());
    struct Case {
        const char* name;
        void (*make)();
    };
    const Case cases[] = {
        {"a folder", [] { fs::create_directory(kCharSetFileName); }},
        {"a dangling link", [] { fs::create_symlink("nowhere.dat", kCharSetFileName); }},
        {"a file above 16 MB",
         [] {
             TempWorkingDir::WriteFile(kCharSetFileName, "K");
             fs::resize_file(kCharSetFileName, kCharSetBackupLimit + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingDir dir;
        c.make();
        const auto before = fs::symlink_status(kCharSetFileName).type();
        const CharSetWrite written = WriteCharSetFile(shipped[0], shipped);
        EXPECT_FALSE(written.Written);
        EXPECT_FALSE(written.BackedUp);
        EXPECT_EQ(written.Problem, CharSetWriteProblem::OldNotReadable);
        EXPECT_EQ(written.Folder, dir.Path().string());
        EXPECT_EQ(fs::symlink_status(kCharSetFileName).type(), before);
        EXPECT_FALSE(fs::exists(kCharSetBackupName));
    }
}

// The copy is never readable by more users than the file it keeps: a
// Rivek.dat only its owner reads gets a copy only its owner reads, also
// over an older copy that all could read.
TEST(ExampleSetsTest, TheCopyIsNoMoreReadableThanItsOriginal) {
    const std::vector<ExampleSet> shipped = ReadExampleSets(kExamplesDir.string());
    ASSERT_FALSE(shipped.empty());
    for (const bool olderCopy : {false, true}) {
        SCOPED_TRACE(olderCopy ? "over an older copy" : "a new copy");
        TempWorkingDir dir;
        TempWorkingDir::WriteFile(kCharSetFileName, "QRZ\r\n");
        fs::permissions(kCharSetFileName, fs::perms(0600));
        if (olderCopy) {
            TempWorkingDir::WriteFile(kCharSetBackupName, "OLD\r\n");
            fs::permissions(kCharSetBackupName, fs::perms(0644));
        }
        const CharSetWrite written = WriteCharSetFile(shipped[0], shipped);
        EXPECT_TRUE(written.Written && written.BackedUp);
        EXPECT_EQ(TempWorkingDir::ReadFile(kCharSetBackupName), "QRZ\r\n");
        EXPECT_EQ(fs::status(kCharSetBackupName).permissions() & fs::perms(0077), fs::perms::none);
    }
}

// Another user's "Rivek.dat" link planted in a sticky folder everyone may
// write to (the working folder, as for Rivek started in /tmp) is not read:
// its target, a file only its owner may read, is copied nowhere and nothing
// changes, whatever fs.protected_symlinks says. (The copy used to be made,
// readable by all.)
TEST(ExampleSetsTest, APlantedLinksTargetIsNotCopied) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
    const std::vector<ExampleSet> shipped = ReadExampleSets(kExamplesDir.string());
    ASSERT_FALSE(shipped.empty());
    TempWorkingDir dir;
    fs::create_directory("private");
    TempWorkingDir::WriteFile("private/secret", "a secret\r\n");
    fs::permissions("private/secret", fs::perms(0600));
    fs::create_directory("shared");
    fs::create_symlink("../private/secret", "shared/Rivek.dat");
    ASSERT_EQ(::lchown("shared/Rivek.dat", testing::kNobody, testing::kNobody), 0);
    ASSERT_EQ(::chmod("shared", 01777), 0);
    fs::current_path("shared");
    const CharSetWrite written = WriteCharSetFile(shipped[0], shipped);
    fs::current_path(dir.Path());
    EXPECT_FALSE(written.Written);
    EXPECT_FALSE(written.BackedUp);
    EXPECT_EQ(written.Problem, CharSetWriteProblem::OldNotReadable);
    EXPECT_FALSE(fs::exists("shared/" + std::string(kCharSetBackupName)));
    EXPECT_TRUE(fs::is_symlink("shared/Rivek.dat"));
    EXPECT_EQ(TempWorkingDir::ReadFile("private/secret"), "a secret\r\n");
}

}  // namespace
}  // namespace rivek
