// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/espeak_speech.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <cstdlib>
#include <mutex>

#include "speech/espeak_data.h"
#include "speech/resample.h"
#include "speech/spoken_text.h"
#include "tone/wave_options.h"

namespace rivek {
namespace {

// Below this the voice counts as silence at its ends [16-bit sample],
// about -50 dB of full scale: the breath espeak-ng leaves before and after
// a word, and the resampler's ripple on silence.
constexpr int kEdgeLevel = 100;

// The process's one synthesizer, as espeak-ng keeps it: started once, on
// the data of the first EspeakSpeech, and kept until the process ends, for
// espeak-ng cannot be stopped and started again on other data (its stop
// waits for ever after a start that failed).
struct Synthesizer {
    std::mutex lock;
    bool tried = false;
    bool started = false;
    std::string dataFolder;  // the data it was started with
    std::string dataPath;    // where espeak-ng found that data
    int rateHz = 0;
    std::string voice;       // the voice set last
};

Synthesizer& TheSynthesizer() {
    static Synthesizer synthesizer;
    return synthesizer;
}

// Starts espeak-ng on `folder`'s data, once, if its phoneme data keeps its
// layout (speech/espeak_data.h); a start that failed is not tried again.
void Start(Synthesizer& s, const std::string& folder) {
    if (!s.tried) {
        s.tried = true;
        espeak_ng_InitializePath(folder.empty() ? nullptr : folder.c_str());
        // The folder espeak-ng settled on: `folder`'s espeak-ng-data, or
        // $ESPEAK_DATA_PATH's, or the system's.
        const char* path = nullptr;
        espeak_Info(&path);
        s.dataPath = path != nullptr ? path : "";
        if (s.dataPath.empty() || !PhonemeDataLooksWhole(s.dataPath)) {
            throw SpeechError(SpeechProblem::NoSynthesizer, {});
        }
        espeak_ng_ERROR_CONTEXT context = nullptr;
        const bool initialized = espeak_ng_Initialize(&context) == ENS_OK;
        espeak_ng_ClearErrorContext(&context);
        if (initialized && espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) == ENS_OK) {
            s.rateHz = espeak_ng_GetSampleRate();
            s.started = s.rateHz > 0;
            s.dataFolder = folder;
        }
    }
    if (!s.started || s.dataFolder != folder) throw SpeechError(SpeechProblem::NoSynthesizer, {});
}

// espeak-ng hands the samples of a synthesis in pieces, with the caller's
// vector in each event's user data.
int Collect(short* wave, int count, espeak_EVENT* events) {
    if (wave == nullptr || count <= 0 || events == nullptr) return 0;
    auto* into = static_cast<std::vector<std::int16_t>*>(events->user_data);
    into->insert(into->end(), wave, wave + count);
    return 0;
}

bool Loud(std::int16_t sample) { return std::abs(static_cast<int>(sample)) >= kEdgeLevel; }

// Where the sound begins and ends in `samples`, loud at both ends.
std::span<const std::int16_t> Sounding(std::span<const std::int16_t> samples) {
    std::size_t first = 0;
    std::size_t end = samples.size();
    while (first < end && !Loud(samples[first])) ++first;
    while (end > first && !Loud(samples[end - 1])) --end;
    return samples.subspan(first, end - first);
}

}  // namespace

EspeakSpeech::EspeakSpeech(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {
    Synthesizer& s = TheSynthesizer();
    const std::lock_guard guard(s.lock);
    Start(s, dataFolder_);
}

EspeakSpeech::~EspeakSpeech() = default;

void EspeakSpeech::Speak(std::string_view text, SpeechForm form, std::vector<std::int16_t>& samples) {
    const SpokenText spoken = SpokenTextOf(text, form);
    if (spoken.Utf8.empty()) return;
    Synthesizer& s = TheSynthesizer();
    const std::lock_guard guard(s.lock);
    Start(s, dataFolder_);
    if (s.voice != spoken.Voice) {
        s.voice.clear();
        // Without its dictionary a voice would spell every word out, and
        // espeak-ng would say so on standard error alone.
        if (!DictionaryLooksWhole(s.dataPath, spoken.Voice) || espeak_SetVoiceByName(spoken.Voice.c_str()) != EE_OK) {
            throw SpeechError(SpeechProblem::NoVoice, spoken.Voice);
        }
        s.voice = spoken.Voice;
    }
    // Signs come named in the text (SpokenTextOf); other punctuation only
    // shapes the speech.
    espeak_SetParameter(espeakPUNCTUATION, espeakPUNCT_NONE, 0);
    espeak_SetSynthCallback(Collect);
    // espeak-ng's noise (in S, F, breath) comes from rand(): seeded alike,
    // a text gives the same samples every time.
    std::srand(1);
    std::vector<std::int16_t> voice;
    const espeak_ERROR error = espeak_Synth(spoken.Utf8.c_str(), spoken.Utf8.size() + 1, 0, POS_CHARACTER, 0,
                                            espeakCHARS_UTF8, nullptr, &voice);
    if (error != EE_OK) throw SpeechError(SpeechProblem::Failed, spoken.Voice);
    const std::vector<std::int16_t> resampled = Resample(Sounding(voice), s.rateHz, kSampleRateHz);
    const std::span<const std::int16_t> sounding = Sounding(resampled);
    samples.insert(samples.end(), sounding.begin(), sounding.end());
}

}  // namespace rivek
