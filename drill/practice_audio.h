// SPDX-License-Identifier: GPL-3.0-or-later
// Practice audio to take along: texts drawn from the practice material as
// the drill draws them (groups from the pool, by default), each sounded as
// its trial's image would sound, one after the other with a pause between,
// and streamed in blocks of samples to whatever writes them (a sound file,
// in rivek-tool and the window).
//
// The audio is 16-bit mono at 11025 samples per second, the format of the
// images. Group i (from 0) contributes its image's N_i samples (the image
// without its 44-byte header: lead-in, characters, the gap after the last
// one); between two groups lies a pause of
//   P = Round(11025 * pause / 1000)   [samples], pause [ms], ties to even
// of silence. With G groups the audio holds sum(N_i) + (G - 1) * P samples.
//
// Spoken answers (an option, off by default): after group i's image come a
// pause of P, then the group spoken (PracticeSpeech), S_i samples whose
// loudest is the tone's amplitude; with the repeat, a gap of
//   R = Round(11025 * 500 / 1000) = 5512   [samples]
// and the image again. Group i then holds N_i + P + S_i (+ R + N_i), and
// the pauses between groups stay as they are. The pause before the speech
// and the gap after it are silent, on the air too: the voice stands clear
// of the band.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "drill/practice_speech.h"
#include "drill/spin_range.h"
#include "material/material.h"
#include "morse/timing.h"
#include "platform/job.h"
#include "platform/random_source.h"
#include "tone/wave_builder.h"

namespace rivek {

inline constexpr std::int32_t kMaxPracticePauseMs = 60'000;
// The gap between a group's speech and its repeat [ms].
inline constexpr std::int32_t kSpeechRepeatGapMs = 500;

// What follows each group: nothing, its speech, or its speech and the
// group once more (the way Morse Code Ninja's files go).
enum class SpokenAnswers { Off, Spoken, SpokenThenRepeated };

struct PracticeAudioSettings {
    std::int32_t GroupCount = 100;       // [groups]
    std::int32_t GroupLength = 5;        // [characters] a group; items a trial of other material
    std::int32_t FrequencyHz = RangeOf(Setting::Frequency).Initial;  // [Hz], 800
    std::int32_t SpeedParis = RangeOf(Setting::Speed).Initial;       // [PARIS chars/min], 100
    WaveOptions Tone;                    // effective speed, rise time
    std::int32_t PauseMs = 2000;         // [ms] silence between groups, 0..60000
    bool AbbreviatedNumerals = false;    // the seven digits in their short form
    bool ExtendedSigns = false;          // the signs beyond the table (morse/signs.h)
    bool InternationalBrackets = false;  // ( and ) in their international forms
    // The Koch lesson's characters (code page 932) that a material of items
    // keeps to (DrawRequest::Lesson); empty: none. LessonOnly: however few
    // of its items are made of them (DrawRequest::LessonOnly).
    std::string Lesson;
    bool LessonOnly = false;
    // The seed the groups' sound is drawn from with something of the band
    // on (Tone.Band): group i sounds with GroupSoundSeed(soundSeed, i), as
    // trial i of a drill seeded alike; the pauses carry the band's noise,
    // static and other stations on. Nothing changes with the band off.
    std::uint32_t SoundSeed = 0;
    SpokenAnswers Spoken = SpokenAnswers::Off;
};

// The groups of one piece of audio and its length, known before any sample
// is made, so that a writer can refuse a size its format cannot hold and
// show progress.
struct PracticePlan {
    PracticeAudioSettings Settings;      // as planned, the pause limited to its range
    std::vector<std::string> Groups;     // the texts, code page 932, upper case
    TimingOptions Timing;                // word gaps when the material sends words
    std::vector<std::int64_t> GroupSamples;  // N_i of each group
    std::int64_t PauseSamples = 0;       // P
    std::int64_t TotalSamples = 0;       // sum of each group's samples + (G - 1) * P
    // Spoken answers: the form (spelled for random groups, written for
    // material that sends words); once SpeakPracticePlan has run, the voice,
    // S_i of each group and R.
    std::shared_ptr<PracticeSpeech> Speech;
    SpeechForm SpokenForm = SpeechForm::Spelled;
    std::vector<std::int64_t> SpeechSamples;
    std::int64_t RepeatGapSamples = 0;
    // [PARIS chars/min] each group's speed where they differ (a ladder for
    // the road, PlanPracticeTexts); empty: every group at
    // settings.SpeedParis.
    std::vector<std::int32_t> GroupSpeedsParis;
    // What the answer key adds after each group's text (a ladder's speed
    // and points); empty: nothing.
    std::vector<std::string> KeyNotes;
};

// The speed group `group` of the plan is sent at [PARIS chars/min].
std::int32_t GroupSpeed(const PracticePlan& plan, std::size_t group);

// Draws settings.GroupCount texts (none for a count below 1) from
// `material`, each with the count settings.GroupLength, the lesson, the
// table of the settings' signs and the plain draw (no weights), one after
// the other from `random`: seeded alike, the
// drill's trials send the same texts in the same order. Random groups from
// an empty pool give empty groups (silence between lead-ins); callers
// refuse it first. Throws std::length_error when a text cannot make an
// image (see WaveImageSize); the pause is limited to 0..60000 ms. With
// spoken answers the plan is whole only once SpeakPracticePlan has
// measured each speech.
PracticePlan PlanPracticeAudio(Material& material, RandomSource& random, const PracticeAudioSettings& settings);

// A plan of texts given (each one group) instead of drawn: each at its
// speed in `speedsParis` (one for each text; empty: the settings'), sent
// as words with the word gap when `words`, the answer key adding
// `keyNotes` (one for each text, or none). The settings' group count
// becomes the texts'. The same errors as PlanPracticeAudio.
PracticePlan PlanPracticeTexts(std::vector<std::string> texts, std::vector<std::int32_t> speedsParis, bool words,
                               const PracticeAudioSettings& settings, std::vector<std::string> keyNotes = {});

enum class SpeakOutcome {
    Done,       // every group's speech is measured; the plan is whole
    Cancelled,  // the stop token asked to stop
};

// With spoken answers, speaks each of the plan's texts once through
// `speech`, which the plan keeps for the stream, to learn S_i and the
// total; reports the groups spoken of all, and looks for a stop before
// each group. A synthesizer takes some milliseconds a group, so a long
// plan is spoken as a job (platform/job.h). Throws SpeechError. Without
// spoken answers it does nothing.
SpeakOutcome SpeakPracticePlan(PracticePlan& plan, std::shared_ptr<PracticeSpeech> speech,
                               const JobControl& job = {});

// Takes the samples in order, block by block, native 16-bit. Returns false
// to stop the audio (a write failed).
class SampleSink {
public:
    virtual ~SampleSink() = default;
    virtual bool Write(std::span<const std::int16_t> samples) = 0;
};

enum class PracticeAudioOutcome {
    Done,       // every sample went to the sink
    Cancelled,  // the stop token asked to stop; the sink has part of the audio
    SinkFailed, // the sink refused a block
};

// The most samples handed to the sink in one block.
inline constexpr std::size_t kPracticeBlockSamples = 64 * 1024;

// Sounds the (whole) plan's groups with its settings' pitch, options and
// numeral form, each at its group's speed (GroupSpeed), and hands the audio to the sink in blocks of at most
// kPracticeBlockSamples. After each block the job reports the samples
// written so far of the plan's total. A stop is looked for before each
// block, so a request from another thread ends the audio within one block.
// Memory stays one image, one speech and one block, whatever the audio's
// length. A speech is spoken again here and takes exactly its planned S_i
// samples: should it come out a little longer or shorter the second time,
// its end is cut or filled with silence. A SpeechError goes to the caller.
PracticeAudioOutcome StreamPracticeAudio(const PracticePlan& plan, SampleSink& sink, const JobControl& job = {});

// How long `samples` of practice audio last, in whole hours, minutes
// (0 to 59) and seconds (0 to 59), for the programs to phrase ("12 min
// 30 s"). Seconds are cut, not rounded.
struct AudioDuration {
    std::int64_t Hours = 0;
    std::int32_t Minutes = 0;
    std::int32_t Seconds = 0;

    bool operator==(const AudioDuration&) const = default;
};
AudioDuration AudioDurationOf(std::int64_t samples);

// The answer key: one line per text, "<number> <text>\n", numbered from
// 1, in code page 932 as the texts are: each item as it was sent, a
// prosign written as its name, "<AR>" (morse/signs.h); with a note for the
// text, "<number> <text> <note>\n".
std::string PracticeAnswerKey(const std::vector<std::string>& groups, const std::vector<std::string>& notes = {});

}  // namespace rivek
