// SPDX-License-Identifier: GPL-3.0-or-later
// Every window readable on light and dark desktops, measured on what is
// drawn: Rivek's window after a trial with errors and Statistics with its
// charts; every page of Preferences, Export, the session summary, Measure
// My Typing before and after the letters, the About box and the box with
// the guide's path; the Callsign Ladder and the pile-up after a run; under
// the default light style, two dark Fusion
// palettes and Debian's Adwaita-Dark style. Each text's ink must stand out
// from its background at WCAG 2.1 AA (4.5:1); on the light style the
// correction keeps its designed colours (its red reads at 4:1, as
// designed), on a dark one right, wrong and missing stay three distinct
// colours with their underline and strike-through.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dark_palette.h"
#include "fakes/history_samples.h"
#include "history/memory_history_store.h"
#include "practice_test.h"
#include "tone/band_presets.h"
#include "window_test.h"
#include "contest/contest_test_support.h"
#include "window/contest/contest_drills.h"
#include "window/contest/ladder_window.h"
#include "window/contest/pileup_window.h"
#include "window/export/export_dialog.h"
#include "window/preferences/preferences_dialog.h"
#include "window/parts/readable_colours.h"
#include "window/practice/session_summary.h"
#include "window/statistics/statistics_window.h"
#include "window/practice/typing_baseline_dialog.h"
#include "window/app/translations.h"

namespace rivek {
namespace {

using testing::NullSound;
using testing::OnModal;
using testing::PracticeRig;
using testing::SaveScreenshot;
using testing::TempDir;
using testing::TempWorkingDir;

// Whether the run speaks Japanese (LANG=ja_JP.UTF-8, Rivek's translation
// loaded): the same windows in CJK type.
bool gJapanese = false;

// A colour counts as ink when it covers at least this many pixels: the
// cores of the glyphs, not a stray pixel of anti-aliasing.
constexpr int kInkPixels = 4;

std::map<QRgb, int> Colours(const QImage& image) {
    std::map<QRgb, int> count;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) ++count[rgb.pixel(x, y) | 0xff000000u];
    }
    return count;
}

QColor Background(const std::map<QRgb, int>& colours) {
    auto most = colours.begin();
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        if (it->second > most->second) most = it;
    }
    return QColor::fromRgb(most->first);
}

// The contrast of the text drawn in `image`: its background is its most
// common colour, its ink what stands out from it on kInkPixels pixels at
// least (the kInkPixels-th highest contrast of a pixel against it): the
// cores of the glyphs, not one stray pixel of a frame.
double TextContrast(const QImage& image) {
    const std::map<QRgb, int> colours = Colours(image);
    const QColor background = Background(colours);
    std::vector<std::pair<double, int>> contrasts;
    for (const auto& [rgb, pixels] : colours) contrasts.emplace_back(ContrastRatio(QColor::fromRgb(rgb), background), pixels);
    std::sort(contrasts.begin(), contrasts.end(), std::greater<>());
    int seen = 0;
    for (const auto& [contrast, pixels] : contrasts) {
        seen += pixels;
        if (seen >= kInkPixels) return contrast;
    }
    return 1;
}

// Whether `ink` is drawn on kInkPixels pixels of `image` at least.
bool Drawn(const QImage& image, const QColor& ink) {
    const std::map<QRgb, int> colours = Colours(image);
    const auto it = colours.find(ink.rgb() | 0xff000000u);
    return it != colours.end() && it->second >= kInkPixels;
}

// Every text shown whole: no label or check box given less height than
// its text needs at the width it has (a wrapped note's lines, a check
// box's one), as a layout does when its window is smaller than it needs.
void ExpectWhole(QWidget& window, const char* where) {
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->height() < 1) continue;
        int needed = 0;
        QString what;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty()) continue;
            what = label->text().left(24);
            needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->minimumSizeHint().height();
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            what = box->text();
            needed = box->minimumSizeHint().height();
        } else {
            continue;
        }
        EXPECT_GE(widget->height(), needed) << where << ": " << widget->metaObject()->className() << ' '
                                            << what.toStdString() << " (" << widget->objectName().toStdString()
                                            << ")";
    }
}

// The text of every control of `window` that shows one, each grabbed on its
// own: labels, buttons and boxes, fields, tabs, table headers and cells,
// group titles. The window is the active one, as the user reads it.
// At least `least` texts are measured: a message box shows two or three.
void ExpectReadable(QWidget& window, const char* where, int least = 4) {
    // (The offscreen platform activates a dialog only when told.)
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << where;
    int measured = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // A disabled control need not reach the line, as WCAG has it.
        if (!widget->isVisible() || !widget->isEnabled() || widget->width() < 4 || widget->height() < 4) continue;
        QImage image;
        QString what = QString::fromLatin1(widget->metaObject()->className());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty()) continue;
            what += u' ' + label->text().left(24);
            image = widget->grab(widget->contentsRect()).toImage();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty()) continue;
            what += u' ' + button->text();
            // Inside the frame, which a default button draws in the
            // highlight colour.
            image = widget->grab(widget->rect().adjusted(3, 3, -3, -3)).toImage();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            what += u' ' + group->title();
            image = widget->grab(QRect(0, 0, widget->width(), widget->fontMetrics().height() + 2)).toImage();
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            if (field->text().isEmpty()) continue;
            what += u' ' + field->text().left(24);
            image = widget->grab().toImage();
        } else if (qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QTabBar*>(widget) != nullptr ||
                   qobject_cast<QHeaderView*>(widget) != nullptr) {
            image = widget->grab().toImage();
        } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
            if (table->rowCount() == 0) continue;
            image = table->viewport()->grab().toImage();
        } else {
            continue;
        }
        ++measured;
        const double contrast = TextContrast(image);
        EXPECT_GE(contrast, kMinContrast) << where << ": " << what.toStdString() << " ("
                                          << widget->objectName().toStdString() << ")";
        if (contrast < kMinContrast) {
            SaveScreenshot(image, ("low-contrast-" + std::to_string(measured)).c_str());
        }
    }
    EXPECT_GE(measured, least) << where;
}

// A dark Fusion palette as dark-theme guides set it.
QPalette DarkFusion() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    dark.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::BrightText, Qt::red);
    dark.setColor(QPalette::Link, QColor(42, 130, 218));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, QColor(35, 35, 35));
    dark.setColor(QPalette::PlaceholderText, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return dark;
}

// A learner's month of the fifth Koch lesson, K M R S U E, twenty groups
// of five a day: K and R taken for each other now and then, U for V, a
// character left out here and there. The same every run, as the guide's
// picture of the statistics is drawn from it.
void RecordAMonthOfKoch(HistoryStore& store) {
    const std::string pool = "KMRSUE";
    std::mt19937 random(5);
    const auto pick = [&](std::uint32_t n) { return static_cast<std::size_t>(random() % n); };
    for (std::int32_t day = 0; day < 30; ++day) {
        for (int k = 0; k < 20; ++k) {
            std::string sent;
            std::string answer;
            for (int c = 0; c < 5; ++c) sent.push_back(pool[pick(6)]);
            for (const char c : sent) {
                const std::size_t chance = pick(100);
                if (c == 'K' && chance < 8) answer.push_back('R');
                else if (c == 'R' && chance < 6) answer.push_back('K');
                else if (c == 'U' && chance < 4) answer.push_back('V');
                else if (chance >= 97) continue;
                else answer.push_back(c);
            }
            store.Record(testing::ScoredRecord(sent, answer, 1000 + day, 20'400 + day, 80 + 2 * day / 3, pool));
        }
    }
}

struct Desktop {
    const char* name;
    const char* style;          // QStyleFactory's key
    QPalette (*darkPalette)();  // a dark palette set over the style's own; nullptr: the style's own
};

class ContrastTest : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        const Desktop& desktop = GetParam();
        QStyle* style = QStyleFactory::create(QString::fromLatin1(desktop.style));
        if (style == nullptr) GTEST_SKIP() << "the style " << desktop.style << " is not installed";
        QApplication::setStyle(style);
        QApplication::setPalette(desktop.darkPalette ? desktop.darkPalette() : style->standardPalette());
    }
    void TearDown() override {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    std::string Shot(const std::string& window) const {
        return window + "-" + GetParam().name + (gJapanese ? "-ja" : "");
    }
    bool Dark() const {
        return GetParam().darkPalette != nullptr ||
               QString::fromLatin1(GetParam().style).contains("dark", Qt::CaseInsensitive);
    }
    // Grabs `window` for the eye and measures each of its texts.
    void Measure(QWidget& window, const std::string& name, int least = 4) const {
        const std::string shot = Shot(name);
        SaveScreenshot(window.grab().toImage(), shot.c_str());
        ExpectReadable(window, shot.c_str(), least);
        ExpectWhole(window, shot.c_str());
    }

    TempWorkingDir dir_{"rivek-contrast"};
    MemoryHistoryStore memory_;
    NullSound sound_;
};

TEST_P(ContrastTest, EveryWindowReads) {
    const bool dark = Dark();
    RecordAMonthOfKoch(memory_);
    TempWorkingDir::WriteFile(kCharSetFileName, "KMRSUE");
    PracticeRig rig(memory_, sound_, QStringLiteral("~/.local/share/rivek/history.sqlite3"));
    TForm1& form = rig.Form();
    // A few trials, the last with a character wrong and one missing.
    rig.Enter();
    for (int k = 0; k < 3; ++k) {
        const std::string sent = rig.Controller().SentText();
        std::string typed = sent.substr(0, sent.size() - 1);
        typed[0] = typed[0] == 'E' ? 'T' : 'E';
        rig.Answer(typed);
    }
    SaveScreenshot(form.grab().toImage(), Shot("main-window").c_str());
    ExpectReadable(form, "main window");

    // Practice › Material open, its kinds, choices and signs: a picture for
    // the guide (a menu's items are drawn, not widgets to measure).
    auto* material = form.findChild<QMenu*>(QStringLiteral("Material1"));
    ASSERT_NE(material, nullptr);
    material->popup(form.mapToGlobal(QPoint(60, 20)));
    QTest::qWait(20);
    SaveScreenshot(material->grab().toImage(), Shot("material-menu").c_str());
    material->hide();

    // The correction: right, wrong and missing each drawn in its own ink,
    // which reads on the dark desktop and is the designed one on the light.
    auto* box = rig.Find<QTextEdit>("RichEdit1");
    const QImage result = box->viewport()->grab().toImage();
    const QColor base = box->palette().color(QPalette::Base);
    EXPECT_EQ(IsDark(base), dark);
    std::vector<QColor> inks;
    for (const QColor designed : {QColor(Qt::black), QColor(255, 0, 0), QColor(0, 0, 255)}) {
        const QColor ink = Readable(designed, base);
        SCOPED_TRACE(designed.name().toStdString() + " as " + ink.name().toStdString());
        EXPECT_TRUE(Drawn(result, ink));
        if (dark) {
            EXPECT_GE(ContrastRatio(ink, base), kMinContrast);
        } else {
            EXPECT_EQ(ink, designed);
        }
        for (const QColor& other : inks) EXPECT_NE(ink, other);
        inks.push_back(ink);
    }

    // Statistics, with its tables and both charts in the palette's colours.
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    QTest::qWait(1);
    statistics.WaitUntilShown();
    auto* tabs = statistics.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    statistics.raise();
    QApplication::setActiveWindow(&statistics);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&statistics));
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QTest::qWait(20);
        const std::string name = Shot("statistics") + "-" + std::to_string(tab);
        SaveScreenshot(statistics.grab().toImage(), name.c_str());
        ExpectReadable(statistics, name.c_str());
        for (QChartView* chart : statistics.findChildren<QChartView*>()) {
            if (!chart->isVisible()) continue;
            const QImage drawn = chart->grab().toImage();
            SCOPED_TRACE(chart->objectName().toStdString());
            EXPECT_GE(TextContrast(drawn), kMinContrast);
            EXPECT_EQ(IsDark(Background(Colours(drawn))), dark);
        }
    }
}

// The drills against the clock: the ladder after a run (its calls, the
// summary, the table of best runs) and the pile-up after a run (its log
// with the check's marks and the summary).
TEST_P(ContrastTest, TheContestWindowsRead) {
    PracticeRig rig(memory_, sound_);
    rig.Contest().UseCalls(testing::TestCalls);
    rig.Contest().UseSeedClock([] { return 3u; });
    Preferences preferences = rig.Controller().CurrentPreferences();
    preferences.Contest.MyCall = "JA1ZZZ";
    rig.Model().Replace(preferences);

    rig.Find<QAction>("Ladder1")->trigger();
    LadderWindow& ladder = *rig.Contest().Ladder();
    auto* call = ladder.findChild<QLineEdit*>("LadderAnswer");
    ladder.Enter();
    for (int k = 0; ladder.Running(); ++k) {
        std::string typed = ladder.Run()->Current();
        if (k % 4 == 1) typed.back() = typed.back() == 'Q' ? 'R' : 'Q';
        call->setText(QString::fromStdString(typed));
        ladder.Enter();
    }
    ladder.WaitForHistory();
    ladder.raise();
    // Adwaita fades a button in as it is enabled.
    QTest::qWait(500);
    Measure(ladder, "ladder");

    rig.Find<QAction>("Pileup1")->trigger();
    PileupWindow& pileup = *rig.Contest().Pileup();
    pileup.Cq();
    for (int k = 0; k < 2; ++k) {
        std::string worked;
        for (const Caller& caller : pileup.Run()->Callers()) {
            if (caller.Phase == CallerPhase::Calling) worked = caller.Call;
        }
        if (worked.empty()) break;
        pileup.CallField()->setText(QString::fromStdString(k == 1 ? testing::Busted(worked) : worked));
        pileup.Enter();
        for (const Caller& caller : pileup.Run()->Callers()) {
            if (caller.Call == worked) {
                pileup.ExchangeField()->setText(QString::fromStdString(ExchangeText(ContestStyle::Wpx, caller.Exchange)));
            }
        }
        pileup.SendTu();
    }
    pileup.EndRun();
    pileup.raise();
    QTest::qWait(500);
    Measure(pileup, "pileup");

    // The statistics' tab of the runs, with runs of earlier days beside
    // these two.
    for (int k = 0; k < 4; ++k) {
        const std::int32_t day = LocalDay(UnixMillisecondsNow()) - 3 + k % 2;
        memory_.Record(testing::ContestRunRecord(ContestDrill::Ladder, 1'000 + k, day, 300 + 40 * k, k < 2 ? 100 : 120));
        memory_.Record(testing::ContestRunRecord(ContestDrill::Pileup, 2'000 + k, day, 3 + k));
    }
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    statistics.resize(960, 640);
    statistics.WaitUntilShown();
    auto* tabs = statistics.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(statistics.findChild<QWidget*>(QStringLiteral("ClockPage")));
    statistics.raise();
    QTest::qWait(20);
    Measure(statistics, "statistics-contest");
}

// PATH for as long as it lives: an empty folder, so that no program opens
// the guide and Support Page shows where it is.
class NoPrograms {
public:
    NoPrograms() : old_(qgetenv("PATH")) { qputenv("PATH", QByteArray::fromStdString(folder_.Path().string())); }
    ~NoPrograms() { qputenv("PATH", old_); }
    NoPrograms(const NoPrograms&) = delete;
    NoPrograms& operator=(const NoPrograms&) = delete;

private:
    TempDir folder_{"rivek-path"};
    QByteArray old_;
};

// Runs `act` on the modal Dialog that `trigger` opens; false if none did.
template <typename Dialog>
bool OnModalOf(std::function<void(Dialog&)> act, const std::function<void()>& trigger) {
    OnModal<Dialog> modal(std::move(act));
    trigger();
    return modal.Ran();
}

// The dialogs and boxes, each as it opens over the window.
TEST_P(ContrastTest, EveryDialogReads) {
    PracticeRig rig(memory_, sound_);
    TForm1& form = rig.Form();
    const struct {
        const char* name;
        std::function<void(const std::string& name)> measure;
    } cases[] = {
        // Every page, the Band page as the guide shows it: weak DX with two
        // other stations.
        {"preferences",
         [&](const std::string& name) {
             Preferences onTheAir;
             onTheAir.Wave.Band = FindBandPreset("weak-dx")->Conditions;
             onTheAir.Wave.Band.OtherStations = 2;
             PreferencesDialog preferences(onTheAir, 100, &form);
             preferences.show();
             auto* pages = preferences.findChild<QTabWidget*>("Pages");
             ASSERT_NE(pages, nullptr);
             ASSERT_GE(pages->count(), 3);
             for (int page = 0; page < pages->count(); ++page) {
                 SCOPED_TRACE(pages->tabText(page).toStdString());
                 pages->setCurrentIndex(page);
                 QTest::qWait(1);
                 Measure(preferences, name + "-" + std::to_string(page));
             }
         }},
        {"export",
         [&](const std::string& name) {
             ExportDialog exportDialog(ExportChoices{},
                                       QStringLiteral("650 Hz, speed 100\n8 characters a group from PARIS"),
                                       [](const ExportChoices&, QWidget*) { return false; }, &form);
             exportDialog.show();
             Measure(exportDialog, name);
         }},
        // After a session of words, with earlier sessions and a lesson
        // offered: every line it has.
        {"session-summary",
         [&](const std::string& name) {
             SessionSummary::Session session;
             session.material = QStringLiteral("Koch lesson 4");
             session.lengthMs = 5 * 60 * 1000;
             Totals& totals = session.summary.ThisDrill;
             totals.Groups = 20;
             totals.Sent = 100;
             totals.Right = 87;
             session.summary.Characters = {{"K", 10, 6, 3, 1, {}}, {"R", 12, 10, 2, 0, {}}, {"M", 9, 9, 0, 0, {}}};
             session.summary.Items = {{"words", {20, 14}}};
             SessionSummary summary(session, &form);
             DrillTotals earlier;
             earlier.Counts.Sent = 100;
             earlier.Counts.Right = 80;
             summary.ShowEarlierSessions({earlier, earlier});
             summary.ShowKoch(5);
             summary.show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&summary));
             Measure(summary, name);
         }},
        // After a session of a text that had signs Morse code lacks.
        {"session-summary-text",
         [&](const std::string& name) {
             SessionSummary::Session session;
             session.material = QStringLiteral("Text");
             session.lengthMs = 3 * 60 * 1000;
             session.summary.ThisDrill.Groups = 10;
             session.summary.ThisDrill.Sent = 180;
             session.summary.ThisDrill.Right = 171;
             session.leftOut = {{U'$', LeftOutReason::NoSign, 3},
                                {U'\u00a7', LeftOutReason::NoSign, 1},
                                {U'!', LeftOutReason::SignsOff, 4},
                                {U'\ufffd', LeftOutReason::NotText, 2}};
             SessionSummary summary(session, &form);
             summary.ShowEarlierSessions({});
             summary.show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&summary));
             Measure(summary, name);
         }},
        // Before the first letter, and with the baseline shown.
        {"measure-my-typing",
         [&](const std::string& name) {
             EXPECT_TRUE(OnModalOf<TypingBaselineDialog>(
                 [&](TypingBaselineDialog& dialog) {
                     Measure(dialog, name + "-start");
                     auto* letter = dialog.findChild<QLabel*>("Letter");
                     for (int k = 0; k < TypingBaselineDialog::kLetters; ++k) {
                         QTest::keyClick(&dialog, static_cast<Qt::Key>(letter->text()[0].unicode()));
                     }
                     ASSERT_TRUE(dialog.Baseline().has_value());
                     // Adwaita fades a button in as it is enabled.
                     QTest::qWait(500);
                     Measure(dialog, name + "-done");
                 },
                 [&] { rig.Find<QAction>("MeasureMyTyping1")->trigger(); }));
         }},
        {"about",
         [&](const std::string& name) {
             EXPECT_TRUE(OnModalOf<QMessageBox>([&](QMessageBox& box) { Measure(box, name, 2); },
                                 [&] { rig.Find<QAction>("About1")->trigger(); }));
         }},
        {"guide-path",
         [&](const std::string& name) {
             const NoPrograms noPrograms;
             EXPECT_TRUE(OnModalOf<QMessageBox>([&](QMessageBox& box) { Measure(box, name, 3); },
                                 [&] { rig.Find<QAction>("S1")->trigger(); }));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.measure(c.name);
        QApplication::setActiveWindow(&form);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ContrastTest,
                         ::testing::Values(Desktop{"light", "Fusion", nullptr},
                                           Desktop{"dark-fusion", "Fusion", DarkFusion},
                                           Desktop{"dark-test", "Fusion", testing::DarkTestPalette},
                                           Desktop{"adwaita-dark", "Adwaita-Dark", nullptr}),
                         [](const ::testing::TestParamInfo<Desktop>& row) {
                             std::string name = row.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Rivek's translation for the locale, as the program loads it.
    rivek::Translations translations(QLocale::system(), QStringLiteral(RIVEK_TRANSLATIONS_DIR));
    QApplication app(argc, argv);
    translations.Install();
    rivek::gJapanese = translations.Loaded();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
