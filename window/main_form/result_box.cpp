// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_form/result_box.h"

#include <QColor>
#include <QEvent>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "platform/shift_jis.h"
#include "window/parts/readable_colours.h"

namespace rivek {

const QColor ResultBox::kMissingKanaTint(0xB4, 0xCC, 0xFF);

ResultBox::ResultBox(QWidget* parent) : QTextEdit(parent), insertion_(document()) {
    setReadOnly(true);
    setAcceptRichText(false);
    // Read-only, yet a tab stop: Tab moves on instead of being typed.
    setTabChangesFocus(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void ResultBox::Clear() {
    FinishWriting();
    clear();
    insertion_ = QTextCursor(document());
    insertion_.setCharFormat(QTextCharFormat());
    BeginWriting();
    ScheduleFit();
}

void ResultBox::BeginWriting() {
    if (writing_) return;
    // The document lays out only at the end of an edit block.
    insertion_.beginEditBlock();
    writing_ = true;
}

void ResultBox::FinishWriting() {
    if (!writing_) return;
    writing_ = false;
    insertion_.endEditBlock();
}

void ResultBox::paintEvent(QPaintEvent* event) {
    // Whatever is written is laid out before it is drawn.
    FinishWriting();
    QTextEdit::paintEvent(event);
}

void ResultBox::AppendBold(std::string_view text, Rgb colour) {
    QString shown = QString::fromUtf8(Cp932ToUtf8(text));
    // QTextCursor makes each LF a new block (line); a CR on its own would be
    // drawn as a glyph, so CR LF and a lone CR become one LF each.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');

    BeginWriting();
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    // The designed colour; on a dark palette, lightened until it reads.
    format.setForeground(Readable(QColor(colour.Red, colour.Green, colour.Blue), palette().color(QPalette::Base)));
    // The cue that needs no colour vision: a line under what was typed
    // wrong or too many (an extra blank included), a line through what was
    // left out.
    format.setFontUnderline(colour == kRed);
    format.setFontStrikeOut(colour == kBlue);
    if (colour != kBlue) {
        insertion_.insertText(shown, format);
        ScheduleFit();
        return;
    }
    // A line through a kana merges with its strokes, so a missing kana (any
    // character beyond ASCII) also stands on a tint, which shows in grey
    // scale too; Latin letters, digits and signs keep the line alone.
    QTextCharFormat tinted = format;
    tinted.setBackground(kMissingKanaTint);
    qsizetype start = 0;
    while (start < shown.size()) {
        const bool beyondAscii = shown[start].unicode() > 0x7F;
        qsizetype end = start + 1;
        while (end < shown.size() && (shown[end].unicode() > 0x7F) == beyondAscii) ++end;
        insertion_.insertText(shown.mid(start, end - start), beyondAscii ? tinted : format);
        start = end;
    }
    ScheduleFit();
}

void ResultBox::ScheduleFit() {
    if (fitPending_) return;
    fitPending_ = true;
    QTimer::singleShot(0, this, &ResultBox::FitContent);
}

void ResultBox::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    // A new font of the box becomes the document's font: fit again.
    if (event->type() == QEvent::FontChange) ScheduleFit();
}

void ResultBox::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    ScheduleFit();
}

int ResultBox::ContentFontHeight() const { return document()->defaultFont().pixelSize(); }

void ResultBox::SetContentFont(int pixelHeight) {
    QFont content = font();
    content.setPixelSize(pixelHeight);
    if (document()->defaultFont() != content) document()->setDefaultFont(content);
}

void ResultBox::SetLineMargins(qreal first, qreal second) {
    // The layout gives the top margin of a document's first block no room,
    // so the space above line 1 is the root frame's, added to the
    // document's margin.
    QTextFrame* root = document()->rootFrame();
    QTextFrameFormat frame = root->frameFormat();
    const qreal top = document()->documentMargin() + first;
    if (frame.topMargin() != top) {
        frame.setTopMargin(top);
        root->setFrameFormat(frame);
    }
    int line = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next(), ++line) {
        const qreal margin = line == 1 ? second : 0;
        if (block.blockFormat().topMargin() == margin) continue;
        QTextBlockFormat format = block.blockFormat();
        format.setTopMargin(margin);
        QTextCursor(block).setBlockFormat(format);
    }
}

bool ResultBox::EachLineOnOneRow() const {
    document()->size();  // lays the whole document out
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.layout()->lineCount() > 1) return false;
    }
    return true;
}

qreal ResultBox::RowHeight(int pixelHeight) const {
    // The layout gives a row the font's height rounded up to whole pixels.
    return std::ceil(QFontMetricsF(BoldFont(pixelHeight)).height());
}

QFont ResultBox::BoldFont(int pixelHeight) const {
    QFont bold = font();
    bold.setPixelSize(pixelHeight);
    bold.setBold(true);
    return bold;
}

void ResultBox::FitContent() {
    FinishWriting();
    if (!fitPending_) return;
    fitPending_ = false;
    const int boxFontHeight = font().pixelSize();
    SetLineMargins(0, 0);
    // A line wider than the box breaks between words, a word wider than a
    // row where it must. Past kLongestWordWrappedLine characters it breaks
    // at any character: looking for a word boundary lays out one long word
    // in time quadratic in its length, and a 32,767-byte answer without a
    // blank froze the window for seconds at every trial.
    qsizetype longest = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        longest = std::max(longest, qsizetype{block.length()});
    }
    const QTextOption::WrapMode wrap = longest <= kLongestWordWrappedLine ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                                          : QTextOption::WrapAnywhere;
    if (wordWrapMode() != wrap) setWordWrapMode(wrap);

    // A first guess from the widest line as the font measures it: the box's
    // own font when the lines clearly fit or nearly do, otherwise the size
    // that scales the widest line to the box. The layout then decides, one
    // size smaller at a time. A line far too long for any size is laid out
    // once, at the smallest.
    const QFontMetricsF metrics(BoldFont(boxFontHeight));
    qreal widest = 1;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        widest = std::max(widest, metrics.horizontalAdvance(block.text()));
    }
    const qreal width = document()->textWidth() - 2 * document()->documentMargin();
    int height = boxFontHeight;
    if (widest > width * 1.1 && boxFontHeight > kSmallestFontHeight) {
        height = static_cast<int>(std::floor(boxFontHeight * width / widest)) + 1;
        height = std::clamp(height, kSmallestFontHeight, boxFontHeight - 1);
    }
    SetContentFont(height);
    while (height > kSmallestFontHeight && !EachLineOnOneRow()) SetContentFont(--height);

    if (height < boxFontHeight) {
        // Each line in the middle of the row it has at the box's font, beside
        // its label.
        const qreal boxRow = RowHeight(boxFontHeight);
        const qreal row = RowHeight(height);
        qreal firstMargin = (boxRow - row) / 2;
        qreal secondMargin = boxRow - row;
        if (!EachLineOnOneRow()) {
            // Line 2 wraps. Its rows end at the bottom of the box, or as many
            // whole rows of it as fit there when it is taller, so that no row
            // shows cut; but its first row always holds the middle of its own
            // row at the box's font, level with 添削. Line 1 goes right above
            // it, beside 正解: the spare height goes above line 1, so that
            // nothing of line 2 stands beside 正解.
            const QTextBlock second = document()->begin().next();
            const qreal secondHeight = second.isValid() ? second.layout()->boundingRect().height() : row;
            const qreal margin = document()->documentMargin();
            const qreal bottom = viewport()->height();
            // Where line 2's first row may start: no higher than where it
            // still reaches the middle of its row at the box's font, no lower
            // than where it lies in that middle, as a line 2 of one row does.
            const qreal highest = margin + 1.5 * boxRow - row;
            const qreal lowest = margin + boxRow + firstMargin;
            const qreal wholeRows = std::max(qreal{1}, std::floor((bottom - highest) / row));
            const qreal secondTop =
                std::clamp(bottom - std::min(secondHeight, wholeRows * row), highest, std::max(highest, lowest));
            firstMargin = std::max(qreal{0}, secondTop - row - margin);
            secondMargin = std::max(qreal{0}, secondTop - margin - firstMargin - row);
        }
        SetLineMargins(firstMargin, secondMargin);
    }
    // Line 1 and the start of line 2 are in view.
    verticalScrollBar()->setValue(0);
}

}  // namespace rivek
