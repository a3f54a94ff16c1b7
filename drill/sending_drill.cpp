// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder is made anew for each trial, told the speed field's speed,
// so that a trial's reading never leans on a slip of the one before and
// the first character is read at once; its times count from the trial's
// start. Elements reach it as the key's record gives them (ended ones),
// so Idle is only passed on for the silence the window vouches for.
#include "drill/sending_drill.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>

#include "morse/timing.h"
#include "tone/keying_plan.h"
#include "tone/wave_builder.h"
#include "tone/wave_options.h"

namespace rivek {
namespace {

// The decoded text as the learner sees it: word gaps as single spaces,
// none at either end.
std::string Trimmed(std::string text) {
    // A text that is empty or all spaces has no non-space character, so it gives the empty string.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    text.erase(0, first);
    // There is at least one non-space here, so find_last_not_of finds one, and the erase keeps
    // through it: "  AB C " becomes "AB C".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

// The first half-width kana byte found outside a double-byte character decides Kana. An empty
// text, or one with no such byte, is Latin.
CodeScript ScriptOf(std::string_view text) {
    // Half-width katakana and its marks, 0xA6 to 0xDF, are single bytes of
    // code page 932; no lead or trail byte of a double-byte character is
    // taken for one, as the core's kana texts are half-width throughout.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0) {
            // A lead byte as the last byte simply ends the loop, since i then passes the end.
            ++i;  // a lead byte: its trail byte is no character of its own
            continue;
        }
        if (byte >= 0xA6 && byte <= 0xDF) return CodeScript::Kana;
    }
    return CodeScript::Latin;
}

TrialRecord RecordOf(const SendingTrial& trial) {
    TrialRecord record;
    record.Sent = trial.Sent;
    record.Answer = trial.Decoded;
    // Only scored trials carry a score; a Free trial has none, and its record is left without
    // scoring.
    if (trial.Score) SetScoring(record, *trial.Score);
    record.SpeedCpm = trial.SpeedParis;
    record.Replays = trial.Replays;
    record.Sending = FactsOf(trial.Mode, trial.Fist, trial.DurationsMs);
    return record;
}

// Each trial that has keyed durations is decoded again at its own recorded speed, and gives up to
// `count` of its worst strips. The pooled strips are then sorted by RmsUnits, largest first, and
// cut to `count` in all. The sort is stable, so ties keep the order of the trials.
std::vector<TimingStrip> WorstStripsOf(std::span<const TrialRecord> trials, const CodeTable& codes,
                                       std::size_t count) {
    std::vector<TimingStrip> strips;
    for (const TrialRecord& trial : trials) {
        if (!trial.Sending || trial.Sending->DurationsMs.empty()) continue;
        // Sent and answer are judged together, so one kana byte in either picks the kana table.
        const DecodingTable table(codes, ScriptOf(trial.Sent + trial.Answer));
        const std::vector<DecodedCharacter> read = DecodeDurations(
            trial.Sending->DurationsMs, table, DecoderSettings{static_cast<double>(std::max(0, trial.SpeedCpm))});
        std::vector<TimingStrip> own = WorstStrips(read, count);
        strips.insert(strips.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    }
    std::stable_sort(strips.begin(), strips.end(),
                     [](const TimingStrip& a, const TimingStrip& b) { return a.RmsUnits > b.RmsUnits; });
    if (strips.size() > count) strips.resize(count);
    return strips;
}

SendingSummary SummaryOf(std::span<const SendingTrial> trials) {
    SendingSummary summary;
    std::vector<DecodedCharacter> all;
    // Per character: the sums of Sent (first) and Right (second) over all the trials' own fists.
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> sentRight;
    std::map<std::pair<std::string, std::string>, std::int32_t> misSent;
    for (const SendingTrial& trial : trials) {
        ++summary.Trials;
        if (trial.Score) {
            summary.WrongTotal += trial.Score->WrongCount;
            summary.MissingTotal += trial.Score->MissingCount;
        }
        summary.Sent += trial.Fist.Sent;
        summary.Right += trial.Fist.Right;
        for (const CharacterFist& character : trial.Fist.Characters) {
            sentRight[character.Character].first += character.Sent;
            sentRight[character.Character].second += character.Right;
        }
        for (const MisSentCharacter& character : trial.Fist.MisSent) {
            misSent[{character.Sent, character.ReadAs}] += character.Count;
        }
        // Each trial's first character follows no gap of this keying.
        const std::size_t from = all.size();
        all.insert(all.end(), trial.Characters.begin(), trial.Characters.end());
        if (from < all.size()) {
            // Without this, the time between two trials would be taken for a gap in the joined
            // keying.
            all[from].Before = GapBefore::None;
            all[from].GapBeforeMs = 0;
        }
    }
    // The joined characters are scored as one keying. The counts of sent and right characters are
    // then replaced by the sums taken from each trial's fist.
    summary.Fist = ScoreFist(all);
    summary.Fist.Sent = summary.Sent;
    summary.Fist.Right = summary.Right;
    for (CharacterFist& character : summary.Fist.Characters) {
        const auto found = sentRight.find(character.Character);
        if (found == sentRight.end()) continue;
        character.Sent = found->second.first;
        character.Right = found->second.second;
        // The character is erased once its counts are used, so what is left afterwards is only
        // what was sent but never read.
        sentRight.erase(found);
    }
    // Sent and never read as itself: no timing of its own.
    for (const auto& [character, counts] : sentRight) {
        if (counts.first > 0) summary.Fist.Characters.push_back({character, 0, 0, counts.first, counts.second});
    }
    for (const auto& [pair, count] : misSent) summary.Fist.MisSent.push_back({pair.first, pair.second, count});
    // The map yields the pairs ordered by sent character, then by read-as character. The stable
    // sort by count, highest first, keeps that order among equal counts.
    std::stable_sort(summary.Fist.MisSent.begin(), summary.Fist.MisSent.end(),
                     [](const MisSentCharacter& a, const MisSentCharacter& b) { return a.Count > b.Count; });
    // The span runs from the first trial's start to the last one's end, in microseconds, and the
    // division truncates: 2,500,999 us gives 2500 ms.
    if (!trials.empty()) summary.LengthMs = (trials.back().EndUs - trials.front().StartUs) / 1000;
    return summary;
}

SendingDrill::SendingDrill(SoundService& sound, ResultView& view, ScoreLabels& labels)
    : sound_(sound), view_(view), labels_(labels) {
    // The drill starts with the reset table until SetCodes gives it another one.
    ResetCodeTable(codes_);
}

SendingDrill::~SendingDrill() { sound_.Stop(); }

void SendingDrill::SetMaterial(std::unique_ptr<Material> material) { material_ = std::move(material); }

void SendingDrill::SetCodes(const CodeTable& codes) { codes_ = codes; }

// A new session clears what the last one kept, sets the counters and the four labels, and then
// draws and starts the first trial at nowUs.
void SendingDrill::Begin(std::int64_t nowUs) {
    sound_.Stop();
    running_ = true;
    over_ = false;
    sessionStartUs_ = nowUs;
    trials_.clear();
    last_.reset();
    freeText_.clear();
    // The first trial is scored by the first prn: no Enter comes before it.
    counters_ = DrillCounters{1, 0, 0};
    view_.Clear();
    for (const ScoreLabel label : {ScoreLabel::Wrong, ScoreLabel::Missing, ScoreLabel::Penalty, ScoreLabel::TrialNo}) {
        labels_.SetLabelText(label, LabelText(label, counters_));
    }
    NextItem(nowUs);
}

// Only the trial in progress is dropped. The session's trials, the last trial and over_ are kept.
void SendingDrill::Stop() {
    sound_.Stop();
    running_ = false;
    itemSounded_ = false;
    decoder_.reset();
    elements_.clear();
    read_.clear();
    decoding_.clear();
}

void SendingDrill::NextItem(std::int64_t nowUs) {
    trialStartUs_ = nowUs;
    // The last key-up is reset as well; otherwise the previous trial's key-up could end this trial
    // at once through Idle's silence test.
    lastKeyUpUs_ = nowUs;
    elements_.clear();
    read_.clear();
    decoding_.clear();
    item_.clear();
    itemSounded_ = false;
    replays_ = 0;
    // Free mode draws nothing, so its item stays empty. The same happens when there is no
    // material.
    if (setup_.Mode != SendingDrillMode::Free && material_ != nullptr) {
        DrawRequest request;
        request.Count = setup_.Count;
        request.Codes = &codes_;
        item_ = material_->Next(random_, request);
    }
    StartDecoder();
    // Only Echo sounds the item. Here item_ is not empty, so it was drawn from a material, and
    // material_ is not null.
    if (setup_.Mode != SendingDrillMode::Echo || item_.empty()) return;
    TimingList list;
    BuildTiming(list, codes_, item_, TimingOptions{material_->SendsWords()});
    try {
        // The image is built with default wave options and the setup's pitch and speed, whatever
        // the practice tone's preferences are.
        const KeyingPlan plan = PlanKeying(list, setup_.PitchHz, setup_.SpeedParis, WaveOptions{});
        BuildWave(image_, plan, setup_.PitchHz, WaveOptions{}, 0);
    } catch (const std::length_error&) {
        return;  // an item too long to sound is shown as sent back unheard
    }
    sound_.Play(image_);
    itemSounded_ = true;
}

bool SendingDrill::CanHearAgain() const {
    return running_ && setup_.Mode == SendingDrillMode::Echo && itemSounded_ && !image_.empty();
}

// Stopping first makes the replay start from the beginning. Each replay is counted into the trial.
void SendingDrill::HearAgain() {
    if (!CanHearAgain()) return;
    sound_.Stop();
    sound_.Play(image_);
    ++replays_;
}

void SendingDrill::StartDecoder() {
    CodeScript script = ScriptOf(item_);
    // A Free trial has no item to judge the script by, so wabun material chooses kana.
    if (setup_.Mode == SendingDrillMode::Free && material_ != nullptr && material_->Id().Kind == "wabun") {
        script = CodeScript::Kana;
    }
    table_ = std::make_unique<DecodingTable>(codes_, script);
    decoder_ = std::make_unique<Decoder>(*table_, DecoderSettings{static_cast<double>(setup_.SpeedParis)});
}

void SendingDrill::Keyed(std::span<const KeyedElement> elements) {
    if (!running_ || decoder_ == nullptr) return;
    for (const KeyedElement& element : elements) {
        // Elements that start before this trial, and any beyond kMaxTrialElements, are skipped and
        // never reach the decoder.
        if (element.KeyedStartUs < trialStartUs_ || elements_.size() >= kMaxTrialElements) continue;
        elements_.push_back(element);
        decoder_->Press(MsOf(element.KeyedStartUs));
        decoder_->Release(MsOf(element.KeyedStartUs + element.KeyedLengthUs));
        // Taking the maximum keeps an element that arrives out of order from pulling the last
        // key-up back.
        lastKeyUpUs_ = std::max(lastKeyUpUs_, element.KeyedStartUs + element.KeyedLengthUs);
    }
    TakeDecoded();
}

void SendingDrill::Idle(std::int64_t nowUs) {
    if (!running_ || decoder_ == nullptr || nowUs < trialStartUs_) return;
    decoder_->Idle(MsOf(nowUs));
    TakeDecoded();
    // The trial ends by silence only once something has been keyed. For example, with
    // EndSilenceUnits 7 at a unit of 60 ms, 420 ms after the last key-up. A Free trial waits at
    // least kFreeEndSilenceMs.
    if (elements_.empty() || setup_.EndSilenceUnits <= 0) return;
    double silenceMs = setup_.EndSilenceUnits * UnitMs();
    if (setup_.Mode == SendingDrillMode::Free) silenceMs = std::max(silenceMs, kFreeEndSilenceMs);
    if (static_cast<double>(nowUs - lastKeyUpUs_) / 1000.0 >= silenceMs) Finish(nowUs);
}

void SendingDrill::EndTrial(std::int64_t nowUs) {
    if (!running_ || decoder_ == nullptr) return;
    // With nothing keyed, a Free trial stays open. Any other mode is scored even with an empty
    // answer.
    if (setup_.Mode == SendingDrillMode::Free && elements_.empty()) return;
    Finish(nowUs);
}

double SendingDrill::SpeedRead() const {
    if (decoder_ == nullptr || !decoder_->SpeedKnown() || read_.empty()) return 0;
    // The speed read is 6000 divided by the unit in ms, so a 60 ms unit reads 100 PARIS chars/min.
    // The result is 0 until the speed is known and a character has been read.
    return 6000 / decoder_->Model().UnitMs();
}

double SendingDrill::UnitMs() const {
    if (decoder_ != nullptr && decoder_->SpeedKnown() && decoder_->Model().UnitMs() > 0) return decoder_->Model().UnitMs();
    // This falls back to the speed field, and the max avoids a division by zero. At 100 chars/min
    // this gives 60 ms.
    return 6000.0 / std::max(1, setup_.SpeedParis);
}

void SendingDrill::TakeDecoded() {
    for (DecodedCharacter& character : decoder_->Take()) {
        decoding_ += character.Text;
        read_.push_back(std::move(character));
    }
}

void SendingDrill::Finish(std::int64_t nowUs) {
    // Finish flushes the character still being keyed, so the last one reaches the text.
    decoder_->Finish();
    TakeDecoded();

    SendingTrial trial;
    trial.Mode = setup_.Mode;
    trial.Sent = item_;
    trial.Decoded = Trimmed(decoding_);
    // The characters as read, without a word gap at the end.
    while (!read_.empty() && read_.back().IsWordGap()) read_.pop_back();
    trial.Characters = std::move(read_);
    trial.DurationsMs = KeyedDurationsMs(elements_, trialStartUs_);
    trial.SpeedParis = setup_.SpeedParis;
    trial.Replays = replays_;
    trial.StartUs = trialStartUs_;
    trial.EndUs = nowUs;
    if (setup_.Mode == SendingDrillMode::Free) {
        trial.Fist = ScoreFist(trial.Characters);
        if (!freeText_.empty()) freeText_ += ' ';
        freeText_ += trial.Decoded;
        // Only the newest kFreeTextBytes bytes are kept; the oldest ones are cut from the front.
        if (freeText_.size() > kFreeTextBytes) freeText_.erase(0, freeText_.size() - kFreeTextBytes);
    } else {
        sound_.Stop();
        // prn scores the answer and updates the counters and the labels.
        trial.Score = prn(counters_, view_, labels_, trial.Sent, trial.Decoded);
        trial.Fist = ScoreFist(trial.Characters, trial.Sent);
    }
    // Endless sessions keep only last_, so trials_ holds trials only where a count or a time can
    // end the session.
    if (setup_.Session.Kind != SessionKind::Endless) trials_.push_back(trial);
    last_ = std::move(trial);
    if (onTrial_) onTrial_(*last_);

    const SessionLength& length = setup_.Session;
    // Groups ends at Count trials. Minutes ends after Count times 60,000,000 us, so 5 minutes is
    // 300,000,000 us. Endless never ends here.
    over_ = (length.Kind == SessionKind::Groups && static_cast<std::int32_t>(trials_.size()) >= length.Count) ||
            (length.Kind == SessionKind::Minutes && nowUs - sessionStartUs_ >= length.Count * 60'000'000LL);
    if (over_) {
        running_ = false;
        // Resetting the decoder makes Keyed, Idle and EndTrial return at once. The callback runs
        // after this state is cleared.
        decoder_.reset();
        item_.clear();
        elements_.clear();
        decoding_.clear();
        if (onSessionOver_) onSessionOver_();
        return;
    }
    NextItem(nowUs);
}

}  // namespace rivek
