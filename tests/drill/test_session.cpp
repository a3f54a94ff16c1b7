// SPDX-License-Identifier: GPL-3.0-or-later
// Sessions with an end: the length as the preferences keep it, and the
// trial controller that sends no group once a session of N groups or N
// minutes is over, tallies the session for its summary and starts the next
// one on Enter; endless, the default, is the design's drill.
#include "drill/session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drill/trial_controller.h"
#include "fakes/controller_rig.h"
#include "material/text_file.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::TempWorkingDir;

TEST(SessionLengthTest, ReadsAndWritesItsTextWithinItsRanges) {
    struct Row {
        const char* name;
        const char* text;
        std::optional<SessionLength> read;
        const char* written;
    };
    const Row rows[] = {
        {"endless", "endless", SessionLength{}, "endless"},
        {"groups", "groups:10", SessionLength{SessionKind::Groups, 10}, "groups:10"},
        {"minutes", "minutes:5", SessionLength{SessionKind::Minutes, 5}, "minutes:5"},
        {"no groups", "groups:0", SessionLength{SessionKind::Groups, 1}, "groups:1"},
        {"too many groups", "groups:5000", SessionLength{SessionKind::Groups, kMaxSessionGroups}, "groups:999"},
        {"too long", "minutes:99999999999999999999", std::nullopt, nullptr},
        {"too many minutes", "minutes:500", SessionLength{SessionKind::Minutes, kMaxSessionMinutes}, "minutes:180"},
        {"negative", "groups:-3", SessionLength{SessionKind::Groups, 1}, "groups:1"},
        {"no number", "groups:", std::nullopt, nullptr},
        {"not a number", "minutes:5x", std::nullopt, nullptr},
        {"unknown", "forever", std::nullopt, nullptr},
        {"empty", "", std::nullopt, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<SessionLength> read = SessionLength::FromText(row.text);
        EXPECT_EQ(read, row.read);
        if (read) {
            EXPECT_EQ(read->Text(), row.written);
        }
    }
}

// The controller over the fake window and sound, with a history in memory
// and a clock the test moves.
class SessionControllerTest : public testing::ControllerRig {
protected:
    SessionControllerTest() : ControllerRig(77u) {
        TempWorkingDir::WriteFile(kCharSetFileName, "KM\r\n");
        TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n3\r\n");
        controller_.SetSessionClock([this] { return nowMs_; });
        controller_.OnSessionOver([this] { ++over_; });
        controller_.FormCreate();
    }
    void SetLength(SessionLength length, bool pause = false) {
        Preferences preferences;
        preferences.Session = length;
        preferences.PauseAfterAnswer = pause;
        controller_.SetPreferences(preferences);
    }

    std::int64_t nowMs_ = 1'000'000;
    int over_ = 0;
};

// After the third answer no group is sent; the tally holds the three
// trials; an Enter then starts the next session as a new drill.
TEST_F(SessionControllerTest, ASessionOfGroupsEndsAfterItsLastAnswer) {
    SetLength({SessionKind::Groups, 3});
    Enter();
    Answer(controller_.SentText());
    nowMs_ += 20'000;
    Answer("");
    EXPECT_FALSE(controller_.SessionOver());
    EXPECT_EQ(sound_.Plays(), 3);
    const std::string last = controller_.SentText();
    nowMs_ += 10'000;
    Answer(last.substr(0, 2));
    EXPECT_TRUE(controller_.SessionOver());
    EXPECT_EQ(over_, 1);
    EXPECT_EQ(sound_.Plays(), 3) << "no group after the session's last";
    EXPECT_EQ(history_.store.Trials().size(), 3u);

    const HistorySummary summary = controller_.Session().Summary();
    EXPECT_EQ(summary.ThisDrill.Groups, 3);
    EXPECT_EQ(summary.ThisDrill.Sent, 9);
    EXPECT_EQ(summary.ThisDrill.Right, 5);
    EXPECT_EQ(summary.ThisDrill.Missing, 4);
    EXPECT_EQ(controller_.Session().LengthMs(), 30'000);
    EXPECT_TRUE(summary.Items.empty()) << "random groups have no items";

    // Hear Again still sounds the last group; a new session needs Enter.
    const std::int64_t drill = controller_.DrillId();
    Enter();
    EXPECT_FALSE(controller_.SessionOver());
    EXPECT_EQ(sound_.Plays(), 4);
    EXPECT_NE(controller_.DrillId(), drill);
    EXPECT_EQ(window_.Label(ScoreLabel::TrialNo), "No.1");
    EXPECT_EQ(history_.store.Trials().size(), 3u) << "the Enter that starts a session scores nothing";
    EXPECT_EQ(controller_.Session().Groups(), 0);
    Answer(controller_.SentText());
    EXPECT_EQ(history_.store.Trials().back().DrillId, controller_.DrillId());
}

// What a text of the learner's own leaves out of the session's groups is
// tallied with the session, each session its own: "$" has no Morse sign,
// "!" only among the extended signs, which are off.
TEST_F(SessionControllerTest, TheSessionTalliesWhatItsTextLeftOut) {
    auto text = std::make_shared<SiftedText>();
    text->Utf8 = "Pay $5 now! Pay $3. Go.";
    text->Sentences = SplitSentences(text->Utf8);
    controller_.SetMaterial(std::make_unique<TextFile>("book.txt", text, 0));
    window_.SetSpinValue(Setting::GroupLength, 1);
    SetLength({SessionKind::Groups, 2});
    Enter();
    Answer("");
    Answer("");
    ASSERT_TRUE(controller_.SessionOver());
    EXPECT_EQ(controller_.Session().LeftOut(),
              (std::vector<LeftOutCount>{{U'$', LeftOutReason::NoSign, 2}, {U'!', LeftOutReason::SignsOff, 1}}));
    // "Go." and the first sentence again.
    Enter();
    Answer("");
    Answer("");
    ASSERT_TRUE(controller_.SessionOver());
    EXPECT_EQ(controller_.Session().LeftOut(),
              (std::vector<LeftOutCount>{{U'!', LeftOutReason::SignsOff, 1}, {U'$', LeftOutReason::NoSign, 1}}));
}

// A session of minutes ends with the first answer scored once they have
// passed since its first group.
TEST_F(SessionControllerTest, ASessionOfMinutesEndsWithTheFirstAnswerAfterThem) {
    SetLength({SessionKind::Minutes, 2});
    Enter();
    nowMs_ += 119'999;
    Answer("KKK");
    EXPECT_FALSE(controller_.SessionOver());
    nowMs_ += 1;
    Answer("KKK");
    EXPECT_TRUE(controller_.SessionOver());
    EXPECT_EQ(controller_.Session().Groups(), 2);
    EXPECT_EQ(sound_.Plays(), 2);
}

// With the pause on, the session's last answer ends it too: the Enter
// after it starts the next session, not a group of this one.
TEST_F(SessionControllerTest, ThePauseAfterTheLastAnswerEndsTheSession) {
    SetLength({SessionKind::Groups, 1}, true);
    Enter();
    Answer("KKK");
    EXPECT_TRUE(controller_.SessionOver());
    EXPECT_FALSE(controller_.Paused());
    EXPECT_EQ(over_, 1);
    Enter();
    EXPECT_FALSE(controller_.SessionOver());
    EXPECT_EQ(window_.Label(ScoreLabel::TrialNo), "No.1");
    EXPECT_EQ(sound_.Plays(), 2);
}

// Endless, the default: a group follows every answer and nothing is
// tallied; Reset starts the tally of a session afresh.
TEST_F(SessionControllerTest, EndlessIsTheDesignsDrillAndResetStartsAfresh) {
    Enter();
    for (int k = 0; k < 20; ++k) Answer("KKK");
    EXPECT_EQ(sound_.Plays(), 21);
    EXPECT_FALSE(controller_.SessionOver());
    EXPECT_EQ(controller_.Session().Groups(), 0);

    SetLength({SessionKind::Groups, 2});
    Answer("KKK");
    controller_.Button1Click();
    Enter();
    Answer("KKK");
    EXPECT_FALSE(controller_.SessionOver()) << "Reset began a new session";
    Answer("KKK");
    EXPECT_TRUE(controller_.SessionOver());
}

}  // namespace
}  // namespace rivek
