// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/file_messages.h"

#include <cstring>

#include "drill/practice_audio.h"
#include "material/material_data.h"
#include "material/text_file.h"
#include "platform/utf8.h"

namespace rivek::tool {

// FileProblem::System turns the saved errno into the system's text. None, and any value outside
// the switch, give an empty string.
std::string FileErrorText(const FileError& error) {
    switch (error.Problem) {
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
    case FileProblem::System: return std::strerror(error.SystemError);
    }
    return {};
}

std::string SoundFileErrorText(const SoundFileError& error) {
    switch (error.Problem) {
    case SoundFileProblem::None: return {};
    case SoundFileProblem::File: return FileErrorText(error.File);
    case SoundFileProblem::TooLongForWav: return "too long for a WAV file";
    case SoundFileProblem::Encoder:
        // The library's own words are preferred; the fixed sentence is used only when the library
        // gave none.
        return error.LibraryText.empty() ? "the sound file library could not encode the audio" : error.LibraryText;
    case SoundFileProblem::SameFile: return "the answer key and the audio would be the same file";
    case SoundFileProblem::Failed: return "the file could not be written";
    }
    return {};
}

std::string MaterialRefusalText(const MaterialId& id, const MaterialMade& made) {
    // The text kind needs a file, so its wording differs from the kinds whose lists come from the
    // data folder.
    const bool text = id.Kind == kTextKind;
    switch (made.Problem) {
    case MaterialProblem::None: return {};
    case MaterialProblem::UnknownKind:
    case MaterialProblem::BadChoice:
        if (text) return "text needs a file: --material text:FILE";
        return "no material '" + id.Text() + "'; see --help for the choices of " + id.Kind;
    case MaterialProblem::Unreadable:
        if (text) return "cannot read the text '" + made.Path + "': " + FileErrorText(made.File);
        return "cannot read the lists of '" + id.Kind + "' in " + MaterialDataFolder() + " (is Rivek installed whole?)";
    case MaterialProblem::TooLarge:
        // Integer division by one MiB cuts the number down: a limit of 16 777 216 bytes reads "16
        // MiB", and anything under 1 MiB reads "0 MiB".
        return "the text '" + made.Path + "' is larger than " + std::to_string(made.ByteLimit / (1024 * 1024)) +
               " MiB, the most Rivek reads of a text";
    case MaterialProblem::NothingToSend:
        return "the text '" + made.Path + "' has no sentence to send: no letter, digit or kana that Morse code sends";
    case MaterialProblem::BadPath: return "the text's path has a NUL byte in it, which no file's name has";
    case MaterialProblem::Stopped: return "stopped";
    }
    return {};
}

std::string LeftOutText(const std::vector<LeftOutCount>& counts) {
    constexpr std::size_t kShown = 10;
    std::string text;
    // Called once for each reason, in a fixed order: no code, needs extended signs, not UTF-8.
    // Each call adds one part, and a reason with no entries adds nothing.
    const auto part = [&](LeftOutReason reason, std::string_view one, std::string_view many) {
        std::string characters;
        std::size_t listed = 0;
        std::size_t more = 0;
        std::int64_t bytes = 0;
        for (const LeftOutCount& count : counts) {
            if (count.Reason != reason) continue;
            // Adds the counts of every entry of the reason, including those past the ten shown;
            // only NotText uses the total.
            bytes += count.Count;
            // After ten entries are listed, the rest are only counted.
            if (listed == kShown) {
                ++more;
                continue;
            }
            std::string character;
            AppendUtf8(character, count.Character);
            characters += (listed++ == 0 ? "'" : ", '") + character + "' (" + std::to_string(count.Count) + ")";
        }
        if (listed == 0) return;
        // Bytes that are not UTF-8 are not listed; they show as a total instead. Entries of 1 and
        // 3 give "4 bytes are not UTF-8".
        if (reason == LeftOutReason::NotText) {
            characters = std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
        } else if (more > 0) {
            characters += " and " + std::to_string(more) + " more";
        }
        // The verb agrees with the number of distinct characters, or with the byte total for
        // NotText. One entry '$' with count 2 gives "'$' (2) has no Morse code".
        const bool single = reason == LeftOutReason::NotText ? bytes == 1 : listed + more == 1;
        text += (text.empty() ? "left out: " : "; ") + characters + " " + std::string(single ? one : many);
    };
    part(LeftOutReason::NoSign, "has no Morse code", "have no Morse code");
    part(LeftOutReason::SignsOff, "needs --extended-signs", "need --extended-signs");
    part(LeftOutReason::NotText, "is not UTF-8", "are not UTF-8");
    return text;
}

std::string DurationText(std::int64_t samples) {
    const AudioDuration duration = AudioDurationOf(samples);
    const std::string minutes = std::to_string(duration.Minutes);
    // With hours, the seconds are dropped and the minutes padded to two digits: "1 h 02 min".
    // Below an hour the seconds are not padded: "12 min 5 s".
    if (duration.Hours > 0) {
        return std::to_string(duration.Hours) + " h " + (minutes.size() < 2 ? "0" : "") + minutes + " min";
    }
    if (duration.Minutes > 0) return minutes + " min " + std::to_string(duration.Seconds) + " s";
    return std::to_string(duration.Seconds) + " s";
}

}  // namespace rivek::tool
