// SPDX-License-Identifier: GPL-3.0-or-later
// The drills against the clock as a user runs them: the real windows on
// an X server of their own (Xvfb), opened from the Practice menu and
// driven by keys xdotool types through that server, the calls and the
// callers sounding through the program's sound service into a private
// PulseAudio null sink (recorded by parec, to hear that they sound), the
// runs kept in a real SQLite history, all wired by the program's own
// wiring. The test reads what was sent from the run's own key, as a
// learner would copy it.
//
// Qt connects to its display once per process, so the display and the
// sound server are started in main() before the application object, and
// ended by their pid after it has gone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <signal.h>
#include <string>
#include <vector>

#include "contest/cabrillo.h"
#include "contest/contest_test_support.h"
#include "contest/ladder.h"
#include "contest/pileup.h"
#include "drill/drill_files.h"
#include "drill/trial_controller.h"
#include "sound/pulse_sound_service.h"
#include "storage/sqlite_history_store.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"
#include "window/app/program.h"
#include "window/contest/contest_drills.h"
#include "window/contest/ladder_window.h"
#include "window/contest/pileup_window.h"
#include "window/main_form/form1.h"
#include "window/preferences/preferences_store.h"
#include "window/xvfb_test.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The display and the sound server, started in main().
const testing::XvfbWithSound* gX = nullptr;

using testing::kStuck;
using testing::Pump;
using testing::PumpUntil;

int RunTool(const std::vector<std::string>& args) { return testing::RunToolPumping(args, gX->Folder()); }

// parec recording the null sink's monitor for as long as it lives.
class Recording {
public:
    explicit Recording(const fs::path& file) : file_(file), pid_(testing::SpawnRecorder(file)) {}
    ~Recording() { testing::End(pid_, SIGINT); }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    bool Started() const { return pid_ > 0 && testing::WaitForSamples(file_); }
    std::chrono::milliseconds Length() const { return testing::RecordingLength(file_); }
    // Whether something loud has sounded since `from` (from the start of
    // the recording), waiting for it with the event loop running.
    bool HeardSince(std::chrono::milliseconds from) const {
        return PumpUntil([&] { return testing::RecordedPeak(file_, from, Length()) > 1000; }, kStuck);
    }

private:
    fs::path file_;
    pid_t pid_ = -1;
};

// The program wired as main() wires it, on a history and preferences in
// the test's own folder, its main window shown and focused.
class ProgramOnX {
public:
    explicit ProgramOnX(const testing::TempWorkingDir& dir)
        : history_(dir.Path() / "history.sqlite3"),
          preferences_(QString::fromStdString((dir.Path() / "rivek.conf").string())),
          program_(sound_, history_,
                   {.preferences = &preferences_,
                    .setVolume = [this](int percent) { sound_.SetVolumePercent(percent); },
                    .historyFile = QString::fromStdString((dir.Path() / "history.sqlite3").string())}) {
        program_.Contest().UseCalls([] { return testing::TestCalls(); });
        program_.Contest().UseSeedClock([] { return 37u; });
    }
    ~ProgramOnX() { sound_.Stop(); }

    // Shows the main window and gives it the keyboard; false when it could not.
    bool Show() {
        TForm1& form1 = program_.Form();
        form1.show();
        if (!QTest::qWaitForWindowExposed(&form1)) return false;
        if (RunTool({"xdotool", "windowfocus", "--sync", std::to_string(form1.winId())}) != 0) return false;
        return QTest::qWaitForWindowActive(&form1);
    }
    // Practice (Alt+P), then the item's key, typed.
    bool ChooseFromPractice(const char* key) {
        auto* practice = program_.Form().findChild<QMenu*>(QStringLiteral("Practice1"));
        if (practice == nullptr || RunTool({"xdotool", "key", "alt+p"}) != 0) return false;
        if (!PumpUntil([&] { return practice->isVisible(); }, kStuck)) return false;
        return RunTool({"xdotool", "key", key}) == 0;
    }

    Program& Get() { return program_; }
    SqliteHistoryStore& History() { return history_; }

private:
    PulseSoundService sound_;
    SqliteHistoryStore history_;
    PreferencesStore preferences_;
    Program program_;
};

// Five calls of a ladder: right, wrong, heard again (F6) and right, right,
// wrong. Each comes at the speed the ladder moved to, sounds, and earns
// the points of the guide's formula, shown in the table and the status.
TEST(ContestOnXTest, FiveCallsOfALadderTypedRightAndWrong) {
    if (!gX->Missing().empty()) {
        GTEST_SKIP() << "not installed: " << gX->Missing() << "; the ladder on X is not tested (scripts/deps test)";
    }
    ASSERT_TRUE(gX->StartFailure().empty()) << gX->StartFailure();
    testing::TempWorkingDir dir("rivek-ladder-x");
    testing::TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n200\r\n5\r\n");
    ProgramOnX x(dir);
    ASSERT_TRUE(x.Show());
    const std::int32_t step = x.Get().Controller().CurrentPreferences().Contest.LadderStepCpm;

    ASSERT_TRUE(x.ChooseFromPractice("a"));
    ASSERT_TRUE(PumpUntil([&] { return x.Get().Contest().Ladder() && x.Get().Contest().Ladder()->isVisible(); },
                          kStuck));
    LadderWindow& window = *x.Get().Contest().Ladder();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("LadderAnswer"));
    auto* table = window.findChild<QTableWidget*>(QStringLiteral("LadderCalls"));
    auto* status = window.findChild<QLabel*>(QStringLiteral("LadderStatus"));
    ASSERT_TRUE(field && table && status);
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == field; }, kStuck));

    Recording recording(gX->Folder() / "ladder.raw");
    ASSERT_TRUE(recording.Started()) << "parec recorded nothing";
    auto from = recording.Length();
    ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return window.Running(); }, kStuck)) << "Enter did not start a run";
    EXPECT_EQ(window.Run()->SpeedCpm(), 200);

    std::int32_t speed = 200;
    std::int64_t points = 0;
    enum class Answer { Right, Wrong, AgainRight };
    const Answer answers[] = {Answer::Right, Answer::Wrong, Answer::AgainRight, Answer::Right, Answer::Wrong};
    for (std::size_t k = 0; k < std::size(answers); ++k) {
        SCOPED_TRACE("call " + std::to_string(k + 1));
        const std::string call = window.Run()->Current();
        EXPECT_EQ(window.Run()->SpeedCpm(), speed);
        EXPECT_TRUE(recording.HeardSince(from)) << "the call did not sound";
        std::int32_t earned = 0;
        std::string typed = call;
        if (answers[k] == Answer::Wrong) {
            typed.back() = typed.back() == 'Q' ? 'R' : 'Q';
        } else {
            earned = LadderPoints(speed, static_cast<std::int32_t>(call.size()), answers[k] == Answer::AgainRight);
            EXPECT_EQ(earned, (speed * static_cast<std::int32_t>(call.size()) + 5) / 10 /
                                  (answers[k] == Answer::AgainRight ? 2 : 1))
                << "the guide's formula";
        }
        if (answers[k] == Answer::AgainRight) {
            from = recording.Length();
            ASSERT_EQ(RunTool({"xdotool", "key", "F6"}), 0);
            EXPECT_TRUE(recording.HeardSince(from)) << "F6 did not send the call again";
        }
        ASSERT_EQ(RunTool({"xdotool", "type", "--delay", "30", typed}), 0);
        ASSERT_TRUE(PumpUntil([&] { return field->text().toStdString() == typed; }, kStuck))
            << "typed " << typed << ", the field shows " << field->text().toStdString();
        from = recording.Length();
        ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return window.Run()->Answers().size() == k + 1; }, kStuck));

        const LadderAnswer& scored = window.Run()->Answers()[k];
        EXPECT_EQ(scored.Right, answers[k] != Answer::Wrong);
        EXPECT_EQ(scored.Replays, answers[k] == Answer::AgainRight ? 1 : 0);
        EXPECT_EQ(scored.Points, earned);
        points += earned;
        ASSERT_EQ(table->rowCount(), static_cast<int>(k + 1));
        EXPECT_EQ(table->item(static_cast<int>(k), 0)->text().toStdString(), call);
        EXPECT_EQ(table->item(static_cast<int>(k), 2)->text(), QString::number(speed));
        const QString shownPoints = table->item(static_cast<int>(k), 3)->text();
        EXPECT_TRUE(shownPoints.startsWith(QString::number(earned))) << shownPoints.toStdString();
        EXPECT_EQ(shownPoints.contains(QStringLiteral("heard again")), answers[k] == Answer::AgainRight);
        EXPECT_TRUE(status->text().contains(QStringLiteral("%1 points so far").arg(points)))
            << status->text().toStdString();
        speed = std::clamp(speed + (answers[k] == Answer::Wrong ? -step : step), 30, 300);
        EXPECT_TRUE(status->text().contains(QStringLiteral("at %1 chars/min").arg(speed)))
            << status->text().toStdString();
    }
    EXPECT_EQ(QApplication::focusWidget(), field);
    // Escape closes the window; the run given up is not kept.
    ASSERT_EQ(RunTool({"xdotool", "key", "Escape"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return !window.isVisible(); }, kStuck));
    EXPECT_FALSE(window.Running());
    x.History().Flush();
    int runs = 0;
    x.History().ForEachContestRun([&](const TrialRecord&) { return ++runs, true; });
    EXPECT_EQ(runs, 0);
}

// Waits, with the event loop running, until the run's clock has passed
// `sample`: the over that holds it was sent at `sentAt` (steady clock),
// its message keyed from `startSample`.
void WaitForSample(std::chrono::steady_clock::time_point sentAt, std::int64_t startSample, std::int64_t sample) {
    const auto due = sentAt + std::chrono::milliseconds((sample - startSample) * 1000 / kSampleRateHz) + 300ms;
    PumpUntil([&] { return std::chrono::steady_clock::now() > due; }, std::chrono::seconds(60));
}

// A pile-up worked through the keys: F1 calls CQ and the pile answers; two
// callers' calls typed right, one busted, each sent with Enter; each
// caller's exchange heard and typed, Enter sends TU and logs the contact.
// F10 ends the run: the check marks the busted call, the history keeps
// the run and File > Export Log's Cabrillo file holds the contacts.
TEST(ContestOnXTest, APileupIsWorkedByTheKeys) {
    if (!gX->Missing().empty()) {
        GTEST_SKIP() << "not installed: " << gX->Missing() << "; the pile-up on X is not tested (scripts/deps test)";
    }
    ASSERT_TRUE(gX->StartFailure().empty()) << gX->StartFailure();
    testing::TempWorkingDir dir("rivek-pileup-x");
    testing::TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n200\r\n5\r\n");
    ProgramOnX x(dir);
    Preferences preferences = x.Get().Controller().CurrentPreferences();
    preferences.Contest.MyCall = "JA1ZZZ";
    x.Get().Model().Replace(preferences);
    ASSERT_TRUE(x.Show());

    ASSERT_TRUE(x.ChooseFromPractice("u"));
    ASSERT_TRUE(PumpUntil([&] { return x.Get().Contest().Pileup() && x.Get().Contest().Pileup()->isVisible(); },
                          kStuck));
    PileupWindow& window = *x.Get().Contest().Pileup();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* call = window.CallField();
    QLineEdit* exchange = window.ExchangeField();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == call; }, kStuck));

    Recording recording(gX->Folder() / "pileup.raw");
    ASSERT_TRUE(recording.Started()) << "parec recorded nothing";
    // Sends by a key and waits for the reply's transmissions to be heard
    // to their end; tells whether the key sent anything.
    const auto send = [&](const char* key) {
        const std::optional<Over> last = window.LastOver();
        if (RunTool({"xdotool", "key", key}) != 0) return false;
        const auto sentAt = std::chrono::steady_clock::now();
        if (!PumpUntil(
                [&] {
                    return window.LastOver() &&
                           (!last || window.LastOver()->Sent.StartSample != last->Sent.StartSample);
                },
                kStuck)) {
            return false;
        }
        const Over& over = *window.LastOver();
        const std::int64_t end = over.Heard.Transmissions.empty() ? over.Sent.StartSample + over.Sent.LengthSamples
                                                                  : over.Heard.Transmissions.back().EndSample;
        WaitForSample(sentAt, over.Sent.StartSample, end);
        return true;
    };
    const auto type = [&](QLineEdit* field, const std::string& text) {
        if (RunTool({"xdotool", "type", "--delay", "30", text}) != 0) return false;
        return PumpUntil([&] { return field->text().toStdString() == text; }, kStuck);
    };
    const auto callerNamed = [&](const std::string& name) -> const Caller& {
        for (const Caller& caller : window.Run()->Callers()) {
            if (caller.Call == name) return caller;
        }
        ADD_FAILURE() << "no caller " << name;
        return window.Run()->Callers().front();
    };
    // A caller that has called and waits, not one of `worked`; F1 again
    // while none does.
    std::vector<std::string> worked;
    const auto nextCaller = [&]() -> std::string {
        for (int cq = 0; cq < 4; ++cq) {
            for (const Caller& caller : window.Run()->Callers()) {
                if (caller.Phase == CallerPhase::Calling &&
                    std::find(worked.begin(), worked.end(), caller.Call) == worked.end()) {
                    return caller.Call;
                }
            }
            if (!send("F1")) return {};
        }
        return {};
    };

    auto from = recording.Length();
    ASSERT_TRUE(send("F1"));
    ASSERT_TRUE(window.Running());
    EXPECT_EQ(window.LastOver()->Sent.Text, "CQ TEST JA1ZZZ");
    EXPECT_TRUE(recording.HeardSince(from)) << "CQ did not sound";

    for (int contact = 0; contact < 3; ++contact) {
        SCOPED_TRACE("contact " + std::to_string(contact + 1));
        const std::string caller = nextCaller();
        ASSERT_FALSE(caller.empty()) << "no caller in the pile";
        const bool busted = contact == 2;
        const std::string typed = busted ? testing::Busted(caller) : caller;
        ASSERT_TRUE(type(call, typed));
        from = recording.Length();
        ASSERT_TRUE(send("Return"));
        EXPECT_EQ(window.LastOver()->Sent.Message.Kind, MessageKind::CallAndExchange);
        EXPECT_TRUE(window.LastOver()->Sent.Text.starts_with(typed)) << window.LastOver()->Sent.Text;
        EXPECT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == exchange; }, kStuck));
        // The caller's reply, heard to its end: its exchange (after its call
        // again, when the call was busted).
        const std::vector<Transmission>& heard = window.LastOver()->Heard.Transmissions;
        ASSERT_FALSE(heard.empty()) << "the caller did not answer";
        EXPECT_EQ(window.Run()->Callers()[static_cast<std::size_t>(heard.front().Caller)].Call, caller);
        EXPECT_TRUE(recording.HeardSince(from));
        const std::string theirs = ExchangeText(ContestStyle::Wpx, callerNamed(caller).Exchange);
        if (busted) {
            EXPECT_TRUE(heard.front().Text.starts_with(caller)) << heard.front().Text;
        }
        EXPECT_NE(heard.back().Text.find(busted ? caller : theirs), std::string::npos) << heard.back().Text;
        ASSERT_TRUE(type(exchange, theirs));
        ASSERT_TRUE(send("Return"));
        EXPECT_EQ(window.LastOver()->Sent.Text, "TU");
        ASSERT_EQ(window.Run()->QsoCount(), contact + 1) << "Enter on the exchange logs the contact";
        EXPECT_EQ(window.Run()->Log().back().Call, typed);
        EXPECT_EQ(QApplication::focusWidget(), call);
        worked.push_back(caller);
    }
    auto* log = window.findChild<QTableWidget*>(QStringLiteral("PileupLog"));
    ASSERT_EQ(log->rowCount(), 3);
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("PileupRate"))->text().contains(QStringLiteral("Contacts: 3")));

    ASSERT_EQ(RunTool({"xdotool", "key", "F10"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return !window.Running(); }, kStuck));
    ASSERT_TRUE(window.Check());
    const LogCheck& check = *window.Check();
    ASSERT_EQ(check.Qsos.size(), 3u);
    EXPECT_EQ(check.Qsos[0].Mark, QsoMark::Good);
    EXPECT_EQ(check.Qsos[1].Mark, QsoMark::Good);
    EXPECT_EQ(check.Qsos[2].Mark, QsoMark::BustedCall);
    EXPECT_EQ(check.Qsos[2].TrueCall, worked[2]);
    EXPECT_EQ(log->item(2, 4)->text(), QStringLiteral("busted call (%1)").arg(QString::fromStdString(worked[2])));
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("PileupSummary"))->isVisible());

    x.History().Flush();
    std::vector<TrialRecord> runs;
    x.History().ForEachContestRun([&](const TrialRecord& run) { return runs.push_back(run), true; });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].ContestRun->Calls, 3);
    EXPECT_EQ(runs[0].ContestRun->BustedCalls, 1);

    const QString path = QString::fromStdString((dir.Path() / "run.cbr").string());
    ASSERT_TRUE(window.ExportLog(path));
    CabrilloProblem problem = CabrilloProblem::None;
    const std::optional<CabrilloFile> file = ReadCabrillo(path.toStdString(), problem);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Callsign, "JA1ZZZ");
    ASSERT_EQ(file->Qsos.size(), 3u);
    EXPECT_EQ(file->Qsos[0].ReceivedCall, worked[0]);
    EXPECT_EQ(file->Qsos[2].ReceivedCall, testing::Busted(worked[2]));
    EXPECT_TRUE(file->BadLines.empty());
    window.close();
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const rivek::testing::XvfbWithSound x({"Xvfb", "xdotool", "pulseaudio", "parec"}, "1280x800x24");
    rivek::gX = &x;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
