// SPDX-License-Identifier: GPL-3.0-or-later
// The result box when its two lines do not fit at its own font (a group of
// wide letters, a long answer), and the correction read without colour.
// Screenshots go to the folder RIVEK_SCREENSHOT_DIR; the tests print it.
#include "window/window_test.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTextLayout>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/shift_jis.h"
#include "window/main_form/result_box.h"

namespace rivek {
namespace {

using namespace rivek::testing;

// The rows of the result box as the user sees them, in the coordinates of
// the window's client area.
struct Row {
    int top = 0;
    int bottom = 0;  // one past the last pixel
    int Centre() const { return (top + bottom) / 2; }
};

// A label stands beside its line when the label's middle is nearer the
// middle of that line's first row than the middle of any other row of the
// box: 正解 level with line 1, 添削 with the start of line 2, whatever wraps.
// `lines` holds the rows of each line, top to bottom.
bool Beside(const Row& label, const std::vector<std::vector<Row>>& lines, std::size_t own) {
    // Twice the distance of the middles, in whole pixels.
    auto distance = [&label](const Row& row) { return std::abs(row.top + row.bottom - label.top - label.bottom); };
    const int ownDistance = distance(lines[own].front());
    bool beside = true;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        for (std::size_t k = 0; k < lines[line].size(); ++k) {
            if ((line == own && k == 0) || distance(lines[line][k]) > ownDistance) continue;
            ADD_FAILURE() << "label " << label.top << "-" << label.bottom << " is as near row " << k << " of line "
                          << line + 1 << " (" << lines[line][k].top << "-" << lines[line][k].bottom
                          << ") as the first row of line " << own + 1 << " (" << lines[own].front().top << "-"
                          << lines[own].front().bottom << ")";
            beside = false;
        }
    }
    return beside;
}

class ResultBoxTest : public WindowTest {
protected:
    ResultBox* Box() const { return Find<ResultBox>("RichEdit1"); }

    // The rows of line `line` (0 or 1) as the layout places them, top to
    // bottom.
    std::vector<Row> LineRows(int line) const {
        ResultBox* box = Box();
        const QTextBlock block = box->document()->findBlockByNumber(line);
        const QPointF blockTop = box->document()->documentLayout()->blockBoundingRect(block).topLeft() -
                                 QPointF(0, box->verticalScrollBar()->value());
        std::vector<Row> rows;
        for (int k = 0; k < block.layout()->lineCount(); ++k) {
            const QTextLine row = block.layout()->lineAt(k);
            const QPoint top =
                box->viewport()->mapTo(form_->centralWidget(), (blockTop + QPointF(0, row.y())).toPoint());
            rows.push_back(Row{top.y(), top.y() + static_cast<int>(std::lround(row.height()))});
        }
        return rows;
    }
    Row Viewport() const {
        const QWidget* viewport = Box()->viewport();
        const QPoint top = viewport->mapTo(form_->centralWidget(), QPoint(0, 0));
        return {top.y(), top.y() + viewport->height()};
    }
    Row LabelRows(const char* name) const {
        const QRect geometry = Find<QWidget>(name)->geometry();
        return {geometry.top(), geometry.bottom() + 1};
    }

    // Runs one trial through the window: Enter sends the group; the answer
    // is committed as an input method does, Enter scores it.
    void Trial(const std::function<QString(const std::string& sent)>& answer) {
        auto* edit = Find<QLineEdit>("Edit1");
        PressEnter(edit);
        QInputMethodEvent event;
        event.setCommitString(answer(controller_->SentText()));
        QApplication::sendEvent(edit, &event);
        PressEnter(edit);
    }
};

TEST_F(ResultBoxTest, TwoLinesThatFitKeepTheBoxsFontAndPlaces) {
    WriteFile("Rivek.ini", "800\r\n100\r\n8\r\n");
    Open();
    Trial([](const std::string& sent) { return QString::fromStdString(sent.substr(0, 6)) + "XY"; });
    EXPECT_EQ(Box()->ContentFontHeight(), 16);
    EXPECT_EQ(Box()->ContentFontHeight(), Box()->font().pixelSize());
    for (QTextBlock block = Box()->document()->begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().topMargin(), 0);
        EXPECT_EQ(block.layout()->lineCount(), 1);
    }
    // Line 1 beside 正解, line 2 beside 添削, both on one row, wholly in view.
    const std::vector<std::vector<Row>> lines{LineRows(0), LineRows(1)};
    ASSERT_EQ(lines[0].size(), 1u);
    ASSERT_EQ(lines[1].size(), 1u);
    EXPECT_GE(lines[0].front().top, Viewport().top);
    EXPECT_LE(lines[1].front().bottom, Viewport().bottom);
    EXPECT_TRUE(Beside(LabelRows("StaticText8"), lines, 0));
    EXPECT_TRUE(Beside(LabelRows("StaticText9"), lines, 1));
    SaveScreenshot(form_->grab().toImage(), "result-box-8-letters");
}

TEST_F(ResultBoxTest, LinesThatDoNotFitAreMadeToFitAndStayBesideTheirLabels) {
    struct Case {
        const char* name;
        const char* charSet;      // Rivek.dat, UTF-8
        bool abbreviated;
        std::function<QString(const std::string& sent)> answer;
        bool fitsAtBoxFont;       // both lines fit at the box's own 16 pixels
        bool wraps;               // line 2 still wraps at the smallest font
        bool line2InView;         // all of line 2 fits in the box
    };
    const Case cases[] = {
        // Nothing typed: line 2 is the whole group, missing.
        {"result-box-15-W", "W", false, [](const std::string&) { return QString(); }, false, false, true},
        {"result-box-15-W-typed", "WMQ", false,
         [](const std::string& sent) { return QString::fromStdString(sent).replace(3, 2, "MM"); }, false, false,
         true},
        {"result-box-15-digits-abbreviated", "0123456789", true,
         [](const std::string& sent) { return QString::fromStdString(sent).replace(0, 3, U("ﾜﾇﾌ")); }, true,
         false, true},
        {"result-box-15-kana", "ｱｶｻﾀﾅﾊﾏﾔﾗﾜｦﾝﾞ", false,
         [](const std::string& sent) { return QString::fromUtf8(Cp932ToUtf8(sent)).left(12) + U("あかさ"); },
         true, false, true},
        // Line 2 on two rows at the smallest font.
        {"result-box-40-character-answer", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false,
         [](const std::string& sent) { return QString::fromStdString(sent) + "QWERTYUIOPASDFGHJKLZXCVBNM"; },
         false, true, true},
        // Line 2 taller than the box: its start shows, the rest lies below.
        {"result-box-120-character-answer", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false,
         [](const std::string& sent) { return QString::fromStdString(sent) + QString(105, u'W'); }, false, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("Rivek.ini", "800\r\n100\r\n15\r\n");
        WriteFile("Rivek.dat", std::string(c.charSet) + "\r\n");
        Open();
        if (c.abbreviated) Find<QCheckBox>("CheckBox1")->setChecked(true);
        Trial(c.answer);
        ASSERT_EQ(Box()->document()->blockCount(), 2);
        const QString shot = SaveScreenshot(form_->grab().toImage(), c.name);

        if (c.fitsAtBoxFont) {
            EXPECT_EQ(Box()->ContentFontHeight(), 16);
        } else {
            EXPECT_LT(Box()->ContentFontHeight(), 16);
        }
        EXPECT_GE(Box()->ContentFontHeight(), ResultBox::kSmallestFontHeight);
        const std::vector<std::vector<Row>> lines{LineRows(0), LineRows(1)};
        // Line 1 on one row, and line 2 on one row unless it is too long
        // even for the smallest font.
        EXPECT_EQ(lines[0].size(), 1u);
        EXPECT_EQ(lines[1].size() > 1, c.wraps);
        if (c.wraps) {
            EXPECT_EQ(Box()->ContentFontHeight(), ResultBox::kSmallestFontHeight);
        }
        // Line 1 and the start of line 2 in view; no row shows cut, and
        // what is not in view lies below it.
        const Row view = Viewport();
        EXPECT_EQ(Box()->verticalScrollBar()->value(), 0);
        auto inView = [&view](const Row& row) { return row.top >= view.top && row.bottom <= view.bottom; };
        EXPECT_TRUE(inView(lines[0].front()));
        EXPECT_TRUE(inView(lines[1].front()));
        for (const Row& row : lines[1]) {
            EXPECT_TRUE(inView(row) || row.top >= view.bottom) << row.top << "-" << row.bottom;
        }
        EXPECT_EQ(inView(lines[1].back()), c.line2InView);
        // Each line beside its label.
        EXPECT_TRUE(Beside(LabelRows("StaticText8"), lines, 0));
        EXPECT_TRUE(Beside(LabelRows("StaticText9"), lines, 1));

        // A Reset brings the box's own font back.
        QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
        Box()->FitContent();
        EXPECT_EQ(Box()->ContentFontHeight(), 16);
        form_.reset();
    }
}

// A correction longer than a row wraps between its words, never inside
// one; a word wider than the box alone breaks where it must.
TEST_F(ResultBoxTest, ALongCorrectionWrapsBetweenWords) {
    WriteFile("Rivek.ini", "800\r\n100\r\n12\r\n");
    Open();
    Trial([](const std::string& sent) {
        return QString::fromStdString(sent) + " THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG AND " + QString(60, u'W');
    });
    SaveScreenshot(form_->grab().toImage(), "result-box-words-wrapped");
    const QTextBlock line2 = Box()->document()->findBlockByNumber(1);
    const QString text = line2.text();
    ASSERT_GT(line2.layout()->lineCount(), 2);
    const qsizetype longWord = text.indexOf(QString(60, u'W'));
    for (int k = 1; k < line2.layout()->lineCount(); ++k) {
        const qsizetype start = line2.layout()->lineAt(k).textStart();
        SCOPED_TRACE(text.left(start).toStdString() + " | " + text.mid(start).toStdString());
        EXPECT_TRUE(text[start - 1] == u' ' || start > longWord);
    }
}

// What a grey picture shows about one character: a row dark across its
// whole width below the baseline (a line under it), or in the middle of its
// capital height (a line through it). A capital O or X has nothing below
// the baseline and no bar across its middle; the lines span the advance.
struct Cue {
    bool under = false;
    bool through = false;
    friend bool operator==(const Cue&, const Cue&) = default;
};

struct Cell {
    int left, right;       // columns, both inside the character's advance
    int top, bottom;       // the row, bottom exclusive
    qreal baseline;        // y of the baseline
    qreal capHeight;       // [pixels]
};

Cue CueOf(const QImage& grey, const Cell& cell) {
    Cue cue;
    for (int y = cell.top; y < cell.bottom; ++y) {
        bool allDark = true;
        for (int x = cell.left; x <= cell.right; ++x) allDark = allDark && qGray(grey.pixel(x, y)) < 160;
        if (!allDark) continue;
        const qreal aboveBaseline = cell.baseline - y;
        if (aboveBaseline < 0) cue.under = true;
        if (aboveBaseline > cell.capHeight * 0.25 && aboveBaseline < cell.capHeight * 0.75) cue.through = true;
    }
    return cue;
}

TEST_F(ResultBoxTest, RightWrongAndMissingDifferInGreyScale) {
    Open();
    ResultView& view = *form_;
    struct Case {
        const char* name;
        std::string sent;
        std::string extra;  // more of line 2 behind the three characters looked at
    };
    const Case cases[] = {
        {"result-box-grey", "OXO", ""},
        {"result-box-grey-small-font", "OXOOXOOXOOXOOXO", std::string(37, 'W')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Line 2: a right O, a wrong X, a missing O.
        view.Clear();
        view.AppendBold(" " + c.sent + "\r\n", kBlack);
        view.AppendBold(" ", kBlack);
        view.AppendBold("O", kBlack);
        view.AppendBold("X", kRed);
        view.AppendBold("O", kBlue);
        if (!c.extra.empty()) view.AppendBold(c.extra, kRed);
        Box()->FitContent();

        const QImage grey = Box()->viewport()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        SaveScreenshot(form_->grab().toImage().convertToFormat(QImage::Format_Grayscale8), c.name);
        // The cells of the three characters behind line 2's blank, from the
        // layout: the whole pixels of each one's advance.
        const QTextBlock line2 = Box()->document()->lastBlock();
        const QPointF origin = Box()->document()->documentLayout()->blockBoundingRect(line2).topLeft() -
                               QPointF(0, Box()->verticalScrollBar()->value());
        QFont bold = Box()->document()->defaultFont();
        bold.setBold(true);
        const qreal capHeight = QFontMetricsF(bold).capHeight();
        Cue cues[3];
        for (int k = 0; k < 3; ++k) {
            const QTextLine row = line2.layout()->lineForTextPosition(1 + k);
            ASSERT_TRUE(row.isValid());
            const Cell cell{static_cast<int>(std::ceil(origin.x() + row.cursorToX(1 + k))),
                            static_cast<int>(std::floor(origin.x() + row.cursorToX(2 + k))) - 1,
                            static_cast<int>(std::floor(origin.y() + row.y())),
                            static_cast<int>(std::ceil(origin.y() + row.y() + row.height())),
                            origin.y() + row.y() + row.ascent(), capHeight};
            cues[k] = CueOf(grey, cell);
        }
        EXPECT_EQ(cues[0], (Cue{false, false})) << "right: plain";
        EXPECT_EQ(cues[1], (Cue{true, false})) << "wrong: underlined";
        EXPECT_EQ(cues[2], (Cue{false, true})) << "missing: struck through";
    }
}

}  // namespace
}  // namespace rivek
