// SPDX-License-Identifier: GPL-3.0-or-later
// Practice audio and its answer key written as two files, each whole or not
// at all: one job (platform/job) that reports its progress and stops when
// asked, run in place by rivek-tool drill and on a thread of its own by the
// window's File > Export Practice Audio.
#pragma once

#include <string>

#include "audio_file/sound_file_writer.h"
#include "drill/practice_audio.h"
#include "platform/job.h"

namespace rivek {

struct PracticeFilesRequest {
    std::string AudioPath;  // "-" is standard output
    SoundFileFormat Format = SoundFileFormat::Wav;
    std::string KeyPath;  // the answer key, UTF-8 text; empty: none
    // Only regular files (or new ones) are written: a device, a FIFO or
    // standard output is refused (OutputOptions::FilesOnly).
    bool FilesOnly = false;
};

enum class PracticeFilesOutcome {
    Written,    // both files stand complete
    Cancelled,  // the job was asked to stop: neither file was made
    Failed,     // neither file was made; see failedPath and error
};

struct PracticeFilesResult {
    PracticeFilesOutcome Outcome = PracticeFilesOutcome::Written;
    // Failed: whether it failed before anything was written (a path that
    // cannot be opened, or the key and the audio the same file).
    bool BeforeWriting = false;
    std::string FailedPath;  // Failed: the file that could not be written
    SoundFileError Error;    // Failed: why
};

// Refuses a key that is the audio itself (SameOutputFile: by path or
// through links), then opens both outputs before anything is written,
// writes the key and then streams the plan's audio (StreamPracticeAudio,
// reporting samples), and puts both files in place only when all of it
// went well and no stop was asked for; the audio first, then the key.
// Until then an older file of either name stands as it was, and on
// Cancelled or Failed nothing is left behind (but for one case: should the
// key fail to be put in place after the audio was, the audio stands). A
// stop ends the writing within one block of samples, and a wait for a
// FIFO's reader at once.
PracticeFilesResult WritePracticeFiles(const PracticePlan& plan, const PracticeFilesRequest& request,
                                       const JobControl& job = {});

}  // namespace rivek
