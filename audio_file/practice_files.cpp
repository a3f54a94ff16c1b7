// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio_file/practice_files.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "platform/files.h"
#include "platform/shift_jis.h"

namespace rivek {
namespace {

PracticeFilesResult Failed(const std::string& path, SoundFileError error, bool beforeWriting = false) {
    if (error.Problem == SoundFileProblem::None) error.Problem = SoundFileProblem::Failed;
    return {PracticeFilesOutcome::Failed, beforeWriting, path, std::move(error)};
}

PracticeFilesResult Failed(const std::string& path, const FileError& error, bool beforeWriting = false) {
    return Failed(path, SoundFileError::OfFile(error), beforeWriting);
}

PracticeFilesResult Cancelled() { return {PracticeFilesOutcome::Cancelled, false, {}, {}}; }

}  // namespace

// Every output is opened first, so a path that cannot be written leaves no
// file at all; every file is a new one until it is committed, so returning
// early removes what was begun.
PracticeFilesResult WritePracticeFiles(const PracticePlan& plan, const PracticeFilesRequest& request,
                                       const JobControl& job) {
    const bool withKey = !request.KeyPath.empty();
    // Written one after the other, the second would replace the first.
    if (withKey && SameOutputFile(request.AudioPath, request.KeyPath)) {
        return Failed(request.KeyPath, SoundFileError{SoundFileProblem::SameFile, {}, {}}, true);
    }
    const OutputOptions options{.FilesOnly = request.FilesOnly, .Stop = job.StopToken()};
    FileError error;
    std::optional<OutputFile> audioFile = OutputFile::Open(request.AudioPath, error, options);
    if (job.StopRequested()) return Cancelled();
    if (!audioFile) return Failed(request.AudioPath, error, true);
    std::optional<OutputFile> keyFile = withKey ? OutputFile::Open(request.KeyPath, error, options) : std::nullopt;
    if (job.StopRequested()) return Cancelled();
    if (withKey) {
        if (!keyFile) return Failed(request.KeyPath, error, true);
        if (!keyFile->Write(Cp932ToUtf8(PracticeAnswerKey(plan.Groups, plan.KeyNotes)))) {
            if (job.StopRequested()) return Cancelled();
            return Failed(request.KeyPath, SoundFileError::OfSystem(errno));
        }
    }

    SoundFileError soundError;
    const std::unique_ptr<SoundFileWriter> writer =
        SoundFileWriter::Open(audioFile->Descriptor(), request.Format, plan.TotalSamples, soundError);
    if (job.StopRequested()) return Cancelled();
    if (!writer) return Failed(request.AudioPath, soundError);
    const PracticeAudioOutcome outcome = StreamPracticeAudio(plan, *writer, job);
    if (outcome == PracticeAudioOutcome::Cancelled) return Cancelled();
    const bool finished = writer->Finish(soundError);
    // A stop asked for while the last block went out still leaves nothing.
    if (job.StopRequested()) return Cancelled();
    if (outcome != PracticeAudioOutcome::Done || !finished) return Failed(request.AudioPath, soundError);

    if (!audioFile->Commit(error)) return Failed(request.AudioPath, error);
    if (keyFile && !keyFile->Commit(error)) return Failed(request.KeyPath, error);
    return {};
}

}  // namespace rivek
