// SPDX-License-Identifier: GPL-3.0-or-later
// Spoken answers through espeak-ng (Debian's libespeak-ng and its voices in
// espeak-ng-data): Latin text in the English voice, kana in the Japanese
// one (speech/spoken_text.h), signs read by their names, at espeak-ng's own
// speed and pitch; resampled to the images' 11025 Hz and cut to where the
// sound begins and ends.
//
// espeak-ng keeps one synthesizer a process: it starts with the first
// EspeakSpeech, on that one's data, and serves every later one that asks
// for the same data, one call at a time under a lock, until the process
// ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drill/practice_speech.h"

namespace rivek {

class EspeakSpeech final : public PracticeSpeech {
public:
    // espeak-ng with the data in `dataFolder`/espeak-ng-data (empty: where
    // the system keeps it, or $ESPEAK_DATA_PATH). Throws SpeechError
    // (NoSynthesizer) when it does not start, its phoneme data is missing
    // or out of its layout (speech/espeak_data.h), or it has started
    // already on other data.
    explicit EspeakSpeech(std::string dataFolder = {});
    ~EspeakSpeech() override;
    EspeakSpeech(const EspeakSpeech&) = delete;
    EspeakSpeech& operator=(const EspeakSpeech&) = delete;

    // SpeechError NoVoice with "en" or "ja" when that voice or its
    // dictionary is missing from the data, or the dictionary is out of its
    // layout; Failed when espeak-ng fails on the text.
    void Speak(std::string_view text, SpeechForm form, std::vector<std::int16_t>& samples) override;

private:
    std::string dataFolder_;
};

}  // namespace rivek
