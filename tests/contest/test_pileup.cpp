// SPDX-License-Identifier: GPL-3.0-or-later
// The pile-up's callers: a table of the learner's sequences against what
// each caller sends and logs; the replies' timing; the Enter key's
// choices; the log, its rate and the key; a seed's run kept alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "contest/contest_test_support.h"
#include "contest/log_check.h"
#include "contest/pileup.h"

namespace rivek {
namespace {

using testing::Busted;
using testing::Samples;
using testing::TestCalls;
using testing::TestPileupSettings;

// ---- The callers' behaviour --------------------------------------------

// What the learner does in a step, to the caller `Caller` (by the order
// the callers came in).
enum class Act {
    Cq,       // F1
    Work,     // Enter on the caller's call: the call and the exchange
    Bust,     // the caller's call with its last character wrong, and the exchange
    Partial,  // the caller's call's first two characters and '?'
    Agn,      // F8
    Tu,       // Enter with the caller's exchange typed: TU, logged
    TuBusted, // the same, the busted call in the call field
    Nothing,  // a minute of silence
    Unknown,  // a call no caller has, nor one close to it
};

// What a caller answers with.
enum class Sends { Call, CallTwice, Exchange };

constexpr std::int32_t kEveryCaller = -1;  // each caller in the pile

// A caller's index in arrival order, or kEveryCaller, with what it is expected to send.
struct Answer {
    std::int32_t Caller;
    Sends What;
};

struct Step {
    Act Do;
    // The index of the caller the act is aimed at, in run.Callers() order; Cq and Nothing ignore
    // it.
    std::int32_t Caller = 0;
    // The callers that answer within 800 ms of the message, each once, in
    // any order; no other answers then.
    std::vector<Answer> Answers;
};

// The state a caller must be in once the run has ended, and how many contacts it must have logged
// by then.
struct Ending {
    std::int32_t Caller;
    CallerPhase Phase;
    std::size_t Logged;  // contacts it logged
};

// Activity and DuplicateOneIn go into the run's settings. The steps run in order, one message each
// (Nothing sends none). Endings are read after End, and Marks are the check of the learner's log
// against the run's key.
struct Sequence {
    const char* Name;
    std::int32_t Activity;
    std::int32_t DuplicateOneIn;
    std::vector<Step> Steps;
    std::vector<Ending> Endings;
    std::vector<QsoMark> Marks;  // the check of the learner's log, in its order
};

// The table is built once, on first use, and shared by every later call.
const std::vector<Sequence>& Sequences() {
    static const std::vector<Sequence> kSequences = {
        {"a CQ: every caller in the pile calls once", 3, 0, {{Act::Cq, 0, {{kEveryCaller, Sends::Call}}}}, {}, {}},
        {"a right call: the exchange, and the contact logged on both sides at the TU",
         1,
         0,
         {{Act::Cq, 0, {{0, Sends::Call}}},
          {Act::Work, 0, {{0, Sends::Exchange}}},
          {Act::Tu, 0, {{1, Sends::Call}}}},
         {{0, CallerPhase::Gone, 1}, {1, CallerPhase::Calling, 0}},
         {QsoMark::Good}},
        {"a busted call: the caller sends its call twice, once; then it takes the busted call",
         1,
         0,
         {{Act::Cq, 0, {{0, Sends::Call}}},
          {Act::Bust, 0, {{0, Sends::CallTwice}}},
          {Act::Bust, 0, {{0, Sends::Exchange}}},
          {Act::TuBusted, 0, {{1, Sends::Call}}}},
         {{0, CallerPhase::Gone, 1}},
         {QsoMark::BustedCall}},
        {"a busted call put right: the exchange, and a good contact",
         1,
         0,
         {{Act::Cq, 0, {{0, Sends::Call}}},
          {Act::Bust, 0, {{0, Sends::CallTwice}}},
          {Act::Work, 0, {{0, Sends::Exchange}}},
          {Act::Tu, 0, {{1, Sends::Call}}}},
         {{0, CallerPhase::Gone, 1}},
         {QsoMark::Good}},
        {"a partial call: the caller that fits repeats its call, the others wait",
         9,
         0,
         {{Act::Cq, 0, {{kEveryCaller, Sends::Call}}},
          {Act::Partial, 1, {{1, Sends::Call}}},
          {Act::Work, 1, {{1, Sends::Exchange}}},
          {Act::Tu, 1, {{kEveryCaller, Sends::Call}}}},
         {{1, CallerPhase::Gone, 1}},
         {QsoMark::Good}},
        {"a call that does not fit the caller in a contact: it logs the contact",
         9,
         0,
         {{Act::Cq, 0, {{kEveryCaller, Sends::Call}}},
          {Act::Work, 0, {{0, Sends::Exchange}}},
          {Act::Partial, 1, {{1, Sends::Call}}}},
         {{0, CallerPhase::Gone, 1}, {1, CallerPhase::Calling, 0}},
         {}},
        {"AGN? in a contact: the exchange again",
         1,
         0,
         {{Act::Cq, 0, {{0, Sends::Call}}},
          {Act::Work, 0, {{0, Sends::Exchange}}},
          {Act::Agn, 0, {{0, Sends::Exchange}}},
          {Act::Tu, 0, {{1, Sends::Call}}}},
         {{0, CallerPhase::Gone, 1}},
         {QsoMark::Good}},
        {"AGN? to the pile: every caller calls again",
         9,
         0,
         {{Act::Cq, 0, {{kEveryCaller, Sends::Call}}}, {Act::Agn, 0, {{kEveryCaller, Sends::Call}}}},
         {},
         {}},
        {"while one caller is worked the others wait quietly",
         9,
         0,
         {{Act::Cq, 0, {{kEveryCaller, Sends::Call}}}, {Act::Work, 0, {{0, Sends::Exchange}}}},
         // It logs the contact as the run ends, as at any next message.
         {{0, CallerPhase::Gone, 1}},
         {}},
        {"a call close to nobody's: the pile calls again",
         9,
         0,
         {{Act::Cq, 0, {{kEveryCaller, Sends::Call}}}, {Act::Unknown, 0, {{kEveryCaller, Sends::Call}}}},
         {},
         {}},
        {"a caller that logged calls again: a duplicate, logged twice by both",
         1,
         1,
         {{Act::Cq, 0, {{0, Sends::Call}}},
          {Act::Work, 0, {{0, Sends::Exchange}}},
          {Act::Tu, 0, {{0, Sends::Call}}},
          {Act::Work, 0, {{0, Sends::Exchange}}},
          {Act::Tu, 0, {{0, Sends::Call}}}},
         {{0, CallerPhase::Calling, 2}},
         {QsoMark::Good, QsoMark::Duplicate}},
        {"a caller nobody answers calls again and leaves at its patience",
         1,
         0,
         {{Act::Cq, 0, {{0, Sends::Call}}}, {Act::Nothing, 0, {}}},
         {{0, CallerPhase::Gone, 0}},
         {}},
    };
    return kSequences;
}

// The text expected from a caller: its call, its call twice joined by one space, or its exchange
// in plain WPX form.
std::string SentBy(const Caller& caller, Sends what) {
    switch (what) {
    case Sends::Call: return caller.Call;
    case Sends::CallTwice: return caller.Call + " " + caller.Call;
    case Sends::Exchange: return ExchangeText(ContestStyle::Wpx, caller.Exchange);
    }
    // Reached only for a value outside the three Sends cases.
    return {};
}

TEST(PileupTest, CallersAnswerEachSequenceAsOperatorsDo) {
    for (const Sequence& sequence : Sequences()) {
        SCOPED_TRACE(sequence.Name);
        // Seed 2's first pile holds several callers where the activity
        // allows them.
        PileupSettings settings = TestPileupSettings(sequence.Activity, 2);
        settings.DuplicateOneIn = sequence.DuplicateOneIn;
        PileupRun run(settings, TestCalls(), nullptr);
        ASSERT_EQ(run.Problem(), PileupProblem::None);
        std::int64_t now = 0;
        for (std::size_t s = 0; s < sequence.Steps.size(); ++s) {
            const Step& step = sequence.Steps[s];
            SCOPED_TRACE("step " + std::to_string(s + 1));
            // An index beyond the pile gives an empty call rather than reading out of range.
            const auto callOf = [&](std::int32_t index) {
                return index < static_cast<std::int32_t>(run.Callers().size())
                           ? run.Callers()[static_cast<std::size_t>(index)].Call
                           : std::string();
            };
            if (step.Do != Act::Cq && step.Do != Act::Nothing) {
                ASSERT_LT(step.Caller, static_cast<std::int32_t>(run.Callers().size())) << "the seed's pile is short";
            }
            Over over;
            switch (step.Do) {
            case Act::Cq: over = run.Send({MessageKind::Cq, {}}, now); break;
            // With an empty exchange field, Enter on a caller's call sends its call and exchange;
            // the Enter-key test checks this.
            case Act::Work: over = run.Enter(callOf(step.Caller), "", now).Sent; break;
            case Act::Bust: over = run.Send({MessageKind::CallAndExchange, Busted(callOf(step.Caller))}, now); break;
            // A pattern of the caller's first two characters and '?', which CallFits matches
            // against each caller.
            case Act::Partial: over = run.Send({MessageKind::CallOnly, callOf(step.Caller).substr(0, 2) + "?"}, now); break;
            case Act::Agn: over = run.Send({MessageKind::Agn, {}}, now); break;
            case Act::Tu:
            case Act::TuBusted: {
                // Both fields hold the caller's own call and exchange, so Enter must choose TU and
                // log the contact; TuBusted types the busted call instead.
                const Caller& caller = run.Callers()[static_cast<std::size_t>(step.Caller)];
                const std::string typedCall = step.Do == Act::TuBusted ? Busted(caller.Call) : caller.Call;
                const EnterOutcome entered = run.Enter(typedCall, ExchangeText(ContestStyle::Wpx, caller.Exchange), now);
                EXPECT_TRUE(entered.Logged);
                EXPECT_EQ(entered.Sent.Sent.Text, "TU");
                over = entered.Sent;
                break;
            }
            // Sixty seconds with nothing sent. `over` stays empty and no answers are checked for
            // this step.
            case Act::Nothing: run.Advance(now + Samples(60)); break;
            case Act::Unknown: over = run.Send({MessageKind::CallAndExchange, "XX0XXX"}, now); break;
            }
            if (step.Do == Act::Nothing) continue;
            // The answers: what began within 800 ms of the message's end.
            std::multiset<std::pair<std::int32_t, std::string>> heard;
            // Only transmissions whose first tone starts within 0.8 s of the heard window's start
            // count as answers, with one sample of slack for rounding. A caller's repeat starts at
            // least 2 s after its call, so it falls outside.
            for (const Transmission& t : over.Heard.Transmissions) {
                if (t.FirstToneSample <= over.Heard.StartSample + Samples(0.8) + 1) heard.insert({t.Caller, t.Text});
            }
            std::multiset<std::pair<std::int32_t, std::string>> expected;
            // A numbered answer expects that caller whatever its phase. kEveryCaller expects every
            // caller that is Calling after the message was sent. Both sides are multisets, so the
            // order of answers is free but their counts must match.
            for (const Answer& answer : step.Answers) {
                for (std::size_t i = 0; i < run.Callers().size(); ++i) {
                    const Caller& caller = run.Callers()[i];
                    const bool inPile = caller.Phase == CallerPhase::Calling;
                    if (answer.Caller == static_cast<std::int32_t>(i) ||
                        (answer.Caller == kEveryCaller && inPile)) {
                        expected.insert({static_cast<std::int32_t>(i), SentBy(caller, answer.What)});
                    }
                }
            }
            EXPECT_EQ(heard, expected);
            // The next message goes 1.5 s after this one ends, before any caller's repeat can
            // start.
            now = over.Sent.StartSample + over.Sent.LengthSamples + Samples(1.5);
        }
        run.End(now);
        for (const Ending& ending : sequence.Endings) {
            ASSERT_LT(static_cast<std::size_t>(ending.Caller), run.Callers().size());
            const Caller& caller = run.Callers()[static_cast<std::size_t>(ending.Caller)];
            SCOPED_TRACE(caller.Call);
            EXPECT_EQ(caller.Phase, ending.Phase);
            EXPECT_EQ(caller.Logged.size(), ending.Logged);
            // Each contact it logged: the learner's call, the exchange the
            // learner sent it, its own exchange then.
            for (std::size_t k = 0; k < caller.Logged.size(); ++k) {
                const ContestQso& logged = caller.Logged[k];
                EXPECT_EQ(logged.Call, "JA1ZZZ");
                // Ties each contact the caller logged to the learner's entry that sent that same
                // exchange. An empty learner log is allowed: in "while one caller is worked" the
                // caller logs at End, but the learner never logged.
                const auto mine = std::find_if(run.Log().begin(), run.Log().end(), [&](const ContestQso& qso) {
                    return qso.ExchangeSent == logged.ExchangeReceived;
                });
                EXPECT_TRUE(mine != run.Log().end() || run.Log().empty()) << logged.ExchangeReceived;
                // What the caller says it sent must parse as a WPX exchange.
                EXPECT_TRUE(ParseExchange(ContestStyle::Wpx, logged.ExchangeSent)) << logged.ExchangeSent;
            }
        }
        const LogCheck check = CheckLog(run.Log(), run.Key());
        std::vector<QsoMark> marks;
        for (const CheckedQso& qso : check.Qsos) marks.push_back(qso.Mark);
        EXPECT_EQ(marks, sequence.Marks);
    }
}

// A caller makes Patience calls in a row that go unanswered and then
// leaves: when nothing comes (its repeats are part of the reply), and when
// every message is to someone else.
TEST(PileupTest, ACallerLeavesAfterItsPatience) {
    // Twenty seeds, each with a pile of a single caller.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        {
            PileupRun run(TestPileupSettings(1, seed), TestCalls(), nullptr);
            const Over cq = run.Send({MessageKind::Cq, {}}, 0);
            ASSERT_EQ(run.Callers().size(), 1u);
            const Caller& caller = run.Callers()[0];
            // With no reply to its call, every repeat falls inside the CQ's heard window, so that
            // window holds Patience transmissions: the first call and its repeats.
            EXPECT_EQ(static_cast<std::int32_t>(cq.Heard.Transmissions.size()), caller.Patience);
            // Running the clock to the end of the heard window is what lets the caller give up.
            run.Advance(cq.Heard.StartSample + cq.Heard.LengthSamples);
            EXPECT_EQ(caller.Phase, CallerPhase::Gone);
            EXPECT_EQ(caller.Unanswered, caller.Patience);
        }
        {
            PileupRun run(TestPileupSettings(1, seed), TestCalls(), nullptr);
            Over over = run.Send({MessageKind::Cq, {}}, 0);
            const Caller& caller = run.Callers()[0];
            std::int32_t calls = 0;
            // Each call is met, 0.5 s after it ends, with a message to a call no caller has. The
            // loop stops when a message draws no call; the bound of 10 only guards against a
            // caller that never leaves.
            while (!over.Heard.Transmissions.empty() && calls < 10) {
                EXPECT_EQ(over.Heard.Transmissions.front().Text, caller.Call);
                ++calls;
                over = run.Send({MessageKind::CallAndExchange, "XX0XXX"},
                                over.Heard.Transmissions.front().EndSample + Samples(0.5));
            }
            EXPECT_EQ(calls, caller.Patience);
            EXPECT_EQ(caller.Phase, CallerPhase::Gone);
        }
    }
}

// The exchange a caller logs is the one the learner sent it: the serial
// counts the learner's contacts.
TEST(PileupTest, CallersLogTheSerialTheyWereSent) {
    // A pile of one caller. Each round works the newest caller and logs it directly, without
    // Enter's TU.
    PileupRun run(TestPileupSettings(1), TestCalls(), nullptr);
    std::int64_t now = 0;
    for (int qso = 1; qso <= 3; ++qso) {
        const Over cq = run.Send({MessageKind::Cq, {}}, now);
        const Caller& caller = run.Callers().back();
        now = cq.Sent.StartSample + cq.Sent.LengthSamples + Samples(1.5);
        const EnterOutcome worked = run.Enter(caller.Call, "", now);
        // The serial sent is the learner's contact count so far, padded to three digits: 001, 002,
        // 003.
        EXPECT_EQ(worked.Sent.Sent.Text, caller.Call + " 599 00" + std::to_string(qso));
        now = worked.Sent.Sent.StartSample + worked.Sent.Sent.LengthSamples + Samples(1.5);
        run.Log(caller.Call, ExchangeText(ContestStyle::Wpx, caller.Exchange), now);
    }
    // A caller logs its contact at the learner's next message, so this TU settles the third
    // caller, as each later CQ settled the one before.
    run.Send({MessageKind::Tu, {}}, now);
    ASSERT_EQ(run.Log().size(), 3u);
    for (std::size_t i = 0; i < run.Log().size(); ++i) {
        EXPECT_EQ(run.Log()[i].ExchangeSent, "599 00" + std::to_string(i + 1));
        // Callers are in arrival order, so the i-th caller is the one worked in round i.
        const Caller& caller = run.Callers()[i];
        ASSERT_EQ(caller.Logged.size(), 1u) << caller.Call;
        EXPECT_EQ(caller.Logged[0].ExchangeReceived, "599 00" + std::to_string(i + 1));
    }
}

// ---- Timing ----------------------------------------------------------

// Every first reply begins 100 to 800 ms after the message's last tone;
// a repeat comes 2 to 4 s after the caller's last call ended. Over many
// messages of every kind, in a busy pile.
TEST(PileupTest, RepliesBeginWithinTheirWindow) {
    // A busy pile (activity 9, seed 7), sent 300 messages cycling through all seven kinds.
    PileupRun run(TestPileupSettings(9, 7), TestCalls(), nullptr);
    const MessageKind kinds[] = {MessageKind::Cq, MessageKind::Agn, MessageKind::CallAndExchange, MessageKind::Tu,
                                 MessageKind::MyCall, MessageKind::CallOnly, MessageKind::ExchangeOnly};
    std::int64_t now = 0;
    std::size_t replies = 0;
    for (int m = 0; m < 300; ++m) {
        const MessageKind kind = kinds[m % 7];
        std::string call;
        if (!run.Callers().empty()) call = run.Callers()[static_cast<std::size_t>(m) % run.Callers().size()].Call;
        // CallOnly gets the first character of a caller's call and '?'. The other kinds get a
        // caller's call in rotation, or nothing while the pile is empty.
        const Over over = run.Send({kind, kind == MessageKind::CallOnly ? call.substr(0, 1) + "?" : call}, now);
        const std::int64_t end = over.Sent.StartSample + over.Sent.LengthSamples;
        // The heard window opens exactly where the learner's message ends.
        EXPECT_EQ(over.Heard.StartSample, end);
        std::map<std::int32_t, std::int64_t> lastEnd;
        for (const Transmission& t : over.Heard.Transmissions) {
            EXPECT_LE(t.EndSample, over.Heard.StartSample + over.Heard.LengthSamples);
            const auto before = lastEnd.find(t.Caller);
            // A caller's first transmission in a window is its reply and is measured from the
            // message's end. Each later one is a repeat and is measured from the end of that
            // caller's previous call. Both allow one sample of slack.
            if (before == lastEnd.end()) {
                EXPECT_GE(t.FirstToneSample - end, Samples(0.1) - 1);
                EXPECT_LE(t.FirstToneSample - end, Samples(0.8) + 1);
                ++replies;
            } else {
                EXPECT_GE(t.FirstToneSample - before->second, Samples(2.0) - 1);
                EXPECT_LE(t.FirstToneSample - before->second, Samples(4.0) + 1);
            }
            lastEnd[t.Caller] = t.EndSample;
        }
        // Gaps between messages cycle through 0.2, 0.9, 1.6, 2.3 and 3.0 s, so some messages go
        // out while replies or repeats are still due.
        now = end + Samples(0.2 + (m % 5) * 0.7);
    }
    // At least 100 first replies must be seen, so the window checks have something to check.
    EXPECT_GT(replies, 100u);
}

// The learner's messages follow one another: one sent while another
// sounds starts as it ends.
TEST(PileupTest, AMessageSentWhileOneSoundsFollowsIt) {
    PileupRun run(TestPileupSettings(), TestCalls(), nullptr);
    // The second message is asked for at 1.2 s, while the CQ that began at 1 s is still sounding.
    const Over first = run.Send({MessageKind::Cq, {}}, Samples(1));
    const Over second = run.Send({MessageKind::MyCall, {}}, Samples(1.2));
    EXPECT_EQ(first.Sent.StartSample, Samples(1));
    EXPECT_EQ(second.Sent.StartSample, first.Sent.StartSample + first.Sent.LengthSamples);
}

// ---- The Enter key -------------------------------------------------------

TEST(PileupTest, EnterSendsWhatTheFieldsCallFor) {
    // The rows run in order on one run, and each depends on the ones before it: the same call
    // twice means AGN? or TU, and TU moves the serial on.
    PileupRun run(TestPileupSettings(1), TestCalls(), nullptr);
    struct Row {
        const char* name;
        const char* call;
        const char* exchange;
        MessageKind kind;
        const char* text;
        bool logs;
    };
    // The call field is trimmed and put in capitals, and an exchange of only spaces counts as
    // none. K3LR differs from the call in progress, so its typed exchange does not make a TU; it
    // sends its own call with serial 002.
    const Row rows[] = {
        {"no call: CQ", "", "", MessageKind::Cq, "CQ TEST JA1ZZZ", false},
        {"a call with '?': that call alone", "dl?", "", MessageKind::CallOnly, "DL?", false},
        {"a call: the call and the exchange", " dl1abc ", "", MessageKind::CallAndExchange, "DL1ABC 599 001", false},
        {"the same call, no exchange: AGN?", "DL1ABC", " ", MessageKind::Agn, "AGN?", false},
        {"the same call with an exchange: TU, logged", "DL1ABC", "5nn 12", MessageKind::Tu, "TU", true},
        {"after the TU the call is new again", "DL1ABC", "", MessageKind::CallAndExchange, "DL1ABC 599 002", false},
        {"another call: its own exchange", "K3LR", "599 3", MessageKind::CallAndExchange, "K3LR 599 002", false},
    };
    std::int64_t now = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // EnterMessage names the kind Enter would send, without sending it; it must agree with
        // what Enter then sends.
        EXPECT_EQ(run.EnterMessage(row.call, row.exchange).Kind, row.kind);
        const EnterOutcome outcome = run.Enter(row.call, row.exchange, now);
        EXPECT_EQ(outcome.Sent.Sent.Message.Kind, row.kind);
        EXPECT_EQ(outcome.Sent.Sent.Text, row.text);
        EXPECT_EQ(outcome.Logged, row.logs);
        now = outcome.Sent.Sent.StartSample + outcome.Sent.Sent.LengthSamples + Samples(1);
    }
    // Only the TU row logs. It keeps the serial it sent (001) and the received exchange in
    // capitals.
    ASSERT_EQ(run.Log().size(), 1u);
    EXPECT_EQ(run.Log()[0].Call, "DL1ABC");
    EXPECT_EQ(run.Log()[0].ExchangeSent, "599 001");
    EXPECT_EQ(run.Log()[0].ExchangeReceived, "5NN 12");
}

TEST(PileupTest, MessagesAreSentInTheStylesWords) {
    struct Row {
        ContestStyle style;
        bool cut;
        MessageKind kind;
        const char* text;
    };
    // As the rows show, cut numbers write 9 as N and 0 as T, including leading zeros: 001 becomes
    // TT1, and 10M becomes 1TM.
    const Row rows[] = {
        {ContestStyle::Wpx, false, MessageKind::ExchangeOnly, "599 001"},
        {ContestStyle::Wpx, true, MessageKind::ExchangeOnly, "5NN TT1"},
        {ContestStyle::CqWw, false, MessageKind::ExchangeOnly, "599 25"},
        {ContestStyle::CqWw, true, MessageKind::CallAndExchange, "K3LR 5NN 25"},
        {ContestStyle::AllJa, false, MessageKind::ExchangeOnly, "599 10M"},
        {ContestStyle::AllJa, true, MessageKind::ExchangeOnly, "5NN 1TM"},
        {ContestStyle::Wpx, false, MessageKind::Tu, "TU"},
        {ContestStyle::Wpx, false, MessageKind::MyCall, "JA1ZZZ"},
        {ContestStyle::Wpx, false, MessageKind::Agn, "AGN?"},
        {ContestStyle::Wpx, false, MessageKind::Cq, "CQ TEST JA1ZZZ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(StyleKey(row.style)) + " " + row.text);
        PileupSettings settings = TestPileupSettings();
        settings.Style = row.style;
        settings.CutNumbers = row.cut;
        // Every row gets the zone series, which the CQ WW rows need for the learner's zone.
        PileupRun run(settings, TestCalls(), SeriesCqZones());
        ASSERT_EQ(run.Problem(), PileupProblem::None);
        // Every kind is given K3LR, but only CallAndExchange writes it into the text.
        EXPECT_EQ(run.Send({row.kind, "K3LR"}, 0).Sent.Text, row.text);
    }
}

// ---- Callers ------------------------------------------------------------

// Each caller is one of the list's, never the learner's, none twice; its
// voice lies within the ranges the header gives; its exchange is its
// style's, for CQ WW its call's zone, for ALL JA a prefecture of its
// call area.
TEST(PileupTest, CallersAreDrawnWithinTheirRanges) {
    for (const ContestStyle style : {ContestStyle::Wpx, ContestStyle::CqWw, ContestStyle::AllJa}) {
        SCOPED_TRACE(std::string(StyleKey(style)));
        PileupSettings settings = TestPileupSettings(9, 3);
        settings.Style = style;
        // Known centre values for speed, bandwidth, fading and jitter; the ranges checked below
        // bound each caller's draw against them.
        settings.SpeedCpm = 150;
        settings.Band.BandwidthHz = 2400;
        settings.Band.QsbRateHz = 0.4;
        settings.Fist.JitterPercent = 10;
        std::shared_ptr<const ItemList> calls = TestCalls();
        // ALL JA is given Japanese calls, so each caller's call area has prefectures to draw from.
        if (style == ContestStyle::AllJa) {
            auto japanese = std::make_shared<ItemList>();
            for (const char* call : {"JA1XYZ", "JH3ABC", "7K4QRP", "JR6AB", "JA8ZZ", "JE7XYZ", "JO0AA", "JF9BB"}) {
                japanese->Add(call);
            }
            calls = japanese;
        }
        const std::shared_ptr<const CqZones> zones = SeriesCqZones();
        PileupRun run(settings, calls, zones);
        ASSERT_EQ(run.Problem(), PileupProblem::None);
        std::int64_t now = 0;
        // Forty CQs, each 10 s after the previous one started, let enough callers arrive to check.
        for (int m = 0; m < 40; ++m) now = run.Send({MessageKind::Cq, {}}, now + Samples(10)).Sent.StartSample;
        ASSERT_GE(run.Callers().size(), 5u);
        std::set<std::string> drawn;
        for (const Caller& caller : run.Callers()) {
            SCOPED_TRACE(caller.Call);
            // insert returns false for a call drawn before.
            EXPECT_TRUE(drawn.insert(caller.Call).second);
            EXPECT_NE(caller.Call, "JA1ZZZ");
            EXPECT_LE(std::abs(caller.Voice.OffsetHz), 300.0);
            EXPECT_GE(caller.Voice.LevelDb, -12.0);
            EXPECT_LE(caller.Voice.LevelDb, 0.0);
            EXPECT_GE(caller.Voice.SpeedCpm, 120);
            EXPECT_LE(caller.Voice.SpeedCpm, 180);
            EXPECT_GE(caller.Voice.QsbRateHz, 0.2);
            EXPECT_LE(caller.Voice.QsbRateHz, 0.6);
            EXPECT_EQ(caller.Voice.FlutterHz, 0.0);
            EXPECT_GE(caller.Voice.Fist.JitterPercent, 5.0);
            EXPECT_LE(caller.Voice.Fist.JitterPercent, 15.0);
            EXPECT_GE(caller.Patience, 2);
            EXPECT_LE(caller.Patience, 4);
            EXPECT_TRUE(ValidExchange(style, caller.Exchange));
            if (style == ContestStyle::CqWw) {
                // A CQ WW caller's number must be the zone the series gives for its call.
                EXPECT_EQ(caller.Exchange.Number, zones->ZoneOf(caller.Call));
            }
            if (style == ContestStyle::AllJa) {
                // An ALL JA caller's number must be one of the prefectures of its call's area.
                const std::span<const std::int32_t> prefectures = PrefecturesOfArea(CallArea(caller.Call));
                EXPECT_NE(std::find(prefectures.begin(), prefectures.end(), caller.Exchange.Number), prefectures.end());
            }
        }
    }
}

// A narrow receiver keeps the callers inside its passband; a clean band's
// callers key by machine and do not fade.
TEST(PileupTest, ANarrowReceiverKeepsTheCallersInItsPassband) {
    PileupSettings settings = TestPileupSettings(9, 5);
    // With a 250 Hz passband, every caller must lie within ±100 Hz.
    settings.Band.BandwidthHz = 250;
    PileupRun run(settings, TestCalls(), nullptr);
    std::int64_t now = 0;
    for (int m = 0; m < 20; ++m) now = run.Send({MessageKind::Cq, {}}, now + Samples(10)).Sent.StartSample;
    ASSERT_FALSE(run.Callers().empty());
    for (const Caller& caller : run.Callers()) {
        EXPECT_LE(std::abs(caller.Voice.OffsetHz), 100.0) << caller.Call;
        // A default voice with only offset, level and speed copied in. Equality means every other
        // field, such as fading, flutter and jitter, keeps its default.
        CallerVoice plain;  // no fading, machine keying
        plain.OffsetHz = caller.Voice.OffsetHz;
        plain.LevelDb = caller.Voice.LevelDb;
        plain.SpeedCpm = caller.Voice.SpeedCpm;
        EXPECT_EQ(caller.Voice, plain) << caller.Call;
    }
}

TEST(PileupTest, SettingsThatCannotRunSayWhy) {
    struct Row {
        const char* name;
        PileupSettings settings;
        std::shared_ptr<const ItemList> calls;
        PileupProblem problem;
    };
    // A call of only spaces means no call. A hyphen makes it not a call. XX1ZZZ has no zone in the
    // series, so CQ WW needs MyZone, where 3 is accepted and 41 is not. ALL JA rejects power
    // letter 'X' and prefecture 48. An empty or null list leaves no callers.
    PileupSettings noCall = TestPileupSettings();
    noCall.MyCall = " ";
    PileupSettings badCall = TestPileupSettings();
    badCall.MyCall = "JA1-ZZZ";
    PileupSettings noZone = TestPileupSettings();
    noZone.Style = ContestStyle::CqWw;
    noZone.MyCall = "XX1ZZZ";
    PileupSettings badZone = noZone;
    badZone.MyZone = 41;
    PileupSettings ownZone = noZone;
    ownZone.MyZone = 3;
    PileupSettings badPower = TestPileupSettings();
    badPower.Style = ContestStyle::AllJa;
    badPower.MyPower = 'X';
    PileupSettings badPrefecture = TestPileupSettings();
    badPrefecture.Style = ContestStyle::AllJa;
    badPrefecture.MyPrefecture = 48;
    const Row rows[] = {
        {"no call", noCall, TestCalls(), PileupProblem::NoCall},
        {"not a call", badCall, TestCalls(), PileupProblem::BadCall},
        {"CQ WW, a call of no zone known", noZone, TestCalls(), PileupProblem::NoZone},
        {"CQ WW, a zone beyond 40", badZone, TestCalls(), PileupProblem::BadExchange},
        {"CQ WW, a zone given", ownZone, TestCalls(), PileupProblem::None},
        {"ALL JA, no power letter", badPower, TestCalls(), PileupProblem::BadExchange},
        {"ALL JA, no prefecture 48", badPrefecture, TestCalls(), PileupProblem::BadExchange},
        {"no calls to draw", TestPileupSettings(), std::make_shared<ItemList>(), PileupProblem::NoCallers},
        {"no list", TestPileupSettings(), nullptr, PileupProblem::NoCallers},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PileupRun run(row.settings, row.calls, SeriesCqZones());
        EXPECT_EQ(run.Problem(), row.problem);
        if (row.problem == PileupProblem::None) continue;
        // A run that cannot start sends and logs nothing.
        const Over over = run.Send({MessageKind::Cq, {}}, 100);
        EXPECT_TRUE(over.Sent.Text.empty());
        EXPECT_EQ(over.Sent.LengthSamples, 0);
        EXPECT_TRUE(over.Heard.Transmissions.empty());
        EXPECT_FALSE(run.Log("DL1ABC", "599 1", 200));
        EXPECT_TRUE(run.Callers().empty());
    }
}

// ---- The log ---------------------------------------------------------

TEST(PileupTest, TheRateCountsTheLastTenMinutes) {
    PileupRun run(TestPileupSettings(), TestCalls(), nullptr);
    // A contact a minute for 15 minutes.
    for (int minute = 0; minute < 15; ++minute) {
        // Sample times map to log milliseconds from the test's start: minute 3 is kT0 + 180,000.
        EXPECT_TRUE(run.Log("DL1ABC", "599 1", Samples(60.0 * minute)));
    }
    EXPECT_EQ(run.QsoCount(), 15);
    EXPECT_EQ(run.Log()[3].TimeMs, testing::kTestStartUtcMs + 180'000);
    // At 14:30 the contacts of 4:31 on, the ten from 5:00 to 14:00.
    EXPECT_EQ(run.RatePerHour(Samples(14 * 60 + 30)), 60);
    // At 2:30 the contacts from minutes 0, 1 and 2 fall in the last ten minutes: three in ten
    // minutes is 18 an hour.
    EXPECT_EQ(run.RatePerHour(Samples(2 * 60 + 30)), 18);  // three so far
    // At 40 minutes the last contact, at 14:00, is long out of the window.
    EXPECT_EQ(run.RatePerHour(Samples(40 * 60)), 0);
    // A blank call is refused.
    EXPECT_FALSE(run.Log("  ", "599 1", 0));
}

// ---- A seed's run ------------------------------------------------------

std::vector<Over> Drive(PileupRun& run) {
    std::vector<Over> overs;
    std::int64_t now = 0;
    for (int m = 0; m < 60; ++m) {
        std::string call;
        if (!run.Callers().empty()) call = run.Callers()[static_cast<std::size_t>(m * 7) % run.Callers().size()].Call;
        // Every fourth Enter has no call, which makes it a CQ. Odd ones carry an exchange, so the
        // chosen caller's call yields TU or the call with its exchange.
        const EnterOutcome outcome = run.Enter(m % 4 == 3 ? std::string() : call, m % 2 ? "599 12" : "", now);
        overs.push_back(outcome.Sent);
        // Gaps of 0.5, 1.5 and 2.5 s in turn after each message.
        now = outcome.Sent.Sent.StartSample + outcome.Sent.Sent.LengthSamples + Samples(0.5 + (m % 3));
    }
    return overs;
}

// Compares only the sent text and start, the heard window's length and seed, and each
// transmission's text, start, seed and voice.
bool SameOvers(const std::vector<Over>& a, const std::vector<Over>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i].Heard.Transmissions;
        const auto& y = b[i].Heard.Transmissions;
        if (a[i].Sent.Text != b[i].Sent.Text || a[i].Sent.StartSample != b[i].Sent.StartSample ||
            a[i].Heard.LengthSamples != b[i].Heard.LengthSamples || a[i].Heard.Seed != b[i].Heard.Seed ||
            x.size() != y.size()) {
            return false;
        }
        for (std::size_t k = 0; k < x.size(); ++k) {
            if (x[k].Text != y[k].Text || x[k].StartSample != y[k].StartSample || x[k].Seed != y[k].Seed ||
                !(x[k].Voice == y[k].Voice)) {
                return false;
            }
        }
    }
    return true;
}

// Two runs on seed 11 must match message for message, in key and in log. Changing only the seed to
// 12 must change what is heard.
TEST(PileupTest, ASeedGivesTheSameRun) {
    PileupSettings settings = TestPileupSettings(5, 11);
    settings.Band.QsbRateHz = 0.3;
    PileupRun first(settings, TestCalls(), nullptr);
    PileupRun second(settings, TestCalls(), nullptr);
    const std::vector<Over> a = Drive(first);
    EXPECT_TRUE(SameOvers(a, Drive(second)));
    EXPECT_EQ(first.Key(), second.Key());
    EXPECT_EQ(first.Log(), second.Log());
    settings.Seed = 12;
    PileupRun other(settings, TestCalls(), nullptr);
    EXPECT_FALSE(SameOvers(a, Drive(other)));
}

TEST(PileupTest, CallsFitPatternsWithQuestionMarks) {
    struct Row {
        const char* pattern;
        const char* call;
        bool fits;
    };
    // '?' stands for any run of characters, including none: "DL1ABC?" fits DL1ABC. Without '?' the
    // whole call must match, so DL1AB does not fit DL1ABC. The fixed parts may not overlap:
    // "AB?AB" needs at least four characters and does not fit AB.
    const Row rows[] = {
        {"DL?", "DL1ABC", true},    {"DL?", "K3LR", false},      {"?ABC", "DL1ABC", true},
        {"?ABC", "DL1ABD", false},  {"D?C", "DL1ABC", true},     {"?1A?", "DL1ABC", true},
        {"?1A?", "K3LR", false},    {"?", "K3LR", true},         {"DL1ABC", "DL1ABC", true},
        {"DL1AB", "DL1ABC", false}, {"DL1ABC?", "DL1ABC", true}, {"D?L?C", "DL1ABC", true},
        {"AB?AB", "AB", false},     {"A?A", "A", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CallFits(row.pattern, row.call), row.fits) << row.pattern << " " << row.call;
    }
}

}  // namespace
}  // namespace rivek
