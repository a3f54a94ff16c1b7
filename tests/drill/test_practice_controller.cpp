// SPDX-License-Identifier: GPL-3.0-or-later
// The trial controller's Practice menu operations, driven through the fake
// window and sound: Hear Again, Pause After Each Answer, the history of
// trials (a history in memory), the weighted draw of weak characters and
// the pool read again.
#include "drill/trial_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fakes/call_log.h"
#include "fakes/controller_rig.h"
#include "fakes/fake_window.h"
#include "fakes/recording_sound.h"
#include "tone/character_signals.h"
#include "fakes/history_samples.h"
#include "history/memory_history_store.h"
#include "material/random_groups.h"
#include "material/single_characters.h"
#include "morse/signs.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::CallLog;
using testing::FakeWindow;
using testing::RecordingSound;
using testing::TempWorkingDir;
using Strings = std::vector<std::string>;

// A trial's outcomes in short: "K" right, "1=ﾇ" 1 right on its kana key,
// "K>R" K taken for R, "K-" K missing, "+R" R extra; separated by spaces.
std::string Short(const std::vector<CharOutcome>& outcomes) {
    std::string text;
    for (const CharOutcome& o : outcomes) {
        if (!text.empty()) text += ' ';
        switch (o.Result) {
            case CharResult::Right: text += o.Sent + (o.Typed == o.Sent ? "" : "=" + o.Typed); break;
            case CharResult::Wrong: text += o.Sent + ">" + o.Typed; break;
            case CharResult::Missing: text += o.Sent + "-"; break;
            case CharResult::Extra: text += "+" + o.Typed; break;
        }
    }
    return text;
}

class PracticeControllerTest : public testing::ControllerRig {
protected:
    PracticeControllerTest() : ControllerRig(20240601u) {}

    void Start(std::string_view charSet = {}, const char* groupLength = "8") {
        if (!charSet.empty()) TempWorkingDir::WriteFile(kCharSetFileName, charSet);
        controller_.FormCreate();
        window_.SpinText(Setting::GroupLength) = groupLength;
        log_.Clear();
    }
    void SetPause(bool on) {
        Preferences preferences = controller_.CurrentPreferences();
        preferences.PauseAfterAnswer = on;
        controller_.SetPreferences(preferences);
    }
    std::vector<TrialRecord> Recorded() const { return history_.store.Trials(); }
};

// One step of a drill and what stands after it.
enum class Act { Enter, HearAgain, Reset, PauseOn, PauseOff };

struct Step {
    Act act;
    std::int32_t trialNo;  // TrialNo after the step
    int groups;            // groups sent so far (new images)
    int plays;             // play requests so far
    bool paused;
};

struct PracticeCase {
    const char* name;
    std::vector<Step> steps;
};

// Hear Again and the pause, step by step: each Enter, replay, Reset and
// switch of the pause against the counters, the groups sent, the play
// requests and the pause. A replay always plays the image that sounded
// last, after a stop, and touches nothing of the window.
TEST_F(PracticeControllerTest, HearAgainAndPauseStepByStep) {
    const PracticeCase cases[] = {
        {"hear again before the first group does nothing",
         {{Act::HearAgain, 0, 0, 0, false}, {Act::Enter, 1, 1, 1, false}}},
        {"hear again replays the group without scoring",
         {{Act::Enter, 1, 1, 1, false},
          {Act::HearAgain, 1, 1, 2, false},
          {Act::HearAgain, 1, 1, 3, false},
          {Act::Enter, 2, 2, 4, false},
          {Act::HearAgain, 2, 2, 5, false}}},
        {"hear again after Reset does nothing",
         {{Act::Enter, 1, 1, 1, false},
          {Act::Enter, 2, 2, 2, false},
          {Act::Reset, 0, 2, 2, false},
          {Act::HearAgain, 0, 2, 2, false},
          {Act::Enter, 1, 3, 3, false}}},
        {"pause: Enter scores, the next Enter sends",
         {{Act::PauseOn, 0, 0, 0, false},
          {Act::Enter, 1, 1, 1, false},  // the drill's first Enter still sends
          {Act::Enter, 2, 1, 1, true},
          {Act::Enter, 2, 2, 2, false},
          {Act::Enter, 3, 2, 2, true},
          {Act::Enter, 3, 3, 3, false}}},
        {"hear again while paused plays the corrected group",
         {{Act::PauseOn, 0, 0, 0, false},
          {Act::Enter, 1, 1, 1, false},
          {Act::Enter, 2, 1, 1, true},
          {Act::HearAgain, 2, 1, 2, true},
          {Act::Enter, 2, 2, 3, false}}},
        {"pause switched off while paused: the next Enter only sends",
         {{Act::PauseOn, 0, 0, 0, false},
          {Act::Enter, 1, 1, 1, false},
          {Act::Enter, 2, 1, 1, true},
          {Act::PauseOff, 2, 1, 1, true},
          {Act::Enter, 2, 2, 2, false},
          {Act::Enter, 3, 3, 3, false}}},
        {"pause switched on while a group sounds",
         {{Act::Enter, 1, 1, 1, false},
          {Act::PauseOn, 1, 1, 1, false},
          {Act::Enter, 2, 1, 1, true},
          {Act::Enter, 2, 2, 2, false}}},
        {"Reset while paused starts a drill",
         {{Act::PauseOn, 0, 0, 0, false},
          {Act::Enter, 1, 1, 1, false},
          {Act::Enter, 2, 1, 1, true},
          {Act::Reset, 0, 1, 1, false},
          {Act::Enter, 1, 2, 2, false},
          {Act::Enter, 2, 2, 2, true}}},
    };
    for (const PracticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        FakeWindow window(log);
        RecordingSound sound(log);
        TrialController controller(window, sound, [] { return 7u; });
        controller.FormCreate();
        window.SpinText(Setting::GroupLength) = "4";
        int groups = 0;
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            const Step& step = c.steps[k];
            SCOPED_TRACE("step " + std::to_string(k + 1));
            const int playsBefore = sound.Plays();
            const WaveStream imageBefore = controller.Wave();
            window.TypeAnswer("typed so far");
            log.Clear();
            Preferences preferences = controller.CurrentPreferences();
            switch (step.act) {
                case Act::Enter: {
                    char key = kEnterKey;
                    controller.Edit1Keypress(key);
                    if (sound.Plays() > playsBefore) ++groups;
                    break;
                }
                case Act::HearAgain:
                    controller.HearAgain();
                    // Nothing of the window is touched; the answer stays.
                    EXPECT_EQ(window.Answer(), "typed so far");
                    if (sound.Plays() > playsBefore) {
                        EXPECT_EQ(log.Entries(), (Strings{"Stop", "Play " + std::to_string(imageBefore.size())}));
                        EXPECT_EQ(sound.LastImage(), imageBefore);
                    } else {
                        EXPECT_EQ(log.Entries(), Strings{});
                    }
                    EXPECT_EQ(controller.Wave(), imageBefore);
                    break;
                case Act::Reset: controller.Button1Click(); break;
                case Act::PauseOn:
                case Act::PauseOff:
                    preferences.PauseAfterAnswer = step.act == Act::PauseOn;
                    controller.SetPreferences(preferences);
                    EXPECT_EQ(log.Entries(), Strings{});
                    break;
            }
            EXPECT_EQ(controller.Counters().TrialNo, step.trialNo);
            EXPECT_EQ(groups, step.groups);
            EXPECT_EQ(sound.Plays(), step.plays);
            EXPECT_EQ(controller.Paused(), step.paused);
            EXPECT_EQ(sound.PlaysWithoutStop(), 0);
        }
    }
}

// The Enter that pauses scores and shows the correction and sends nothing;
// the Enter after it sends and scores nothing.
TEST_F(PracticeControllerTest, PausedEnterShowsTheCorrectionAndTheNextSends) {
    Start("K", "3");
    SetPause(true);
    Enter();
    log_.Clear();
    Answer("KXK");
    EXPECT_EQ(log_.Only({"Stop", "Play", "Clear", "SetAnswer", "Repaint"}),
              (Strings{"Stop", "Clear", "SetAnswer ", "Repaint"}));
    EXPECT_EQ(window_.Label(ScoreLabel::TrialNo), "No.2");
    EXPECT_EQ(controller_.Counters().WrongTotal, 1);
    EXPECT_EQ(controller_.SentText(), "KKK");
    EXPECT_FALSE(sound_.Playing());

    log_.Clear();
    Answer("whatever stands here");
    EXPECT_EQ(log_.Only({"Stop", "Play", "Clear", "Append", "Label", "SetAnswer", "Repaint"}),
              (Strings{"Stop", "SetAnswer ", "Repaint", "Play " + std::to_string(controller_.Wave().size())}));
    EXPECT_EQ(controller_.Counters().WrongTotal, 1);
    EXPECT_EQ(controller_.Counters().TrialNo, 2);
}

struct RecordCase {
    const char* name;
    const char* charSet;
    const char* groupLength;
    std::string answer;
    std::string outcomes;  // Short()
    std::int32_t wrong;
    std::int32_t missing;
};

// What the history gets for each answer: the texts as sent and as typed,
// the outcomes of the alignment the correction showed, and the counts the
// labels added up. Each case reads its pool afresh and starts a drill.
TEST_F(PracticeControllerTest, RecordsEachScoredAnswer) {
    const RecordCase cases[] = {
        {"all right", "K", "3", "KKK", "K K K", 0, 0},
        {"lower case, one missing", "K", "3", "kk", "K- K K", 0, 1},
        {"an extra character", "K", "2", "KKR", "K K +R", 1, 0},
        {"empty answer", "K", "2", "", "K- K-", 0, 2},
        {"a digit on its kana key", "1", "2", "\xC7\xC7", "1=\xC7 1=\xC7", 0, 0},
        {"the wrong kana key", "2", "1", "\xC7", "2>\xC7", 1, 0},
        {"a kana answered by its digit", "\xB1", "1", "3", "\xB1=3", 0, 0},
        {"a kanji for a letter", "K", "2", "K\x8A\xBF", "K K>\x8A\xBF", 2, 0},
        {"a full-width letter", "A", "1", "\x82\x60", "A>\x82\x60", 2, 0},
        {"an extra kanji", "A", "1", "A\x8A\xBF", "A +\x8A\xBF", 2, 0},
    };
    Start();
    window_.SpinText(Setting::Frequency) = "650";
    window_.SpinText(Setting::Speed) = "120";
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingDir::WriteFile(kCharSetFileName, c.charSet);
        controller_.ReloadCharPool();
        controller_.Button1Click();
        window_.SpinText(Setting::GroupLength) = c.groupLength;
        Enter();
        const std::string sent = controller_.SentText();
        const std::size_t before = Recorded().size();
        const std::int64_t earliest = UnixMillisecondsNow();
        Answer(c.answer);
        ASSERT_EQ(Recorded().size(), before + 1);
        const TrialRecord trial = Recorded().back();
        EXPECT_EQ(Short(trial.Outcomes), c.outcomes);
        EXPECT_EQ(trial.WrongCount, c.wrong);
        EXPECT_EQ(trial.MissingCount, c.missing);
        EXPECT_EQ(controller_.Counters().WrongTotal, c.wrong);
        EXPECT_EQ(controller_.Counters().MissingTotal, c.missing);
        EXPECT_EQ(trial.Sent, sent);
        EXPECT_EQ(trial.Answer, c.answer);
        EXPECT_EQ(trial.Material, RandomGroupsId(c.charSet).Text());
        EXPECT_EQ(trial.PitchHz, 650);
        EXPECT_EQ(trial.SpeedCpm, 120);
        EXPECT_EQ(trial.GroupLength, std::stoi(c.groupLength));
        EXPECT_EQ(trial.Numerals, NumeralForm::Standard);
        EXPECT_EQ(trial.Replays, 0);
        EXPECT_EQ(trial.DrillId, controller_.DrillId());
        EXPECT_EQ(trial.WorkingFolder, std::filesystem::current_path().string());
        EXPECT_GE(trial.WhenMs, earliest);
        EXPECT_LE(trial.WhenMs, UnixMillisecondsNow());
        EXPECT_EQ(trial.Day, LocalDay(trial.WhenMs));
    }
}

// The first Enter of a drill answers no group, the Enter after a paused
// answer neither, and nothing goes to the history while Record History is
// off; the history then says why.
TEST_F(PracticeControllerTest, RecordsOnlyScoredTrialsWhileRecordingIsOn) {
    Start("KM", "4");
    Enter();
    EXPECT_TRUE(Recorded().empty());

    Preferences preferences;
    preferences.RecordHistory = false;
    controller_.SetPreferences(preferences);
    Answer("KM");
    Answer("");
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(log_.Only({"Record"}), Strings{});
    EXPECT_FALSE(history_.Status().On);
    EXPECT_EQ(history_.Status().Problem, HistoryProblem::SwitchedOff);

    preferences.RecordHistory = true;
    preferences.PauseAfterAnswer = true;
    controller_.SetPreferences(preferences);
    EXPECT_TRUE(history_.Status().On);
    const std::string sent = controller_.SentText();
    Answer("K");  // scored: recorded
    Answer("M");  // sends only
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].Sent, sent);
    EXPECT_EQ(Recorded()[0].Answer, "K");
}

// The record goes to the history after the next group's play request, so
// that it never delays the sound; a paused answer is recorded at once.
TEST_F(PracticeControllerTest, RecordsAfterThePlayRequest) {
    Start("K", "2");
    Enter();
    log_.Clear();
    Answer("KK");
    EXPECT_EQ(log_.Only({"Stop", "Play", "Record"}),
              (Strings{"Stop", "Play " + std::to_string(controller_.Wave().size()), "Record KK"}));
    SetPause(true);
    log_.Clear();
    Answer("K");
    EXPECT_EQ(log_.Only({"Stop", "Play", "Record"}), (Strings{"Stop", "Record KK"}));
}

// A record describes its own group: the settings, numerals and pool it was
// built with, and the replays it got while its answer was awaited, even
// when they change while it sounds.
TEST_F(PracticeControllerTest, RecordKeepsTheGroupsOwnSettingsAndReplays) {
    Start("K", "3");
    Enter();
    window_.SpinText(Setting::Frequency) = "1000";
    window_.SpinText(Setting::Speed) = "60";
    window_.SpinText(Setting::GroupLength) = "2";
    window_.TickNumerals(true);
    controller_.CheckBox1Click();
    TempWorkingDir::WriteFile(kCharSetFileName, "0");
    controller_.ReloadCharPool();
    controller_.HearAgain();
    controller_.HearAgain();
    Answer("KKK");
    EXPECT_EQ(controller_.SentText(), "00");  // the next group: the new pool and length

    SetPause(true);
    controller_.HearAgain();
    Answer("00");  // paused
    controller_.HearAgain();  // the corrected group: not counted
    Answer("");   // sends
    controller_.HearAgain();
    SetPause(false);
    Answer("");

    const std::vector<TrialRecord> trials = Recorded();
    ASSERT_EQ(trials.size(), 3u);
    EXPECT_EQ(trials[0].Sent, "KKK");
    EXPECT_EQ(trials[0].Material, "groups:K");
    EXPECT_EQ(trials[0].PitchHz, 800);
    EXPECT_EQ(trials[0].SpeedCpm, 100);
    EXPECT_EQ(trials[0].GroupLength, 3);
    EXPECT_EQ(trials[0].Numerals, NumeralForm::Standard);
    EXPECT_EQ(trials[0].Replays, 2);
    EXPECT_EQ(trials[1].Sent, "00");
    EXPECT_EQ(trials[1].Material, "groups:0");
    EXPECT_EQ(trials[1].PitchHz, 1000);
    EXPECT_EQ(trials[1].SpeedCpm, 60);
    EXPECT_EQ(trials[1].GroupLength, 2);
    EXPECT_EQ(trials[1].Numerals, NumeralForm::Abbreviated);
    EXPECT_EQ(trials[1].Replays, 1);
    EXPECT_EQ(trials[2].Replays, 1);
    EXPECT_EQ(trials[2].MissingCount, 2);
}

// On the air, each trial keeps the conditions its group was sent under and
// each character the signal it came at, drawn again from the group's plan
// and seed as its image drew them; a clean group keeps nothing of the
// kind, a fist alone only its conditions. Each group has a seed of its
// own, the same for the same drill seed.
TEST_F(PracticeControllerTest, RecordsTheBandEachGroupWasSentUnder) {
    Start("KMURES", "5");
    Enter();  // a clean group sounds
    Preferences air;
    air.Wave.Band = {.Noise = true, .SnrDb = 6, .QsbRateHz = 2, .FadingDepthDb = 30};
    controller_.SetPreferences(air);
    const std::uint64_t cleanSeed = controller_.SoundSeed();
    Answer(controller_.SentText());

    // The group on the air: answered with its second character wrong and
    // an extra one.
    const KeyingPlan plan = controller_.Plan();
    const std::uint64_t seed = controller_.SoundSeed();
    EXPECT_NE(seed, cleanSeed);
    WaveStream expected;
    BuildWave(expected, plan, 800, air.Wave, seed);
    EXPECT_EQ(controller_.Wave(), expected);
    const std::string sent = controller_.SentText();
    std::string answer = sent;
    answer[1] = answer[1] == 'K' ? 'M' : 'K';
    answer += 'E';
    Answer(answer);

    Preferences fist;
    fist.Wave.Fist = {.JitterPercent = 10, .DashWeight = 3.5};
    controller_.SetPreferences(fist);
    Answer("");
    Answer("");

    const std::vector<TrialRecord> trials = Recorded();
    ASSERT_EQ(trials.size(), 4u);
    EXPECT_TRUE(trials[0].Band.empty());
    EXPECT_TRUE(trials[0].Signals.empty());
    EXPECT_EQ(trials[1].Band, BandText(air.Wave.Band, air.Wave.Fist));
    EXPECT_EQ(trials[1].Band, "snr=6 bandwidth=500 qsb=2 depth=30 flutter=0 qrn=0 qrm=0 jitter=0 weight=3 bug=0");
    // Its filter, and the reference bandwidth its SNR figures are in.
    EXPECT_EQ(trials[1].BandwidthHz, 500);
    EXPECT_EQ(trials[1].SnrReferenceHz, kSnrReferenceHz);
    EXPECT_EQ(trials[0].BandwidthHz, 0);
    EXPECT_EQ(trials[0].SnrReferenceHz, 0);
    const std::vector<std::optional<CharacterSignal>> heard = SignalsOfCharacters(plan, air.Wave, seed);
    ASSERT_EQ(heard.size(), sent.size());
    ASSERT_EQ(trials[1].Outcomes.size(), sent.size() + 1);
    ASSERT_EQ(trials[1].Signals.size(), trials[1].Outcomes.size());
    // The outcomes name the sent characters in order, the extra one
    // wherever the alignment put it.
    std::size_t k = 0;
    for (std::size_t i = 0; i < trials[1].Outcomes.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "outcome " << i);
        const CharacterSignal& signal = trials[1].Signals[i];
        if (trials[1].Outcomes[i].Result == CharResult::Extra) {
            EXPECT_EQ(signal, CharacterSignal{}) << "the extra character came at no signal";
            continue;
        }
        ASSERT_LT(k, heard.size());
        ASSERT_TRUE(heard[k] && heard[k]->SnrDb);
        EXPECT_EQ(signal.SnrDb, std::nearbyint(*heard[k]->SnrDb * 10) / 10);
        EXPECT_EQ(signal.FadingDb, std::nearbyint(heard[k]->FadingDb * 10) / 10);
        ++k;
    }
    EXPECT_EQ(k, sent.size());
    // The fist alone: its conditions, no signals (the band is clean).
    EXPECT_EQ(trials[3].Band, BandText(fist.Wave.Band, fist.Wave.Fist));
    EXPECT_TRUE(trials[3].Signals.empty());
    EXPECT_EQ(trials[3].BandwidthHz, 0);
    EXPECT_EQ(trials[3].SnrReferenceHz, 0);

    // Another controller of the same drill seed sounds its first group
    // from the same seed.
    TrialController again{window_, sound_, history_, [] { return 20240601u; }};
    again.FormCreate();
    char key = kEnterKey;
    again.Edit1Keypress(key);
    EXPECT_EQ(again.SoundSeed(), cleanSeed);
}

// Each drill, from start-up or Reset to the next Reset, is one drill of
// the history.
TEST_F(PracticeControllerTest, ResetBeginsADrillOfTheHistory) {
    Start("K", "1");
    const std::int64_t first = controller_.DrillId();
    Enter();
    Answer("K");
    controller_.Button1Click();
    const std::int64_t second = controller_.DrillId();
    EXPECT_NE(second, first);
    Enter();
    Answer("K");
    Answer("K");
    const std::vector<TrialRecord> trials = Recorded();
    ASSERT_EQ(trials.size(), 3u);
    EXPECT_EQ(trials[0].DrillId, first);
    EXPECT_EQ(trials[1].DrillId, second);
    EXPECT_EQ(trials[2].DrillId, second);
    EXPECT_EQ(history_.Summary({}, second).ThisDrill.Groups, 2);
}

// Characters of the pool missed lately are drawn more often while Practise
// Weak Characters is on: with K missed in each of its last 50 sendings and
// M always right, K weighs 1000 + 9000 * 51/52 = 9826 and M
// 1000 + 9000 * 1/52 = 1173 (thousandths), so K is 89 % of the draws.
// Every character stays possible.
TEST_F(PracticeControllerTest, WeakCharactersAreDrawnByTheirRecentErrors) {
    for (int k = 0; k < 60; ++k) {
        history_.Record(testing::ScoredRecord("KM", "M"));
    }
    Start("KM", "15");
    Preferences preferences;
    preferences.WeakCharacters = true;
    controller_.SetPreferences(preferences);
    EXPECT_EQ(history_.latestTrialsCalls, 1);
    EXPECT_EQ(controller_.RecentOutcomes().Sent('K'), kWeakWindow);
    EXPECT_EQ(controller_.RecentOutcomes().Errors('K'), kWeakWindow);

    // Recording off: the draw still weighs what was read, and counts the
    // drill's own trials on top.
    preferences.RecordHistory = false;
    controller_.SetPreferences(preferences);
    EXPECT_EQ(history_.latestTrialsCalls, 1);
    std::map<char, int> drawn;
    Enter();
    for (int trial = 0; trial < 200; ++trial) {
        std::string answer;
        for (const char c : controller_.SentText()) {
            ++drawn[c];
            if (c != 'K') answer.push_back(c);  // K missed again, M right
        }
        Answer(answer);
    }
    EXPECT_EQ(drawn['K'] + drawn['M'], 3000);
    EXPECT_NEAR(drawn['K'] / 3000.0, 9826.0 / (9826 + 1173), 0.03);
    EXPECT_EQ(controller_.RecentOutcomes().Errors('K'), kWeakWindow);
    EXPECT_EQ(controller_.RecentOutcomes().Errors('M'), 0);
    EXPECT_EQ(history_.store.Trials().size(), 60u);
}

// A program that asks the history off its thread: switching Weak
// Characters on hands over a request and returns; the drill goes on, its
// trials counted at once; the answer then stands in for the history's
// side, and each trial scored since the request counts once, whether the
// answer holds it already or not. Without a request open, an answer
// changes nothing.
TEST_F(PracticeControllerTest, WeakCharactersAskedLaterCountEachTrialOnce) {
    for (int k = 0; k < 60; ++k) history_.Record(testing::ScoredRecord("KM", "M"));  // K missed
    Start("K", "1");
    std::vector<std::int32_t> requests;
    controller_.AskRecentTrialsWith([&requests](std::int32_t count) { requests.push_back(count); });
    Preferences preferences;
    preferences.WeakCharacters = true;
    controller_.SetPreferences(preferences);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_GT(requests[0], 0);
    EXPECT_EQ(history_.latestTrialsCalls, 0);
    EXPECT_EQ(controller_.RecentOutcomes().Sent('K'), 0);

    // Four groups of K answered right meanwhile; the history has written
    // the first two of them when it answers.
    Enter();
    for (int k = 0; k < 4; ++k) Answer("K");
    EXPECT_EQ(controller_.RecentOutcomes().Sent('K'), 4);
    EXPECT_EQ(controller_.RecentOutcomes().Errors('K'), 0);
    std::vector<TrialRecord> answer = history_.store.LatestTrials(2000);
    ASSERT_EQ(answer.size(), 64u);
    answer.resize(62);
    controller_.TakeRecentTrials(answer);
    // The last 50 sendings of K: 46 missed from the history, then the
    // drill's 4 right (two from the answer, two kept since the request).
    EXPECT_EQ(controller_.RecentOutcomes().Sent('K'), kWeakWindow);
    EXPECT_EQ(controller_.RecentOutcomes().Errors('K'), kWeakWindow - 4);

    // A second answer, or one after the weights were read, is no answer.
    controller_.TakeRecentTrials({});
    EXPECT_EQ(controller_.RecentOutcomes().Sent('K'), kWeakWindow);
}

// A history changes nothing the learner meets while the preferences are
// the defaults: with one seed, a drill that records every trial sends the
// same groups, sounds the same images and shows the same labels and texts,
// call for call, as a drill with no history at all.
TEST_F(PracticeControllerTest, DefaultPreferencesWithAHistoryDrillAsWithout) {
    TempWorkingDir::WriteFile(kCharSetFileName, "kmuresnap0\xb1\xb2");
    MemoryHistoryStore history;
    for (int k = 0; k < 60; ++k) history.Record(testing::ScoredRecord("KM", "M"));  // K missed: weak
    struct Drill {
        CallLog log;
        FakeWindow window{log};
        RecordingSound sound{log};
    };
    Drill plain;
    Drill recorded;
    TrialController without(plain.window, plain.sound, [] { return 20240601u; });
    TrialController with(recorded.window, recorded.sound, history, [] { return 20240601u; });
    with.SetPreferences(Preferences{});
    without.FormCreate();
    with.FormCreate();

    // The same steps on both: answers right, wrong and empty, the settings
    // changed between trials, a Reset.
    const struct {
        const char* answer;  // nullptr: Reset
        const char* frequency;
        const char* speed;
        const char* length;
    } steps[] = {
        {"", "800", "100", "8"},   {"KMU", "800", "100", "8"}, {"xx", "650", "120", "6"},
        {nullptr, "650", "120", "6"}, {"", "1234", "77", "15"}, {"A", "5000", "300", "1"},
        {"KM", "100", "30", "3"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.answer ? std::string("answer ") + step.answer : std::string("Reset"));
        for (Drill* drill : {&plain, &recorded}) {
            drill->window.SpinText(Setting::Frequency) = step.frequency;
            drill->window.SpinText(Setting::Speed) = step.speed;
            drill->window.SpinText(Setting::GroupLength) = step.length;
        }
        for (TrialController* controller : {&without, &with}) {
            if (step.answer == nullptr) {
                controller->Button1Click();
                continue;
            }
            (controller == &without ? plain : recorded).window.TypeAnswer(step.answer);
            char key = kEnterKey;
            controller->Edit1Keypress(key);
        }
        EXPECT_EQ(with.SentText(), without.SentText());
        EXPECT_TRUE(recorded.sound.LastImage() == plain.sound.LastImage());
        EXPECT_EQ(recorded.log.Entries(), plain.log.Entries());
    }
    EXPECT_GT(history.Trials().size(), 60u) << "the drill was recorded";
}

// Practise Weak Characters switched on and off again leaves the seed's
// uniform draw as it was: switched with no group between, every group is
// the seed's; after weighted groups, the draw goes on uniformly from where
// the weighted draws left the same generator.
TEST_F(PracticeControllerTest, WeakCharactersOnThenOffReturnsToTheUniformDraw) {
    for (int k = 0; k < 60; ++k) history_.Record(testing::ScoredRecord("KM", "M"));
    Start("KMURES", "5");
    RandomSource reference(20240601u);
    const auto answerAndCompare = [&](bool weighted) {
        std::string expected;
        if (weighted) {
            const std::string entries = controller_.PoolText();
            const WeightedDraw weights(WeakCharacterWeights(
                std::span(reinterpret_cast<const unsigned char*>(entries.data()), entries.size()),
                controller_.RecentOutcomes()));
            expected = DrawWeightedGroup(controller_.PoolText(), weights, reference, 5);
        } else {
            expected = DrawGroup(controller_.PoolText(), reference, 5);
        }
        Answer("M");
        EXPECT_EQ(controller_.SentText(), expected);
    };
    Preferences preferences;
    for (int trial = 0; trial < 3; ++trial) answerAndCompare(false);

    // On and off again before the next group: nothing of the draw changes.
    preferences.WeakCharacters = true;
    controller_.SetPreferences(preferences);
    preferences.WeakCharacters = false;
    controller_.SetPreferences(preferences);
    for (int trial = 0; trial < 3; ++trial) answerAndCompare(false);

    // Weighted groups, then uniform ones again from the same generator.
    preferences.WeakCharacters = true;
    controller_.SetPreferences(preferences);
    for (int trial = 0; trial < 5; ++trial) answerAndCompare(true);
    preferences.WeakCharacters = false;
    controller_.SetPreferences(preferences);
    for (int trial = 0; trial < 5; ++trial) answerAndCompare(false);
}

// Read again, the pool gives the next group; the group sounding keeps its
// sound.
TEST_F(PracticeControllerTest, ThePoolReadAgainGivesTheNextGroup) {
    Start("K", "5");
    Enter();
    const WaveStream sounding = controller_.Wave();
    TempWorkingDir::WriteFile(kCharSetFileName, "m\r\nK");
    log_.Clear();
    controller_.ReloadCharPool();
    EXPECT_EQ(log_.Entries(), Strings{});
    EXPECT_EQ(controller_.Wave(), sounding);
    EXPECT_EQ(controller_.PoolText(), "M");
    Answer("KKKKK");
    EXPECT_EQ(controller_.SentText(), "MMMMM");

    std::filesystem::remove(kCharSetFileName);
    controller_.ReloadCharPool();
    EXPECT_EQ(controller_.PoolText(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

}  // namespace
}  // namespace rivek

namespace rivek {
namespace {

// Each character typed right is timed from the key press that put it in
// place and the moment the sound service says the group began; the
// history keeps the times with the trial. A group heard again, or one
// whose start is not known, is not timed.
TEST_F(PracticeControllerTest, TimesEachCharacterFromItsKeyPress) {
    // Groups of two E at speed 100: the lead-in is 3 units of 662 samples,
    // so the first E ends after 4 units (240.2 ms), the second after 8
    // (480.4 ms).
    Start("E", "2");
    window_.SpinText(Setting::Speed) = "100";
    struct Row {
        const char* name;
        std::optional<std::int64_t> heardFromUs;
        bool hearAgain;
        std::vector<CharacterRecognition> expected;
    };
    const Row rows[] = {
        {"timed", 1'000'000, false, {{0, 160, 0}, {1, 220, 0}}},
        {"heard again", 1'000'000, true, {}},
        {"start not known", std::nullopt, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Enter();
        ASSERT_EQ(controller_.SentText(), "EE");
        sound_.heardFromUs = row.heardFromUs;
        if (row.hearAgain) controller_.HearAgain();
        window_.TypeAnswer("E");
        controller_.AnswerChanged(1'400'000);
        window_.TypeAnswer("EE");
        controller_.AnswerChanged(1'700'000);
        Enter();
        EXPECT_EQ(controller_.LastRecognition(), row.expected);
        ASSERT_FALSE(Recorded().empty());
        EXPECT_EQ(Recorded().back().Recognition, row.expected);
        controller_.Button1Click();
    }

    // A character put in by no key (a paste by mouse) is not timed; with
    // Record History off the times are not kept.
    Preferences preferences = controller_.CurrentPreferences();
    preferences.RecordHistory = false;
    controller_.SetPreferences(preferences);
    const std::size_t kept = Recorded().size();
    Enter();
    sound_.heardFromUs = 1'000'000;
    window_.TypeAnswer("E");
    controller_.AnswerChanged(1'400'000);
    window_.TypeAnswer("EE");
    Enter();
    EXPECT_EQ(controller_.LastRecognition(), (std::vector<CharacterRecognition>{{0, 160, 0}}));
    EXPECT_EQ(Recorded().size(), kept);
}

// Practise My Confusions: the pairs keep to what the code table sounds;
// while the switch is on, the groups mix them in; off, the groups are the
// plain draw's.
TEST_F(PracticeControllerTest, ConfusionPairsKeepToTheCodeTableAndAreMixedInWhenOn) {
    Start("ABC", "12");
    const std::string kanji = "\x8A\xBF";
    controller_.SetConfusionPairs({{"K", "R", 9}, {"K", kanji, 4}, {kanji, "\x8A\xC0", 2}, {"/", "X", 1}});
    EXPECT_EQ(controller_.ConfusionPairs(),
              (std::vector<ConfusionPair>{{"K", "R", 9}, {"K", "K", 4}, {"X", "X", 1}}));  // "/" waits for the signs
    const auto paired = [&] {
        int count = 0;
        for (int k = 0; k < 20; ++k) {
            Enter();
            for (const char c : controller_.SentText()) count += c == 'K' || c == 'R' || c == 'X';
        }
        return count;
    };
    EXPECT_EQ(paired(), 0);
    Preferences preferences = controller_.CurrentPreferences();
    preferences.Confusions = true;
    controller_.SetPreferences(preferences);
    EXPECT_GT(paired(), 100);  // about 160 of 240
}

// Single Characters: the key that puts a character into the field scores
// it at once, as one character of one trial, and pauses; a key typed while
// the correction shows waits for the next character, which the next Enter
// sends; a prosign's name waits for its ">". Before the first character
// and after Reset a key scores nothing. Each step tells the hook.
TEST_F(PracticeControllerTest, SingleCharactersAreAnsweredByTheirKey) {
    Start("E");
    controller_.SetMaterial(std::make_unique<SingleCharacters>(""));
    int steps = 0;
    controller_.OnStep([&steps] { ++steps; });
    sound_.heardFromUs = 1'000'000;
    std::int64_t nowUs = 2'000'000;
    const auto type = [&](std::string text) {
        window_.TypeAnswer(std::move(text));
        controller_.AnswerChanged(nowUs += 100'000);
    };

    type("E");  // the prompt typed over: no character sent yet
    EXPECT_EQ(controller_.Counters().TrialNo, 0);
    EXPECT_FALSE(controller_.AwaitingAnswer());
    Enter();
    EXPECT_EQ(controller_.SentText(), "E");
    EXPECT_TRUE(controller_.AwaitingAnswer());
    EXPECT_EQ(steps, 1);

    type("E");
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(controller_.Counters().TrialNo, 2);
    EXPECT_TRUE(controller_.Paused());
    EXPECT_FALSE(controller_.AwaitingAnswer());
    EXPECT_EQ(window_.AnswerText(), "");
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded().back().Material, "single:");
    EXPECT_EQ(Recorded().back().GroupLength, 1);  // whatever the field says
    EXPECT_EQ(Short(Recorded().back().Outcomes), "E");
    ASSERT_EQ(controller_.LastRecognition().size(), 1u);

    type("T");  // while the correction shows
    EXPECT_EQ(controller_.Counters().TrialNo, 2);
    EXPECT_EQ(Recorded().size(), 1u);
    Enter();  // the next character, the field emptied
    EXPECT_EQ(window_.AnswerText(), "");
    EXPECT_TRUE(controller_.AwaitingAnswer());
    type("T");
    EXPECT_EQ(Short(Recorded().back().Outcomes), "E>T");

    // A prosign typed by its name.
    Preferences preferences = controller_.CurrentPreferences();
    preferences.ExtendedSigns = true;
    controller_.SetPreferences(preferences);
    controller_.SetMaterial(std::make_unique<SingleCharacters>(std::string(1, static_cast<char>(kProsignAR))));
    Enter();
    ASSERT_EQ(controller_.SentText(), std::string(1, static_cast<char>(kProsignAR)));
    for (const char* partial : {"<", "<A", "<AR"}) {
        SCOPED_TRACE(partial);
        type(partial);
        EXPECT_TRUE(controller_.AwaitingAnswer());
    }
    type("<AR>");
    EXPECT_FALSE(controller_.AwaitingAnswer());
    EXPECT_EQ(Recorded().back().Outcomes.front().Result, CharResult::Right);

    // Reset: nothing awaits an answer, a key scores nothing.
    Enter();
    const int before = steps;
    controller_.Button1Click();
    EXPECT_EQ(steps, before + 1);
    type("<AR>");
    EXPECT_EQ(controller_.Counters().TrialNo, 0);
    EXPECT_EQ(Recorded().size(), 3u);
}

}  // namespace
}  // namespace rivek
