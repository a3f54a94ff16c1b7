// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/practice_audio.h"

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <utility>
#include <vector>

#include "morse/code_table.h"
#include "morse/signs.h"
#include "morse/timing.h"
#include "tone/keying_plan.h"
#include "tone/sound_random.h"
#include "tone/tone_synthesis.h"

namespace rivek {
namespace {

// Planning, measuring and streaming each build their table from the settings this way, so a group
// is coded alike when measured and when written.
CodeTable TableFor(const PracticeAudioSettings& settings) {
    CodeTable table;
    ResetCodeTable(table);
    SetNumeralMode(table, settings.AbbreviatedNumerals);
    SetExtendedSigns(table, settings.ExtendedSigns);
    SetInternationalBrackets(table, settings.InternationalBrackets);
    return table;
}

// The group's speech at the loudness of the tone: scaled so that its
// loudest sample is kToneAmplitude, rounded to the nearest.
std::vector<std::int16_t> SpokenGroup(PracticeSpeech& speech, const std::string& text, SpeechForm form) {
    std::vector<std::int16_t> samples;
    speech.Speak(text, form, samples);
    std::int32_t peak = 0;
    for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<std::int32_t>(s)));
    // Silent or empty speech is returned as it is, which also keeps the division below from a zero
    // peak.
    if (peak == 0) return samples;
    for (std::int16_t& s : samples) {
        const std::int64_t scaled = static_cast<std::int64_t>(s) * kToneAmplitude;
        // Integer division cuts toward zero, so half the peak is added with the sample's sign to
        // round to nearest, with halves away from zero: a scaled value of 7 over a peak of 2 gives
        // (7 + 1) / 2 = 4, and -7 gives -4.
        s = static_cast<std::int16_t>((scaled + (scaled >= 0 ? peak / 2 : -(peak / 2))) / peak);
    }
    return samples;
}

// Collects samples into blocks for the sink and reports progress.
class BlockWriter {
public:
    // The total only goes into progress reports; the block's room is reserved once and reused
    // after every flush.
    BlockWriter(SampleSink& sink, std::int64_t total, const JobControl& job) : sink_(sink), total_(total), job_(job) {
        block_.reserve(kPracticeBlockSamples);
    }

    // Appends an image's samples.
    PracticeAudioOutcome AppendSamples(std::span<const std::int16_t> samples) {
        while (!samples.empty()) {
            // Takes what still fits: with 100 samples already in the block, at most
            // kPracticeBlockSamples less 100 are taken.
            const std::size_t take = std::min(samples.size(), kPracticeBlockSamples - block_.size());
            block_.insert(block_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(take));
            samples = samples.subspan(take);
            if (block_.size() == kPracticeBlockSamples) {
                // A full block goes out at once; when it cannot, the rest of the samples is
                // dropped and the outcome returned.
                if (const auto outcome = Flush(); outcome != PracticeAudioOutcome::Done) return outcome;
            }
        }
        return PracticeAudioOutcome::Done;
    }

    PracticeAudioOutcome AppendSilence(std::int64_t count) {
        while (count > 0) {
            const auto room = static_cast<std::int64_t>(kPracticeBlockSamples - block_.size());
            const std::int64_t take = std::min(count, room);
            // Silence fills the same blocks as zeros, so no buffer holding a whole pause is
            // needed.
            block_.insert(block_.end(), static_cast<std::size_t>(take), std::int16_t{0});
            count -= take;
            if (block_.size() == kPracticeBlockSamples) {
                if (const auto outcome = Flush(); outcome != PracticeAudioOutcome::Done) return outcome;
            }
        }
        return PracticeAudioOutcome::Done;
    }

    PracticeAudioOutcome Flush() {
        // An empty block gives Done with nothing written or reported; otherwise a requested stop
        // is seen before the write, so the sink gets no further block.
        if (block_.empty()) return PracticeAudioOutcome::Done;
        if (job_.StopRequested()) return PracticeAudioOutcome::Cancelled;
        if (!sink_.Write(block_)) return PracticeAudioOutcome::SinkFailed;
        // Progress is counted in samples written, against the plan's total.
        done_ += static_cast<std::int64_t>(block_.size());
        block_.clear();
        job_.Report(done_, total_);
        return PracticeAudioOutcome::Done;
    }

private:
    SampleSink& sink_;
    std::int64_t total_;
    const JobControl& job_;
    std::vector<std::int16_t> block_;
    std::int64_t done_ = 0;
};

}  // namespace

namespace {

// Measures each group of the plan, its texts drawn: N_i at the group's
// speed, and the total.
void MeasureGroups(PracticePlan& plan) {
    const PracticeAudioSettings& settings = plan.Settings;
    const CodeTable table = TableFor(settings);
    // Cleared first, so measuring a plan again does not add to its earlier counts.
    plan.GroupSamples.clear();
    plan.GroupSamples.reserve(plan.Groups.size());
    plan.TotalSamples = 0;
    TimingList timing;
    for (std::size_t i = 0; i < plan.Groups.size(); ++i) {
        StartTiming(timing);
        BuildTiming(timing, table, plan.Groups[i], plan.Timing);
        // Only the image's size is asked for, with the frequency, speed, tone and per-group seed
        // that streaming passes to BuildWave; the bytes past the header are 16-bit samples, two
        // bytes to each.
        const std::size_t imageBytes =
            WaveImageSize(timing.Durations(), settings.FrequencyHz, GroupSpeed(plan, i), settings.Tone,
                          GroupSoundSeed(settings.SoundSeed, static_cast<std::uint32_t>(i)));
        const auto samples = static_cast<std::int64_t>((imageBytes - kWaveHeaderBytes) / 2);
        // Pauses fall only between groups: three groups of 1000 samples with a pause of 500 total
        // 1000 + 1500 + 1500 = 4000.
        plan.GroupSamples.push_back(samples);
        // A group has at most kMaxWaveSamples (2^30) and a pause 661,500,
        // so the total of fewer than 2^31 groups stays below 2^62.
        plan.TotalSamples += samples + (i > 0 ? plan.PauseSamples : 0);
    }
}

PracticePlan EmptyPlan(const PracticeAudioSettings& settings, bool words) {
    PracticePlan plan;
    plan.Settings = settings;
    // The clamped pause, 0 to kMaxPracticePauseMs, replaces the given one in the plan's settings,
    // and its length in samples is fixed from it.
    plan.Settings.PauseMs = std::clamp(settings.PauseMs, 0, kMaxPracticePauseMs);
    plan.PauseSamples = SamplesOfMilliseconds(plan.Settings.PauseMs);
    plan.Timing.WordGaps = words;
    // Material sent as words is spoken as written; other groups are spelled.
    plan.SpokenForm = words ? SpeechForm::Written : SpeechForm::Spelled;
    return plan;
}

}  // namespace

std::int32_t GroupSpeed(const PracticePlan& plan, std::size_t group) {
    // A speed list shorter than the groups leaves the rest at SpeedParis: speeds {20} for three
    // groups give 20 to group 0 only.
    return group < plan.GroupSpeedsParis.size() ? plan.GroupSpeedsParis[group] : plan.Settings.SpeedParis;
}

PracticePlan PlanPracticeAudio(Material& material, RandomSource& random, const PracticeAudioSettings& settings) {
    PracticePlan plan = EmptyPlan(settings, material.SendsWords());
    const CodeTable table = TableFor(settings);
    // A negative count draws no groups.
    const std::int32_t count = std::max(settings.GroupCount, 0);
    plan.Groups.reserve(static_cast<std::size_t>(count));
    DrawRequest request;
    request.Count = settings.GroupLength;
    request.Lesson = settings.Lesson;
    request.LessonOnly = settings.LessonOnly;
    request.Codes = &table;
    // Groups are drawn in order, one Next on the shared random source each, before anything is
    // measured.
    for (std::int32_t i = 0; i < count; ++i) plan.Groups.push_back(material.Next(random, request));
    MeasureGroups(plan);
    return plan;
}

PracticePlan PlanPracticeTexts(std::vector<std::string> texts, std::vector<std::int32_t> speedsParis, bool words,
                               const PracticeAudioSettings& settings, std::vector<std::string> keyNotes) {
    PracticePlan plan = EmptyPlan(settings, words);
    // The count follows the texts given, not the settings.
    plan.Settings.GroupCount = static_cast<std::int32_t>(texts.size());
    plan.Groups = std::move(texts);
    plan.GroupSpeedsParis = std::move(speedsParis);
    plan.KeyNotes = std::move(keyNotes);
    MeasureGroups(plan);
    return plan;
}

SpeakOutcome SpeakPracticePlan(PracticePlan& plan, std::shared_ptr<PracticeSpeech> speech, const JobControl& job) {
    const SpokenAnswers spoken = plan.Settings.Spoken;
    // Nothing to do when no speech is wanted or every group already has its length; a second call
    // thus never adds the speech to the total twice.
    if (spoken == SpokenAnswers::Off || plan.SpeechSamples.size() == plan.Groups.size()) return SpeakOutcome::Done;
    if (!speech) throw SpeechError(SpeechProblem::NoSynthesizer, {});
    plan.Speech = std::move(speech);
    plan.SpeechSamples.clear();
    plan.SpeechSamples.reserve(plan.Groups.size());
    // The gap stands only between the speech and the repeated image.
    plan.RepeatGapSamples = spoken == SpokenAnswers::SpokenThenRepeated ? SamplesOfMilliseconds(kSpeechRepeatGapMs) : 0;
    std::int64_t added = 0;
    const auto count = static_cast<std::int64_t>(plan.Groups.size());
    for (std::size_t i = 0; i < plan.Groups.size(); ++i) {
        if (job.StopRequested()) {
            // Cancelling leaves no lengths, so streaming treats every group as unspoken; the total
            // is untouched, since it grows only at the end.
            plan.SpeechSamples.clear();
            return SpeakOutcome::Cancelled;
        }
        // Only the length is kept here; streaming makes the speech again and cuts or pads it to
        // this length.
        const auto samples = static_cast<std::int64_t>(SpokenGroup(*plan.Speech, plan.Groups[i], plan.SpokenForm).size());
        plan.SpeechSamples.push_back(samples);
        // A speech lasts seconds; a group spoken and repeated is at most
        // twice its image, a pause, a gap and its speech, and the total
        // stays far below 2^63.
        added += plan.PauseSamples + samples;
        // Repeating adds the gap and the group's image a second time.
        if (spoken == SpokenAnswers::SpokenThenRepeated) added += plan.RepeatGapSamples + plan.GroupSamples[i];
        job.Report(static_cast<std::int64_t>(i) + 1, count);
    }
    // The total grows only once every group has its speech.
    plan.TotalSamples += added;
    return SpeakOutcome::Done;
}

PracticeAudioOutcome StreamPracticeAudio(const PracticePlan& plan, SampleSink& sink, const JobControl& job) {
    const PracticeAudioSettings& settings = plan.Settings;
    const CodeTable table = TableFor(settings);
    BlockWriter writer(sink, plan.TotalSamples, job);
    TimingList timing;
    WaveStream image;
    const bool onTheAir = OnTheAir(settings.Tone.Band);
    // Other stations in a pause send at their speeds relative to the user's.
    const std::int32_t unit =
        ComputeWaveTiming(settings.FrequencyHz, settings.SpeedParis, settings.Tone).Unit.SamplesPerUnit;
    WaveStream between;
    std::vector<std::int16_t> speech;
    for (std::size_t i = 0; i < plan.Groups.size(); ++i) {
        const std::uint64_t seed = GroupSoundSeed(settings.SoundSeed, static_cast<std::uint32_t>(i));
        StartTiming(timing);
        BuildTiming(timing, table, plan.Groups[i], plan.Timing);
        BuildWave(image, timing.Durations(), settings.FrequencyHz, GroupSpeed(plan, i), settings.Tone, seed);
        // Speech goes only with groups that have a measured length.
        const bool spoken = i < plan.SpeechSamples.size();
        if (spoken) {
            speech = SpokenGroup(*plan.Speech, plan.Groups[i], plan.SpokenForm);
            // Sized to the measured length, so the samples written agree with TotalSamples even
            // when the voice gives another length this time.
            speech.resize(static_cast<std::size_t>(plan.SpeechSamples[i]), 0);
        }
        // Each part in turn while the sink takes them.
        PracticeAudioOutcome outcome = PracticeAudioOutcome::Done;
        const auto silence = [&](std::int64_t count) {
            // After a part fails, the later parts of the group are skipped, and the outcome is
            // returned once the group is through.
            if (outcome == PracticeAudioOutcome::Done) outcome = writer.AppendSilence(count);
        };
        const auto sound = [&](std::span<const std::int16_t> samples) {
            if (outcome == PracticeAudioOutcome::Done) outcome = writer.AppendSamples(samples);
        };
        if (i > 0 && onTheAir) {
            // The band goes on between the groups: an image where the key
            // stays up, drawn apart from the group's.
            KeyingPlan pause;
            // The band image lasts exactly the plan's pause, taking the place of the silence a
            // group would otherwise get before it.
            pause.TotalSamples = plan.PauseSamples;
            pause.SamplesPerUnit = unit;
            BuildWave(between, pause, settings.FrequencyHz, settings.Tone, StepSeed(seed, "pause"));
            sound(between.Samples());
        } else if (i > 0) {
            silence(plan.PauseSamples);
        }
        // A group's parts in order: the pause before it, its image, then when spoken a pause and
        // the speech, and when repeated the gap and the image again; these are the parts the
        // totals count.
        sound(image.Samples());
        // The speech stands in silence, apart from the band.
        if (spoken) {
            silence(plan.PauseSamples);
            sound(speech);
            if (settings.Spoken == SpokenAnswers::SpokenThenRepeated) {
                silence(plan.RepeatGapSamples);
                sound(image.Samples());
            }
        }
        if (outcome != PracticeAudioOutcome::Done) return outcome;
    }
    // Writes the last block, shorter than the others; with nothing left it gives Done.
    return writer.Flush();
}

AudioDuration AudioDurationOf(std::int64_t samples) {
    // Negative counts read as zero and parts of a second are cut: 7,384 seconds of samples give 2
    // h 3 min 4 s.
    const std::int64_t seconds = std::max<std::int64_t>(samples, 0) / kSampleRateHz;
    return {seconds / 3600, static_cast<std::int32_t>(seconds / 60 % 60), static_cast<std::int32_t>(seconds % 60)};
}

std::string PracticeAnswerKey(const std::vector<std::string>& groups, const std::vector<std::string>& notes) {
    std::string key;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Lines are numbered from 1, and a note follows only when one is given for that group and
        // is not empty.
        key += std::to_string(i + 1);
        key += ' ';
        key += ShowProsigns(groups[i]);
        if (i < notes.size() && !notes[i].empty()) key += ' ' + notes[i];
        key += '\n';
    }
    return key;
}

}  // namespace rivek
