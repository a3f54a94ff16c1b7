// SPDX-License-Identifier: GPL-3.0-or-later
// Practice audio and its answer key as two files: both whole, or, when
// stopped or failing at any step, neither, with older files of those names
// exactly as they were.
#include "audio_file/practice_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "material/random_groups.h"
#include "platform/shift_jis.h"
#include "support/report_to.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using rivek::testing::ReportTo;
using rivek::testing::TempDir;
using Strings = std::vector<std::string>;

using testing::Shell;

// Tests WritePracticeFiles, which writes practice audio and its answer key as a pair. One test
// writes each sound format this build offers, then checks the two files, the key's text, the last
// progress report and, through sox's soxi tool, the sample rate and length. The other test stops
// the job at set progress reports or gives it paths that cannot be written. It then checks that
// the folder's listing and the older files are exactly as before. HaveSox lets the first test skip
// where soxi is missing.
bool HaveSox() { return std::system("command -v soxi >/dev/null 2>&1") == 0; }

// Sorted, so that listings compare equal whatever order directory_iteration yields; comparing
// whole listings also catches stray partial or temporary files.
Strings Listing(const fs::path& folder) {
    Strings names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// 20 groups of 5 from a pool with a kana and a digit: several blocks.
PracticePlan TwentyGroups() {
    RandomGroups pool("PARIS0\xb1");
    // A fixed seed gives the same plan on every run.
    RandomSource random(7);
    PracticeAudioSettings settings;
    settings.GroupCount = 20;
    settings.GroupLength = 5;
    settings.PauseMs = 500;
    return PlanPracticeAudio(pool, random, settings);
}

TEST(PracticeFilesTest, WritesTheAudioAndItsKeyWhole) {
    if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
    const PracticePlan plan = TwentyGroups();
    // More than three blocks, so the writer reports progress several times and crosses block
    // boundaries.
    ASSERT_GT(plan.TotalSamples, 3 * static_cast<std::int64_t>(kPracticeBlockSamples));
    for (const char* name : {"practice.wav", "practice.flac", "practice.ogg", "practice.mp3"}) {
        SCOPED_TRACE(name);
        const SoundFileFormat format = *SoundFileFormatOfPath(name);
        // A format this build cannot write is skipped, not failed.
        if (!SoundFileFormatAvailable(format)) continue;
        TempDir dir;
        const std::string audio = (dir / name).string();
        const std::string key = (dir / "practice.txt").string();
        std::int64_t lastDone = 0;
        ReportTo progress([&](std::int64_t done, std::int64_t) { lastDone = done; });
        const PracticeFilesResult result = WritePracticeFiles(plan, {audio, format, key}, progress.Job());
        EXPECT_EQ(result.Outcome, PracticeFilesOutcome::Written) << static_cast<int>(result.Error.Problem);
        // The last report must reach the plan's total, not stop at the last whole block.
        EXPECT_EQ(lastDone, plan.TotalSamples);
        Strings expected{name, "practice.txt"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Listing(dir.Path()), expected);
        // The key file holds the UTF-8 form of the text PracticeAnswerKey gives, which Cp932ToUtf8
        // converts.
        EXPECT_EQ(TempDir::ReadFile(key), Cp932ToUtf8(PracticeAnswerKey(plan.Groups)));
        EXPECT_EQ(Shell("soxi -r '" + audio + "'"), "11025\n");
        // soxi's sample count is compared only for WAV and FLAC; the lossy formats are checked for
        // rate alone.
        if (format == SoundFileFormat::Wav || format == SoundFileFormat::Flac) {
            EXPECT_EQ(Shell("soxi -s '" + audio + "'"), std::to_string(plan.TotalSamples) + "\n");
        }
    }
}

TEST(PracticeFilesTest, AStopOrAFailureLeavesNoFile) {
    const PracticePlan plan = TwentyGroups();
    struct Case {
        const char* name;
        const char* audio;
        const char* key;
        int stopAtProgress;  // -1: never; 0: before the start
        PracticeFilesOutcome outcome;
        const char* failedPath;
        FileProblem problem = FileProblem::None;  // why, for Failed
    };
    const Case cases[] = {
        {"stopped before the start", "drill.wav", "drill.txt", 0, PracticeFilesOutcome::Cancelled, ""},
        {"stopped part way", "drill.wav", "drill.txt", 2, PracticeFilesOutcome::Cancelled, ""},
        {"stopped at the last block", "drill.flac", "drill.txt", 1000, PracticeFilesOutcome::Cancelled, ""},
        {"audio folder missing", "missing/drill.wav", "drill.txt", -1, PracticeFilesOutcome::Failed,
         "missing/drill.wav", FileProblem::NoFolder},
        {"key folder missing", "drill.wav", "missing/drill.txt", -1, PracticeFilesOutcome::Failed,
         "missing/drill.txt", FileProblem::NoFolder},
        {"audio path is a folder", "folder", "drill.txt", -1, PracticeFilesOutcome::Failed, "folder",
         FileProblem::IsFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Older files of the target names, and an empty folder, exist beforehand so each case can
        // show they were left untouched.
        TempDir::WriteFile(dir / "drill.wav", "an older file");
        TempDir::WriteFile(dir / "drill.flac", "an older file");
        TempDir::WriteFile(dir / "drill.txt", "an older key");
        fs::create_directory(dir / "folder");
        const Strings before = Listing(dir.Path());

        std::stop_source stop;
        // Case 0 stops before the first report; the lambda never matches 0, since calls is at
        // least 1 there.
        if (c.stopAtProgress == 0) stop.request_stop();
        int calls = 0;
        ReportTo progress([&](std::int64_t done, std::int64_t total) {
            ++calls;
            // With 2, the stop comes at the second report, part way. With 1000, calls never gets
            // there, but the test done == total stops at the final report, after the last block.
            // With -1, neither matches.
            if (calls == c.stopAtProgress || (c.stopAtProgress > 2 && done == total)) stop.request_stop();
        });
        const std::string audio = (dir / c.audio).string();
        const PracticeFilesResult result = WritePracticeFiles(
            plan, {audio, *SoundFileFormatOfPath(c.audio == std::string("folder") ? "x.wav" : c.audio),
                   (dir / c.key).string()},
            progress.Job(stop.get_token()));
        EXPECT_EQ(result.Outcome, c.outcome);
        if (c.outcome == PracticeFilesOutcome::Failed) {
            EXPECT_EQ(result.FailedPath, (dir / c.failedPath).string());
            EXPECT_EQ(result.Error.Problem, SoundFileProblem::File);
            EXPECT_EQ(result.Error.File.Problem, c.problem);
        }
        // An unchanged listing shows neither new file nor any leftover was kept after a stop or
        // failure.
        EXPECT_EQ(Listing(dir.Path()), before);
        EXPECT_EQ(TempDir::ReadFile(dir / "drill.wav"), "an older file");
        EXPECT_EQ(TempDir::ReadFile(dir / "drill.flac"), "an older file");
        EXPECT_EQ(TempDir::ReadFile(dir / "drill.txt"), "an older key");
        EXPECT_TRUE(fs::is_empty(dir / "folder"));
    }
}

}  // namespace
}  // namespace rivek
