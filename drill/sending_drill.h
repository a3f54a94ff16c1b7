// SPDX-License-Identifier: GPL-3.0-or-later
// The drills in sending mode: the learner keys, the decoder reads it
// (decoding/decoder.h), and the trial is scored as a copied one is.
//
//   - Echo: Rivek sends an item of the material in use (its sound through
//     the SoundService) and the learner sends it back.
//   - Send what you see: the item is shown (Item(), ItemShown()) instead.
//   - Free sending: no item; the decoded text runs on (FreeText()) with the
//     speed it reads, and each trial is the keying between two ends.
//
// Echo and send what you see are scored by the answer check's least-penalty
// alignment and penalty (checking/trial_score.h), what Rivek decoded taking
// the place of the typed answer, and shown the same way through prn: the
// item on line 1 of the result view, the colour-marked correction of the
// decoded text on line 2, the running totals on the score labels. Every
// trial also gets the fist's score (decoding/fist_score.h), per trial and
// per character.
//
// A trial ends at EndTrial (the learner's Enter) or, once something was
// keyed, when the silence after the last key-up reaches the setup's
// EndSilenceUnits at the speed the decoder reads (free sending: and at
// least kFreeEndSilenceMs). A session (SessionLength, as for copying) ends
// after its trials or minutes; its summary adds up its trials.
//
// Times are on the monotonic clock [us] (platform/monotonic_clock.h), as
// the key's record has them. Keying before the trial began (the previous
// trial's last element, say) is passed over.
//
// One thread drives a drill (the window's); the sound service is called
// on it and returns at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "checking/scoring.h"
#include "checking/trial_score.h"
#include "decoding/decoded_character.h"
#include "decoding/decoder.h"
#include "decoding/decoding_table.h"
#include "decoding/fist_score.h"
#include "decoding/timing_strip.h"
#include "drill/ports.h"
#include "drill/session.h"
#include "history/sending_record.h"
#include "history/trial_record.h"
#include "keying/key_record.h"
#include "material/material.h"
#include "morse/code_table.h"
#include "platform/random_source.h"
#include "tone/wave_stream.h"

namespace rivek {

struct SendingSetup {
    SendingDrillMode Mode = SendingDrillMode::Echo;
    // [PARIS chars/min] The speed field: Rivek's item is sent at it, and
    // the decoder starts from it.
    std::int32_t SpeedParis = 100;
    std::int32_t PitchHz = 800;  // Rivek's item, the frequency field
    // What a trial's item holds (DrawRequest::Count): the characters of a
    // random group, the words, calls or phrases of another material.
    std::int32_t Count = 5;
    SessionLength Session;
    // [units] The silence after the learner's last key-up that ends a
    // trial by itself; 0: only EndTrial ends it. Three word gaps.
    std::int32_t EndSilenceUnits = 21;
};

// One trial of sending, scored.
struct SendingTrial {
    SendingDrillMode Mode = SendingDrillMode::Echo;
    // Code page 932, prosigns as their bytes. Sent is empty in free
    // sending; Decoded is what the decoder read, word gaps as single
    // spaces, none at either end.
    std::string Sent;
    std::string Decoded;
    std::vector<DecodedCharacter> Characters;
    // Echo and send what you see: Score(Sent, Decoded); free sending: none.
    std::optional<TrialScore> Score;
    FistScore Fist;
    // The keying as a decoder reads it again (keying/key_record.h's
    // KeyedDurationsMs, from the trial's start) [ms].
    std::vector<double> DurationsMs;
    std::int32_t SpeedParis = 0;  // the speed field then
    std::int32_t Replays = 0;     // how often the item was heard again (Echo)
    std::int64_t StartUs = 0;     // the item given (or the trial begun)
    std::int64_t EndUs = 0;       // the trial ended
};

// A session's trials added up.
struct SendingSummary {
    std::int32_t Trials = 0;
    std::int32_t WrongTotal = 0;
    std::int32_t MissingTotal = 0;
    // The items' characters (word gaps left out) and those read right.
    std::int32_t Sent = 0;
    std::int32_t Right = 0;
    // The fist over the session's trials: timing over every character
    // keyed, each character's spread and how often it was sent and read
    // right, the mis-sent ones the most frequent first.
    FistScore Fist;
    std::int64_t LengthMs = 0;  // from the first item to the last trial's end
};

// The session's trials added up (the fist's spreads over all their
// characters at once).
SendingSummary SummaryOf(std::span<const SendingTrial> trials);

// The trial as the history keeps it: the item as its Sent (empty in free
// sending), what was decoded as its Answer, the check's outcomes and counts,
// the speed field, and the fist's facts with the keying (its Sending). When
// it was, its drill, material, pitch and item count are the caller's.
TrialRecord RecordOf(const SendingTrial& trial);

// The timing strips (decoding/timing_strip.h) of the characters of
// `trials`, trials of sending whose keying is decoded again as the history
// keeps it, at each trial's speed field, with `codes` in the script of its
// texts: the widest spread first, at most `count`. Other trials are
// passed over.
std::vector<TimingStrip> WorstStripsOf(std::span<const TrialRecord> trials, const CodeTable& codes,
                                       std::size_t count);

// The script a text is decoded in: kana when it holds a half-width kana.
CodeScript ScriptOf(std::string_view text);

class SendingDrill {
public:
    // The window's result view and labels show the correction and the
    // totals; `sound` plays Rivek's items. All must outlive the drill.
    SendingDrill(SoundService& sound, ResultView& view, ScoreLabels& labels);
    ~SendingDrill();
    SendingDrill(const SendingDrill&) = delete;
    SendingDrill& operator=(const SendingDrill&) = delete;

    // The material the items come from (null: none, and only free sending
    // has trials), the table they are sent and read with, and the seed of
    // their draw. From the next item on.
    void SetMaterial(std::unique_ptr<Material> material);
    void SetCodes(const CodeTable& codes);
    void Seed(std::uint32_t seed) { random_.Seed(seed); }
    // From the next trial on.
    void SetSetup(const SendingSetup& setup) { setup_ = setup; }
    const SendingSetup& Setup() const { return setup_; }

    // A new session at `nowUs`: the totals back to 0, the result view
    // cleared, the first item given (sounded in echo).
    void Begin(std::int64_t nowUs);
    // Whether a session runs (Begin, and not over or stopped).
    bool Running() const { return running_; }
    // The session stops without its summary; the sound stops.
    void Stop();

    // The learner's elements as keyed, oldest first (KeySound::TakeElements,
    // or a tone heard in sound).
    void Keyed(std::span<const KeyedElement> elements);
    // Nothing more was keyed up to `nowUs` than the elements given: the key
    // is up and the keyer silent. May end the trial (EndSilenceUnits).
    void Idle(std::int64_t nowUs);
    // F6 in Echo: the item sounds again from its start, as the copy
    // drill's Hear Again does, and the trial counts it (Replays). Nothing
    // in the other drills, between sessions or for an item not sounded.
    void HearAgain();
    bool CanHearAgain() const;
    // Enter: the trial ends at `nowUs` and is scored (the keying in
    // progress read as it stands). A trial with nothing keyed is scored as
    // nothing sent back; in free sending it is passed over.
    void EndTrial(std::int64_t nowUs);

    // `hook` runs after each trial scored, with it; the history keeps it.
    void OnTrial(std::function<void(const SendingTrial&)> hook) { onTrial_ = std::move(hook); }
    // `hook` runs when the session ends by its length, after the last
    // trial's hook.
    void OnSessionOver(std::function<void()> hook) { onSessionOver_ = std::move(hook); }

    // The item of the trial in progress (code page 932; empty in free
    // sending), and whether the learner is to see it (send what you see).
    const std::string& Item() const { return item_; }
    bool ItemShown() const { return setup_.Mode == SendingDrillMode::SendWhatYouSee && !item_.empty(); }
    // Whether the trial in progress has elements keyed: its end by silence
    // is to come.
    bool TrialKeyed() const { return !elements_.empty(); }
    // What the decoder has read of the trial in progress, code page 932.
    const std::string& Decoding() const { return decoding_; }
    // Free sending: every trial's text so far, the last kFreeTextBytes.
    const std::string& FreeText() const { return freeText_; }
    // [PARIS chars/min] The speed the decoder reads the learner at; 0
    // before it knows.
    double SpeedRead() const;

    const std::optional<SendingTrial>& LastTrial() const { return last_; }
    const DrillCounters& Counters() const { return counters_; }
    // The session's trials so far, and their summary when it is over.
    std::span<const SendingTrial> SessionTrials() const { return trials_; }
    bool SessionOver() const { return over_; }
    SendingSummary Summary() const { return SummaryOf(trials_); }

    static constexpr double kFreeEndSilenceMs = 3000;
    static constexpr std::size_t kFreeTextBytes = 4096;
    // A trial's elements beyond this are passed over (a key played with
    // for an hour is not kept whole).
    static constexpr std::size_t kMaxTrialElements = 20000;

private:
    void NextItem(std::int64_t nowUs);
    void StartDecoder();
    void TakeDecoded();
    void Finish(std::int64_t nowUs);
    double UnitMs() const;
    double MsOf(std::int64_t us) const { return static_cast<double>(us - trialStartUs_) / 1000.0; }

    SoundService& sound_;
    ResultView& view_;
    ScoreLabels& labels_;
    std::unique_ptr<Material> material_;
    CodeTable codes_;
    RandomSource random_;
    SendingSetup setup_;
    WaveStream image_;

    bool running_ = false;
    bool over_ = false;
    std::int64_t sessionStartUs_ = 0;
    std::int64_t trialStartUs_ = 0;
    std::string item_;
    bool itemSounded_ = false;  // image_ is item_'s, played
    std::int32_t replays_ = 0;
    std::unique_ptr<DecodingTable> table_;
    std::unique_ptr<Decoder> decoder_;
    std::vector<KeyedElement> elements_;
    std::vector<DecodedCharacter> read_;
    std::string decoding_;
    std::int64_t lastKeyUpUs_ = 0;
    std::string freeText_;
    DrillCounters counters_;
    std::optional<SendingTrial> last_;
    std::vector<SendingTrial> trials_;
    std::function<void(const SendingTrial&)> onTrial_;
    std::function<void()> onSessionOver_;
};

}  // namespace rivek
