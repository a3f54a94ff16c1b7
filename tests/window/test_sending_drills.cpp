// SPDX-License-Identifier: GPL-3.0-or-later
// The drills of Practice > Send With Your Key through the real window on
// Qt's offscreen platform: Enter begins a session, Rivek's item sounds (or
// shows), the elements keyed go to the drill as the key gives them, and
// the trial ends by the silence after them; the panel's correction and
// totals are those the copy drill's scoring gives the same texts, the
// fist's strips show, the trial goes into the history and a session with
// an end closes with its summary. The Sending tab of the statistics
// window shows what the history kept. Screenshots of the panel, the
// summary and the tab, light and dark, English and Japanese.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checking/scoring.h"
#include "dark_palette.h"
#include "drill/sending_drill.h"
#include "fakes/fake_key_sound.h"
#include "fakes/history_samples.h"
#include "fakes/recording_view.h"
#include "keying/key_listener.h"
#include "morse/timing.h"
#include "platform/monotonic_clock.h"
#include "platform/shift_jis.h"
#include "practice_test.h"
#include "tone/keying_plan.h"
#include "tone/wave_options.h"
#include "window/app/translations.h"
#include "window/parts/fist_view.h"
#include "window/practice/sending_mode.h"
#include "window/practice/sending_panel.h"
#include "window/practice/sending_summary.h"

namespace rivek::testing {
namespace {

// A key heard in sound, as the test gives it: the elements handed over,
// and the moment up to which the key was surely up.
struct Heard {
    std::vector<KeyedElement> Pending;
    std::int64_t QuietUntilUs = 0;
    std::string Source;
};

class FakeListener final : public KeyListener {
public:
    explicit FakeListener(std::shared_ptr<Heard> heard) : heard_(std::move(heard)) {}
    std::vector<KeyedElement> TakeElements() override { return std::exchange(heard_->Pending, {}); }
    std::int64_t QuietUntilUs() const override { return heard_->QuietUntilUs; }
    bool Listening() const override { return true; }

private:
    std::shared_ptr<Heard> heard_;
};

// 300 characters a minute: a unit of 20 ms, so that a trial's three word
// gaps of silence pass in 0.42 s.
constexpr std::int32_t kSpeed = 300;

class SendingDrillsTest : public ::testing::Test {
public:
    SendingDrillsTest()
        : rig_(store_, sound_, QStringLiteral("/tmp/history.sqlite3"), nullptr, RivekMaterialKinds(),
               FakeKeySound::Maker(log_), [heard = heard_](const std::string& source) -> std::unique_ptr<KeyListener> {
                   heard->Source = source;
                   return std::make_unique<FakeListener>(heard);
               }) {
        rig_.Form().SetSpinValue(Setting::Speed, kSpeed);
        // The elements come as a tone heard in sound does.
        Preferences preferences = rig_.Controller().CurrentPreferences();
        preferences.Sending.Listen = true;
        preferences.Sending.SoundSource = "rivek_null.monitor";
        rig_.Model().Replace(preferences);
        Mode().SetActive(true);
    }

    SendingMode& Mode() { return rig_.Practice().Sending(); }
    SendingPanel& Panel() { return *Mode().Panel(); }
    QString Text(const char* name) { return rig_.Find<QLabel>(name)->text(); }
    QString Correction() { return rig_.Find<QTextEdit>("SendingResult")->toPlainText(); }

    void Enter() { QTest::keyClick(&Panel(), Qt::Key_Return); }
    // `text` keyed at `speed` from 50 ms on, heard once it has ended; then
    // the silence ends the trial.
    bool SendBack(const std::string& text, std::int32_t speed = kSpeed) {
        TimingList list;
        BuildTiming(list, rig_.Controller().Codes(), text, TimingOptions{true});
        const std::vector<double> durations = PlanDurationsMs(PlanKeying(list, 800, speed, WaveOptions{}));
        const std::int64_t fromUs = MonotonicMicroseconds() + 50'000;
        std::vector<KeyedElement> elements;
        double atMs = 0;
        for (std::size_t i = 0; i < durations.size(); ++i) {
            if (i % 2 == 1) {
                elements.push_back({.Kind = ElementKind::Hand,
                                    .KeyedStartUs = fromUs + static_cast<std::int64_t>(atMs * 1000),
                                    .KeyedLengthUs = static_cast<std::int64_t>(durations[i] * 1000)});
            }
            atMs += durations[i];
        }
        // Nothing vouched for while it is keyed.
        heard_->QuietUntilUs = fromUs;
        QTest::qWait(static_cast<int>(atMs) + 80);
        QSignalSpy shown(&Mode(), &SendingMode::TrialShown);
        heard_->Pending = elements;
        heard_->QuietUntilUs = std::numeric_limits<std::int64_t>::max();
        // Free sending's line ends after three seconds.
        return shown.wait(6000);
    }

    std::shared_ptr<FakeKeySound::Log> log_ = std::make_shared<FakeKeySound::Log>();
    std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
    MemoryHistoryStore store_;
    RecordingSound sound_;
    PracticeRig rig_;
};

TEST_F(SendingDrillsTest, AnEchoIsCorrectedAndTotalledAsTheSameTextsCopied) {
    ASSERT_TRUE(Text("SendingPrompt").contains(QStringLiteral("Enter")));
    Enter();
    ASSERT_TRUE(Mode().Drill()->Running());
    EXPECT_EQ(sound_.Plays(), 1) << "Rivek sends the item";
    const std::string item = Mode().Drill()->Item();
    ASSERT_EQ(item.size(), static_cast<std::size_t>(rig_.Form().SpinValue(Setting::GroupLength)))
        << "a group of the characters field's length";
    // F6 hears it again, as the copy drill's Hear Again does; the trial
    // counts it.
    auto* again = rig_.Find<QAction>("HearAgain1");
    ASSERT_TRUE(again->isEnabled());
    const WaveStream first = sound_.LastImage();
    again->trigger();
    EXPECT_EQ(sound_.Plays(), 2) << "the item once more";
    EXPECT_EQ(sound_.PlaysWithoutStop(), 0) << "from its start";
    EXPECT_TRUE(sound_.LastImage() == first) << "the very same sound";
    // The learner gets the third character wrong and leaves the last out.
    std::string sent = item.substr(0, 4);
    sent[2] = sent[2] == 'E' ? 'T' : 'E';
    ASSERT_TRUE(SendBack(sent));
    EXPECT_EQ(Mode().Drill()->LastTrial()->Decoded, sent);

    // The copy drill's scoring of the same texts.
    RecordingView view;
    RecordingLabels labels;
    DrillCounters counters{1, 0, 0};
    prn(counters, view, labels, item, sent);
    std::string lines;
    for (const Segment& segment : view.segments) lines += segment.text;
    QString expected = QString::fromStdString(Cp932ToUtf8(lines));
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(Correction(), expected);
    for (const auto& [label, text] : labels.writes) {
        const char* names[] = {"SendingWrong", "SendingMissing", "SendingPenalty", "SendingTrialNo"};
        EXPECT_EQ(Text(names[static_cast<int>(label)]).toStdString(), Cp932ToUtf8(text));
    }
    EXPECT_EQ(sound_.Plays(), 3) << "the next item follows";

    // The fist's score of the trial, its figures and its strips.
    EXPECT_TRUE(Text("SendingFist").contains(QStringLiteral("Read at"))) << Text("SendingFist").toStdString();
    EXPECT_FALSE(Panel().Strips().Strips().empty());
    // The history keeps it as a trial of sending.
    int kept = 0;
    store_.ForEachSendingTrial({}, [&](const TrialRecord& trial) {
        ++kept;
        EXPECT_EQ(trial.Sent, item);
        EXPECT_EQ(trial.Answer, sent);
        // As the alignment scored it: usually one wrong and the rest
        // missing, but "ABEE" sent back for "ABCEE" is read at less
        // penalty as the C and the last E left out.
        EXPECT_EQ(trial.WrongCount, counters.WrongTotal);
        EXPECT_EQ(trial.MissingCount, counters.MissingTotal);
        EXPECT_GE(trial.WrongCount + trial.MissingCount, static_cast<std::int32_t>(item.size()) - 4);
        EXPECT_EQ(trial.SpeedCpm, kSpeed);
        EXPECT_EQ(trial.Replays, 1);
        EXPECT_TRUE(trial.Sending.has_value());
        return true;
    });
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(store_.CountTrials({}), 0) << "no copied trial";

    // Enter ends a trial as it stands: nothing sent back is all missing.
    Enter();
    EXPECT_EQ(Mode().Drill()->LastTrial()->Score->MissingCount, rig_.Form().SpinValue(Setting::GroupLength));
    EXPECT_EQ(heard_->Source, "rivek_null.monitor") << "the source Preferences > Key chose";
}

TEST_F(SendingDrillsTest, SendWhatYouSeeShowsTheItemAndFreeSendingRunsOn) {
    Panel().SetMode(SendingDrillMode::SendWhatYouSee);
    Enter();
    const std::string item = Mode().Drill()->Item();
    EXPECT_TRUE(Text("SendingPrompt").endsWith(QString::fromStdString(item))) << Text("SendingPrompt").toStdString();
    EXPECT_EQ(sound_.Plays(), 0) << "shown, not sounded";
    EXPECT_FALSE(rig_.Find<QAction>("HearAgain1")->isEnabled()) << "nothing to hear again";
    ASSERT_TRUE(SendBack(item));
    EXPECT_EQ(Mode().Drill()->LastTrial()->Score->WrongCount, 0);

    // Another drill chosen stops the session; Enter begins the new one.
    Panel().SetMode(SendingDrillMode::Free);
    emit Panel().ModeChosen(SendingDrillMode::Free);
    EXPECT_FALSE(Mode().Drill()->Running());
    Enter();
    ASSERT_TRUE(SendBack("CQ"));
    ASSERT_TRUE(SendBack("DE JA1"));
    EXPECT_EQ(Mode().Drill()->FreeText(), "CQ DE JA1");
    EXPECT_TRUE(Text("SendingReading").startsWith(QStringLiteral("CQ DE JA1"))) << Text("SendingReading").toStdString();
    EXPECT_TRUE(Text("SendingReading").contains(QRegularExpression(QStringLiteral("\\((29[0-9]|30[0-9]) ")))) << Text("SendingReading").toStdString();
}

TEST_F(SendingDrillsTest, ASessionWithAnEndClosesWithItsSummary) {
    Preferences preferences = rig_.Controller().CurrentPreferences();
    preferences.Session = {SessionKind::Groups, 2};
    rig_.Model().Replace(preferences);
    Enter();
    const std::string first = Mode().Drill()->Item();
    ASSERT_TRUE(SendBack(first));
    ASSERT_TRUE(SendBack(Mode().Drill()->Item().substr(1)));
    QTRY_VERIFY(Mode().Summary() != nullptr);
    const QString summary = Mode().Summary()->Text();
    EXPECT_TRUE(summary.contains(QStringLiteral("2 trials"))) << summary.toStdString();
    // Every character of the first, all but the first of the second.
    const int length = static_cast<int>(first.size());
    EXPECT_TRUE(summary.contains(QStringLiteral("%1 of %2").arg(2 * length - 1).arg(2 * length)))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("not read"))) << summary.toStdString();
    EXPECT_FALSE(Mode().Drill()->Running());
    EXPECT_TRUE(Text("SendingPrompt").contains(QStringLiteral("next"))) << Text("SendingPrompt").toStdString();
    // The first of this material in the history, as the copying summary
    // says it.
    QTRY_VERIFY(Mode().Summary()->Text().contains(QStringLiteral("first session of this material")));
    // Its Next Session begins the next.
    auto* next = Mode().Summary()->findChild<QPushButton*>(QStringLiteral("NextSession"));
    ASSERT_NE(next, nullptr);
    next->click();
    EXPECT_TRUE(Mode().Drill()->Running());
    EXPECT_TRUE(Mode().Drill()->SessionTrials().empty());

    // The next, all read right, beside the first: better than it.
    ASSERT_TRUE(SendBack(Mode().Drill()->Item()));
    ASSERT_TRUE(SendBack(Mode().Drill()->Item()));
    QTRY_VERIFY(Mode().Summary() != nullptr && Mode().Summary()->Text().contains(QStringLiteral("100.0 %")));
    const QString firstPercent = QLocale().toString(100.0 * (2 * length - 1) / (2 * length), 'f', 1);
    QTRY_VERIFY2(Mode().Summary()->Text().contains(
                     QStringLiteral("The last session of this material: %1 %.").arg(firstPercent)),
                 qPrintable(Mode().Summary()->Text()));
}

TEST_F(SendingDrillsTest, TheSendingTabShowsWhatTheHistoryKept) {
    Enter();
    const std::string item = Mode().Drill()->Item();
    ASSERT_TRUE(SendBack(item));
    // Earlier days, one with a mis-sent character.
    store_.Record(SendingRecord("PARIS", "PARTS", 1, LocalDay(UnixMillisecondsNow()) - 9));
    store_.Record(SendingRecord("PARIS", "PARIS", 1, LocalDay(UnixMillisecondsNow()) - 2));
    rig_.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig_.Practice().Statistics();
    statistics.WaitUntilShown();
    auto* characters = statistics.findChild<QTableWidget*>(QStringLiteral("SendingCharacters"));
    auto* misSent = statistics.findChild<QTableWidget*>(QStringLiteral("SendingMisSent"));
    auto* days = statistics.findChild<QTableWidget*>(QStringLiteral("SendingDays"));
    auto* strips = statistics.findChild<TimingStripView*>(QStringLiteral("SendingStrips"));
    ASSERT_TRUE(characters && misSent && days && strips);
    EXPECT_EQ(characters->item(0, 0)->text(), QStringLiteral("I")) << "the least often right first";
    ASSERT_EQ(misSent->rowCount(), 1);
    EXPECT_EQ(misSent->item(0, 1)->text(), QStringLiteral("T"));
    EXPECT_EQ(days->rowCount(), 3);
    EXPECT_EQ(days->item(2, 1)->text(), QStringLiteral("1"));
    // The strips are the latest trials' keying read again: the panel's
    // trial and the samples'.
    EXPECT_FALSE(strips->Strips().empty());
    EXPECT_FALSE(strips->accessibleDescription().isEmpty());
    for (const char* name : {"SendingCharacters", "SendingMisSent", "SendingDays", "SendingChart"}) {
        auto* widget = statistics.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << name;
        EXPECT_FALSE(widget->accessibleDescription().isEmpty()) << name;
    }
}

// The panel after a trial, the summary of a session and the Sending tab,
// light and dark, in English and Japanese, to be looked at.
TEST(SendingDrillScreenshots, ThePanelTheSummaryAndTheSendingTab) {
    const QPalette light = QApplication::palette();
    const QString folder = QStringLiteral(RIVEK_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    for (const bool japanese : {false, true}) {
        for (const bool dark : {false, true}) {
            const QString name = QStringLiteral("%1-%2").arg(japanese ? "ja" : "en", dark ? "dark" : "light");
            SCOPED_TRACE(name.toStdString());
            std::optional<Translations> translation;
            if (japanese) {
                translation.emplace(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral(RIVEK_TRANSLATIONS_DIR));
                ASSERT_TRUE(translation->Loaded());
                translation->Install();
            }
            if (dark) QApplication::setPalette(DarkTestPalette());
            {
                struct Rig : SendingDrillsTest {
                    void TestBody() override {}
                } rig;
                Preferences preferences = rig.rig_.Controller().CurrentPreferences();
                preferences.Session = {SessionKind::Groups, 2};
                rig.rig_.Model().Replace(preferences);
                rig.Enter();
                std::string item = rig.Mode().Drill()->Item();
                std::string sent = item;
                sent[1] = sent[1] == 'I' ? 'S' : 'I';
                ASSERT_TRUE(rig.SendBack(sent));
                QApplication::processEvents();
                EXPECT_TRUE(rig.rig_.Form().grab().toImage().save(folder + QStringLiteral("/sending-echo-%1.png").arg(name)));
                // The next one sent slower than the field.
                ASSERT_TRUE(rig.SendBack(rig.Mode().Drill()->Item(), 240));
                QTRY_VERIFY(rig.Mode().Summary() != nullptr);
                QApplication::processEvents();
                EXPECT_TRUE(rig.Mode().Summary()->grab().toImage().save(folder + QStringLiteral("/sending-summary-%1.png").arg(name)));
                rig.Mode().Summary()->close();

                rig.store_.Record(SendingRecord("PARIS", "PARTS", 1, LocalDay(UnixMillisecondsNow()) - 9));
                rig.store_.Record(SendingRecord("PARIS", "PARIS", 1, LocalDay(UnixMillisecondsNow()) - 2, SendingDrillMode::Echo, 0.1));
                rig.rig_.Practice().Statistics1Click();
                StatisticsWindow& statistics = *rig.rig_.Practice().Statistics();
                statistics.resize(900, 700);
                statistics.WaitUntilShown();
                auto* tabs = statistics.findChild<QTabWidget*>();
                ASSERT_NE(tabs, nullptr);
                tabs->setCurrentWidget(statistics.findChild<QWidget*>(QStringLiteral("SendingPage")));
                QApplication::processEvents();
                EXPECT_TRUE(statistics.grab().toImage().save(folder + QStringLiteral("/statistics-sending-%1.png").arg(name)));
            }
            QApplication::setPalette(light);
        }
    }
}

}  // namespace
}  // namespace rivek::testing
