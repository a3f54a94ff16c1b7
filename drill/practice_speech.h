// SPDX-License-Identifier: GPL-3.0-or-later
// Spoken answers in practice audio: the port through which practice audio
// (drill/practice_audio.h) has what was sent spoken after each group, so
// that a learner away from the screen, or one who cannot see it, hears the
// answer without a key file. An adapter fills it (speech/, with a speech
// synthesizer); the core knows only samples.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rivek {

// How a text is spoken: character by character (random groups, where each
// letter counts), or as it is written (words, calls, QSO text, kana words).
enum class SpeechForm { Spelled, Written };

// Why a text could not be spoken, for the programs to phrase.
enum class SpeechProblem {
    NoSynthesizer,  // the synthesizer or its data cannot be found or started
    NoVoice,        // the voice of the text's language is missing (voice())
    Failed,         // the synthesizer failed on the text
};

class SpeechError : public std::runtime_error {
public:
    SpeechError(SpeechProblem problem, std::string voice)
        : std::runtime_error("speech failed"), problem_(problem), voice_(std::move(voice)) {}
    SpeechProblem problem() const { return problem_; }
    // The language of the voice asked for ("en", "ja"); empty when none was.
    const std::string& voice() const { return voice_; }

private:
    SpeechProblem problem_;
    std::string voice_;
};

class PracticeSpeech {
public:
    virtual ~PracticeSpeech() = default;

    // Appends `text` spoken to `samples`: 16-bit mono at 11025 samples per
    // second (the images' rate), beginning and ending on sound, not on
    // silence. The text is code page 932 as sent: Latin letters, digits
    // and signs in an English voice, half-width kana (with ﾞ ﾟ ｰ ､ ｣) in a
    // Japanese one, prosigns (morse/signs.h) by their letters. The same
    // text sounds the same every time, though a synthesizer's samples may
    // differ a little from one call to the next. Throws SpeechError. Safe
    // to call from any thread.
    virtual void Speak(std::string_view text, SpeechForm form, std::vector<std::int16_t>& samples) = 0;
};

}  // namespace rivek
