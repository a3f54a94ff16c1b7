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
    std::string audioPath;  // "-" is standard output
    SoundFileFormat format = SoundFileFormat::Wav;
    std::string keyPath;  // the answer key, UTF-8 text; empty: none
    // Only regular files (or new ones) are written: a device, a FIFO or
    // standard output is refused (OutputOptions::filesOnly).
    bool filesOnly = false;
};

enum class PracticeFilesOutcome {
    Written,    // both files stand complete
    Cancelled,  // the job was asked to stop: neither file was made
    Failed,     // neither file was made; see failedPath and error
};

struct PracticeFilesResult {
    PracticeFilesOutcome outcome = PracticeFilesOutcome::Written;
    // Failed: whether it failed before anything was written (a path that
    // cannot be opened, or the key and the audio the same file).
    bool beforeWriting = false;
    std::string failedPath;  // Failed: the file that could not be written
    SoundFileError error;    // Failed: why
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
