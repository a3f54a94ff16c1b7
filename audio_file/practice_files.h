// SPDX-License-Identifier: GPL-3.0-or-later
// Practice audio and its answer key written as two files, each whole or not
// at all, for a caller that runs the writing on a thread of its own and may
// ask it to stop (the window's File > Export Practice Audio).
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

#include "audio_file/sound_file_writer.h"
#include "drill/practice_audio.h"

namespace rivek {

struct PracticeFilesRequest {
    std::string audioPath;
    SoundFileFormat format = SoundFileFormat::Wav;
    std::string keyPath;  // the answer key, UTF-8 text; empty: none
};

enum class PracticeFilesOutcome {
    Written,    // both files stand complete
    Cancelled,  // the stop token asked to stop: neither file was made
    Failed,     // neither file was made; see failedPath and error
};

struct PracticeFilesResult {
    PracticeFilesOutcome outcome = PracticeFilesOutcome::Written;
    std::string failedPath;  // Failed: the file that could not be written
    std::string error;       // Failed: why, a sentence for the user
};

// Opens both outputs before anything is written, writes the key and then
// streams the plan's audio (StreamPracticeAudio, with `progress` on the
// calling thread), and puts both files in place only when all of it went
// well and no stop was asked for; the audio first, then the key. Until
// then an older file of either name stands as it was, and on Cancelled or
// Failed nothing is left behind (but for one case: should the key fail to
// be put in place after the audio was, the audio stands). Fails, with the
// path and a sentence, when a file cannot be opened or written. A stop
// ends the writing within one block of samples.
PracticeFilesResult WritePracticeFiles(
    const PracticePlan& plan, const PracticeFilesRequest& request,
    const std::function<void(std::int64_t samplesDone, std::int64_t samplesTotal)>& progress = {},
    std::stop_token stop = {});

}  // namespace rivek
