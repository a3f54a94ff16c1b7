// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/example_sets.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "drill/drill_files.h"
#include "morse/code_table.h"
#include "platform/files.h"
#include "platform/program_folder.h"

namespace rivek {
namespace {

// Only names longer than this suffix count as sets, so a file named just ".dat" yields no empty
// set name, and "digits.dat" gives "digits".
constexpr std::string_view kSetSuffix = ".dat";
constexpr std::string_view kKochPrefix = "koch-";

// Uses the error_code overload, so a working folder the system cannot tell gives an empty text
// instead of an exception.
std::string CurrentFolder() {
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    return error ? std::string() : folder;
}

// A result with nothing written and no copy kept, carrying the reason and the working folder the
// message can name.
CharSetWrite NothingWritten(CharSetWriteProblem problem) { return {false, false, problem, CurrentFolder()}; }

}  // namespace

std::string ExampleSetsFolder() {
    const std::string program = ProgramFolder();
    // An unknown program folder gives empty text rather than "/../share/rivek/examples", which
    // would name a folder under the root.
    return program.empty() ? std::string() : program + "/../share/rivek/examples";
}

std::vector<std::string> ExampleSetNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : FolderEntryNames(folder)) {
        if (name.size() > kSetSuffix.size() && name.ends_with(kSetSuffix)) {
            names.push_back(name.substr(0, name.size() - kSetSuffix.size()));
        }
    }
    // Sorted by the set names: "a" before "a-b", though "a-b.dat" sorts first.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<ExampleSet> ReadExampleSets(const std::string& folder) {
    // One table, reset once, serves the pool of every set.
    CodeTable table;
    ResetCodeTable(table);
    std::vector<ExampleSet> sets;
    for (std::string& name : ExampleSetNames(folder)) {
        const std::string path = folder + "/" + name + std::string(kSetSuffix);
        std::optional<std::string> content = ReadWholeFile(path.c_str(), kExampleSetReadLimit);
        // A file that gives no content is left out, and its pool is never read.
        if (!content) continue;
        // The pool as the drill will read it from "Rivek.dat".
        CharPool pool;
        LoadCharPool(pool, table, path.c_str());
        std::string entries(pool.CharPool.begin(), pool.CharPool.begin() + pool.PoolLength);
        // Each name is moved: the vector ExampleSetNames returned lives for the whole loop, and
        // the name is not used again.
        sets.push_back({std::move(name), std::move(*content), std::move(entries)});
    }
    return sets;
}

std::int32_t KochLessonOf(std::string_view name) {
    if (!name.starts_with(kKochPrefix)) return 0;
    const std::string_view digits = name.substr(kKochPrefix.size());
    // One to three digits only, so the value stays at most 999. "koch-05" and "koch-5" give 5;
    // "koch-", "koch-1234" and "koch-5a" give 0; "koch-00" gives 0, like a name that is no lesson.
    if (digits.empty() || digits.size() > 3) return 0;
    std::int32_t lesson = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        lesson = lesson * 10 + (c - '0');
    }
    return lesson;
}

KochLessonFound FindKochLesson(const std::vector<ExampleSet>& sets, std::string_view pool) {
    KochLessonFound found;
    for (const ExampleSet& set : sets) {
        // The last matching set, in the order given, wins.
        if (set.Pool == pool && KochLessonOf(set.Name) > 0) found.Lesson = KochLessonOf(set.Name);
    }
    // The next lesson is looked for among all sets, whatever their pools: Lesson 5 with a
    // "koch-06" present gives true.
    found.NextShipped = found.Lesson > 0 && std::any_of(sets.begin(), sets.end(), [&](const ExampleSet& set) {
        return KochLessonOf(set.Name) == found.Lesson + 1;
    });
    return found;
}

std::string KochLessonName(std::int32_t lesson) {
    std::string number = std::to_string(lesson);
    // One digit is padded to two, so 5 gives "koch-05" and 12 gives "koch-12", names KochLessonOf
    // reads back.
    if (number.size() < 2) number.insert(0, "0");
    return std::string(kKochPrefix) + number;
}

CharSetWrite WriteCharSetFile(const ExampleSet& set, const std::vector<ExampleSet>& shipped) {
    CharSetWrite result;
    if (NameIsTaken(kCharSetFileName)) {
        // Something stands there: a set of the user's own is kept first.
        // Read by the save's link rule (another user's link planted in a
        // shared folder is not followed), and the copy never readable by
        // more users than the file it keeps.
        const std::optional<SavedFile> old = ReadSavedFile(kCharSetFileName, kCharSetBackupLimit);
        if (!old) return NothingWritten(CharSetWriteProblem::OldNotReadable);
        // The old bytes are compared whole with each shipped set's content; a file equal to one of
        // them is replaced without a copy.
        const bool isShipped = std::any_of(shipped.begin(), shipped.end(),
                                           [&](const ExampleSet& s) { return s.Content == old->Bytes; });
        if (!isShipped) {
            if (!SaveFileReplacing(kCharSetBackupName, old->Bytes, {.PermissionsAtMost = old->Permissions})) {
                return NothingWritten(CharSetWriteProblem::BackupNotWritten);
            }
            result.BackedUp = true;
        }
    }
    // Reached only when there was nothing to keep or the copy was written, so a failed copy leaves
    // the old file as it was.
    if (!SaveFileReplacing(kCharSetFileName, set.Content)) {
        CharSetWrite failed = NothingWritten(CharSetWriteProblem::NotWritten);
        // A copy already made is still reported, though the new file was not written.
        failed.BackedUp = result.BackedUp;
        return failed;
    }
    result.Written = true;
    return result;
}

}  // namespace rivek
