// SPDX-License-Identifier: GPL-3.0-or-later
// The two-line result box RichEdit1: line 1 the sent group, line 2 the
// corrected answer, written in bold and in colour by the scoring.
//
// Two things it adds to what the scoring asks for, so that the correction
// can always be read:
// - A cue that needs no colour vision: a red character (wrong or extra) is
//   also underlined, a blue one (missing) also struck through, and a blue
//   kana (any character beyond ASCII, whose strokes hide the line) also
//   stands on a light blue tint, kMissingKanaTint. The colour carries the
//   meaning in the scoring (kRed, kBlue in checking/scoring.h), so the box
//   keys the cue on it; black stays plain.
// - Room for both lines: when the two lines fit on one row each at the
//   box's own font they are shown at it, exactly as always. Otherwise the
//   content is shown at the largest smaller size at which they do, down to
//   kSmallestFontHeight, each line kept beside its label (正解, 添削); past
//   that line 2 wraps at that size, between words (inside a word only when
//   the word alone is wider than the box). Its first row then stays level with
//   添削 and line 1 stands right above it, beside 正解, with the spare
//   height above line 1; the rows of line 2 that fit wholly in the box are
//   shown, and a longer line 2 goes on below the box's edge.
#pragma once

#include <QColor>
#include <QTextEdit>

#include <string_view>

#include "checking/scoring.h"

namespace rivek {

class ResultBox : public QTextEdit, public ResultView {
    Q_OBJECT

public:
    // The background of a missing kana.
    static const QColor kMissingKanaTint;

    // The smallest font the content is shown at [pixels].
    static constexpr int kSmallestFontHeight = 9;
    // The smallest font at which the box shows an item of running text
    // (material/item_pieces.h) and its correction [pixels].
    static constexpr int kLegibleFontHeight = 11;
    // The longest line [characters] that wraps between words; a longer one
    // wraps at any character.
    static constexpr qsizetype kLongestWordWrappedLine = 1000;

    explicit ResultBox(QWidget* parent = nullptr);

    // Removes all text; the insertion point goes to the start.
    void Clear() override;
    // Inserts code page 932 text at the insertion point in bold and in the
    // colour; CR LF (or a lone CR or LF) starts a new line. A byte that does
    // not form a character is shown as U+FFFD.
    void AppendBold(std::string_view text, Rgb colour) override;

    // Lays the content out and fits it to the box now, if it changed since
    // the last fit. The box also does it by itself once control returns to
    // the event loop; the window calls it before it repaints at once. Until
    // then (or a paint) a scoring's appends are not laid out one by one:
    // laying a long line out again at every append of one character took a
    // third of a second for an answer of 32,767 characters.
    void FitContent();
    // The font height the content is shown at [pixels].
    int ContentFontHeight() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fits the content once control returns to the event loop.
    void ScheduleFit();
    // An edit block on insertion_ holds the document's layout back until
    // FinishWriting().
    void BeginWriting();
    void FinishWriting();
    // Whether every line of the content takes one row.
    bool EachLineOnOneRow() const;
    void SetContentFont(int pixelHeight);
    // The space above line 1 and between line 1 and line 2 [pixels].
    void SetLineMargins(qreal first, qreal second);
    // The content's font, bold, at a height [pixels].
    QFont BoldFont(int pixelHeight) const;
    // The height of a row of the content at a font height [pixels].
    qreal RowHeight(int pixelHeight) const;

    QTextCursor insertion_;
    bool fitPending_ = false;
    bool writing_ = false;  // an edit block is open on insertion_
};

}  // namespace rivek
