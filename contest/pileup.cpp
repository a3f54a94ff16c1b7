// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/pileup.h"

#include <algorithm>
#include <cmath>

#include "contest/log_check.h"
#include "morse/signs.h"
#include "morse/timing.h"
#include "contest/typed_text.h"
#include "tone/wave_options.h"

namespace rivek {
namespace {

// A caller gives up after 2..4 unanswered calls, drawn in AddCaller.
constexpr std::int32_t kLeastPatience = 2;
constexpr std::int32_t kMostPatience = 4;
// How long a caller waits for an answer before it calls again [s], from
// the end of its call.
constexpr double kShortestRepeatS = 2;
// Each repeat comes 2..4 s after the end of the caller's previous call, drawn anew each time in
// Schedule.
constexpr double kLongestRepeatS = 4;
// A caller's speed is the run's speed times a factor in 0.8..1.2, so at 100 it lies within
// 80..120.
constexpr double kSpeedSpread = 0.2;
// Each caller's level is drawn in -12..0 dB.
constexpr double kLeastLevelDb = -12;
constexpr double kMostLevelDb = 0;
// A caller's pitch lies within this share of the receiver's bandwidth
// either side, at most kWidestCallerOffsetHz: inside the passband.
constexpr double kOffsetShareOfBandwidth = 0.4;
// A caller's fading rate lies within half of the band's either way.
constexpr double kLeastRateShare = 0.5;
// The same share range scales a caller's fading rates and its fist jitter.
constexpr double kMostRateShare = 1.5;
// Added to the run's dash weight, then clamped to the weight range.
constexpr double kWeightSpread = 0.3;
// The WPX serials callers send at first.
constexpr std::int32_t kHighestFirstSerial = 600;
// A WPX caller that comes back sends a serial 1..30 higher than before, capped at kMaxSerial.
constexpr std::int32_t kMostSerialStep = 30;
// How many calls are drawn for a newcomer before the pile does without.
constexpr std::int32_t kDrawsForNewcomer = 50;


// ALL JA's power letters and how often callers send each, in tenths.
constexpr struct {
    // The tenths add up to 10. A draw of 0..9 walks the table: 0..4 give M, 5..6 H, 7..8 L, and 9
    // P.
    char letter;
    std::int32_t tenths;
} kPowers[] = {{'M', 5}, {'H', 2}, {'L', 2}, {'P', 1}};

// Rounds to the nearest whole sample.
std::int64_t SamplesOfSeconds(double seconds) { return std::llround(seconds * kSampleRateHz); }

}  // namespace

// Accepts 3..15 characters of A-Z, 0-9 and '/', with at least one letter and one digit. Lower case
// fails, so the constructor normalizes MyCall with TypedText first. "JA1ABC" passes, "ABC" fails
// and "JA1-ABC" fails.
bool ValidCall(std::string_view call) {
    if (call.size() < 3 || call.size() > 15) return false;
    bool letter = false;
    bool digit = false;
    for (const char c : call) {
        if (c >= 'A' && c <= 'Z') {
            letter = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != '/') {
            return false;
        }
    }
    return letter && digit;
}

// For example, "JA?C" splits into "JA" and "C", and "JA1ABC" fits it. A lone "?" splits into two
// empty pieces and fits every call.
bool CallFits(std::string_view pattern, std::string_view call) {
    // A glob with '?' as '*': the pieces between the '?'s in order, the
    // first at the start unless a '?' leads, the last at the end unless a
    // '?' ends it. Taking each piece at its first place left is right for
    // all but the last, which is taken at the end.
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    while (true) {
        const std::size_t mark = pattern.find('?', from);
        // When no '?' is left, the piece runs to the end of the pattern.
        pieces.push_back(pattern.substr(from, mark == std::string_view::npos ? std::string_view::npos : mark - from));
        if (mark == std::string_view::npos) break;
        from = mark + 1;
    }
    if (pieces.size() == 1) return pattern == call;
    // The end test is made on what follows the first piece, so the first and last pieces cannot
    // overlap: "JA?A" does not fit "JA".
    if (!call.starts_with(pieces.front()) || !call.substr(pieces.front().size()).ends_with(pieces.back())) {
        return false;
    }
    // rest is the span between the first and last pieces. The middle pieces are found in it
    // greedily, left to right.
    std::string_view rest = call.substr(pieces.front().size(), call.size() - pieces.front().size() -
                                                                   pieces.back().size());
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const std::size_t at = rest.find(pieces[i]);
        if (at == std::string_view::npos) return false;
        rest.remove_prefix(at + pieces[i].size());
    }
    return true;
}

// Uses a fresh default table with word gaps. The speed, fist and seed come from the transmission;
// the other wave options keep their defaults.
KeyingPlan PlanCallerKeying(const Transmission& transmission, std::int32_t pitchHz) {
    CodeTable table;
    ResetCodeTable(table);
    TimingList list;
    BuildTiming(list, table, transmission.Text, TimingOptions{.WordGaps = true});
    WaveOptions options;
    options.Fist = transmission.Voice.Fist;
    return PlanKeying(list, pitchHz, transmission.Voice.SpeedCpm, options, transmission.Seed);
}

// A null call list is replaced by an empty one, which ends in NoCallers. callDraw_ and random_ are
// seeded apart, so the calls drawn and the callers' other draws come from separate streams.
PileupRun::PileupRun(PileupSettings settings, std::shared_ptr<const ItemList> calls,
                     std::shared_ptr<const CqZones> zones)
    : settings_(std::move(settings)),
      zones_(std::move(zones)),
      draw_(calls ? calls : std::make_shared<const ItemList>(), false),
      callDraw_(settings_.Seed),
      random_(StepSeed(settings_.Seed, "pileup")) {
    ResetCodeTable(table_);
    // MyCall is normalized before it is checked and before any message uses it.
    settings_.MyCall = TypedText(settings_.MyCall);
    settings_.Activity = std::clamp(settings_.Activity, 1, kMaxActivity);
    settings_.DuplicateOneIn = std::max(settings_.DuplicateOneIn, 0);
    settings_.SpeedCpm = LimitSpeed(settings_.SpeedCpm);
    settings_.PitchHz = LimitFrequency(settings_.PitchHz);
    settings_.RiseTimeMs = std::clamp(settings_.RiseTimeMs, 0, kMaxRiseTimeMs);
    settings_.Band = LimitedToRanges(settings_.Band);
    settings_.Fist = LimitedToRanges(settings_.Fist);
    // The first failing check sets the problem. NoCallers is tested only when every other check
    // passed.
    if (settings_.MyCall.empty()) {
        problem_ = PileupProblem::NoCall;
    } else if (!ValidCall(settings_.MyCall)) {
        problem_ = PileupProblem::BadCall;
    } else if (settings_.Style == ContestStyle::CqWw) {
        if (settings_.MyZone < 0 || settings_.MyZone > kMaxCqZone) {
            problem_ = PileupProblem::BadExchange;
        } else {
            // A zone of 0 means the zone is looked up from the table by MyCall. With no table, or
            // no zone known for the call, the result is NoZone.
            myZone_ = settings_.MyZone != 0 ? settings_.MyZone : zones_ ? zones_->ZoneOf(settings_.MyCall) : 0;
            if (myZone_ == 0) problem_ = PileupProblem::NoZone;
        }
    } else if (settings_.Style == ContestStyle::AllJa && !ValidExchange(ContestStyle::AllJa, MyExchange())) {
        problem_ = PileupProblem::BadExchange;
    }
    if (problem_ == PileupProblem::None && draw_.Items().Empty()) problem_ = PileupProblem::NoCallers;
}

ContestExchange PileupRun::MyExchange() const {
    switch (settings_.Style) {
    // The WPX serial is QsoCount() plus one, capped at kMaxSerial, so it follows the contacts
    // logged.
    case ContestStyle::Wpx: return {kContestRst, std::min(QsoCount() + 1, kMaxSerial), 0};
    case ContestStyle::CqWw: return {kContestRst, myZone_, 0};
    case ContestStyle::AllJa: return {kContestRst, settings_.MyPrefecture, settings_.MyPower};
    }
    return {};
}

std::string PileupRun::MessageText(const RunnerMessage& message) const {
    // With WPX and a first serial, CallAndExchange to JA1ABC reads "JA1ABC 599 001", or "JA1ABC
    // 5NN TT1" with cut numbers.
    const std::string exchange = ExchangeText(settings_.Style, MyExchange(), settings_.CutNumbers);
    switch (message.Kind) {
    case MessageKind::Cq: return "CQ TEST " + settings_.MyCall;
    case MessageKind::CallAndExchange: return message.Call + " " + exchange;
    case MessageKind::CallOnly: return message.Call;
    case MessageKind::ExchangeOnly: return exchange;
    case MessageKind::Tu: return "TU";
    case MessageKind::MyCall: return settings_.MyCall;
    case MessageKind::Agn: return "AGN?";
    }
    return {};
}

std::string PileupRun::CallText(const Caller& caller) const { return caller.Call; }

std::string PileupRun::ExchangeTextOf(const Caller& caller) const {
    return ExchangeText(settings_.Style, caller.Exchange, settings_.CutNumbers);
}

std::int64_t PileupRun::UtcMsOf(std::int64_t sample) const {
    // A negative sample counts as 0. Milliseconds are sample * 1000 / kSampleRateHz, rounded down.
    return settings_.StartUtcMs + std::max<std::int64_t>(sample, 0) * 1000 / kSampleRateHz;
}

// partner_ holds -1 while nobody is in a contact.
std::optional<std::int32_t> PileupRun::Partner() const {
    if (partner_ < 0) return std::nullopt;
    return partner_;
}

// Returns true when a caller was brought back or added, and false when the draw gives no usable
// call.
bool PileupRun::AddCaller() {
    // Now and then one that has logged already comes back.
    if (settings_.DuplicateOneIn > 0 &&
        random_() % static_cast<std::uint64_t>(settings_.DuplicateOneIn) == 0) {
        std::vector<std::int32_t> worked;
        for (std::size_t i = 0; i < callers_.size(); ++i) {
            // Only callers that left after logging a contact can return. A caller that left
            // unworked never comes back.
            if (callers_[i].Phase == CallerPhase::Gone && !callers_[i].Logged.empty()) {
                worked.push_back(static_cast<std::int32_t>(i));
            }
        }
        if (!worked.empty()) {
            Caller& again = callers_[static_cast<std::size_t>(worked[random_() % worked.size()])];
            // A returning caller's state is reset so that it calls afresh, with its patience,
            // correction and heard exchange cleared.
            again.Phase = CallerPhase::Waiting;
            again.Unanswered = 0;
            again.Corrected = false;
            again.HeardExchange.clear();
            again.LastCallSample = -1;
            if (settings_.Style == ContestStyle::Wpx) {
                again.Exchange.Number =
                    std::min(kMaxSerial, again.Exchange.Number + 1 + static_cast<std::int32_t>(random_() % kMostSerialStep));
            }
            return true;
        }
    }
    DrawRequest request;
    request.Codes = &table_;
    const BandConditions& band = settings_.Band;
    // Skips MyCall, any call already in callers_ in any phase, a CQ WW call with no known zone,
    // and an ALL JA call whose area gives no prefectures. Each skip uses one of the 50 tries.
    for (std::int32_t tries = 0; tries < kDrawsForNewcomer; ++tries) {
        const std::string_view call = draw_.DrawOne(callDraw_, request);
        // An empty draw ends the search at once, without using up the remaining tries.
        if (call.empty()) return false;
        if (call == settings_.MyCall ||
            std::any_of(callers_.begin(), callers_.end(), [&](const Caller& c) { return c.Call == call; })) {
            continue;
        }
        Caller caller;
        caller.Call = std::string(call);
        caller.Exchange.Rst = kContestRst;
        switch (settings_.Style) {
        case ContestStyle::Wpx:
            // A newcomer's first serial lies in 1..600.
            caller.Exchange.Number = 1 + static_cast<std::int32_t>(random_() % kHighestFirstSerial);
            break;
        case ContestStyle::CqWw:
            caller.Exchange.Number = zones_ ? zones_->ZoneOf(call) : 0;
            if (caller.Exchange.Number == 0) continue;  // a call of no zone known
            break;
        case ContestStyle::AllJa: {
            const std::span<const std::int32_t> prefectures = PrefecturesOfArea(CallArea(call));
            if (prefectures.empty()) continue;
            caller.Exchange.Number = prefectures[random_() % prefectures.size()];
            std::int32_t tenth = static_cast<std::int32_t>(random_() % 10);
            for (const auto& power : kPowers) {
                if (tenth < power.tenths) {
                    caller.Exchange.Power = power.letter;
                    break;
                }
                tenth -= power.tenths;
            }
            break;
        }
        }
        CallerVoice& voice = caller.Voice;
        // The widest offset is 0.4 of the bandwidth, capped at kWidestCallerOffsetHz: a 500 Hz
        // bandwidth allows up to ±200 Hz if the cap is not lower.
        const double widest =
            std::min(kWidestCallerOffsetHz, kOffsetShareOfBandwidth * static_cast<double>(band.BandwidthHz));
        voice.OffsetHz = UniformIn(random_, -widest, widest);
        voice.LevelDb = UniformIn(random_, kLeastLevelDb, kMostLevelDb);
        voice.SpeedCpm = LimitSpeed(static_cast<std::int32_t>(
            std::lround(settings_.SpeedCpm * UniformIn(random_, 1 - kSpeedSpread, 1 + kSpeedSpread))));
        // A rate is varied only when the band has one; otherwise the voice keeps its default.
        if (band.QsbRateHz > 0) {
            voice.QsbRateHz = std::clamp(band.QsbRateHz * UniformIn(random_, kLeastRateShare, kMostRateShare),
                                         kMinQsbRateHz, kMaxQsbRateHz);
        }
        if (band.FlutterHz > 0) {
            voice.FlutterHz = std::clamp(band.FlutterHz * UniformIn(random_, kLeastRateShare, kMostRateShare),
                                         kMinFlutterHz, kMaxFlutterHz);
        }
        voice.FadingDepthDb = band.FadingDepthDb;
        // The fist is varied only when the run's fist is on. With a bug set, each caller draws a
        // coin, so about half use it.
        if (const FistSettings& fist = settings_.Fist; FistOn(fist)) {
            voice.Fist.JitterPercent =
                std::clamp(fist.JitterPercent * UniformIn(random_, kLeastRateShare, kMostRateShare), 0.0,
                           kMaxJitterPercent);
            voice.Fist.DashWeight = std::clamp(fist.DashWeight + UniformIn(random_, -kWeightSpread, kWeightSpread),
                                               kMinDashWeight, kMaxDashWeight);
            voice.Fist.Bug = fist.Bug && Uniform01(random_) < 0.5;
        }
        caller.Patience =
            kLeastPatience + static_cast<std::int32_t>(random_() % (kMostPatience - kLeastPatience + 1));
        // The seed comes from the run's seed and the caller's index, so the same run gives each
        // caller the same voice draws and transmission seeds.
        caller.Seed = StepSeed(std::uint64_t{settings_.Seed} << 32 | callers_.size(), "caller");
        callers_.push_back(std::move(caller));
        return true;
    }
    return false;
}

// Due events come from Schedule: each repeat's start and the final leaving point. Events before
// beforeSample are applied in time order, and the stable sort keeps the push order among equal
// samples.
void PileupRun::ApplyDue(std::int64_t beforeSample) {
    std::stable_sort(due_.begin(), due_.end(), [](const Due& a, const Due& b) { return a.Sample < b.Sample; });
    std::size_t applied = 0;
    for (; applied < due_.size() && due_[applied].Sample < beforeSample; ++applied) {
        const Due& due = due_[applied];
        Caller& caller = callers_[static_cast<std::size_t>(due.Caller)];
        // A caller no longer Calling, because it was answered or sent back to waiting, ignores the
        // event, but the event is still removed below.
        if (caller.Phase != CallerPhase::Calling) continue;
        // Its last call went unanswered; it leaves, or calls again.
        ++caller.Unanswered;
        if (due.Leaves) {
            caller.Phase = CallerPhase::Gone;
        } else {
            // The repeat's first tone becomes the caller's last call, which CountUnanswered later
            // compares with a message's start.
            caller.LastCallSample = due.Sample;
        }
    }
    due_.erase(due_.begin(), due_.begin() + static_cast<std::ptrdiff_t>(applied));
}

void PileupRun::Advance(std::int64_t nowSample) {
    // Nothing moves while the settings have a problem.
    if (problem_ != PileupProblem::None) return;
    ApplyDue(nowSample);
}

void PileupRun::End(std::int64_t nowSample) {
    if (problem_ != PileupProblem::None) return;
    Advance(nowSample);
    // The last partner logs at the later of now and the end of the learner's sending, but only if
    // it is Working and heard an exchange.
    PartnerLogs(std::max(nowSample, sendingEnd_), -1);
}

// Only callers still Calling and not in answered are counted. A call counts as unanswered only if
// it began before atSample. Reaching Patience makes the caller leave; otherwise, when quiet, it
// goes back to Waiting and stops calling while the learner works another.
void PileupRun::CountUnanswered(const std::vector<std::int32_t>& answered, std::int64_t atSample, bool quiet) {
    for (std::size_t i = 0; i < callers_.size(); ++i) {
        Caller& caller = callers_[i];
        if (caller.Phase != CallerPhase::Calling ||
            std::find(answered.begin(), answered.end(), static_cast<std::int32_t>(i)) != answered.end()) {
            continue;
        }
        // A call the message cut off before it began was never made.
        if (caller.LastCallSample >= 0 && caller.LastCallSample < atSample) {
            if (++caller.Unanswered >= caller.Patience) {
                caller.Phase = CallerPhase::Gone;
                continue;
            }
        }
        if (quiet) caller.Phase = CallerPhase::Waiting;
    }
}

// If the partner is except, it stays partner and nothing is logged. Otherwise partner_ is cleared,
// and the caller logs only if it was Working and heard an exchange. The logged entry holds its own
// exchange uncut and what it heard.
void PileupRun::PartnerLogs(std::int64_t atSample, std::int32_t except) {
    if (partner_ < 0 || partner_ == except) return;
    Caller& caller = callers_[static_cast<std::size_t>(partner_)];
    if (caller.Phase == CallerPhase::Working && !caller.HeardExchange.empty()) {
        caller.Logged.push_back({UtcMsOf(atSample), settings_.MyCall, ExchangeText(settings_.Style, caller.Exchange),
                                 caller.HeardExchange});
        caller.Phase = CallerPhase::Gone;
    }
    partner_ = -1;
}

// With newcomers, a target of 1..Activity callers present is drawn, and callers are added until it
// is met or AddCaller fails. Then every waiting or calling caller calls at once.
void PileupRun::ComeAndCall(std::vector<Reaction>& reactions, bool newcomers) {
    if (newcomers) {
        const auto target = 1 + static_cast<std::int32_t>(random_() % static_cast<std::uint64_t>(settings_.Activity));
        auto present = static_cast<std::int32_t>(std::count_if(callers_.begin(), callers_.end(), [](const Caller& c) {
            return c.Phase == CallerPhase::Waiting || c.Phase == CallerPhase::Calling;
        }));
        while (present < target && AddCaller()) ++present;
    }
    for (std::size_t i = 0; i < callers_.size(); ++i) {
        Caller& caller = callers_[i];
        if (caller.Phase != CallerPhase::Waiting && caller.Phase != CallerPhase::Calling) continue;
        caller.Phase = CallerPhase::Calling;
        reactions.push_back({static_cast<std::int32_t>(i), CallText(caller), true});
    }
}

// Gone callers are passed over. The first present caller with the exact call is taken.
std::optional<std::int32_t> PileupRun::ExactCaller(std::string_view call) const {
    for (std::size_t i = 0; i < callers_.size(); ++i) {
        if (callers_[i].Phase != CallerPhase::Gone && callers_[i].Call == call) return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

// Gone callers are passed over. The least penalty wins, and the comparison is strict, so a tie
// keeps the earlier index.
std::optional<std::int32_t> PileupRun::CloseCaller(std::string_view call) const {
    std::optional<std::int32_t> closest;
    std::int32_t least = 0;
    for (std::size_t i = 0; i < callers_.size(); ++i) {
        const Caller& caller = callers_[i];
        if (caller.Phase == CallerPhase::Gone) continue;
        const std::optional<std::int32_t> penalty = BustPenalty(caller.Call, call);
        if (penalty && (!closest || *penalty < least)) {
            closest = static_cast<std::int32_t>(i);
            least = *penalty;
        }
    }
    return closest;
}

Transmission PileupRun::Plan(std::int32_t callerIndex, const std::string& text, std::int64_t firstToneSample) {
    Caller& caller = callers_[static_cast<std::size_t>(callerIndex)];
    Transmission transmission;
    transmission.Caller = callerIndex;
    transmission.Text = text;
    // The transmission count grows with each plan, so each of a caller's transmissions gets its
    // own seed.
    transmission.Seed = StepSeed(caller.Seed ^ static_cast<std::uint64_t>(caller.Transmissions++), "transmission");
    transmission.Voice = caller.Voice;
    const KeyingPlan plan = PlanCallerKeying(transmission, settings_.PitchHz);
    const std::int64_t leadIn = plan.Tones.empty() ? 0 : plan.Tones.front().Start;
    const std::int64_t lastEnd = plan.Tones.empty() ? plan.TotalSamples : plan.Tones.back().Start + plan.Tones.back().Length;
    // The start is placed so that the first tone falls at firstToneSample: a lead-in of 480
    // samples with a first tone at 10000 starts at 9520. Without tones, the length is the plan's
    // total.
    transmission.StartSample = firstToneSample - leadIn;
    transmission.FirstToneSample = firstToneSample;
    transmission.EndSample = transmission.StartSample + lastEnd;
    return transmission;
}

// Each reaction begins after its own drawn reply wait from fromSample. A calling reaction also
// queues repeats and due events.
Reply PileupRun::Schedule(const std::vector<Reaction>& reactions, std::int64_t fromSample) {
    Reply reply;
    reply.StartSample = fromSample;
    reply.Seed = StepSeed(std::uint64_t{settings_.Seed} << 32 | overs_, "reply");
    std::int64_t end = fromSample;
    for (const Reaction& reaction : reactions) {
        Caller& caller = callers_[static_cast<std::size_t>(reaction.Caller)];
        const double waitMs = UniformIn(random_, kShortestReplyMs, kLongestReplyMs);
        Transmission first = Plan(reaction.Caller, reaction.Text, fromSample + SamplesOfSeconds(waitMs / 1000));
        caller.LastText = reaction.Text;
        end = std::max(end, first.EndSample);
        if (reaction.Calls) {
            caller.LastCallSample = first.FirstToneSample;
            // Its repeats while nothing comes, until it leaves.
            std::int64_t lastEnd = first.EndSample;
            // Example with Unanswered 0 and Patience 2: at 1 a due event and one repeat are
            // queued; at 2 a leaving due event comes 2..4 s after that repeat, and the loop ends.
            for (std::int32_t unanswered = caller.Unanswered + 1;; ++unanswered) {
                const std::int64_t next =
                    lastEnd + SamplesOfSeconds(UniformIn(random_, kShortestRepeatS, kLongestRepeatS));
                end = std::max(end, next);
                const bool leaves = unanswered >= caller.Patience;
                due_.push_back({next, reaction.Caller, leaves});
                if (leaves) break;
                Transmission again = Plan(reaction.Caller, CallText(caller), next);
                lastEnd = again.EndSample;
                end = std::max(end, lastEnd);
                reply.Transmissions.push_back(std::move(again));
            }
        }
        // Repeats are pushed before their first call, and the sort below puts all transmissions in
        // start order.
        reply.Transmissions.push_back(std::move(first));
    }
    std::stable_sort(reply.Transmissions.begin(), reply.Transmissions.end(),
                     [](const Transmission& a, const Transmission& b) { return a.StartSample < b.StartSample; });
    // The length runs from fromSample to the latest end, including a leaving point, plus the
    // listening tail.
    reply.LengthSamples = end + SamplesOfSeconds(kListenTailMs / 1000.0) - fromSample;
    return reply;
}

Over PileupRun::Send(const RunnerMessage& message, std::int64_t nowSample) {
    Over over;
    // The message starts no earlier than now, the end of the previous sending, or sample 0.
    const std::int64_t start = std::max({nowSample, sendingEnd_, std::int64_t{0}});
    over.Sent.StartSample = start;
    over.Heard.StartSample = start;
    // With a problem, the over stays empty apart from its start.
    if (problem_ != PileupProblem::None) return over;
    ApplyDue(start);
    // Due events before the start are applied, and the rest are dropped. This over's reactions
    // schedule new ones.
    due_.clear();

    over.Sent.Message = message;
    over.Sent.Message.Call = TypedText(message.Call);
    const RunnerMessage& sent = over.Sent.Message;
    over.Sent.Text = MessageText(sent);
    CodeTable table;
    ResetCodeTable(table);
    SetExtendedSigns(table, true);  // a call may hold '/'
    TimingList list;
    BuildTiming(list, table, over.Sent.Text, TimingOptions{.WordGaps = true});
    WaveOptions options;
    options.RiseTimeMs = settings_.RiseTimeMs;
    const KeyingPlan plan = PlanKeying(list, settings_.PitchHz, settings_.SpeedCpm, options);
    // The sent length runs to the end of the last tone, and no trailing gap is counted.
    over.Sent.LengthSamples =
        plan.Tones.empty() ? plan.TotalSamples : plan.Tones.back().Start + plan.Tones.back().Length;
    sendingEnd_ = start + over.Sent.LengthSamples;

    std::vector<Reaction> reactions;
    switch (sent.Kind) {
    // CQ, my call and TU close any contact. The partner logs, the exchange-sent mark clears,
    // unanswered calls are counted, and newcomers join before the pile calls.
    case MessageKind::Cq:
    case MessageKind::MyCall:
    case MessageKind::Tu:
        // The caller in a contact logs it: on the TU, or as the learner
        // moves on.
        PartnerLogs(start, -1);
        addressed_ = -1;
        exchangeSentTo_.clear();
        CountUnanswered({}, start, false);
        ComeAndCall(reactions, true);
        break;
    case MessageKind::Agn:
        // The partner repeats its last text, or its exchange if it has sent none, and this is not
        // counted as a call. Without a partner, the present callers call again with no newcomers.
        if (partner_ >= 0) {
            const Caller& caller = callers_[static_cast<std::size_t>(partner_)];
            reactions.push_back({partner_, caller.LastText.empty() ? ExchangeTextOf(caller) : caller.LastText, false});
        } else {
            ComeAndCall(reactions, false);
        }
        break;
    case MessageKind::ExchangeOnly: {
        // Goes to the addressed caller while it is present, else to the partner. With neither,
        // nobody answers. The previous partner logs first unless it is the same caller.
        const std::int32_t to = addressed_ >= 0 && callers_[static_cast<std::size_t>(addressed_)].Phase !=
                                                       CallerPhase::Gone
                                    ? addressed_
                                    : partner_;
        if (to < 0) break;
        PartnerLogs(start, to);
        Caller& caller = callers_[static_cast<std::size_t>(to)];
        caller.Phase = CallerPhase::Working;
        caller.HeardExchange = ExchangeSent();
        partner_ = to;
        reactions.push_back({to, ExchangeTextOf(caller), false});
        break;
    }
    case MessageKind::CallOnly:
    case MessageKind::CallAndExchange: {
        const std::string& call = sent.Call;
        if (sent.Kind == MessageKind::CallAndExchange) exchangeSentTo_ = call;
        // A '?' pattern works every present caller that fits, and addressed_ is left as it was.
        if (call.find('?') != std::string::npos) {
            std::vector<std::int32_t> fit;
            for (std::size_t i = 0; i < callers_.size(); ++i) {
                if (callers_[i].Phase != CallerPhase::Gone && CallFits(call, callers_[i].Call)) {
                    fit.push_back(static_cast<std::int32_t>(i));
                }
            }
            // The caller in a contact that the call does not fit logs it.
            if (std::find(fit.begin(), fit.end(), partner_) == fit.end()) PartnerLogs(start, -1);
            if (fit.empty()) {
                CountUnanswered({}, start, false);
                ComeAndCall(reactions, false);
                break;
            }
            CountUnanswered(fit, start, true);
            for (const std::int32_t index : fit) {
                Caller& caller = callers_[static_cast<std::size_t>(index)];
                caller.Unanswered = 0;
                // A Working caller answers with its call, but this is not counted as a call, so it
                // queues no repeats.
                if (caller.Phase != CallerPhase::Working) caller.Phase = CallerPhase::Calling;
                reactions.push_back({index, CallText(caller), caller.Phase != CallerPhase::Working});
            }
            break;
        }
        const std::optional<std::int32_t> exact = ExactCaller(call);
        // An exact call takes precedence; otherwise the closest call within the bust allowance is
        // used.
        const std::optional<std::int32_t> target = exact ? exact : CloseCaller(call);
        if (!target) {
            // Nobody takes the call for his: the pile calls again.
            PartnerLogs(start, -1);
            addressed_ = -1;
            CountUnanswered({}, start, false);
            ComeAndCall(reactions, false);
            break;
        }
        const std::int32_t to = *target;
        // If the target is the partner, it stays in its contact; otherwise the partner logs.
        PartnerLogs(start, to);
        // The other calling callers count an unanswered call and go quiet.
        CountUnanswered({to}, start, true);
        addressed_ = to;
        Caller& caller = callers_[static_cast<std::size_t>(to)];
        caller.Unanswered = 0;
        // Only the first time a caller is reached by a close call does it send its call twice.
        // After that, it is answered like an exact one, so a busted call can still get a contact,
        // which CheckLog marks BustedCall.
        if (!exact && !caller.Corrected) {
            // Its call busted: it sends it twice, once.
            caller.Corrected = true;
            if (caller.Phase != CallerPhase::Working) caller.Phase = CallerPhase::Calling;
            reactions.push_back({to, CallText(caller) + " " + CallText(caller), caller.Phase != CallerPhase::Working});
        } else if (sent.Kind == MessageKind::CallAndExchange) {
            caller.Phase = CallerPhase::Working;
            caller.HeardExchange = ExchangeSent();
            partner_ = to;
            reactions.push_back({to, ExchangeTextOf(caller), false});
        } else if (caller.Phase == CallerPhase::Working) {
            reactions.push_back({to, ExchangeTextOf(caller), false});
        } else {
            // Call only, to a caller not in a contact: it calls again, counted as a call.
            caller.Phase = CallerPhase::Calling;
            reactions.push_back({to, CallText(caller), true});
        }
        break;
    }
    }
    // Replies are scheduled from the end of the learner's sending.
    over.Heard = Schedule(reactions, sendingEnd_);
    ++overs_;
    return over;
}

// Empty call: CQ. A '?' in it: call only. A call not yet sent the exchange: call and exchange.
// Exchange field empty: AGN. Otherwise TU. Typing JA1ABC and pressing Enter sends "JA1ABC 599
// 001"; the exchange then typed and Enter send TU.
RunnerMessage PileupRun::EnterMessage(std::string_view typedCall, std::string_view typedExchange) const {
    const std::string call = TypedText(typedCall);
    if (call.empty()) return {MessageKind::Cq, {}};
    if (call.find('?') != std::string::npos) return {MessageKind::CallOnly, call};
    if (call != exchangeSentTo_) return {MessageKind::CallAndExchange, call};
    if (TypedText(typedExchange).empty()) return {MessageKind::Agn, {}};
    return {MessageKind::Tu, {}};
}

EnterOutcome PileupRun::Enter(std::string_view typedCall, std::string_view typedExchange, std::int64_t nowSample) {
    EnterOutcome outcome;
    const RunnerMessage message = EnterMessage(typedCall, typedExchange);
    // The contact is logged before Send, so it is in the log when the TU goes out and the partner
    // logs its side.
    if (message.Kind == MessageKind::Tu && problem_ == PileupProblem::None) {
        outcome.Logged = Log(typedCall, typedExchange, nowSample);
    }
    outcome.Sent = Send(message, nowSample);
    return outcome;
}

bool PileupRun::Log(std::string_view call, std::string_view exchangeReceived, std::int64_t nowSample) {
    const std::string logged = TypedText(call);
    // An empty call or a settings problem logs nothing and returns false.
    if (logged.empty() || problem_ != PileupProblem::None) return false;
    log_.push_back({UtcMsOf(nowSample), logged, ExchangeSent(), TypedText(exchangeReceived)});
    return true;
}

// Counts contacts after now - kRateWindowMs and up to now, scaled by the whole number of windows
// in an hour. Were the window 10 minutes, 5 contacts would read 30 per hour.
std::int32_t PileupRun::RatePerHour(std::int64_t nowSample) const {
    const std::int64_t now = UtcMsOf(nowSample);
    const auto recent = std::count_if(log_.begin(), log_.end(), [now](const ContestQso& qso) {
        return qso.TimeMs > now - kRateWindowMs && qso.TimeMs <= now;
    });
    return static_cast<std::int32_t>(recent * (60 * 60 * 1000 / kRateWindowMs));
}

PileupKey PileupRun::Key() const {
    PileupKey key;
    key.Style = settings_.Style;
    key.MyCall = settings_.MyCall;
    key.FrequencyKhz = settings_.FrequencyKhz;
    for (const Caller& caller : callers_) {
        // Each caller goes into the key, gone or not, with its exchange uncut and every contact it
        // logged, which CheckLog matches the log against.
        key.Callers.push_back({caller.Call, ExchangeText(settings_.Style, caller.Exchange), caller.Logged});
    }
    return key;
}

}  // namespace rivek
