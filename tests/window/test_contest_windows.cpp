// SPDX-License-Identifier: GPL-3.0-or-later
// The drills against the clock through their real windows on Qt's
// offscreen platform, opened from the Practice menu of the program's own
// wiring: the Callsign Ladder's keys (Enter, F6), its calls and their
// sound, its points against the formula, its summary, the run in the
// history and the table of best runs; the pile-up's first question, its
// keys (and the copy drill's kept), the log, the check's marks, the run
// in the history and File > Export Log.
#include <QAction>
#include <QInputDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "contest/cabrillo.h"
#include "contest/contest_test_support.h"
#include "contest/ladder.h"
#include "contest/pileup_sound.h"
#include "fakes/history_samples.h"
#include "history/contest_statistics.h"
#include "history/memory_history_store.h"
#include "practice_test.h"
#include "window_test.h"
#include "window/contest/contest_drills.h"
#include "window/contest/ladder_window.h"
#include "window/contest/pileup_window.h"

namespace rivek::testing {
namespace {

std::shared_ptr<const ItemList> ContestTestCalls() { return TestCalls(); }

std::shared_ptr<const ItemList> LadderCalls() {
    auto calls = std::make_shared<ItemList>();
    for (int k = 0; k < 80; ++k) {
        calls->Add("JA" + std::to_string(k % 10) + std::string(1, static_cast<char>('A' + k % 26)) +
                   std::string(1, static_cast<char>('A' + (k / 26) % 26)) + (k % 3 == 0 ? "X" : ""));
    }
    return calls;
}

class LadderWindowTest : public ::testing::Test {
protected:
    LadderWindowTest() {
        rig_.Contest().UseCalls(LadderCalls);
        rig_.Contest().UseSeedClock([] { return 77u; });
    }

    LadderWindow& Open() {
        rig_.Find<QAction>("Ladder1")->trigger();
        LadderWindow* window = rig_.Contest().Ladder();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        // The offscreen platform activates a window only when told.
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return *window;
    }
    static QLineEdit* Field(LadderWindow& window) { return window.findChild<QLineEdit*>("LadderAnswer"); }
    static void Type(LadderWindow& window, const std::string& text) {
        QLineEdit* field = Field(window);
        field->clear();
        QTest::keyClicks(field, QString::fromStdString(text));
        QTest::keyClick(field, Qt::Key_Return);
    }

    MemoryHistoryStore store_;
    RecordingSound sound_;
    PracticeRig rig_{store_, sound_};
};

TEST_F(LadderWindowTest, IsOffUntilChosenAndNeverTakesTheDrillsKeys) {
    EXPECT_EQ(rig_.Contest().Ladder(), nullptr);
    // F6 in the main window is still Hear Again, not the ladder's.
    rig_.Enter();
    const int plays = sound_.Plays();
    rig_.Key(Qt::Key_F6);
    EXPECT_EQ(sound_.Plays(), plays + 1);
    EXPECT_EQ(rig_.Contest().Ladder(), nullptr);
}

// A whole run typed by the keys: right, wrong, one heard again with F6;
// its points as the formula has them, the speed's steps, the summary and
// the run in the history with the table of best runs.
TEST_F(LadderWindowTest, ARunScoresEachCallAndKeepsTheRun) {
    LadderWindow& window = Open();
    EXPECT_EQ(window.Run(), nullptr);
    const std::int32_t start = rig_.Form().SpinValue(Setting::Speed);
    const std::int32_t step = rig_.Controller().CurrentPreferences().Contest.LadderStepCpm;
    const int playsBefore = sound_.Plays();
    QTest::keyClick(Field(window), Qt::Key_Return);
    ASSERT_TRUE(window.Running());
    ASSERT_EQ(window.Run()->Calls().size(), static_cast<std::size_t>(kLadderCalls));
    EXPECT_EQ(sound_.Plays(), playsBefore + 1) << "the first call is sent at once";

    std::int64_t points = 0;
    std::int32_t speed = start;
    std::int32_t top = 0;
    std::vector<std::string> missed;
    for (int k = 0; k < kLadderCalls; ++k) {
        ASSERT_TRUE(window.Running());
        const std::string call = window.Run()->Current();
        EXPECT_EQ(window.Run()->SpeedCpm(), speed);
        const bool wrong = k % 7 == 3;
        const bool again = k % 11 == 5;
        if (again) {
            const int plays = sound_.Plays();
            QTest::keyClick(Field(window), Qt::Key_F6);
            EXPECT_EQ(sound_.Plays(), plays + 1) << "F6 sends the call once more";
        }
        // Typed in lower case, as a learner may: the window takes it as the call.
        std::string typed = call;
        for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (wrong) typed.back() = typed.back() == '1' ? '2' : '1';
        Type(window, typed);
        if (wrong) {
            missed.push_back(call);
        } else {
            const std::int32_t p = (speed * static_cast<std::int32_t>(call.size()) + 5) / 10;
            points += again ? p / 2 : p;
            top = std::max(top, speed);
        }
        speed = std::clamp(speed + (wrong ? -step : step), 30, 300);
    }
    EXPECT_FALSE(window.Running());
    const LadderSummary summary = window.Run()->Summary();
    EXPECT_EQ(summary.Points, points);
    EXPECT_EQ(summary.TopSpeedCpm, top);
    EXPECT_EQ(summary.Missed, missed);
    auto* table = window.findChild<QTableWidget*>("LadderCalls");
    EXPECT_EQ(table->rowCount(), kLadderCalls);
    const QString shown = window.findChild<QLabel*>("LadderSummary")->text();
    EXPECT_TRUE(window.findChild<QLabel*>("LadderSummary")->isVisible());
    EXPECT_TRUE(shown.contains(QString::number(points))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromStdString(missed.front()))) << shown.toStdString();

    // The run in the history, apart from the trials, and in the table.
    std::vector<TrialRecord> runs;
    store_.ForEachContestRun([&](const TrialRecord& run) { return runs.push_back(run), true; });
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_TRUE(runs[0].ContestRun);
    EXPECT_EQ(runs[0].ContestRun->Points, points);
    EXPECT_EQ(runs[0].ContestRun->StartSpeedCpm, start);
    EXPECT_EQ(runs[0].ContestRun->Items.size(), static_cast<std::size_t>(kLadderCalls));
    EXPECT_EQ(store_.CountTrials({}), 0) << "no trial of copying";
    window.WaitForHistory();
    ASSERT_EQ(window.BestRuns().size(), 1u);
    EXPECT_EQ(window.BestRuns()[0].Facts.Points, points);
    EXPECT_EQ(window.findChild<QTableWidget*>("LadderBest")->rowCount(), 1);
    EXPECT_TRUE(window.findChild<QGroupBox*>("LadderBestGroup")->title().contains(QString::number(start)));

    // Enter starts the next run; a run given up when the window closes is
    // not kept.
    QTest::keyClick(Field(window), Qt::Key_Return);
    EXPECT_TRUE(window.Running());
    EXPECT_EQ(table->rowCount(), 0);
    Type(window, window.Run()->Current());
    window.close();
    EXPECT_FALSE(window.Running());
    runs.clear();
    store_.ForEachContestRun([&](const TrialRecord& run) { return runs.push_back(run), true; });
    EXPECT_EQ(runs.size(), 1u);
}

// The table holds the ten best runs from the starting speed, best first,
// whatever else the history holds.
TEST_F(LadderWindowTest, TheTableShowsTheTenBestRunsFromTheStartingSpeed) {
    const std::int32_t start = rig_.Form().SpinValue(Setting::Speed);
    for (int k = 0; k < 12; ++k) store_.Record(ContestRunRecord(ContestDrill::Ladder, 1000 + k, 20'000 + k, 10 * k, start));
    store_.Record(ContestRunRecord(ContestDrill::Ladder, 5000, 20'100, 9999, start + 10));
    store_.Record(ContestRunRecord(ContestDrill::Pileup, 6000, 20'100, 9999, start));
    LadderWindow& window = Open();
    window.WaitForHistory();
    auto* best = window.findChild<QTableWidget*>("LadderBest");
    ASSERT_EQ(best->rowCount(), 10);
    EXPECT_EQ(best->item(0, 1)->text(), QStringLiteral("110"));
    EXPECT_EQ(best->item(9, 1)->text(), QStringLiteral("20"));
}

// ---- The pile-up -------------------------------------------------------

class PileupWindowTest : public ::testing::Test {
protected:
    PileupWindowTest() {
        rig_.Contest().UseCalls([] { return ContestTestCalls(); });
        rig_.Contest().UseSeedClock([] { return 5u; });
    }

    PileupWindow& Open() {
        rig_.Find<QAction>("Pileup1")->trigger();
        PileupWindow* window = rig_.Contest().Pileup();
        EXPECT_NE(window, nullptr);
        window->SetClock([this] { return nowUs_; });
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return *window;
    }
    void SetCall(const std::string& call) {
        Preferences preferences = rig_.Controller().CurrentPreferences();
        preferences.Contest.MyCall = call;
        rig_.Model().Replace(preferences);
    }
    // The clock just past the reply's first transmission, or `seconds` on
    // when the reply holds none.
    void WaitForReply(const PileupWindow& window, double seconds = 4) {
        const Over& over = *window.LastOver();
        std::int64_t sample = over.Sent.StartSample + over.Sent.LengthSamples + static_cast<std::int64_t>(seconds * 11025);
        if (!over.Heard.Transmissions.empty()) sample = over.Heard.Transmissions.front().EndSample + 1000;
        nowUs_ = sample * 1'000'000 / 11025;
    }
    static void Type(QLineEdit* field, const std::string& text) {
        field->clear();
        QTest::keyClicks(field, QString::fromStdString(text));
    }
    static const Caller& CallerNamed(const PileupWindow& window, const std::string& call) {
        for (const Caller& caller : window.Run()->Callers()) {
            if (caller.Call == call) return caller;
        }
        ADD_FAILURE() << "no caller " << call;
        return window.Run()->Callers().front();
    }
    // A caller in the pile that has called and is still there.
    static std::string CallingCaller(const PileupWindow& window, const std::vector<std::string>& besides = {}) {
        for (const Caller& caller : window.Run()->Callers()) {
            if (caller.Phase == CallerPhase::Calling &&
                std::find(besides.begin(), besides.end(), caller.Call) == besides.end()) {
                return caller.Call;
            }
        }
        return {};
    }

    std::int64_t nowUs_ = 0;
    MemoryHistoryStore store_;
    RecordingSound sound_;
    PracticeRig rig_{store_, sound_};
};

// The first run asks for the call, says what it is for, refuses what is
// no call, and the preferences keep the one given.
TEST_F(PileupWindowTest, TheFirstRunAsksForYourCall) {
    SetCall("");
    PileupWindow& window = Open();
    QString said;
    int asked = 0;
    OnModal<QInputDialog> prompt([&](QInputDialog& ask) {
        said = ask.labelText();
        ++asked;
        ask.setTextValue(QStringLiteral("x"));
        ask.accept();
        // Asked again for a call that is none.
        QTimer::singleShot(50, [&] {
            auto* again = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (again == nullptr) return;
            ++asked;
            EXPECT_TRUE(again->labelText().contains(QStringLiteral("“x”"))) << again->labelText().toStdString();
            again->setTextValue(QStringLiteral("ja1zzz"));
            again->accept();
        });
    });
    QTest::keyClick(window.CallField(), Qt::Key_F1);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(said.contains(QStringLiteral("Preferences"))) << said.toStdString();
    ASSERT_TRUE(window.Running());
    EXPECT_EQ(window.Run()->Settings().MyCall, "JA1ZZZ");
    EXPECT_EQ(rig_.Controller().CurrentPreferences().Contest.MyCall, "JA1ZZZ");
    EXPECT_EQ(window.LastOver()->Sent.Text, "CQ TEST JA1ZZZ");
}

// A run through the keys: CQ, two callers worked right, one logged with a
// busted call, one logged twice; F10 ends it, the check marks each
// contact, the run goes into the history and the Cabrillo file holds the
// log. The copy drill's keys stay the copy drill's.
TEST_F(PileupWindowTest, ARunIsLoggedCheckedAndExported) {
    SetCall("JA1ZZZ");
    PileupWindow& window = Open();
    const int drillPlays = sound_.Plays();
    QTest::keyClick(window.CallField(), Qt::Key_F6);
    EXPECT_EQ(sound_.Plays(), drillPlays) << "F6 is the copy drill's, not the pile-up's";
    QTest::keyClick(window.CallField(), Qt::Key_F1);
    ASSERT_TRUE(window.Running());
    EXPECT_EQ(window.LastOver()->Sent.Text, "CQ TEST JA1ZZZ");
    EXPECT_FALSE(window.LastOver()->Heard.Transmissions.empty()) << "the pile calls";
    EXPECT_EQ(sound_.Plays(), drillPlays + 2) << "the message, and the reply after it";
    WaitForReply(window);

    std::vector<std::string> worked;
    const auto work = [&](const std::string& call, const std::string& typed) {
        Type(window.CallField(), typed);
        QTest::keyClick(window.CallField(), Qt::Key_Return);
        EXPECT_EQ(window.LastOver()->Sent.Message.Kind, MessageKind::CallAndExchange) << typed;
        EXPECT_TRUE(window.ExchangeField()->hasFocus());
        WaitForReply(window);
        const Caller& caller = CallerNamed(window, call);
        Type(window.ExchangeField(), ExchangeText(ContestStyle::Wpx, caller.Exchange));
        QTest::keyClick(window.ExchangeField(), Qt::Key_Return);
        EXPECT_EQ(window.LastOver()->Sent.Text, "TU");
        WaitForReply(window);
        worked.push_back(call);
    };
    for (int k = 0; k < 2; ++k) {
        const std::string call = CallingCaller(window, worked);
        ASSERT_FALSE(call.empty()) << k;
        work(call, call);
        if (k == 0) {
            // F1 again for more callers when the pile runs low.
            QTest::keyClick(window.CallField(), Qt::Key_F1);
            WaitForReply(window);
        }
    }
    // A busted call: the caller corrects it once, but the learner logs what
    // was typed.
    std::string third = CallingCaller(window, worked);
    if (third.empty()) {
        QTest::keyClick(window.CallField(), Qt::Key_F1);
        WaitForReply(window);
        third = CallingCaller(window, worked);
    }
    ASSERT_FALSE(third.empty());
    const std::string busted = Busted(third);
    Type(window.CallField(), busted);
    QTest::keyClick(window.CallField(), Qt::Key_Return);
    WaitForReply(window);
    Type(window.CallField(), busted);
    Type(window.ExchangeField(), ExchangeText(ContestStyle::Wpx, CallerNamed(window, third).Exchange));
    QTest::keyClick(window.ExchangeField(), Qt::Key_F3);
    EXPECT_EQ(window.LastOver()->Sent.Text, "TU");
    WaitForReply(window);
    // The first call logged again: a duplicate.
    Type(window.CallField(), worked[0]);
    Type(window.ExchangeField(), "599 001");
    QTest::keyClick(window.ExchangeField(), Qt::Key_F3);
    ASSERT_EQ(window.Run()->QsoCount(), 4);
    auto* log = window.findChild<QTableWidget*>("PileupLog");
    EXPECT_EQ(log->rowCount(), 4);
    EXPECT_TRUE(window.findChild<QLabel*>("PileupRate")->text().contains(QStringLiteral("4")));

    QTest::keyClick(window.CallField(), Qt::Key_F10);
    EXPECT_FALSE(window.Running());
    ASSERT_TRUE(window.Check());
    const LogCheck& check = *window.Check();
    ASSERT_EQ(check.Qsos.size(), 4u);
    EXPECT_EQ(check.Qsos[0].Mark, QsoMark::Good);
    EXPECT_EQ(check.Qsos[1].Mark, QsoMark::Good);
    EXPECT_EQ(check.Qsos[2].Mark, QsoMark::BustedCall);
    EXPECT_EQ(check.Qsos[2].TrueCall, third);
    EXPECT_EQ(check.Qsos[3].Mark, QsoMark::Duplicate);
    EXPECT_EQ(log->item(0, 4)->text(), QStringLiteral("good"));
    EXPECT_EQ(log->item(2, 4)->text(), QStringLiteral("busted call (%1)").arg(QString::fromStdString(third)));
    EXPECT_EQ(log->item(3, 4)->text(), QStringLiteral("duplicate"));
    const QString summary = window.findChild<QLabel*>("PileupSummary")->text();
    EXPECT_TRUE(summary.contains(QStringLiteral("Score: %1").arg(check.Score))) << summary.toStdString();

    std::vector<TrialRecord> runs;
    store_.ForEachContestRun([&](const TrialRecord& run) { return runs.push_back(run), true; });
    ASSERT_EQ(runs.size(), 1u);
    const ContestRunFacts& kept = *runs[0].ContestRun;
    EXPECT_EQ(kept.Drill, ContestDrill::Pileup);
    EXPECT_EQ(kept.Style, "wpx");
    EXPECT_EQ(kept.Calls, 4);
    EXPECT_EQ(kept.Right, 2);
    EXPECT_EQ(kept.BustedCalls, 1);
    EXPECT_EQ(kept.Duplicates, 1);
    EXPECT_EQ(kept.Points, check.Score);
    ASSERT_EQ(kept.Items.size(), 4u);
    EXPECT_EQ(kept.Items[2].Copied, third);

    // File > Export Log: the Cabrillo file, its QSO lines the log's.
    TempDir dir("rivek-pileup-log");
    const QString path = QString::fromStdString((dir.Path() / "run.cbr").string());
    ASSERT_TRUE(window.ExportLog(path));
    CabrilloProblem problem = CabrilloProblem::None;
    const std::optional<CabrilloFile> file = ReadCabrillo(path.toStdString(), problem);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Callsign, "JA1ZZZ");
    EXPECT_EQ(file->Style, ContestStyle::Wpx);
    ASSERT_EQ(file->Qsos.size(), 4u);
    EXPECT_EQ(file->Qsos[2].ReceivedCall, busted);
    EXPECT_EQ(file->Qsos[0].SentExchange, "001");
    EXPECT_TRUE(file->BadLines.empty());
    // A folder where the file should go: refused, said so, nothing lost.
    SeenBox seen;
    OnModal<QMessageBox> box([&](QMessageBox& shown) { Note(shown, seen); });
    EXPECT_FALSE(window.ExportLog(QString::fromStdString(dir.Path().string())));
    EXPECT_TRUE(seen.seen);
    EXPECT_TRUE(seen.text.contains(QStringLiteral("could not be written"))) << seen.text.toStdString();
}

// A message sent while the last one still sounds waits for its end, as a
// keyer's buffer holds what is typed ahead: the run keys it from there, and
// the sound goes on with the rest of the last message, then this one, then
// its reply. Sent once the last message has ended, it sounds at once and
// cuts the reply short.
TEST_F(PileupWindowTest, AMessageSentWhileTheLastSoundsWaitsForItsEnd) {
    SetCall("JA1ZZZ");
    PileupWindow& window = Open();
    std::vector<std::vector<std::int16_t>> played;
    sound_.onPlay = [&](const WaveStream& image) { played.emplace_back(image.Samples().begin(), image.Samples().end()); };
    const auto nowSample = [this] { return nowUs_ * 11025 / 1'000'000; };
    const auto alone = [&](const Sending& sending) {
        WaveStream image;
        PileupSound(window.Run()->Settings()).BuildSending(image, sending);
        return std::vector<std::int16_t>(image.Samples().begin(), image.Samples().end());
    };

    QTest::keyClick(window.CallField(), Qt::Key_F1);
    const Over cq = *window.LastOver();
    ASSERT_EQ(played.size(), 2u) << "the CQ, then its reply";
    const std::vector<std::int16_t> cqSound = played[0];
    ASSERT_EQ(static_cast<std::int64_t>(cqSound.size()), cq.Sent.LengthSamples);
    const std::int64_t cqEnd = cq.Sent.StartSample + cq.Sent.LengthSamples;

    // F4 half-way through the CQ.
    nowUs_ = (cq.Sent.StartSample + cq.Sent.LengthSamples / 2) * 1'000'000 / 11025;
    const std::int64_t now = nowSample();
    QTest::keyClick(window.CallField(), Qt::Key_F4);
    const Over mine = *window.LastOver();
    EXPECT_EQ(mine.Sent.Text, "JA1ZZZ");
    EXPECT_EQ(mine.Sent.StartSample, cqEnd) << "keyed once the CQ has ended";
    ASSERT_EQ(played.size(), 4u);
    const std::vector<std::int16_t> joined = played[2];
    const std::vector<std::int16_t> myCall = alone(mine.Sent);
    ASSERT_EQ(joined.size(), static_cast<std::size_t>(cqEnd - now) + myCall.size());
    EXPECT_TRUE(std::equal(joined.begin(), joined.begin() + (cqEnd - now), cqSound.begin() + (now - cq.Sent.StartSample)))
        << "the rest of the CQ first";
    EXPECT_TRUE(std::equal(joined.begin() + (cqEnd - now), joined.end(), myCall.begin())) << "then the call";
    EXPECT_EQ(static_cast<std::int64_t>(played[3].size()), mine.Heard.LengthSamples) << "then the reply";

    // F8 while the second message still sounds, its first part the CQ's
    // rest: it waits for both.
    nowUs_ = (cqEnd + 100) * 1'000'000 / 11025;
    const std::int64_t later = nowSample();
    QTest::keyClick(window.CallField(), Qt::Key_F8);
    const Over again = *window.LastOver();
    const std::int64_t mineEnd = mine.Sent.StartSample + mine.Sent.LengthSamples;
    EXPECT_EQ(again.Sent.StartSample, mineEnd);
    ASSERT_EQ(played.size(), 6u);
    const std::vector<std::int16_t> agn = alone(again.Sent);
    ASSERT_EQ(played[4].size(), static_cast<std::size_t>(mineEnd - later) + agn.size());
    EXPECT_TRUE(std::equal(played[4].begin(), played[4].begin() + (mineEnd - later),
                           joined.begin() + (later - now)));

    // Once it has ended, in the reply: at once, alone.
    WaitForReply(window, 0.2);
    const std::int64_t quiet = nowSample();
    ASSERT_GT(quiet, again.Sent.StartSample + again.Sent.LengthSamples);
    QTest::keyClick(window.CallField(), Qt::Key_F1);
    EXPECT_EQ(window.LastOver()->Sent.StartSample, quiet);
    ASSERT_EQ(played.size(), 8u);
    EXPECT_EQ(played[6], alone(window.LastOver()->Sent));
}

// The window opens wide enough for the log's columns with the check's
// longest marks in them, and the summary's rate says it is the whole
// run's, beside the line's rate over the last 10 minutes.
TEST_F(PileupWindowTest, TheLogFitsAndEachRateSaysWhatItIs) {
    SetCall("JA1ZZZ");
    PileupWindow& window = Open();
    window.show();
    QTest::keyClick(window.CallField(), Qt::Key_F1);
    WaitForReply(window);
    const std::string call = CallingCaller(window);
    ASSERT_FALSE(call.empty());
    Type(window.CallField(), call);
    QTest::keyClick(window.CallField(), Qt::Key_Return);
    WaitForReply(window);
    Type(window.ExchangeField(), "599 999");  // not what the caller sent
    QTest::keyClick(window.ExchangeField(), Qt::Key_Return);
    ASSERT_EQ(window.Run()->QsoCount(), 1);
    EXPECT_TRUE(window.findChild<QLabel*>("PileupRate")->text().contains(QStringLiteral("last 10 minutes")));
    QTest::keyClick(window.CallField(), Qt::Key_F10);
    ASSERT_TRUE(window.Check());
    EXPECT_EQ(window.Check()->Qsos[0].Mark, QsoMark::BustedExchange);
    auto* log = window.findChild<QTableWidget*>("PileupLog");
    QApplication::processEvents();
    EXPECT_TRUE(log->item(0, 4)->text().startsWith(QStringLiteral("busted exchange"))) << log->item(0, 4)->text().toStdString();
    EXPECT_EQ(log->horizontalScrollBar()->maximum(), 0) << "the log's columns do not fit: the window is "
                                                         << window.width() << " wide";
    const QString summary = window.findChild<QLabel*>("PileupSummary")->text();
    EXPECT_TRUE(summary.contains(QStringLiteral("Rate over the whole run:"))) << summary.toStdString();
}

}  // namespace
}  // namespace rivek::testing
