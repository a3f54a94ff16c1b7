// SPDX-License-Identifier: GPL-3.0-or-later
// A pile-up run: the learner is the running station of a contest, calls
// CQ, picks the callers' calls out of the pile, sends the exchange, copies
// theirs and logs the contact; the run keeps the callers, what each sent
// and logged, and the learner's log.
//
// A run is driven by explicit time, never the wall clock: its clock counts
// samples at 11025 a second from the run's start (the sound's own rate),
// and every call to it says what time it is. The window passes its
// monotonic clock, the tests pass numbers; the same settings, seed,
// messages and times give the same run, sample for sample.
//
// The learner's messages, what each sends, and the keys that send them:
//   Cq               CQ TEST <my call>        F1; Enter with no call typed
//   CallAndExchange  <call> <my exchange>     Enter on a call
//   CallOnly         <call>                   F5; Enter on a call with '?'
//   ExchangeOnly     <my exchange>            F2
//   Tu               TU                       F3; Enter once the exchange is copied
//   MyCall           <my call>                F4
//   Agn              AGN?                     F8
// The exchange is the style's (contest/exchange.h); a WPX serial counts the
// contacts logged so far, plus one.
//
// The callers: each has a call from the list (no two alike, never the
// learner's), its exchange, its voice (pitch, speed, strength, fading and
// fist, CallerVoice) and its patience, 2 to 4 unanswered calls.
// - A CQ, a TU or the learner's call brings new callers, until the pile
//   holds a number drawn from 1 to Activity; now and then (1 in
//   DuplicateOneIn) a newcomer is a caller that has logged the learner
//   already, calling again: a duplicate. Then every caller in the pile calls: its call.
// - Every reply begins 100 to 800 ms after the message it answers ends,
//   from the message's last tone to the caller's first, drawn for each.
// - A call goes unanswered when the learner's next message is to another
//   station or to the pile, or when nothing comes for 2 to 4 s after it; a
//   caller calls again then, and leaves after Patience unanswered calls in
//   a row. While the learner works another station, the others wait.
// - The learner sends a caller's call with the exchange: it sends its own
//   exchange, and logs the contact (the learner's call, the exchange it
//   heard) on the TU, or on any next message that asks nothing more of it.
// - A busted call, one no caller has but that is close to a caller's (at
//   most a third of its characters wrong or missing, checking/alignment.h):
//   the closest caller sends its call twice, the first time; after that it
//   takes the busted call for its own.
// - A call with '?', the '?' standing for any characters: the callers
//   whose calls fit repeat their call; the others wait. No caller fits:
//   the pile calls again.
// - A call that neither fits a caller nor is close to one: the pile calls
//   again.
// - AGN?: the caller in a contact repeats its exchange; without a contact,
//   every caller calls again.
// A caller's repeats of its call while nothing comes, and its leaving,
// are part of the reply to the message before (Reply): they happen if
// the learner sends nothing before they are due.
//
// Threads: a run is used by one thread at a time. Send and Enter do only
// the bookkeeping and the keying plans; the sound is made apart from the
// run, from the Over they return (contest/pileup_sound.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/contest_log.h"
#include "contest/cq_zones.h"
#include "contest/exchange.h"
#include "material/item_draw.h"
#include "morse/code_table.h"
#include "platform/random_source.h"
#include "tone/band_conditions.h"
#include "tone/fist_settings.h"
#include "tone/keying_plan.h"
#include "tone/sound_random.h"

namespace rivek {

inline constexpr std::int32_t kMaxActivity = 9;
// The shortest and longest wait of a reply [ms], from the end of the
// message it answers to its first tone.
inline constexpr std::int32_t kShortestReplyMs = 100;
inline constexpr std::int32_t kLongestReplyMs = 800;
// How long the band is heard after the last thing a reply holds [ms].
inline constexpr std::int32_t kListenTailMs = 3000;
// The widest a caller's pitch lies from the receiver's [Hz].
inline constexpr double kWidestCallerOffsetHz = 300;
// The rate's window [ms]: the contacts logged in the last 10 minutes.
inline constexpr std::int64_t kRateWindowMs = 10 * 60 * 1000;

struct PileupSettings {
    // The learner's call: 3 to 15 characters of A-Z, 0-9 and '/', with a
    // letter and a digit.
    std::string MyCall;
    ContestStyle Style = ContestStyle::Wpx;
    // How many callers the pile holds at most, 1..kMaxActivity.
    std::int32_t Activity = 3;
    // Exchanges (the learner's and the callers') with cut numbers.
    bool CutNumbers = false;
    // The learner's own part of the exchange: the CQ zone (CQ WW; 0 takes
    // the zone of MyCall from the zones), the prefecture and power letter
    // (ALL JA).
    std::int32_t MyZone = 0;
    std::int32_t MyPrefecture = 10;
    char MyPower = 'M';
    // [PARIS chars/min] the learner's sending, 30..300; the callers send
    // within 20 % of it.
    std::int32_t SpeedCpm = 100;
    // [Hz] the receiver's pitch, 100..5000: the learner's sidetone, and the
    // centre the callers lie around.
    std::int32_t PitchHz = 800;
    // [ms] the rise and fall of the learner's sidetone, 0..10.
    std::int32_t RiseTimeMs = 5;
    // The band the callers come through: its noise, static and other
    // stations over the whole reply; its fading drawn afresh for each
    // caller (CallerVoice), and so is their fist from this one.
    BandConditions Band;
    FistSettings Fist;
    // [kHz] the frequency the log names.
    std::int32_t FrequencyKhz = 14025;
    // When the run began [ms since 1970-01-01 00:00 UTC], for the log's
    // times.
    std::int64_t StartUtcMs = 0;
    // One newcomer in this many is a caller that has logged already (when
    // there is one), 1.. ; 0: none.
    std::int32_t DuplicateOneIn = 20;
    std::uint32_t Seed = 0;
};

// What keeps a run from starting, for the programs to phrase.
enum class PileupProblem : std::uint8_t {
    None,
    NoCall,       // MyCall is empty
    BadCall,      // MyCall is not a call (see above)
    NoZone,       // CQ WW: MyZone is 0 and the zones know none for MyCall
    BadExchange,  // the zone, prefecture or power lies outside its range
    NoCallers,    // the call list has no call to send but the learner's
};

// Whether `call` is a call as MyCall must be one.
bool ValidCall(std::string_view call);

// A caller's voice, drawn when it comes: how it sounds on the air.
struct CallerVoice {
    double OffsetHz = 0;        // [Hz] from the receiver's pitch, within the passband
    double LevelDb = 0;         // [dB] -12..0, relative to the band's wanted signal
    std::int32_t SpeedCpm = 0;  // [PARIS chars/min] within 20 % of the learner's
    // Its path's fading [fades/s], 0 for none: the band's rates, each
    // within half of them either way, at the band's depth.
    double QsbRateHz = 0;
    double FlutterHz = 0;
    double FadingDepthDb = 20;
    // Its fist; machine keying while the run's fist is off.
    FistSettings Fist;

    friend bool operator==(const CallerVoice&, const CallerVoice&) = default;
};

enum class MessageKind : std::uint8_t { Cq, CallAndExchange, CallOnly, ExchangeOnly, Tu, MyCall, Agn };

struct RunnerMessage {
    MessageKind Kind = MessageKind::Cq;
    // CallAndExchange and CallOnly: the call as typed, upper case, '?' for
    // characters not copied.
    std::string Call;

    friend bool operator==(const RunnerMessage&, const RunnerMessage&) = default;
};

// A message of the learner's as it goes out, on the run's clock: from its
// start (the keying's lead-in) to the end of its last tone.
struct Sending {
    RunnerMessage Message;
    std::string Text;               // as sent: "DL1ABC 5NN TT1"
    std::int64_t StartSample = 0;
    std::int64_t LengthSamples = 0;
};

// One transmission of a caller's. Its keying plan comes from its text at
// its voice's speed and fist, drawn from Seed (PlanCallerKeying); the plan's
// sample 0, the lead-in's start, lies at StartSample on the run's clock.
struct Transmission {
    std::int32_t Caller = 0;  // its index in Callers()
    std::string Text;         // "DL1ABC", "5NN 123", "DL1ABC DL1ABC"
    std::int64_t StartSample = 0;
    std::int64_t FirstToneSample = 0;  // its first tone's start, on the run's clock
    std::int64_t EndSample = 0;        // its last tone's end
    std::uint64_t Seed = 0;
    CallerVoice Voice;
};

// What may be heard after a message: from the end of its last tone, the
// callers' transmissions, their repeats while nothing comes, and the band
// to kListenTailMs past the last of them. Seed draws the band's own sounds
// (noise, static, other stations) over it.
struct Reply {
    std::int64_t StartSample = 0;
    std::int64_t LengthSamples = 0;
    std::vector<Transmission> Transmissions;  // by their starts
    std::uint64_t Seed = 0;
};

// A message and its reply.
struct Over {
    Sending Sent;
    Reply Heard;
};

enum class CallerPhase : std::uint8_t {
    Waiting,  // in the pile, quiet: it has not called yet, or waits while another is worked
    Calling,  // has called, and waits for an answer
    Working,  // in a contact: has the learner's exchange and sends its own
    Gone,     // has left: logged, or out of patience
};

struct Caller {
    std::string Call;
    ContestExchange Exchange;
    CallerVoice Voice;
    std::int32_t Patience = 0;    // unanswered calls in a row it bears
    CallerPhase Phase = CallerPhase::Waiting;
    std::int32_t Unanswered = 0;  // in a row, so far
    bool Corrected = false;       // has sent its call against a busted one
    // The learner's exchange as it heard it; empty until it has.
    std::string HeardExchange;
    // The contacts it logged (ContestQso from its side, as CallerKey).
    std::vector<ContestQso> Logged;
    // Its last call's first tone on the run's clock; -1 before its first.
    std::int64_t LastCallSample = -1;
    std::string LastText;         // what it sent last
    std::int32_t Transmissions = 0;
    std::uint64_t Seed = 0;
};

// What Enter did.
struct EnterOutcome {
    Over Sent;
    bool Logged = false;  // the contact was logged with the TU
};

class PileupRun {
public:
    // `calls`: the list the callers' calls are drawn from (for ALL JA,
    // JapaneseCalls of it); `zones`: for CQ WW, the callers' zones and, with
    // MyZone 0, the learner's. Check the settings with Problem() first; a
    // run made with a problem does nothing and sends nothing.
    PileupRun(PileupSettings settings, std::shared_ptr<const ItemList> calls, std::shared_ptr<const CqZones> zones);

    PileupProblem Problem() const { return problem_; }
    const PileupSettings& Settings() const { return settings_; }

    // Sends `message`, keyed from `nowSample` or from the end of the
    // learner's last message, whichever is later. Whatever the last reply
    // held that was due before the message begins has happened (repeats,
    // callers leaving); what was due after is dropped, and the callers
    // answer this message instead.
    Over Send(const RunnerMessage& message, std::int64_t nowSample);

    // Enter on the call and exchange fields as typed:
    // - no call: CQ;
    // - a call with '?': that call alone (CallOnly);
    // - a call the exchange has not gone to in this contact: the call and
    //   the exchange;
    // - the same call again, no exchange typed: AGN?;
    // - the same call again with an exchange typed: TU, and the contact is
    //   logged (Log) at `nowSample`.
    EnterOutcome Enter(std::string_view typedCall, std::string_view typedExchange, std::int64_t nowSample);
    // The message Enter would send for these fields.
    RunnerMessage EnterMessage(std::string_view typedCall, std::string_view typedExchange) const;

    // Logs a contact at `nowSample`: the call and the exchange received as
    // typed (upper-cased, spaces at either end left out), the exchange
    // sent as it stands (ExchangeSent). A contact without a call is not
    // logged (false).
    bool Log(std::string_view call, std::string_view exchangeReceived, std::int64_t nowSample);

    // Lets whatever the last reply held that was due before `nowSample`
    // happen, as the next Send would.
    void Advance(std::int64_t nowSample);
    // Ends the run at `nowSample`: Advance, then the caller in a contact
    // logs it, as it would at any next message.
    void End(std::int64_t nowSample);

    // The learner's exchange as it stands, uncut: the next serial in WPX.
    ContestExchange MyExchange() const;
    std::string ExchangeSent() const { return ExchangeText(settings_.Style, MyExchange()); }

    const std::vector<ContestQso>& Log() const { return log_; }
    std::int32_t QsoCount() const { return static_cast<std::int32_t>(log_.size()); }
    // [contacts/h] the contacts logged in the last 10 minutes before
    // `nowSample`, times 6.
    std::int32_t RatePerHour(std::int64_t nowSample) const;

    const std::vector<Caller>& Callers() const { return callers_; }
    // The caller in a contact with the learner, if any.
    std::optional<std::int32_t> Partner() const;

    // What every caller sent and logged, as the check takes it.
    PileupKey Key() const;

    // [ms since 1970 UTC] of a time on the run's clock.
    std::int64_t UtcMsOf(std::int64_t sample) const;

private:
    // A caller's answer to a message.
    struct Reaction {
        std::int32_t Caller = 0;
        std::string Text;
        bool Calls = false;  // a call, which repeats while nothing comes
    };
    // What a reply holds that happens if nothing comes before it.
    struct Due {
        std::int64_t Sample = 0;
        std::int32_t Caller = 0;
        bool Leaves = false;  // else: calls again, its last call unanswered
    };

    std::string MessageText(const RunnerMessage& message) const;
    void ApplyDue(std::int64_t beforeSample);
    // Newcomers join the pile (with `newcomers`), and every caller in the
    // pile calls.
    void ComeAndCall(std::vector<Reaction>& reactions, bool newcomers);
    // The calls made before `atSample` by callers not `answered` went
    // unanswered: each counts one, and leaves at its patience; the others
    // wait quietly when `quiet`.
    void CountUnanswered(const std::vector<std::int32_t>& answered, std::int64_t atSample, bool quiet);
    // The caller in a contact, unless `except`, logs it and leaves.
    void PartnerLogs(std::int64_t atSample, std::int32_t except);
    std::optional<std::int32_t> ExactCaller(std::string_view call) const;
    std::optional<std::int32_t> CloseCaller(std::string_view call) const;
    bool AddCaller();
    std::string CallText(const Caller& caller) const;
    std::string ExchangeTextOf(const Caller& caller) const;
    Reply Schedule(const std::vector<Reaction>& reactions, std::int64_t fromSample);
    Transmission Plan(std::int32_t caller, const std::string& text, std::int64_t firstToneSample);

    PileupSettings settings_;
    PileupProblem problem_ = PileupProblem::None;
    std::shared_ptr<const CqZones> zones_;
    CodeTable table_;  // the callers' calls are drawn from those it sounds
    ItemDraw draw_;
    RandomSource callDraw_;
    SoundRandom random_;
    std::int32_t myZone_ = 0;
    std::vector<Caller> callers_;
    std::vector<ContestQso> log_;
    std::vector<Due> due_;
    std::int64_t sendingEnd_ = 0;
    std::uint32_t overs_ = 0;
    std::int32_t partner_ = -1;    // the caller in a contact
    std::int32_t addressed_ = -1;  // the caller the last full call went to
    std::string exchangeSentTo_;   // the call Enter sent the exchange to, in this contact
};

// The keying plan of a transmission: its text at its voice's speed and
// fist, around the receiver's pitch, its plan's sample 0 at the lead-in.
KeyingPlan PlanCallerKeying(const Transmission& transmission, std::int32_t pitchHz);

// Whether `call` fits `pattern`, each '?' of which stands for any run of
// characters (none included).
bool CallFits(std::string_view pattern, std::string_view call);

}  // namespace rivek
