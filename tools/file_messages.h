// SPDX-License-Identifier: GPL-3.0-or-later
// What the file layer and the sound file writer report (FileProblem,
// SoundFileProblem and their facts), and how long audio lasts, in
// rivek-tool's English words: a reason that follows "cannot write 'PATH': ".
#pragma once

#include <cstdint>
#include <string>

#include "audio_file/sound_file_writer.h"
#include "platform/files.h"

namespace rivek::tool {

// "folder does not exist", "is a folder", or the system's own words.
std::string FileErrorText(const FileError& error);
std::string SoundFileErrorText(const SoundFileError& error);

// How long `samples` of audio last: "14 s", "12 min 30 s", "1 h 02 min"
// (AudioDurationOf: seconds cut, not rounded).
std::string DurationText(std::int64_t samples);

}  // namespace rivek::tool
