// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout: places, sizes, fonts, tab order and the state at start-up.
#include "window/window_test.h"

namespace rivek {
namespace {

using namespace rivek::testing;

// Each control must sit at its exact rectangle and be a direct child of the central widget, so a
// control moved into a nested container fails here even if it lands on the same pixels.
TEST_F(WindowTest, ControlsStandWhereTheLayoutPutsThem) {
    Open();
    struct Case {
        const char* name;
        QRect geometry;
    };
    // Geometry is relative to the central widget, so Bevel1's left edge at -8 lies just outside
    // the client area.
    const Case cases[] = {
        {"Bevel1", {-8, 0, 425, 2}},       {"Bevel2", {0, 136, 417, 2}},
        {"Panel1", {8, 144, 169, 81}},     {"Button1", {264, 24, 97, 25}},
        {"SpinEdit1", {128, 24, 57, 21}},  {"SpinEdit2", {128, 64, 57, 21}},
        {"CheckBox1", {272, 72, 73, 17}},  {"SpinEdit3", {128, 104, 57, 21}},
        {"Edit1", {232, 200, 185, 21}},    {"RichEdit1", {232, 152, 185, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* widget = Find<QWidget>(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.geometry);
        EXPECT_EQ(widget->parentWidget(), form_->centralWidget());
    }

    // Labels keep their place and height and take the width of their text.
    struct LabelCase {
        const char* name;
        QPoint topLeft;
        int height;
        const char* text;
    };
    const LabelCase labels[] = {
        {"StaticText1", {32, 30}, 16, "Frequency [Hz]"}, {"StaticText2", {32, 70}, 16, "Speed [PARIS]"},
        {"StaticText3", {32, 110}, 16, "Characters"},    {"StaticText4", {80, 152}, 20, "誤字：0"},
        {"StaticText5", {80, 176}, 20, "脱字：0"},        {"StaticText6", {80, 200}, 20, "減点：0"},
        {"StaticText7", {16, 151}, 20, "No.1"},          {"StaticText8", {200, 160}, 16, "正解"},
        {"StaticText9", {200, 176}, 16, "添削"},          {"StaticText10", {200, 204}, 16, "入力"},
    };
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.name);
        auto* label = Find<QLabel>(c.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), U(c.text));
        EXPECT_EQ(label->pos(), c.topLeft);
        EXPECT_EQ(label->height(), c.height);
        // The width is bounded only from below, by the text's advance in the label's own font: a
        // label may be wider than its text, never narrower, while its place and height stay exact.
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
        // No label takes focus, which keeps labels out of the tab order checked below.
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    }

    // Created in the layout's order: later controls lie on top.
    QStringList order;
    // children() lists siblings in creation order, which Qt also changes when a child is raised or
    // lowered, so this list is the stacking order; unnamed children are skipped.
    for (QObject* child : form_->centralWidget()->children()) {
        if (!child->objectName().isEmpty()) order << child->objectName();
    }
    EXPECT_EQ(order, QStringList({"Bevel1", "Bevel2", "Panel1", "Button1", "SpinEdit1", "SpinEdit2",
                                  "StaticText1", "StaticText2", "CheckBox1", "StaticText3",
                                  "SpinEdit3", "Edit1", "RichEdit1", "StaticText4", "StaticText5",
                                  "StaticText6", "StaticText7", "StaticText8", "StaticText9",
                                  "StaticText10"}));
}

// A trial number of four digits and more takes a smaller type, clear of
// the 誤字 label beside it; up to three digits the designed size.
TEST_F(WindowTest, AWideTrialNumberTakesASmallerTypeClearOfTheNextLabel) {
    Open();
    auto* number = Find<QLabel>("StaticText7");
    // Read before any SetLabelText, so this is the size the layout gives the label.
    const int designed = number->font().pixelSize();
    struct Row {
        const char* name;
        std::int32_t trial;
        bool smaller;
    };
    // 7 and 999 keep the designed size, 4688 and 99999 shrink; the last row goes back to 12 to
    // check that the size returns, not only that it shrinks.
    const Row rows[] = {{"No.7", 7, false}, {"No.999", 999, false}, {"No.4688", 4688, true},
                        {"No.99999", 99999, true}, {"No.12 again", 12, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        form_->SetLabelText(ScoreLabel::TrialNo, "No." + std::to_string(row.trial));
        EXPECT_EQ(number->font().pixelSize() < designed, row.smaller);
        // QRect::right() is left + width - 1, so a right edge strictly left of the next label's
        // left edge means the two never overlap.
        EXPECT_LT(number->geometry().right(), Find<QLabel>("StaticText4")->geometry().left());
    }
}

TEST_F(WindowTest, WindowHasItsCaptionClientAreaPlaceAndFrame) {
    Open();
    EXPECT_EQ(form_->objectName(), "Form1");
    EXPECT_EQ(form_->windowTitle(), "Rivek");
    // The client area is the central widget; the frame's top left places the whole window, border
    // included.
    EXPECT_EQ(form_->centralWidget()->size(), QSize(417, 225));
    EXPECT_EQ(form_->frameGeometry().topLeft(), QPoint(248, 110));
    const Qt::WindowFlags flags = form_->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Different minimum and maximum sizes leave the window resizable even without a maximise
    // button.
    EXPECT_NE(form_->minimumSize(), form_->maximumSize());  // sizeable

    // Resizing moves and stretches nothing.
    const QRect edit = Find<QWidget>("Edit1")->geometry();
    const QRect box = Find<QWidget>("RichEdit1")->geometry();
    // Processing events lets any layout pass run before the geometries are compared again.
    form_->resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(Find<QWidget>("Edit1")->geometry(), edit);
    EXPECT_EQ(Find<QWidget>("RichEdit1")->geometry(), box);
}

TEST_F(WindowTest, FontsCarryJapaneseAndHalfWidthKatakanaAtTheirSizes) {
    Open();
    // Without a Japanese face every family check below would fail, so one clear message ends the
    // test instead.
    ASSERT_FALSE(JapaneseFamilies().isEmpty()) << "no Japanese gothic face installed";
    struct Case {
        const char* name;
        int pixelHeight;
        bool bold;
    };
    const Case cases[] = {
        {"Edit1", 13, true},        {"RichEdit1", 16, false},   {"StaticText4", 16, true},
        {"StaticText5", 16, true},  {"StaticText6", 16, true},  {"StaticText7", 16, true},
        {"StaticText1", 12, false}, {"StaticText8", 12, false}, {"CheckBox1", 12, false},
        {"Button1", 12, false},     {"SpinEdit1", 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = Find<QWidget>(c.name)->font();
        EXPECT_EQ(font.pixelSize(), c.pixelHeight);
        EXPECT_EQ(font.bold(), c.bold);
        // QFontInfo names the family actually resolved, so a silent fallback to a face outside the
        // list fails.
        EXPECT_TRUE(JapaneseFamilies().contains(QFontInfo(font).family()));
        const QFontMetrics metrics(font);
        // Half-width katakana, a half-width sound mark, kanji, hiragana and a full-width colon;
        // the code point is printed since the character itself may not show in the log.
        for (char32_t character : {U'ｱ', U'ﾞ', U'誤', U'で', U'：'}) {
            EXPECT_TRUE(metrics.inFontUcs4(character)) << static_cast<std::uint32_t>(character);
        }
    }
}

TEST_F(WindowTest, TabVisitsTheTabStopsInOrder) {
    Open();
    ASSERT_EQ(FocusedName(), "Edit1");
    QStringList visited;
    // Seven Tabs from Edit1 pass the six other stops and come back to Edit1, so the cycle is
    // closed.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(Focused(), Qt::Key_Tab);
        visited << FocusedName();
    }
    EXPECT_EQ(visited, QStringList({"SpinEdit1", "SpinEdit2", "SpinEdit3", "Button1", "CheckBox1",
                                    "RichEdit1", "Edit1"}));
    // Backtab from Edit1 goes to the stop before it.
    QTest::keyClick(Focused(), Qt::Key_Backtab);
    EXPECT_EQ(FocusedName(), "RichEdit1");
}

TEST_F(WindowTest, StartsWithThePromptSelectedInTheFocusedAnswerField) {
    // Three CRLF-ended lines, which the checks below show land in SpinEdit1, SpinEdit2 and
    // SpinEdit3 in that order.
    WriteFile("Rivek.ini", "1200\r\n150\r\n5\r\n");
    Open();
    auto* edit = Find<QLineEdit>("Edit1");
    EXPECT_EQ(Focused(), edit);
    EXPECT_EQ(edit->text(), U("\u3000Enter で開始"));
    // The whole prompt is selected, so the first key typed replaces it, as the end of the test
    // shows.
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_TRUE(Find<QTextEdit>("RichEdit1")->toPlainText().isEmpty());
    EXPECT_FALSE(Find<QCheckBox>("CheckBox1")->isChecked());
    // FormCreate ran before the window showed: the settings are in.
    EXPECT_EQ(Text("SpinEdit1"), "1200");
    EXPECT_EQ(Text("SpinEdit2"), "150");
    EXPECT_EQ(Text("SpinEdit3"), "5");

    // Typing replaces the prompt.
    QTest::keyClicks(edit, "CQ");
    EXPECT_EQ(edit->text(), "CQ");
}

TEST_F(WindowTest, CaretStopsBlinkingAfterTenQuietSecondsAndBlinksAgainOnAKey) {
    // The flash time is an application-wide hint, so the desktop's value is kept to compare
    // against; 0 is how the caret is held still.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int desktopFlashMs = hints->cursorFlashTime();
    ASSERT_GT(desktopFlashMs, 0);
    Open();
    auto* edit = Find<AnswerField>("Edit1");
    auto now = std::chrono::steady_clock::now();
    // An injected clock reaches the timeout without a real ten-second wait.
    edit->SetClock([&now] { return now; });
    ASSERT_EQ(Focused(), edit);

    // A blink's repaint before the timeout changes nothing.
    now += AnswerField::kCaretBlinkTimeout - std::chrono::seconds(1);
    // The timeout is checked only when the field repaints, so each step repaints after moving the
    // clock.
    edit->repaint();
    EXPECT_EQ(hints->cursorFlashTime(), desktopFlashMs);
    // The first repaint after it holds the caret still.
    now += std::chrono::seconds(1);
    // At exactly the timeout the caret stops.
    edit->repaint();
    EXPECT_EQ(hints->cursorFlashTime(), 0);
    // A key starts the blinking again, and the quiet time anew.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(hints->cursorFlashTime(), desktopFlashMs);
    edit->repaint();
    EXPECT_EQ(hints->cursorFlashTime(), desktopFlashMs);
    // Leaving the field lets the other fields blink as the desktop says.
    now += AnswerField::kCaretBlinkTimeout;
    edit->repaint();
    ASSERT_EQ(hints->cursorFlashTime(), 0);
    // Focus leaving a stopped field gives the hint back, since a 0 left behind would hold every
    // other field's caret still.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_NE(Focused(), edit);
    EXPECT_EQ(hints->cursorFlashTime(), desktopFlashMs);
}

TEST_F(WindowTest, WithoutSettingsTheFieldsShowTheLayoutValues) {
    Open();
    // With no Rivek.ini, the values the layout gives the spin boxes stand.
    EXPECT_EQ(Text("SpinEdit1"), "800");
    EXPECT_EQ(Text("SpinEdit2"), "100");
    EXPECT_EQ(Text("SpinEdit3"), "8");
}


}  // namespace
}  // namespace rivek
