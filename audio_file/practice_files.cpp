// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio_file/practice_files.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/files.h"
#include "platform/shift_jis.h"

namespace rivek {
namespace {

PracticeFilesResult Failed(const std::string& path, std::string error) {
    return {PracticeFilesOutcome::Failed, path, error.empty() ? "the file could not be written" : std::move(error)};
}

constexpr PracticeFilesResult kCancelled{PracticeFilesOutcome::Cancelled, {}, {}};

}  // namespace

// The same steps as rivek-tool drill's: every output is opened first, so a
// path that cannot be written leaves no file at all; every file is a new
// one until it is committed, so returning early removes what was begun.
PracticeFilesResult WritePracticeFiles(
    const PracticePlan& plan, const PracticeFilesRequest& request,
    const std::function<void(std::int64_t samplesDone, std::int64_t samplesTotal)>& progress,
    std::stop_token stop) {
    std::string error;
    std::optional<OutputFile> audioFile = OutputFile::Open(request.audioPath, error);
    if (!audioFile) return Failed(request.audioPath, error);
    const bool withKey = !request.keyPath.empty();
    std::optional<OutputFile> keyFile = withKey ? OutputFile::Open(request.keyPath, error) : std::nullopt;
    if (withKey) {
        if (!keyFile) return Failed(request.keyPath, error);
        if (!keyFile->Write(Cp932ToUtf8(PracticeAnswerKey(plan.groups)))) {
            return Failed(request.keyPath, std::strerror(errno));
        }
    }
    if (stop.stop_requested()) return kCancelled;

    const std::unique_ptr<SoundFileWriter> writer =
        SoundFileWriter::Open(audioFile->Descriptor(), request.format, plan.totalSamples, error);
    if (!writer) return Failed(request.audioPath, error);
    const PracticeAudioOutcome outcome = StreamPracticeAudio(plan, *writer, progress, stop);
    if (outcome == PracticeAudioOutcome::Cancelled) return kCancelled;
    const bool finished = writer->Finish(error);
    if (outcome != PracticeAudioOutcome::Done || !finished) return Failed(request.audioPath, error);
    // A stop asked for while the last block went out still leaves nothing.
    if (stop.stop_requested()) return kCancelled;

    if (!audioFile->Commit(error)) return Failed(request.audioPath, error);
    if (keyFile && !keyFile->Commit(error)) return Failed(request.keyPath, error);
    return {};
}

}  // namespace rivek
