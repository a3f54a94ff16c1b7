// SPDX-License-Identifier: GPL-3.0-or-later
// The drills of recognition speed through the real window on Qt's
// offscreen platform: Single Characters (Practice > Material), answered by
// the key itself and paced by the window; Adaptive Speed moving the speed
// field, the history keeping each trial's speed and the Speed tab the
// speed each session reached; Practise My Confusions, disabled with its
// reason until the history holds a confusion. Screenshots go to
// RIVEK_SCREENSHOT_DIR, light and dark.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPalette>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/monotonic_clock.h"
#include "dark_palette.h"
#include "practice_test.h"
#include "fakes/history_samples.h"
#include "window/practice/confusion_practice.h"
#include "window/practice/material_menu.h"
#include "window/app/translations.h"
#include "window/statistics/statistics_window.h"

namespace rivek {
namespace {

using testing::DarkTestPalette;
using testing::NullSound;
using testing::PracticeRig;
using testing::TempWorkingDir;

void SaveShot(QWidget& widget, const QString& name) {
    const QString folder = QStringLiteral(RIVEK_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}



// A sound service whose group began to sound a second before it is asked,
// so that every character has ended by the time its key comes.
class HeardSound : public NullSound {
public:
    std::optional<std::int64_t> HeardFromUs() const override { return MonotonicMicroseconds() - 1'000'000; }
};

class SpeedDrillTest : public ::testing::Test {
protected:
    TempWorkingDir dir_{"rivek-speed"};
    MemoryHistoryStore memory_;
    HeardSound sound_;
};

// Single Characters: chosen in Practice > Material, Enter starts; the key
// that types the character answers it at once and is timed; the next
// character comes by itself after the pause; one not answered within the
// limit after its sound counts as missed. The running median stands in the
// score panel and goes with the material; the designed labels keep their
// texts.
TEST_F(SpeedDrillTest, SingleCharactersAreAnsweredByTheKeyAndPaceThemselves) {
    TempWorkingDir::WriteFile(kCharSetFileName, "E");
    PracticeRig rig(memory_, sound_);
    auto* median = rig.Find<QLabel>("RecognitionMedian");
    ASSERT_NE(median, nullptr);
    EXPECT_FALSE(median->isVisible());
    const QString designed[] = {rig.Label("StaticText4"), rig.Label("StaticText5"), rig.Label("StaticText6")};

    QAction* kind = rig.Practice().Material().KindItem("single");
    ASSERT_NE(kind, nullptr);
    kind->trigger();
    rig.Practice().Material().WaitUntilMade();
    EXPECT_TRUE(median->isVisible());
    EXPECT_EQ(median->text(), QStringLiteral("median\n–"));
    // The pace as the menu sets it.
    rig.Find<QAction>("Pause0")->trigger();
    EXPECT_EQ(rig.Controller().CurrentPreferences().SingleCharacterPauseMs, 0);
    EXPECT_TRUE(rig.Find<QAction>("Pause0")->isChecked());

    rig.Enter();
    EXPECT_EQ(rig.Controller().SentText(), "E");
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        rig.Key(Qt::Key_E);  // answers, with no Enter
        EXPECT_EQ(rig.Controller().Counters().TrialNo, k + 1);
        EXPECT_EQ(rig.Controller().LastRecognition().size(), 1u);
        // The next character after the pause, by itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Controller().AwaitingAnswer(); }, 2000));
        EXPECT_EQ(rig.Edit()->text(), QString());
    }
    EXPECT_EQ(rig.Controller().Counters().WrongTotal + rig.Controller().Counters().MissingTotal, 0);
    EXPECT_TRUE(median->text().endsWith(QStringLiteral(" ms"))) << median->text().toStdString();
    ASSERT_EQ(memory_.Trials().size(), 3u);
    EXPECT_EQ(memory_.Trials().back().Material, "single:");
    EXPECT_EQ(memory_.Trials().back().Recognition.size(), 1u);
    // The median of the three: the middle one.
    std::vector<std::int32_t> times;
    for (const TrialRecord& trial : memory_.Trials()) times.push_back(trial.Recognition.front().RecognitionMs);
    std::sort(times.begin(), times.end());
    EXPECT_EQ(median->text(), QStringLiteral("median\n%1 ms").arg(times[1]));

    // A wrong key is scored wrong at once.
    rig.Key(Qt::Key_T);
    EXPECT_EQ(rig.Controller().Counters().WrongTotal, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Controller().AwaitingAnswer(); }, 2000));

    // A limit of one second after the sound: not answered, missed.
    rig.Find<QAction>("Limit1000")->trigger();
    EXPECT_EQ(rig.Controller().CurrentPreferences().SingleCharacterLimitMs, 1000);
    rig.Key(Qt::Key_E);  // this one, armed before the limit, is answered
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Controller().AwaitingAnswer(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Controller().Counters().MissingTotal == 1; }, 5000));
    EXPECT_EQ(memory_.Trials().back().Outcomes.front().Result, CharResult::Missing);
    EXPECT_TRUE(memory_.Trials().back().Recognition.empty());

    // Reset: the median starts again, the designed labels read as at the
    // start, and no character comes by itself.
    rig.Find<QPushButton>("Button1")->click();
    EXPECT_EQ(median->text(), QStringLiteral("median\n–"));
    EXPECT_EQ(rig.Label("StaticText4"), designed[0]);
    EXPECT_EQ(rig.Label("StaticText5"), designed[1]);
    EXPECT_EQ(rig.Label("StaticText6"), designed[2]);
    QTest::qWait(1200);
    EXPECT_FALSE(rig.Controller().AwaitingAnswer());

    // Back to random groups: the median goes, keys answer nothing.
    rig.Practice().Material().KindItem("groups")->trigger();
    rig.Practice().Material().WaitUntilMade();
    EXPECT_FALSE(median->isVisible());
    rig.Enter();
    const std::int32_t trials = rig.Controller().Counters().TrialNo;
    rig.Key(Qt::Key_E);
    EXPECT_EQ(rig.Controller().Counters().TrialNo, trials);
    EXPECT_FALSE(rig.Edit()->text().isEmpty());
}

// The pace menu's headings read whole in English and in Japanese: a menu
// is as wide as its items, and its headings were cut off after a few words
// ("Pause before the n…"). Drawn light and dark, to be looked at.
TEST_F(SpeedDrillTest, PaceMenuHeadingsReadWhole) {
    const QPalette light = QApplication::palette();
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        std::optional<Translations> translation;
        if (japanese) {
            translation.emplace(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral(RIVEK_TRANSLATIONS_DIR));
            ASSERT_TRUE(translation->Loaded());
            translation->Install();
        }
        MemoryHistoryStore memory;
        PracticeRig rig(memory, sound_);
        auto* menu = rig.Find<QMenu>("SingleCharactersPace1");
        ASSERT_NE(menu, nullptr);
        menu->popup(rig.Form().mapToGlobal(QPoint(40, 40)));
        QTest::qWait(50);
        int headings = 0;
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator() || item->text().isEmpty()) continue;
            ++headings;
            // The styles set a heading in by a few pixels each side.
            EXPECT_GE(menu->actionGeometry(item).width() - 2 * 5, menu->fontMetrics().horizontalAdvance(item->text()))
                << item->text().toStdString();
        }
        EXPECT_EQ(headings, 2);
        for (const bool dark : {false, true}) {
            if (dark) QApplication::setPalette(DarkTestPalette());
            menu->setPalette(QApplication::palette());
            QTest::qWait(20);
            SaveShot(*menu, QStringLiteral("single-characters-pace-%1-%2")
                                .arg(japanese ? QStringLiteral("ja") : QStringLiteral("en"),
                                     dark ? QStringLiteral("dark") : QStringLiteral("light")));
            QApplication::setPalette(light);
        }
        menu->hide();
    }
}

// The median in the score panel is that of the characters since Single
// Characters was chosen: one left from an earlier run, before other
// material, never shows as the drill starts.
TEST_F(SpeedDrillTest, TheMedianStartsAgainWithTheMaterialOrTheDrill) {
    TempWorkingDir::WriteFile(kCharSetFileName, "E");
    PracticeRig rig(memory_, sound_);
    auto* median = rig.Find<QLabel>("RecognitionMedian");
    ASSERT_NE(median, nullptr);
    QAction* single = rig.Practice().Material().KindItem("single");
    QAction* groups = rig.Practice().Material().KindItem("groups");
    struct Case {
        const char* name;
        std::function<void()> between;
    };
    const Case cases[] = {
        {"random groups between", [&] {
             groups->trigger();
             rig.Practice().Material().WaitUntilMade();
             rig.Enter();
             rig.Answer("E");
             single->trigger();
         }},
        {"another kind chosen and at once Single Characters again", [&] {
             rig.Practice().Material().KindItem("words")->trigger();
             rig.Practice().Material().WaitUntilMade();
             single->trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        single->trigger();
        rig.Practice().Material().WaitUntilMade();
        rig.Find<QAction>("Pause2000")->trigger();
        if (!rig.Controller().AwaitingAnswer()) rig.Enter();
        rig.Key(Qt::Key_E);
        ASSERT_TRUE(median->text().endsWith(QStringLiteral(" ms"))) << median->text().toStdString();
        c.between();
        rig.Practice().Material().WaitUntilMade();
        EXPECT_TRUE(median->isVisible());
        EXPECT_EQ(median->text(), QStringLiteral("median\n–"));
    }
}

// Adaptive Speed with Single Characters moves the speed after each run of
// 20 answers, not after each: up with 18 or more right, down with 14 or
// fewer, else it stands. Each kind of material keeps the speed it reached,
// in rivek.conf too: random groups take theirs up again after a run of
// single characters, which once pulled every material down to 30.
TEST_F(SpeedDrillTest, AdaptiveSpeedGoesByRunsOfSingleCharactersAndStaysWithEachMaterial) {
    TempWorkingDir::WriteFile(kCharSetFileName, "E");
    PreferencesStore store(QString::fromStdString((dir_.Path() / "rivek.conf").string()));
    PracticeRig rig(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), &store);
    TForm1& form = rig.Form();
    form.SetSpinValue(Setting::GroupLength, 1);
    const auto speed = [&form] { return form.SpinValue(Setting::Speed); };
    rig.Find<QAction>("AdaptSpeed1")->trigger();
    rig.Enter();
    rig.Answer("E");
    rig.Answer("E");
    EXPECT_EQ(speed(), 120);

    rig.Practice().Material().KindItem("single")->trigger();
    rig.Practice().Material().WaitUntilMade();
    EXPECT_EQ(speed(), 120);  // no speed of its own yet
    rig.Find<QAction>("Pause0")->trigger();
    rig.Find<QPushButton>("Button1")->click();  // the group still awaited goes unscored
    rig.Enter();
    const auto answer = [&](int right, int wrong) {
        for (int k = 0; k < right + wrong; ++k) {
            rig.Key(k < right ? Qt::Key_E : Qt::Key_T);
            ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Controller().AwaitingAnswer(); }, 2000));
        }
    };
    struct Run {
        const char* name;
        int right;
        int wrong;
        std::int32_t after;
    };
    const Run runs[] = {
        {"19 answers: no step yet, whatever they were", 10, 9, 120},
        {"the 20th, 11 right of 20: down", 1, 0, 110},
        {"18 of 20: up", 18, 2, 120},
        {"16 of 20: it stands", 16, 4, 120},
        {"20 of 20: up", 20, 0, 130},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        answer(run.right, run.wrong);
        EXPECT_EQ(speed(), run.after);
    }

    // Back to random groups: their own speed; single characters keep theirs.
    rig.Practice().Material().KindItem("groups")->trigger();
    rig.Practice().Material().WaitUntilMade();
    EXPECT_EQ(speed(), 120);
    const std::map<std::string, std::int32_t, std::less<>> kept{{"groups", 120}, {"single", 130}};
    EXPECT_EQ(store.Load().AdaptedSpeeds, kept);
    rig.Practice().Material().KindItem("single")->trigger();
    rig.Practice().Material().WaitUntilMade();
    EXPECT_EQ(speed(), 130);
    EXPECT_EQ(store.Load().AdaptedSpeeds, kept);
}

// The drill as a learner sees it, started on a light and on a dark
// desktop: a character answered wrong, the correction, the median.
TEST_F(SpeedDrillTest, SingleCharactersScreenshots) {
    TempWorkingDir::WriteFile(kCharSetFileName, "EK");
    const QPalette light = QApplication::palette();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark) QApplication::setPalette(DarkTestPalette());
        MemoryHistoryStore memory;
        PracticeRig rig(memory, sound_);
        rig.Practice().Material().KindItem("single")->trigger();
        rig.Practice().Material().WaitUntilMade();
        rig.Find<QAction>("Pause2000")->trigger();
        rig.Enter();
        rig.Key(rig.Controller().SentText() == "E" ? Qt::Key_E : Qt::Key_K);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Controller().AwaitingAnswer(); }, 3000));
        rig.Key(rig.Controller().SentText() == "E" ? Qt::Key_K : Qt::Key_E);  // wrong
        SaveShot(rig.Form(), dark ? QStringLiteral("single-characters-dark") : QStringLiteral("single-characters-light"));
        QApplication::setPalette(light);
    }
}

// Adaptive Speed: off as it comes; switched on, each answer without error
// moves the speed field a step up and each with an error a step down,
// within 30 to 300; each trial is recorded at the speed it was sent at,
// and the Speed tab shows the speed each session reached.
TEST_F(SpeedDrillTest, AdaptiveSpeedMovesTheFieldWithinItsRange) {
    TempWorkingDir::WriteFile(kCharSetFileName, "E");
    PracticeRig rig(memory_, sound_);
    TForm1& form = rig.Form();
    form.SetSpinValue(Setting::GroupLength, 1);
    const auto speed = [&form] { return form.SpinValue(Setting::Speed); };
    QAction* on = rig.Find<QAction>("AdaptSpeed1");
    ASSERT_NE(on, nullptr);
    EXPECT_FALSE(on->isChecked());
    EXPECT_TRUE(rig.Find<QAction>("AdaptiveStep10")->isChecked());

    rig.Enter();
    rig.Answer("E");  // off: the speed stays
    EXPECT_EQ(speed(), 100);

    on->trigger();
    EXPECT_TRUE(rig.Controller().CurrentPreferences().AdaptiveSpeed);
    struct Step {
        const char* name;
        std::int32_t fieldBefore;  // set by hand first; 0: as it stands
        const char* answer;
        std::int32_t fieldAfter;
    };
    const Step steps[] = {
        {"right: one step up", 0, "E", 110},
        {"right again", 0, "E", 120},
        {"wrong: one step down", 0, "T", 110},
        {"missing counts as an error", 0, "", 100},
        {"at the top it stays", 295, "E", 300},
        {"and stays there", 0, "E", 300},
        {"at the bottom it stays", 35, "", 30},
        {"and stays there", 0, "T", 30},
    };
    std::vector<std::int32_t> sentAt;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.fieldBefore > 0) form.SetSpinValue(Setting::Speed, step.fieldBefore);
        rig.Answer(step.answer);
        sentAt.push_back(memory_.Trials().back().SpeedCpm);
        EXPECT_EQ(speed(), step.fieldAfter);
    }
    // Each trial recorded at the speed it was sent at: the one the field
    // showed when its group went (a speed typed in applies from the next).
    EXPECT_EQ(sentAt, (std::vector<std::int32_t>{100, 110, 120, 110, 100, 300, 300, 30}));

    // Another step.
    rig.Find<QAction>("AdaptiveStep30")->trigger();
    EXPECT_EQ(rig.Controller().CurrentPreferences().AdaptiveStepCpm, 30);
    rig.Answer("E");
    EXPECT_EQ(speed(), 60);

    // The Speed tab: this session's 10 trials from 100 to 30, the highest
    // speed answered without error 300.
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    QTest::qWait(1);
    statistics.WaitUntilShown();
    auto* tabs = statistics.findChild<QTabWidget*>("Views");
    tabs->setCurrentWidget(statistics.findChild<QWidget*>("SpeedPage"));
    auto* sessions = statistics.findChild<QTableWidget*>("SessionSpeedTable");
    ASSERT_NE(sessions, nullptr);
    ASSERT_EQ(sessions->rowCount(), 1);
    EXPECT_EQ(sessions->item(0, 1)->text(), QStringLiteral("10"));
    EXPECT_EQ(sessions->item(0, 2)->text(), QStringLiteral("100"));
    EXPECT_EQ(sessions->item(0, 3)->text(), QStringLiteral("300"));
    EXPECT_EQ(sessions->item(0, 4)->text(), QStringLiteral("30"));
    statistics.resize(860, 860);
    QTest::qWait(50);  // the charts laid out at the new size
    SaveShot(statistics, QStringLiteral("statistics-session-speeds-light"));
    const QPalette light = QApplication::palette();
    QApplication::setPalette(DarkTestPalette());
    statistics.setPalette(DarkTestPalette());
    for (QChartView* chart : statistics.findChildren<QChartView*>()) chart->chart()->setTheme(QChart::ChartThemeDark);
    QTest::qWait(20);
    SaveShot(statistics, QStringLiteral("statistics-session-speeds-dark"));
    statistics.setPalette(light);
    QApplication::setPalette(light);

    // Off again: the field stays where it is.
    on->trigger();
    rig.Answer("T");
    EXPECT_EQ(speed(), 60);
}

// Practise My Confusions: disabled, saying why, while the history is empty
// or holds no confusion; then it names the pairs it practises, and
// switched on, the groups mix them in. The Practice menu drawn with it.
TEST_F(SpeedDrillTest, PractiseMyConfusionsSaysWhyItIsDisabled) {
    TempWorkingDir::WriteFile(kCharSetFileName, "ABCDEFG");
    PracticeRig rig(memory_, sound_);
    auto* practice = rig.Find<QMenu>("Practice1");
    QAction* item = rig.Find<QAction>("PractiseConfusions1");
    ASSERT_NE(item, nullptr);
    const auto reread = [&] {
        emit practice->aboutToShow();
        QTest::qWait(1);
        practice->findChild<ConfusionPractice*>()->WaitUntilRead();
    };
    reread();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(item->toolTip().contains("history is empty")) << item->toolTip().toStdString();

    memory_.Record(testing::ScoredRecord("KMR", "KMR"));
    reread();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->toolTip().contains("no confusions yet")) << item->toolTip().toStdString();

    memory_.Record(testing::ScoredRecord("KMR", "RMR"));
    memory_.Record(testing::ScoredRecord("KSU", "RHV"));
    memory_.Record(testing::ScoredRecord("R", "K"));
    reread();
    ASSERT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->toolTip().contains("K/R, H/S, U/V")) << item->toolTip().toStdString();

    item->trigger();
    EXPECT_TRUE(rig.Controller().CurrentPreferences().Confusions);
    reread();
    ASSERT_EQ(rig.Controller().ConfusionPairs().size(), 3u);
    int paired = 0;
    int sent = 0;
    rig.Enter();
    for (int k = 0; k < 30; ++k) {
        for (const char c : rig.Controller().SentText()) {
            paired += std::string_view("KRHSUV").find(c) != std::string_view::npos;
            ++sent;
        }
        rig.Answer("X");
    }
    EXPECT_NEAR(static_cast<double>(paired) / sent, 2.0 / 3, 0.12);

    // The menu with its new items, light and dark.
    const QPalette light = QApplication::palette();
    for (const bool dark : {false, true}) {
        if (dark) QApplication::setPalette(DarkTestPalette());
        practice->popup(rig.Form().mapToGlobal(QPoint(60, 20)));
        QTest::qWait(50);
        SaveShot(*practice, dark ? QStringLiteral("practice-menu-dark") : QStringLiteral("practice-menu-light"));
        practice->hide();
    }
    QApplication::setPalette(light);

    // Switched off: the plain draw.
    item->trigger();
    EXPECT_FALSE(rig.Controller().CurrentPreferences().Confusions);
}

}  // namespace
}  // namespace rivek
