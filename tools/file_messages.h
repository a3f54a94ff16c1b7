// SPDX-License-Identifier: GPL-3.0-or-later
// What the file layer, the sound file writer and the material's kinds
// report (FileProblem, SoundFileProblem, MaterialProblem and their facts),
// and how long audio lasts, in rivek-tool's English words: a reason that
// follows "cannot write 'PATH': ", or the whole message of a material
// that cannot be made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio_file/sound_file_writer.h"
#include "history/material_id.h"
#include "material/left_out.h"
#include "material/material_kind.h"
#include "platform/files.h"

namespace rivek::tool {

// "folder does not exist", "is a folder", or the system's own words.
std::string FileErrorText(const FileError& error);
std::string SoundFileErrorText(const SoundFileError& error);

// Why the material `id` (as --material named it) was not made, for
// `made.Problem` other than None; empty for None.
std::string MaterialRefusalText(const MaterialId& id, const MaterialMade& made);

// What a text left out, as a note after "rivek-tool drill: ": "left out:
// '$' (2), '&' (1) have no Morse code; '!' (3) needs --extended-signs; 2
// bytes are not UTF-8"; at most ten characters of each reason, then how
// many more. Empty when nothing was.
std::string LeftOutText(const std::vector<LeftOutCount>& counts);

// How long `samples` of audio last: "14 s", "12 min 30 s", "1 h 02 min"
// (AudioDurationOf: seconds cut, not rounded).
std::string DurationText(std::int64_t samples);

}  // namespace rivek::tool
