// SPDX-License-Identifier: GPL-3.0-or-later
// What the file layer and the sound file writer report (FileProblem,
// SoundFileProblem and their facts), and how long audio lasts, in the
// user's language.
#pragma once

#include <QString>

#include <cstdint>

#include "audio_file/sound_file_writer.h"
#include "drill/example_sets.h"
#include "platform/files.h"

namespace rivek {

// Why a file could not be written, as a reason to go inside a sentence:
// "folder does not exist", or the system's own words for a system error.
QString FileErrorReason(const FileError& error);
QString SoundFileErrorReason(const SoundFileError& error);

// A reason as a sentence of its own: "Folder does not exist."
QString ReasonSentence(const QString& reason);

// How long `samples` of audio last: "14 s", "12 min 30 s", "1 h 02 min"
// (AudioDurationOf: seconds cut, not rounded).
QString DurationText(std::int64_t samples);

// Why Practice > Character Set wrote no "Rivek.dat": one sentence that
// names the folder.
QString CharSetWriteText(const CharSetWrite& written);

}  // namespace rivek
