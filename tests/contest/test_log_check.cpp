// SPDX-License-Identifier: GPL-3.0-or-later
// The check at the end of a pile-up run: a constructed log against a
// constructed key, mark by mark; and 100 random runs, worked by a driver
// that knows what it typed wrong, whose marks and score the check must
// find as the driver recomputes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "contest/contest_test_support.h"
#include "contest/log_check.h"
#include "contest/pileup.h"
#include "material/callsign_generator.h"
#include "platform/random_source.h"

namespace rivek {
namespace {

using testing::Samples;

// Contest times are in milliseconds from kT0, so one minute is 60,000; the constructed contacts
// are placed at whole or fractional minutes after the test's start.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kT0 = testing::kTestStartUtcMs;

// A WPX key for JA1ZZZ on 14025 kHz with seven callers, each given as its call, its own exchange
// and the contacts it logged with the learner. VK2IA logged nothing, and ZS6AA logged twice (at
// minutes 6 and 8, sending 599 100 and then 599 101), so the rows below can test both a caller
// with no contact and a caller with two.
PileupKey ConstructedKey() {
    PileupKey key;
    key.Style = ContestStyle::Wpx;
    key.MyCall = "JA1ZZZ";
    key.FrequencyKhz = 14025;
    // Builds a contact as a caller logged it, `minutes` after kT0, with the learner's call as the
    // other station: `sent` is the caller's own exchange and `received` is what the learner sent
    // it.
    const auto logged = [](std::int64_t minutes, const char* sent, const char* received) {
        return ContestQso{kT0 + minutes * kMinute, "JA1ZZZ", sent, received};
    };
    key.Callers = {
        {"DL1ABC", "599 012", {logged(1, "599 012", "599 001")}},
        {"K3LR", "599 034", {logged(2, "599 034", "599 002")}},
        {"G4BUO", "599 056", {logged(3, "599 056", "599 003")}},
        {"VK2IA", "599 078", {}},
        {"OH2BH", "599 090", {logged(5, "599 090", "599 005")}},
        {"ZS6AA", "599 100", {logged(6, "599 100", "599 006"), logged(8, "599 101", "599 008")}},
        {"PY2XX", "599 111", {logged(10, "599 111", "599 010")}},
    };
    return key;
}

// The log is the rows' contacts in row order, and the check must return one marked contact per row
// in that same order. A row's expected true call and true exchange are empty where the check names
// no caller.
TEST(LogCheckTest, AConstructedLogIsMarkedContactByContact) {
    struct Row {
        const char* name;
        ContestQso qso;
        QsoMark mark;
        const char* trueCall;
        const char* trueExchange;
        std::int32_t points;
    };
    // Every learner contact here sends the same 599 001, so each mark turns on the call, the
    // received exchange and the time. Fractional minutes are truncated to whole milliseconds; for
    // example, 4.5 becomes kT0 + 270,000.
    const auto qso = [](double minutes, const char* call, const char* received) {
        return ContestQso{kT0 + static_cast<std::int64_t>(minutes * kMinute), call, "599 001", received};
    };
    const Row rows[] = {
        {"good, the serial without its zeros", qso(1, "DL1ABC", "599 12"), QsoMark::Good, "DL1ABC", "599 012", 1},
        {"the serial busted", qso(2, "K3LR", "599 43"), QsoMark::BustedExchange, "K3LR", "599 034", -1},
        {"the call busted", qso(3, "G4BUQ", "599 56"), QsoMark::BustedCall, "G4BUO", "599 056", -1},
        {"a caller that logged nothing", qso(4, "VK2IA", "599 78"), QsoMark::NotInLog, "VK2IA", "", -1},
        {"the same call again", qso(4.5, "DL1ABC", "599 12"), QsoMark::Duplicate, "", "", 0},
        {"a call like no caller's", qso(4.6, "XX9XXX", "599 1"), QsoMark::NotInLog, "", "", -1},
        {"good, cut numbers", qso(5, "OH2BH", "5NN TNT"), QsoMark::Good, "OH2BH", "599 090", 1},
        {"good, a caller that logged twice", qso(6, "ZS6AA", "599 100"), QsoMark::Good, "ZS6AA", "599 100", 1},
        {"its second contact: a duplicate all the same", qso(8, "ZS6AA", "599 101"), QsoMark::Duplicate, "", "",
         0},
        {"busted, its caller's contact taken: the caller still named", qso(5.2, "OH2BG", "599 90"),
         QsoMark::BustedCall, "OH2BH", "", -1},
        {"busted, near the caller's second contact", qso(9, "ZS6AB", "599 101"), QsoMark::BustedCall, "ZS6AA",
         "599 101", -1},
        {"an exchange that cannot be read", qso(10, "PY2XX", "599 1X1"), QsoMark::BustedExchange, "PY2XX", "599 111",
         -1},
    };
    std::vector<ContestQso> log;
    for (const Row& row : rows) log.push_back(row.qso);
    const LogCheck check = CheckLog(log, ConstructedKey());
    // One checked contact is returned per logged contact, so index i of the check lines up with
    // row i.
    ASSERT_EQ(check.Qsos.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        const CheckedQso& checked = check.Qsos[i];
        EXPECT_EQ(checked.Qso, row.qso);
        EXPECT_EQ(checked.Mark, row.mark);
        EXPECT_EQ(checked.TrueCall, row.trueCall);
        EXPECT_EQ(checked.TrueExchange, row.trueExchange);
        EXPECT_EQ(checked.Points, row.points);
        // Only a busted call carries call outcomes; every other mark leaves them empty.
        EXPECT_EQ(checked.CallOutcomes.empty(), row.mark != QsoMark::BustedCall);
    }
    // Good rows: DL1ABC, OH2BH and ZS6AA. Busted exchanges: K3LR and PY2XX. Busted calls: G4BUQ,
    // OH2BG and ZS6AB. Not in log: VK2IA and XX9XXX. Duplicates: the second DL1ABC and ZS6AA's
    // second contact.
    EXPECT_EQ(check.Good, 3);
    EXPECT_EQ(check.BustedExchanges, 2);
    EXPECT_EQ(check.BustedCalls, 3);
    EXPECT_EQ(check.NotInLog, 2);
    EXPECT_EQ(check.Duplicates, 2);
    // Good scores +1, a duplicate 0 and every other mark -1, which here gives 3 - 2 - 3 - 2 = -4.
    EXPECT_EQ(check.Score, 3 - 2 - 3 - 2);
    // The O of G4BUO taken for a Q, the H of OH2BH for a G, the A of ZS6AA
    // for a B.
    EXPECT_EQ(check.Broken, (std::vector<BrokenCharacter>{{"A", 1}, {"H", 1}, {"O", 1}}));
}

// A busted call goes to the caller whose contact lies near it: of two
// callers it is as close to, the one that logged within the window.
TEST(LogCheckTest, ABustedCallGoesToTheCallerNearItInTime) {
    // DL1ABD logged at minute 40, while DL1ABC logged at minute 1. DL1ABE is one letter away from
    // each of them, and it was logged at minute 41, so it must go to DL1ABD, whose contact is one
    // minute away rather than forty.
    PileupKey key = ConstructedKey();
    key.Callers.push_back({"DL1ABD", "599 200", {{kT0 + 40 * kMinute, "JA1ZZZ", "599 200", "599 009"}}});
    // DL1ABF, at minute 2, is likewise one letter from both callers, but it lies near DL1ABC's
    // contact at minute 1.
    const std::vector<ContestQso> log = {{kT0 + 41 * kMinute, "DL1ABE", "599 009", "599 200"},
                                         {kT0 + 2 * kMinute, "DL1ABF", "599 001", "599 12"}};
    const LogCheck check = CheckLog(log, key);
    EXPECT_EQ(check.Qsos[0].TrueCall, "DL1ABD");
    EXPECT_EQ(check.Qsos[0].TrueExchange, "599 200");
    EXPECT_EQ(check.Qsos[1].TrueCall, "DL1ABC");
    EXPECT_EQ(check.Qsos[1].TrueExchange, "599 012");
    // An empty log compares equal to a default LogCheck: no contacts, zero counts, zero score.
    EXPECT_EQ(CheckLog({}, key), LogCheck{});
}

// ---- 100 random runs ---------------------------------------------------

// Works a run as a learner who now and then busts a call or an exchange,
// logs a call twice or logs a caller it never worked, and says for each
// contact what it should be marked.
struct DrivenRun {
    // The mark the driver intends for each contact it logged, in log order; this is compared whole
    // against the check's marks.
    std::vector<QsoMark> Expected;
    // What CheckLog made of the run's log against the run's key once the run ended.
    LogCheck Check;
};

// The driver's own random stream is derived from the seed (seed × 7919 + 1), so its choices differ
// from the pile-up's, which takes the seed through the test settings. The activity is drawn and is
// at least 1.
DrivenRun DriveRandomRun(std::uint32_t seed, const std::shared_ptr<const ItemList>& calls) {
    RandomSource random(seed * 7919u + 1);
    PileupSettings settings = testing::TestPileupSettings(1 + random.Draw(kMaxActivity), seed);
    // The expected marks count a duplicate only where the driver logs a call twice itself, so the
    // setting is kept at 0 here, as in the sequences that expect no repeat callers.
    settings.DuplicateOneIn = 0;
    // A coin decides whether the received exchange is logged in cut numbers, so both forms pass
    // through the check across the runs.
    settings.CutNumbers = random.Draw(2) == 0;
    PileupRun run(settings, calls, nullptr);
    DrivenRun driven;
    // Every call the driver has put in the log, busted or not. The first log of a call gets its
    // intended mark, and any later log of it is expected to be a Duplicate.
    std::set<std::string> logged;
    std::int64_t now = 0;
    // Moves the clock to one second past the end of the learner's message, so the next message is
    // sent after this one has finished.
    const auto after = [&now](const Over& over) { now = over.Sent.StartSample + over.Sent.LengthSamples + Samples(1); };
    // Indexes, in arrival order, of the callers that are currently in the given phase.
    const auto callers = [&run](CallerPhase phase) {
        std::vector<std::int32_t> found;
        for (std::size_t i = 0; i < run.Callers().size(); ++i) {
            if (run.Callers()[i].Phase == phase) found.push_back(static_cast<std::int32_t>(i));
        }
        return found;
    };
    const auto mark = [&](const std::string& call, QsoMark expected) {
        // insert reports false for a call already logged; that contact is then expected to be
        // Duplicate whatever mark was intended for it.
        driven.Expected.push_back(logged.insert(call).second ? expected : QsoMark::Duplicate);
    };
    // At least five CQ rounds; a round whose pile holds no new caller logs nothing.
    const std::int32_t contacts = 5 + random.Draw(20);
    for (std::int32_t c = 0; c < contacts; ++c) {
        after(run.Send({MessageKind::Cq, {}}, now));
        std::vector<std::int32_t> calling = callers(CallerPhase::Calling);
        // Callers already in the log are dropped, so each caller the driver works or names is new
        // and is not turned into a Duplicate by `mark`.
        std::erase_if(calling, [&](std::int32_t i) { return logged.count(run.Callers()[static_cast<std::size_t>(i)].Call) > 0; });
        if (calling.empty()) continue;
        const std::int32_t x = calling[static_cast<std::size_t>(random.Draw(static_cast<std::int32_t>(calling.size())))];
        const Caller& caller = run.Callers()[static_cast<std::size_t>(x)];
        const std::string call = caller.Call;
        // `what` picks the learner's slip. 0, with two or more callers in the pile, logs a caller
        // that was never worked. 0 to 4 otherwise busts the call. Anything higher works the caller
        // straight. With a single caller in the pile, a 0 falls through to a bust.
        const std::int32_t what = random.Draw(20);
        if (what == 0 && calling.size() > 1) {
            // A caller never worked, logged all the same.
            const std::int32_t y = calling[static_cast<std::size_t>(x == calling[0])];
            const std::string other = run.Callers()[static_cast<std::size_t>(y)].Call;
            // The unworked caller is still calling and has not been logged, so its entry with a
            // made-up serial is expected to be NotInLog.
            run.Log(other, "599 1", now);
            mark(other, QsoMark::NotInLog);
            continue;
        }
        std::string typed = call;
        const bool bust = what <= 4;
        if (bust) {
            // One character wrong, into a call no caller has.
            do {
                typed = call;
                typed[static_cast<std::size_t>(random.Draw(static_cast<std::int32_t>(call.size())))] =
                    static_cast<char>('A' + random.Draw(26));
            } while (typed == call || std::any_of(run.Callers().begin(), run.Callers().end(),
                                                  [&](const Caller& any) { return any.Call == typed; }));
        }
        after(run.Send({MessageKind::CallAndExchange, typed}, now));
        // A busted call is corrected first; the learner insists.
        if (bust) after(run.Send({MessageKind::CallAndExchange, typed}, now));
        const bool exchangeWrong = random.Draw(7) == 0;
        ContestExchange received = caller.Exchange;
        // Moves the serial by one and wraps kMaxSerial round to 1, so a serial in 1..kMaxSerial
        // always changes; for example, 12 becomes 13 and kMaxSerial becomes 1.
        if (exchangeWrong) received.Number = received.Number % kMaxSerial + 1;
        // The exchange is logged as the caller's own exchange would be written, in this run's cut
        // or plain form.
        run.Log(typed, ExchangeText(ContestStyle::Wpx, received, settings.CutNumbers), now);
        after(run.Send({MessageKind::Tu, {}}, now));
        // A busted call outranks a wrong serial: a contact with both is expected to be BustedCall.
        mark(typed, bust ? QsoMark::BustedCall : exchangeWrong ? QsoMark::BustedExchange : QsoMark::Good);
        if (random.Draw(10) == 0) {
            // Logged once more.
            run.Log(typed, "599 1", now);
            mark(typed, QsoMark::Duplicate);
        }
    }
    // Ends the run at the driver's last time before the log and the key are taken, so the callers'
    // side of the last contact is settled.
    run.End(now);
    driven.Check = CheckLog(run.Log(), run.Key());
    return driven;
}

TEST(LogCheckTest, TheScoreEqualsARecomputationOnRandomRuns) {
    // One generated list of 20,000 calls serves all 100 runs.
    const std::shared_ptr<const ItemList> calls = GeneratedCallList(20'000);
    std::int32_t contacts = 0;
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const DrivenRun driven = DriveRandomRun(seed, calls);
        std::vector<QsoMark> marks;
        std::int64_t score = 0;
        for (const CheckedQso& checked : driven.Check.Qsos) marks.push_back(checked.Mark);
        for (const QsoMark expected : driven.Expected) {
            // Recomputes the score from the driver's intended marks: +1 for Good, 0 for Duplicate
            // and -1 for every other mark.
            score += expected == QsoMark::Good ? 1 : expected == QsoMark::Duplicate ? 0 : -1;
        }
        EXPECT_EQ(marks, driven.Expected);
        EXPECT_EQ(driven.Check.Score, score);
        // The check's score must also equal the sum of its per-contact points, and the count of
        // good contacts less each count that costs a point.
        const std::int64_t sum = std::accumulate(driven.Check.Qsos.begin(), driven.Check.Qsos.end(), std::int64_t{0},
                                                 [](std::int64_t s, const CheckedQso& q) { return s + q.Points; });
        EXPECT_EQ(driven.Check.Score, sum);
        EXPECT_EQ(driven.Check.Good - driven.Check.BustedCalls - driven.Check.BustedExchanges - driven.Check.NotInLog,
                  driven.Check.Score);
        contacts += static_cast<std::int32_t>(marks.size());
    }
    // Across the 100 runs more than 500 contacts must have been checked, so that the comparison
    // rests on a real sample.
    EXPECT_GT(contacts, 500);
}

}  // namespace
}  // namespace rivek
