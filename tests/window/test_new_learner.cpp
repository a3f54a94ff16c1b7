// SPDX-License-Identifier: GPL-3.0-or-later
// What a new learner tripped over, each through the real window on Qt's
// offscreen platform: where the statistics window opens and that it keeps
// its place, the missing kana's mark in grey scale, the chart's kana
// labels (whole, also when the chart is narrow), the sign that a paused drill waits for Enter, Hear Again before
// the first group, the statistics window's access keys and header, the
// main window's least size, and the menus' Latin face under any locale.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QSplitter>

#include <map>
#include <optional>
#include <string>

#include "checking/scoring.h"
#include "history/memory_history_store.h"
#include "platform/shift_jis.h"
#include "practice_test.h"
#include "support/temp_home.h"
#include "window/preferences/preferences_store.h"
#include "window/main_form/result_box.h"
#include "window/parts/window_fonts.h"
#include "window/parts/window_place.h"
#include "window_test.h"

namespace rivek::testing {
namespace {

// A main window's frame at its designed place, 417 by 225 pixels of client
// area under a menu bar, and the statistics window as it asks to be.
const QRect kMainFrame(248, 110, 417 + 2, 250 + 24);
const QSize kWanted(760 + 2, 620 + 24);
const QSize kMinimum(560, 420);

TEST(PlaceBeside, OpensBesideTheMainWindowWheneverTheScreenHasRoom) {
    struct Case {
        const char* name;
        QRect main;
        QRect room;
        bool beside;  // the screen has room for it beside the main window
    };
    const Case cases[] = {
        {"1920x1080: the whole window on the right", kMainFrame, QRect(0, 0, 1920, 1050), true},
        {"1280x900: shrunk on the right", kMainFrame, QRect(0, 0, 1280, 870), true},
        {"2560x1600 at 2x (1280x800): shrunk on the right", kMainFrame, QRect(0, 0, 1280, 770), true},
        {"main window at the right edge: on the left", QRect(1100, 300, 419, 274), QRect(0, 0, 1600, 900),
         true},
        {"a panel on the left of the screen", kMainFrame.translated(100, 0), QRect(64, 0, 1216, 900), true},
        {"a tall narrow screen: below", QRect(0, 0, 419, 274), QRect(0, 0, 800, 1280), true},
        {"main window low on a tall screen: above", QRect(0, 900, 419, 274), QRect(0, 0, 800, 1280), true},
        {"800x600: no room beside it", kMainFrame, QRect(0, 0, 800, 600), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect place = PlaceBeside(c.main, kWanted, kMinimum, c.room);
        EXPECT_TRUE(c.room.contains(place)) << place.x() << "," << place.y() << " " << place.width() << "x"
                                            << place.height();
        EXPECT_GE(place.width(), kMinimum.width());
        EXPECT_GE(place.height(), kMinimum.height());
        EXPECT_LE(place.width(), kWanted.width());
        EXPECT_LE(place.height(), kWanted.height());
        if (c.beside) {
            EXPECT_FALSE(place.intersects(c.main.adjusted(-kWindowGap + 1, -kWindowGap + 1, kWindowGap - 1,
                                                          kWindowGap - 1)));
        } else {
            // At the edge of the screen on the side with more room, so that
            // it covers as little of the main window as it can.
            EXPECT_TRUE(place.left() == c.room.left() || place.right() == c.room.right());
        }
    }
    // The whole size where it fits.
    EXPECT_EQ(PlaceBeside(kMainFrame, kWanted, kMinimum, QRect(0, 0, 1920, 1050)).size(), kWanted);
}

TEST(PlaceBeside, AKeptPlaceCountsOnlyWhileItsTitleBarIsOnAScreen) {
    const QList<QRect> rooms = {QRect(0, 0, 1280, 900), QRect(1280, 0, 1920, 1080)};
    EXPECT_TRUE(StillOnScreen(QRect(700, 100, 600, 500), rooms));
    EXPECT_TRUE(StillOnScreen(QRect(2000, 500, 600, 500), rooms));   // on the second screen
    EXPECT_FALSE(StillOnScreen(QRect(3500, 100, 600, 500), rooms));  // a screen unplugged since
    EXPECT_FALSE(StillOnScreen(QRect(100, -300, 600, 500), rooms));  // title bar above the screen
}

class NewLearnerTest : public ::testing::Test {
protected:
    TempWorkingDir workDir_;  // Rivek.ini and Rivek.dat of the test's own
    TempHome home_;
    PreferencesStore preferences_;
    MemoryHistoryStore store_;
    RecordingSound sound_;
};

TEST_F(NewLearnerTest, TheStatisticsWindowKeepsItsPlaceAndSize) {
    const QRect kept(40, 30, 720, 640);  // above the window's least size
    {
        PracticeRig rig(store_, sound_);
        rig.Practice().KeepPlacesIn(preferences_);
        rig.Practice().Statistics1Click();
        StatisticsWindow& statistics = *rig.Practice().Statistics();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&statistics));
        statistics.setGeometry(kept);
        statistics.close();  // kept as it hides
    }
    EXPECT_EQ(preferences_.LoadPlace("Statistics"), kept);
    // The preferences themselves read as before.
    EXPECT_EQ(preferences_.Load(), Preferences{});
    {
        PracticeRig rig(store_, sound_);
        rig.Practice().KeepPlacesIn(preferences_);
        rig.Practice().Statistics1Click();
        StatisticsWindow& statistics = *rig.Practice().Statistics();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&statistics));
        EXPECT_EQ(statistics.geometry(), kept);
        statistics.setGeometry(kept.translated(10, 20));
        // Rivek ends with the window open: kept as well.
    }
    EXPECT_EQ(preferences_.LoadPlace("Statistics"), kept.translated(10, 20));

    // A place no screen shows any more (a screen unplugged): beside the
    // main window instead.
    ASSERT_TRUE(preferences_.SavePlace("Statistics", QRect(9000, 9000, 640, 480)));
    PracticeRig rig(store_, sound_);
    rig.Practice().KeepPlacesIn(preferences_);
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&statistics));
    EXPECT_TRUE(rig.Form().screen()->availableGeometry().intersects(statistics.frameGeometry()));
    EXPECT_LT(statistics.x(), 9000);
}

// The statistics window as it is made, on the screens the learner used.
TEST_F(NewLearnerTest, TheStatisticsWindowFitsBesideTheMainWindowAt1280Wide) {
    PracticeRig rig(store_, sound_);
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&statistics));
    const QRect main(248, 110, rig.Form().width(), rig.Form().height());
    for (const QRect& room : {QRect(0, 0, 1280, 870), QRect(0, 0, 1280, 770)}) {
        SCOPED_TRACE(room.height());
        const QRect place = PlaceBeside(main, statistics.size(), statistics.minimumSizeHint(), room);
        EXPECT_FALSE(place.intersects(main));
        EXPECT_TRUE(room.contains(place));
    }
}

TEST_F(NewLearnerTest, KeptPlacesThatDoNotReadAreIgnored) {
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"three numbers", "Statistics=1 2 3"},
        {"five numbers", "Statistics=1 2 3 4 5"},
        {"no width", "Statistics=1 2 0 400"},
        {"words", "Statistics=left top wide tall"},
        {"a list", "Statistics=1,2,3,4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(home_.ConfigHome() / "rivek");
        WriteFile(preferences_.Path(), std::string("[Windows]\n") + c.line + "\n");
        EXPECT_EQ(preferences_.LoadPlace("Statistics"), std::nullopt);
    }
    WriteFile(preferences_.Path(), "[Windows]\nStatistics = -20 30 640 480\n");
    EXPECT_EQ(preferences_.LoadPlace("Statistics"), QRect(-20, 30, 640, 480));
}

// The share of pixels in the picture of a missing text that a reader of
// grey scale tells from the same text shown right (black, plain): those
// that differ by a fifth of the scale, leaving out those that are ink in
// both, whose difference is the colour alone (blue turns nearly black).
double GreyCueShare(const QString& text) {
    const auto render = [&](Rgb colour) {
        ResultBox box;
        box.setFont(WindowFont(16));
        box.resize(185, 44);
        box.AppendBold("\r\n", kBlack);
        box.AppendBold(Utf8ToCp932Replacing(text.toUtf8().toStdString()), colour);
        box.FitContent();
        return box.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    };
    const QImage plain = render(kBlack);
    const QImage missing = render(kBlue);
    SaveScreenshot(missing.scaled(missing.size() * 4), "missing_kana_grey");
    // The cells the text takes in line 2, from the plain picture's ink.
    QRect ink;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (qGray(plain.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
        }
    }
    int cue = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        for (int x = ink.left(); x <= ink.right(); ++x) {
            const int a = qGray(plain.pixel(x, y));
            const int b = qGray(missing.pixel(x, y));
            if (a < 96 && b < 96) continue;
            if (std::abs(a - b) >= 51) ++cue;
        }
    }
    return ink.isEmpty() ? 0.0 : static_cast<double>(cue) / (ink.width() * ink.height());
}

TEST(MissingMark, AMissingKanaShowsInGreyScale) {
    // Half-width kana, whose strokes swallow a line through them.
    EXPECT_GE(GreyCueShare(U("ｱｲｳｴｵ")), 0.25);
    EXPECT_GE(GreyCueShare(U("ﾀﾁﾂﾃﾄ")), 0.25);
}

TEST(MissingMark, MissingLatinKeepsItsLineAlone) {
    ResultBox box;
    box.AppendBold("AB", kBlue);
    box.AppendBold("\xB1", kBlue);  // ｱ
    box.FitContent();
    box.resize(185, 44);
    SaveScreenshot(box.grab().toImage().scaled(185 * 4, 44 * 4), "missing_latin_and_kana");
    QTextCursor cursor(box.document());
    cursor.setPosition(1);
    EXPECT_TRUE(cursor.charFormat().fontStrikeOut());
    EXPECT_EQ(cursor.charFormat().background().style(), Qt::NoBrush);
    cursor.setPosition(3);
    EXPECT_TRUE(cursor.charFormat().fontStrikeOut());
    EXPECT_EQ(cursor.charFormat().background().color(), ResultBox::kMissingKanaTint);
}

TEST_F(NewLearnerTest, APausedDrillSaysThatItWaitsForEnter) {
    PracticeRig rig(store_, sound_);
    Preferences paused;
    paused.PauseAfterAnswer = true;
    rig.Model().Replace(paused);
    rig.Enter();  // the first group
    EXPECT_TRUE(rig.Edit()->placeholderText().isEmpty());
    rig.Answer("X");  // scored, paused
    ASSERT_TRUE(rig.Controller().Paused());
    EXPECT_TRUE(rig.Edit()->text().isEmpty());
    EXPECT_FALSE(rig.Edit()->placeholderText().isEmpty());
    SaveScreenshot(rig.Form().grab().toImage(), "paused_prompt");
    // The prompt is no answer: the Enter sends the next group.
    const int plays = sound_.Plays();
    rig.Enter();
    EXPECT_EQ(sound_.Plays(), plays + 1);
    EXPECT_TRUE(rig.Edit()->placeholderText().isEmpty());
    // Reset ends the pause, and its prompt.
    rig.Answer("X");
    ASSERT_FALSE(rig.Edit()->placeholderText().isEmpty());
    rig.Find<QPushButton>("Button1")->click();
    EXPECT_TRUE(rig.Edit()->placeholderText().isEmpty());
}

TEST_F(NewLearnerTest, HearAgainIsOffUntilTheFirstGroup) {
    PracticeRig rig(store_, sound_);
    QAction* hearAgain = rig.Form().findChild<QAction*>(QStringLiteral("HearAgain1"));
    ASSERT_NE(hearAgain, nullptr);
    EXPECT_FALSE(hearAgain->isEnabled());
    rig.Enter();
    EXPECT_TRUE(hearAgain->isEnabled());
    const int plays = sound_.Plays();
    QTest::keyClick(rig.Edit(), Qt::Key_F6);
    EXPECT_EQ(sound_.Plays(), plays + 1);
    rig.Find<QPushButton>("Button1")->click();  // Reset
    EXPECT_FALSE(hearAgain->isEnabled());
}

// Every access key (the letter after "&") of the statistics window's
// labels, buttons and tabs is used once, and none is one of the main
// window's menus: the statistics window is the main window's child, and
// a learner who knows Alt+P as Practice should not land in another field.
TEST_F(NewLearnerTest, EveryAccessKeyOfTheStatisticsWindowIsUsedOnce) {
    PracticeRig rig(store_, sound_);
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&statistics));
    std::map<QChar, QStringList> owners;
    const QRegularExpression key(QStringLiteral("&([^&])"));
    const auto note = [&](const QString& text) {
        const QRegularExpressionMatch found = key.match(text);
        if (found.hasMatch()) owners[found.captured(1).at(0).toLower()] << text;
    };
    for (const QLabel* label : statistics.findChildren<QLabel*>()) note(label->text());
    for (const QAbstractButton* button : statistics.findChildren<QAbstractButton*>()) note(button->text());
    for (const QTabWidget* tabs : statistics.findChildren<QTabWidget*>()) {
        for (int k = 0; k < tabs->count(); ++k) note(tabs->tabText(k));
    }
    for (const QAction* menu : rig.Form().menuBar()->actions()) note(menu->text());
    for (const auto& [letter, texts] : owners) {
        EXPECT_EQ(texts.size(), 1) << "Alt+" << QString(letter).toStdString() << ": "
                                   << texts.join(QStringLiteral(" / ")).toStdString();
    }
}

TEST_F(NewLearnerTest, TheStatisticsHeaderShowsWholeFromTheStart) {
    PracticeRig rig(store_, sound_);
    rig.Enter();
    rig.Answer("X");
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&statistics));
    statistics.WaitUntilShown();
    QApplication::processEvents();
    auto* totals = statistics.findChild<QTableWidget*>(QStringLiteral("Totals"));
    ASSERT_NE(totals, nullptr);
    const QHeaderView* header = totals->horizontalHeader();
    // Every column within the table, every title whole: each of its words
    // within its column, all its lines within the header's height; both
    // rows below it.
    const auto wholeAt = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_GE(header->height(), header->sizeHint().height());
        EXPECT_GE(totals->viewport()->height(), totals->rowHeight(0) + totals->rowHeight(1));
        EXPECT_LE(header->length(), totals->viewport()->width());
        const QFontMetrics metrics = header->fontMetrics();
        for (int column = 0; column < totals->columnCount(); ++column) {
            const QString title = totals->horizontalHeaderItem(column)->text();
            SCOPED_TRACE(title.toStdString());
            for (const QString& word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                EXPECT_LE(metrics.horizontalAdvance(word), header->sectionSize(column));
            }
            const QRect lines = metrics.boundingRect(QRect(0, 0, header->sectionSize(column), 1000),
                                                     Qt::AlignCenter | Qt::TextWordWrap, title);
            EXPECT_LE(lines.height(), header->height());
        }
    };
    wholeAt("as it opens");
    SaveScreenshot(statistics.grab().toImage(), "statistics_first_show");
    // About 600 pixels wide, and as narrow as it goes: the titles wrap.
    statistics.resize(600, statistics.height());
    QApplication::processEvents();
    wholeAt("600 pixels wide");
    SaveScreenshot(statistics.grab().toImage(), "statistics_600");
    statistics.resize(statistics.minimumSizeHint());
    QApplication::processEvents();
    wholeAt("at its least size");
    SaveScreenshot(statistics.grab().toImage(), "statistics_least");
}

// Every text Qt Charts draws in the chart's scene.
QStringList ChartTexts(QChartView& view) {
    QStringList texts;
    for (const QGraphicsItem* item : view.scene()->items()) {
        if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item)) texts << text->toPlainText();
    }
    return texts;
}

// Thirty kana in the drill, each sent and missed, and the statistics window
// shown on them with its characters' chart.
class MissedKanaTest : public NewLearnerTest {
protected:
    void SetUp() override {
        std::string pool;
        for (unsigned char kana = 0xB1; kana < 0xB1 + 30; ++kana) pool += static_cast<char>(kana);
        WriteFile(QStringLiteral("Rivek.dat"), pool + "\r\n");
        rig_.emplace(store_, sound_);
        rig_->Enter();
        for (int trial = 0; trial < 40; ++trial) rig_->Enter();
        rig_->Practice().Statistics1Click();
        statistics_ = rig_->Practice().Statistics();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(statistics_));
        statistics_->WaitUntilShown();
        QApplication::processEvents();
        chart_ = statistics_->findChild<QChartView*>(QStringLiteral("CharactersChart"));
        ASSERT_NE(chart_, nullptr);
    }

    std::optional<PracticeRig> rig_;
    StatisticsWindow* statistics_ = nullptr;
    QChartView* chart_ = nullptr;
};

TEST_F(MissedKanaTest, TheChartNamesEveryKanaWhole) {
    // The chart shows all of them.
    StatisticsWindow& statistics = *statistics_;
    QChartView* chart = chart_;
    SaveScreenshot(statistics.grab().toImage(), "statistics_kana");
    // Each label whole; as many kana as the chart's width can name, and
    // more once it is wider.
    const auto kanaNamed = [&] {
        int kana = 0;
        for (const QString& text : ChartTexts(*chart)) {
            EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
            if (text.size() == 1 && text[0].unicode() >= 0xFF71 && text[0].unicode() <= 0xFF9D) ++kana;
        }
        return kana;
    };
    const int narrow = kanaNamed();
    EXPECT_GE(narrow, 5);
    statistics.resize(1600, statistics.height());
    QApplication::processEvents();
    EXPECT_GT(kanaNamed(), narrow);
}

TEST_F(MissedKanaTest, ANarrowChartNamesFewerKanaRatherThanCutThem) {
    // The chart from the least width its page allows to wide, in the
    // desktop's text and in large text (as a learner who needs it sets the
    // desktop): at every width each label is whole, fewer of them where
    // fewer fit.
    StatisticsWindow& statistics = *statistics_;
    QChartView* chart = chart_;
    auto* page = qobject_cast<QSplitter*>(chart->parentWidget());
    ASSERT_NE(page, nullptr);
    const QFont desktop = statistics.font();
    std::map<int, qsizetype> leastNamed;  // by the text's size, at the least width
    for (const int pixels : {0, 48, 64}) {
        QFont font = desktop;
        if (pixels > 0) font.setPixelSize(pixels);
        statistics.setFont(font);
        statistics.resize(1400, 800);
        QApplication::processEvents();
        for (int width = chart->minimumWidth(); width <= 1000; width += 20) {
            page->setSizes({page->width() - width, width});
            QApplication::processEvents();
            SCOPED_TRACE(std::to_string(pixels) + " px text, chart " + std::to_string(chart->width()) + " wide");
            auto* axis = qobject_cast<QBarCategoryAxis*>(chart->chart()->axes(Qt::Horizontal).value(0));
            const QStringList named = axis != nullptr ? axis->categories() : QStringList();
            if (width == chart->minimumWidth()) leastNamed[pixels] = named.size();
            const QStringList texts = ChartTexts(*chart);
            for (const QString& kana : named) EXPECT_TRUE(texts.contains(kana)) << kana.toStdString() << " is cut";
            for (const QString& text : texts) {
                if (text.contains(QChar(0x2026)) && !chart->chart()->title().startsWith(text.chopped(1))) {
                    ADD_FAILURE() << text.toStdString() << " is cut";
                }
            }
        }
    }
    // Large text at the least width names fewer than five, which the chart
    // once named anyway, cut to "…".
    EXPECT_GE(leastNamed[0], 5);
    EXPECT_GE(leastNamed[64], 1);
    EXPECT_LT(leastNamed[64], 5);
    SaveScreenshot(statistics.grab().toImage(), "statistics_kana_large_text");
    statistics.setFont(desktop);
}

TEST_F(NewLearnerTest, TheMainWindowIsNeverSmallerThanDesigned) {
    PracticeRig rig(store_, sound_);
    TForm1& form = rig.Form();
    const QSize designed = form.size();
    EXPECT_EQ(designed.width(), TForm1::kClientWidth);
    form.resize(300, 180);
    QApplication::processEvents();
    EXPECT_GE(form.width(), designed.width());
    EXPECT_GE(form.height(), designed.height());
    const QWidget* answer = rig.Edit();
    EXPECT_TRUE(form.centralWidget()->rect().contains(answer->geometry()));
}

// Run under LANG=C and again under LANG=ja_JP.UTF-8 (test_new_learner_ja).
TEST(InterfaceFont, LatinTextIsProportionalUnderEveryLocale) {
    const QFont desktop = QApplication::font();
    const QFont chosen = InterfaceFont(desktop);
    std::cout << "[ font ] the desktop's " << QFontInfo(desktop).family().toStdString() << ", chosen "
              << QFontInfo(chosen).family().toStdString() << '\n';
    const QFontMetricsF metrics(chosen);
    EXPECT_LT(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('M')));
    if (!LatinOfOneWidth(desktop)) {
        EXPECT_EQ(chosen, desktop);  // the desktop's own, pixel for pixel
    }
    EXPECT_EQ(QFontInfo(chosen).pointSize(), QFontInfo(desktop).pointSize());
}

}  // namespace
}  // namespace rivek::testing
