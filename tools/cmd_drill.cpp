// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool drill: practice audio to take along, drawn and sounded as the
// drill sends its groups, written as a sound file with its answer key.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "audio_file/practice_files.h"
#include "audio_file/sound_file_writer.h"
#include "drill/practice_audio.h"
#include "material/material_kinds.h"
#include "material/text_file.h"
#include "morse/code_table.h"
#include "morse/signs.h"
#include "platform/files.h"
#include "platform/job.h"
#include "platform/random_source.h"
#include "speech/espeak_speech.h"
#include "tone/wave_builder.h"
#include "tools/drill_material.h"
#include "tools/drill_options.h"
#include "tools/file_messages.h"
#include "tools/ladder_road.h"
#include "tools/tool_common.h"
#include "tools/tool_job.h"

namespace rivek::tool {
namespace {

constexpr std::string_view kCommand = kDrillCommand;

std::string DefaultKeyPath(const std::string& out) {
    const std::size_t slash = out.rfind('/');
    const std::size_t dot = out.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? out.substr(0, dot) : out) + ".txt";
}

// What the command line asks to be written, checked.
struct DrillRequest {
    std::string out;
    SoundFileFormat format = SoundFileFormat::Wav;
    std::optional<std::string> keyPath;  // none: no key
};

// The output, its format (from --format or OUT's extension) and the key's
// path; the effective speed must not be above the speed. An exit status
// on a usage error.
std::variant<DrillRequest, int> CheckRequest(DrillOptions& options) {
    if (options.operands.size() != 1) {
        return UsageError(options.operands.empty() ? "needs an output file OUT" : "takes one output file OUT");
    }
    DrillRequest request;
    request.out = options.operands[0];
    const std::string& out = request.out;
    if (out.empty()) return UsageError("OUT is empty");
    if (const std::int32_t effective = options.audio.Tone.EffectiveSpeedParis; effective > options.audio.SpeedParis) {
        return BadInput("--effective (" + std::to_string(effective) + ") must not be above --speed (" +
                        std::to_string(options.audio.SpeedParis) + ")");
    }

    std::optional<SoundFileFormat> format;
    if (options.format) {
        format = SoundFileFormatNamed(*options.format);
        if (!format) return BadInput("unknown format '" + *options.format + "'; the formats are wav, flac, ogg, mp3");
    } else if (out == "-") {
        return BadInput("give --format (wav, flac, ogg or mp3) to write to standard output");
    } else {
        format = SoundFileFormatOfPath(out);
        if (!format) {
            return BadInput("cannot tell the format of '" + out +
                            "' from its extension; name it .wav, .flac, .ogg or .mp3, or give --format");
        }
    }
    if (!SoundFileFormatAvailable(*format)) {
        return BadInput("the sound file library here does not write " + std::string(SoundFileFormatTitle(*format)));
    }
    request.format = *format;

    request.keyPath = options.keyPath;
    if (!request.keyPath && out != "-") request.keyPath = DefaultKeyPath(out);
    if (request.keyPath && request.keyPath->empty()) return UsageError("--key is empty");
    // The same file by name, or through links ("./out.wav", "sub/../out.wav",
    // a key that links to OUT): the second would replace the first.
    if (request.keyPath && SameOutputFile(*request.keyPath, out)) {
        return BadInput("the answer key and the audio cannot both go to '" + out + "'" +
                        (*request.keyPath == out ? std::string() : ": '" + *request.keyPath + "' is that file"));
    }
    return request;
}

// Why the groups could not be spoken.
int SpeechFailed(const SpeechError& error) {
    std::string why;
    switch (error.problem()) {
    case SpeechProblem::NoSynthesizer:
        why = "espeak-ng does not start: its data (Debian's espeak-ng-data) is missing or damaged";
        break;
    case SpeechProblem::NoVoice:
        why = "espeak-ng has no " +
              (error.voice() == "ja" ? std::string("Japanese") : error.voice() == "en" ? "English" : error.voice()) +
              " voice; Debian's espeak-ng-data holds it";
        break;
    case SpeechProblem::Failed: why = "espeak-ng failed on a group"; break;
    }
    PrintError(kCommand, "cannot speak the groups: " + why);
    return kExitFailure;
}

// Speaks each group once to learn the audio's length (SpeakPracticePlan),
// with progress; a stop signal ends the tool.
std::optional<int> SpeakGroups(PracticePlan& plan) {
    std::optional<SpeechError> failed;
    std::shared_ptr<PracticeSpeech> speech;
    try {
        speech = std::make_shared<EspeakSpeech>();
    } catch (const SpeechError& error) {
        return SpeechFailed(error);
    }
    if (const auto status = RunShowingProgress(kCommand, "speaking the groups", [&](const JobControl& control) {
            try {
                SpeakPracticePlan(plan, speech, control);
            } catch (const SpeechError& error) {
                failed = error;
            }
        })) {
        return status;
    }
    if (failed) return SpeechFailed(*failed);
    return std::nullopt;
}

// Writes the audio and the key, each whole or not at all (WritePracticeFiles,
// as a job, RunShowingProgress).
int WriteFiles(const PracticePlan& plan, const DrillRequest& request) {
    const PracticeFilesRequest files{request.out, request.format, request.keyPath.value_or(""), false};
    PracticeFilesResult result;
    std::optional<SpeechError> failed;
    if (const auto status = RunShowingProgress(kCommand, "writing " + request.out, [&](const JobControl& control) {
            // A speech that fails now leaves no file behind, as any failure.
            try {
                result = WritePracticeFiles(plan, files, control);
            } catch (const SpeechError& error) {
                failed = error;
            }
        })) {
        return *status;
    }
    if (failed) return SpeechFailed(*failed);

    if (result.Outcome == PracticeFilesOutcome::Written) return kExitOk;
    const bool key = request.keyPath && result.FailedPath == *request.keyPath && result.FailedPath != request.out;
    PrintError(kCommand, (key ? "cannot write the answer key '" : "cannot write '") + result.FailedPath +
                             "': " + SoundFileErrorText(result.Error));
    return result.BeforeWriting ? kExitUsage : kExitFailure;
}

// Speaks the groups when asked, then writes the files, each checked first.
int WritePlan(PracticePlan& plan, const DrillOptions& options, const DrillRequest& request) {
    if (options.audio.Spoken != SpokenAnswers::Off) {
        if (const auto status = SpeakGroups(plan)) return *status;
    }
    const std::int64_t limit = MaxSoundFileSamples(request.format);
    if (plan.TotalSamples > limit) {
        return BadInput("the audio would last " + DurationText(plan.TotalSamples) + ", more than a " +
                        std::string(SoundFileFormatTitle(request.format)) + " file holds (" + DurationText(limit) +
                        "); write fewer groups or another format");
    }
    if (request.out == "-" && ::isatty(STDOUT_FILENO) == 1) {
        return BadInput("standard output is a terminal; redirect it to a file or a program");
    }
    return WriteFiles(plan, request);
}

}  // namespace

int RunDrill(const std::vector<std::string>& args) {
    DrillOptions options;
    if (const auto status = ParseDrillOptions(args, options)) return *status;
    const std::variant<DrillRequest, int> checked = CheckRequest(options);
    if (const int* status = std::get_if<int>(&checked)) return *status;
    const DrillRequest& request = std::get<DrillRequest>(checked);
    if (options.material && IsLadderMaterial(*options.material)) {
        if (options.poolSource || options.chars || options.lengthGiven) {
            return UsageError("--pool, --chars and --length do not apply to the ladder");
        }
        std::variant<PracticePlan, int> planned = PlanLadderForTheRoad(
            options.materialGiven, options.audio,
            options.groupsGiven ? std::optional(options.audio.GroupCount) : std::nullopt,
            options.seed.value_or(MillisecondsSinceMidnightUtc()));
        if (const int* status = std::get_if<int>(&planned)) return *status;
        return WritePlan(std::get<PracticePlan>(planned), options, request);
    }

    // An option of the material that sends the extended signs brings them
    // along, as the window switches them on with it.
    if (options.material) {
        const MaterialId& id = *options.material;
        const MaterialKinds kinds = RivekMaterialKinds();
        if (const MaterialKind* kind = kinds.Find(id.Kind)) {
            for (const MaterialOption* option : PickedOptions(*kind, id.Choice)) {
                if (option->NeedsExtendedSigns) options.audio.ExtendedSigns = true;
            }
        }
    }
    // The table the character set is filtered by: the signs asked for too.
    CodeTable table;
    ResetCodeTable(table);
    SetExtendedSigns(table, options.audio.ExtendedSigns);
    SetInternationalBrackets(table, options.audio.InternationalBrackets);
    std::variant<std::unique_ptr<Material>, int> made = MakeMaterial(options, table);
    if (const int* status = std::get_if<int>(&made)) return *status;
    Material& material = *std::get<std::unique_ptr<Material>>(made);
    // The audio or the key would take the place of the text read.
    if (material.Id().Kind == kTextKind) {
        for (const std::string* path : {&request.out, request.keyPath ? &*request.keyPath : nullptr}) {
            if (path != nullptr && SameOutputFile(*path, material.Id().Choice)) {
                return BadInput("'" + *path + "' is the text the material reads; write to another file" +
                                (path == &request.out ? std::string() : " (--key)"));
            }
        }
    }

    const std::uint32_t seed = options.seed.value_or(MillisecondsSinceMidnightUtc());
    RandomSource random(seed);
    options.audio.SoundSeed = seed;
    PracticePlan plan;
    try {
        plan = PlanPracticeAudio(material, random, options.audio);
    } catch (const std::length_error&) {
        return BadInput("a group would be too long to sound: more than " + DurationText(kMaxWaveSamples) +
                        " in one group; send fewer items a group or a faster speed");
    }
    if (const std::string leftOut = LeftOutText(material.LeftOut()); !leftOut.empty()) PrintError(kCommand, leftOut);
    if (std::any_of(plan.Groups.begin(), plan.Groups.end(), [](const std::string& g) { return g.empty(); })) {
        return BadInput("the material '" + options.materialGiven + "' has nothing to send" +
                        (options.audio.ExtendedSigns ? "" : " without --extended-signs"));
    }
    return WritePlan(plan, options, request);
}

}  // namespace rivek::tool