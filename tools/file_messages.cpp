// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/file_messages.h"

#include <cstring>

#include "drill/practice_audio.h"

namespace rivek::tool {

std::string FileErrorText(const FileError& error) {
    switch (error.problem) {
    case FileProblem::None: return {};
    case FileProblem::NotARegularFile: return "not a regular file";
    case FileProblem::StandardOutputClosed: return "standard output is closed";
    case FileProblem::LinkNotFollowed:
        return "not followed: a link that another user owns, in a folder where everyone may add files";
    case FileProblem::LinkUnreadable: return "a link that cannot be read";
    case FileProblem::TooManyLinks: return "too many levels of symbolic links";
    case FileProblem::SwappedForLink: return "replaced by a symbolic link while it was being opened";
    case FileProblem::SwappedForFile: return "replaced by another file while it was being opened";
    case FileProblem::IsFolder: return "is a folder";
    case FileProblem::NoFolder: return "folder does not exist";
    case FileProblem::Stopped: return "stopped";
    case FileProblem::System: return std::strerror(error.systemError);
    }
    return {};
}

std::string SoundFileErrorText(const SoundFileError& error) {
    switch (error.problem) {
    case SoundFileProblem::None: return {};
    case SoundFileProblem::File: return FileErrorText(error.file);
    case SoundFileProblem::TooLongForWav: return "too long for a WAV file";
    case SoundFileProblem::Encoder:
        return error.libraryText.empty() ? "the sound file library could not encode the audio" : error.libraryText;
    case SoundFileProblem::SameFile: return "the answer key and the audio would be the same file";
    case SoundFileProblem::Failed: return "the file could not be written";
    }
    return {};
}

std::string DurationText(std::int64_t samples) {
    const AudioDuration duration = AudioDurationOf(samples);
    const std::string minutes = std::to_string(duration.minutes);
    if (duration.hours > 0) {
        return std::to_string(duration.hours) + " h " + (minutes.size() < 2 ? "0" : "") + minutes + " min";
    }
    if (duration.minutes > 0) return minutes + " min " + std::to_string(duration.seconds) + " s";
    return std::to_string(duration.seconds) + " s";
}

}  // namespace rivek::tool
