// SPDX-License-Identifier: GPL-3.0-or-later
// The character sets that ship with Rivek: examples/NAME.dat in the
// source, installed as <prefix>/share/rivek/examples/NAME.dat beside
// <prefix>/bin (the build tree has the same layout). They are data the
// program reads, so they live outside share/doc, which a system may leave
// out. rivek-tool drill --pool and the window's Practice > Character Set
// both find them here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rivek {

// A shipped set is a few hundred bytes; a bigger file there is no set.
inline constexpr std::size_t kExampleSetReadLimit = 64 * 1024;
// How much of an existing "Rivek.dat" is kept as its backup at most.
inline constexpr std::size_t kCharSetBackupLimit = 16 * 1024 * 1024;
inline constexpr const char* kCharSetBackupName = "Rivek.dat.bak";

// <folder of the running program>/../share/rivek/examples; empty when the
// program's folder is unknown.
std::string ExampleSetsFolder();

// The names of the sets in `folder` (file names without ".dat"), sorted.
std::vector<std::string> ExampleSetNames(const std::string& folder);

struct ExampleSet {
    std::string Name;     // "koch-05", "digits"
    std::string Content;  // the file's bytes: code page 932, CR LF line ends
    std::string Pool;     // the pool its first line gives (LoadCharPool)
};

// Every set in `folder`, sorted by name. A name that is not a readable
// regular file, or one larger than kExampleSetReadLimit, is left out.
std::vector<ExampleSet> ReadExampleSets(const std::string& folder);

// The Koch lesson of a set named "koch-NN" (from 1), or 0 for any other.
std::int32_t KochLessonOf(std::string_view name);
// The set name of a Koch lesson: 5 gives "koch-05".
std::string KochLessonName(std::int32_t lesson);

struct KochLessonFound {
    std::int32_t Lesson = 0;   // from 1; 0 when the pool is no lesson's
    bool NextShipped = false;  // the sets hold lesson Lesson + 1
    friend bool operator==(const KochLessonFound&, const KochLessonFound&) = default;
};

// The Koch lesson whose set among `sets` gives `pool` (the last such set,
// should several), and whether the sets go on to the next lesson.
KochLessonFound FindKochLesson(const std::vector<ExampleSet>& sets, std::string_view pool);

// Why WriteCharSetFile wrote nothing, for the programs to phrase.
enum class CharSetWriteProblem {
    None,
    OldNotReadable,    // the "Rivek.dat" there cannot be read whole, so no copy of it could be kept
    BackupNotWritten,  // the copy "Rivek.dat.bak" could not be written
    NotWritten,        // "Rivek.dat" itself could not be written
};

struct CharSetWrite {
    bool Written = false;
    // The "Rivek.dat" that stood there was kept as "Rivek.dat.bak".
    bool BackedUp = false;
    // Why nothing was written, and in which folder (the working folder;
    // empty when the system does not tell).
    CharSetWriteProblem Problem = CharSetWriteProblem::None;
    std::string Folder;
};

// Makes `set` the character-set file "Rivek.dat" of the current working
// folder: its bytes replace the file whole or not at all
// (SaveFileReplacing). A "Rivek.dat" there whose bytes are those of none of
// `shipped` is first kept as "Rivek.dat.bak" (over an older one), with
// permissions no wider than its own; when it cannot be read whole by the
// save's link rule (ReadSavedFile), or the copy cannot be written, nothing
// changes.
CharSetWrite WriteCharSetFile(const ExampleSet& set, const std::vector<ExampleSet>& shipped);

}  // namespace rivek
