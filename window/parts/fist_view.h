// SPDX-License-Identifier: GPL-3.0-or-later
// The fist's score as a learner reads it: its figures in a line of words,
// and each character's timing strip (decoding/timing_strip.h) drawn to
// scale, as keyed above good timing at the same speed, the worst first.
//
// A strip is a row of bars and spaces, a unit of the sender's speed the
// same width throughout the view: a bar for each dot and dash, a space for
// each gap inside the character. Under it, lighter, the same character
// timed well. A piece half a unit or more off is drawn in red, and the
// worst piece is named at the row's end ("dash 0.8 short"), so that what
// to change is said in words too, for a screen reader as well.
#pragma once

#include <QString>
#include <QWidget>

#include <string_view>
#include <vector>

#include "decoding/fist_score.h"
#include "decoding/timing_strip.h"

namespace rivek {

// A character of the core (code page 932) as shown: a prosign by its name.
QString ShownCharacter(std::string_view cp932);

// The speed read, the dash/dot ratio and the five spreads in one line:
// "Read at 96 characters a minute; dashes 3.2 dots long; off good timing
// by (in units) dots 0.12, dashes 0.35, ...". Kinds with none keyed are
// left out; empty when nothing was keyed.
QString FistLine(double speedParis, double dashDotRatio, const TimingSpread& dots, const TimingSpread& dashes,
                 const TimingSpread& elementGaps, const TimingSpread& letterGaps, const TimingSpread& wordGaps);
QString FistLine(const FistScore& fist);

// What the strip's worst piece does wrong, in words ("dash 0.8 short",
// "2nd gap 0.6 long"); "well timed" within half a unit.
QString WorstPieceText(const TimingStrip& strip);
// The strip in words: "B: dash 2.4, gap 1.0, dot 1.1, ... units (good:
// 3, 1, 1, ...); dash 0.6 short".
QString StripDescription(const TimingStrip& strip);

class TimingStripView : public QWidget {
    Q_OBJECT

public:
    explicit TimingStripView(QWidget* parent = nullptr);

    // The strips to draw, in order (the worst first); none: a line that
    // says so.
    void SetStrips(std::vector<TimingStrip> strips);
    const std::vector<TimingStrip>& Strips() const { return strips_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A piece this far off good timing or more is drawn in red [units].
    static constexpr double kOffUnits = 0.5;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int RowHeight() const;

    std::vector<TimingStrip> strips_;
};

}  // namespace rivek
