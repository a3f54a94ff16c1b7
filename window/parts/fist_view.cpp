// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/fist_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>

#include "morse/signs.h"
#include "platform/shift_jis.h"
#include "window/parts/readable_colours.h"

namespace rivek {
namespace {

// The least a strip's scale spans [units], so that a short character is
// not blown up to the width of the view.
constexpr double kLeastScaleUnits = 12;
// Pixel width of the left column holding each strip's character; the bars start at its right edge.
constexpr int kCharacterWidth = 40;
// The keyed bar is 10 px high. The good-timing bar, 6 px high, sits 2 px beneath it.
constexpr int kBarHeight = 10;
constexpr int kIdealHeight = 6;

// Two decimals below 10 units, one from 10 up: 0.456 gives "0.46" and 12.34 gives "12.3".
QString Units(double units) { return QString::number(units, 'f', units < 10 ? 2 : 1); }

// Key up is always a gap. A key-down piece is a dash when its good length exceeds one unit, else a
// dot, whatever length it was actually keyed at.
QString PieceName(const StripPiece& piece) {
    if (!piece.KeyDown) return TimingStripView::tr("gap");
    return piece.IdealUnits > 1 ? TimingStripView::tr("dash") : TimingStripView::tr("dot");
}

// Sums either the keyed or the good lengths of a strip; paintEvent takes the larger of the two so
// neither bar runs past the scale.
double TotalUnits(const TimingStrip& strip, bool ideal) {
    double total = 0;
    for (const StripPiece& piece : strip.Pieces) total += ideal ? piece.IdealUnits : piece.Units;
    return total;
}

}  // namespace

// Prosigns are made showable first, then the CP932 bytes are converted to UTF-8 for Qt.
QString ShownCharacter(std::string_view cp932) { return QString::fromStdString(Cp932ToUtf8(ShowProsigns(cp932))); }

// Returns an empty string unless the speed is a finite positive number; the negated comparison
// also rejects NaN. The parts are joined with "; " and end in a full stop. The ratio appears only
// when above 0, and each spread only when it counted something. A speed of 59.6 reads "Read at 60
// characters a minute".
QString FistLine(double speedParis, double dashDotRatio, const TimingSpread& dots, const TimingSpread& dashes,
                 const TimingSpread& elementGaps, const TimingSpread& letterGaps, const TimingSpread& wordGaps) {
    if (!(speedParis > 0) || !std::isfinite(speedParis)) return {};
    QStringList parts;
    parts << TimingStripView::tr("Read at %1 characters a minute").arg(std::lround(speedParis));
    if (dashDotRatio > 0) {
        parts << TimingStripView::tr("dashes %1 dots long (good: 3)").arg(QString::number(dashDotRatio, 'f', 1));
    }
    QStringList spreads;
    const std::pair<QString, const TimingSpread*> kinds[] = {
        {TimingStripView::tr("dots %1"), &dots},
        {TimingStripView::tr("dashes %1"), &dashes},
        {TimingStripView::tr("gaps in characters %1"), &elementGaps},
        {TimingStripView::tr("letter gaps %1"), &letterGaps},
        {TimingStripView::tr("word gaps %1"), &wordGaps},
    };
    for (const auto& [text, spread] : kinds) {
        if (spread->Count > 0) spreads << text.arg(Units(spread->RmsUnits));
    }
    if (!spreads.isEmpty()) {
        parts << TimingStripView::tr("off good timing by (units) %1").arg(spreads.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QString FistLine(const FistScore& fist) {
    return FistLine(fist.SpeedParis, fist.DashDotRatio, fist.Dots, fist.Dashes, fist.ElementGaps, fist.LetterGaps,
                    fist.WordGaps);
}

QString WorstPieceText(const TimingStrip& strip) {
    if (strip.Pieces.empty() || std::abs(strip.WorstUnits) < TimingStripView::kOffUnits) {
        return TimingStripView::tr("well timed");
    }
    const QString name = PieceName(strip.Pieces[strip.WorstPiece]);
    const QString amount = QString::number(std::abs(strip.WorstUnits), 'f', 1);
    return strip.WorstUnits < 0 ? TimingStripView::tr("%1 %2 units too short", "dot, dash or gap; units").arg(name, amount)
                                : TimingStripView::tr("%1 %2 units too long", "dot, dash or gap; units").arg(name, amount);
}

// Keyed lengths get one decimal and good lengths none, so that "dot 1.2, dash 2.7" sits beside "1,
// 3".
QString StripDescription(const TimingStrip& strip) {
    QStringList sent, good;
    for (const StripPiece& piece : strip.Pieces) {
        sent << PieceName(piece) + QLatin1Char(' ') + QString::number(piece.Units, 'f', 1);
        good << QString::number(piece.IdealUnits, 'f', 0);
    }
    return TimingStripView::tr("%1: %2 units (good: %3); %4", "character: pieces as keyed (good timing); the worst")
        .arg(ShownCharacter(strip.Character), sent.join(QStringLiteral(", ")), good.join(QStringLiteral(", ")),
             WorstPieceText(strip));
}

// Starting from an empty list sets the empty-state accessible description from the outset.
TimingStripView::TimingStripView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TimingStrips"));
    setAccessibleName(tr("Timing strips"));
    SetStrips({});
}

// Each strip contributes one line to both the accessible description and the tooltip; with no
// strips the tooltip is empty. updateGeometry is called because sizeHint grows with the number of
// strips.
void TimingStripView::SetStrips(std::vector<TimingStrip> strips) {
    strips_ = std::move(strips);
    QStringList lines;
    for (const TimingStrip& strip : strips_) lines << StripDescription(strip);
    setAccessibleDescription(lines.isEmpty() ? tr("Each character's timing as keyed above good timing; none yet.")
                                             : lines.join(QLatin1Char('\n')));
    setToolTip(lines.join(QLatin1Char('\n')));
    updateGeometry();
    update();
}

// The taller of a text line and the two stacked bars (10 + 2 + 6 = 18 px), plus 6 px between rows.
int TimingStripView::RowHeight() const {
    return std::max(fontMetrics().height(), kBarHeight + 2 + kIdealHeight) + 6;
}

// At least one row high, so the empty-state message still fits.
QSize TimingStripView::sizeHint() const {
    return {360, RowHeight() * std::max<int>(1, static_cast<int>(strips_.size()))};
}

QSize TimingStripView::minimumSizeHint() const { return {200, RowHeight()}; }

// Colours and font metrics are read at paint time, so a change to either only needs a repaint.
void TimingStripView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) update();
    QWidget::changeEvent(event);
}

void TimingStripView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Window);
    const QColor ink = palette().color(QPalette::WindowText);
    // A red adjusted by Readable against the window colour marks pieces off good timing.
    const QColor off = Readable(QColor(0xC0, 0x00, 0x00), background);
    QColor ideal = ink;
    // The good-timing bars use the text colour at 40 % opacity, so they read as a guide beneath
    // the keyed bars.
    ideal.setAlphaF(0.4f);
    if (strips_.empty()) {
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         tr("Timing strips of the characters you send show here."));
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    int notesWidth = 0;
    // The notes column takes the widest note plus 8 px, capped at a third of the widget's width.
    for (const TimingStrip& strip : strips_) notesWidth = std::max(notesWidth, metrics.horizontalAdvance(WorstPieceText(strip)));
    notesWidth = std::min(notesWidth + 8, width() / 3);
    const int barsLeft = kCharacterWidth;
    // The bars keep at least 40 px even in a narrow widget.
    const int barsWidth = std::max(40, width() - barsLeft - notesWidth - 4);
    // Every row shares one scale. The span is the longest keyed or good total among all strips,
    // and never less than 12 units, so a lone short character is not stretched across the view.
    // With 240 px of bars and a 12-unit span, one unit is 20 px.
    double spanUnits = kLeastScaleUnits;
    for (const TimingStrip& strip : strips_) spanUnits = std::max({spanUnits, TotalUnits(strip, false), TotalUnits(strip, true)});
    const double scale = barsWidth / spanUnits;  // [pixels per unit]

    const int rowHeight = RowHeight();
    for (std::size_t row = 0; row < strips_.size(); ++row) {
        const TimingStrip& strip = strips_[row];
        const int top = static_cast<int>(row) * rowHeight;
        // Rows that would start below the widget are not drawn; the loop stops at the first one.
        if (top > height()) break;
        painter.setPen(ink);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(QRect(0, top, kCharacterWidth - 4, rowHeight - 6), Qt::AlignRight | Qt::AlignVCenter,
                         ShownCharacter(strip.Character));
        painter.setFont(font());
        // Centres the stacked bars in the row, leaving out the 6 px of spacing at its foot.
        const int barTop = top + (rowHeight - 6 - kBarHeight - 2 - kIdealHeight) / 2;
        double x = barsLeft;
        double idealX = barsLeft;
        for (std::size_t i = 0; i < strip.Pieces.size(); ++i) {
            const StripPiece& piece = strip.Pieces[i];
            // A piece is off when its keyed length differs from its good length by kOffUnits or
            // more, in either direction.
            const bool isOff = std::abs(piece.Units - piece.IdealUnits) >= kOffUnits;
            const double pieceWidth = piece.Units * scale;
            const double idealWidth = piece.IdealUnits * scale;
            // Keyed and good bars advance on separate x positions, so a row's errors add up as a
            // visible drift between the two.
            if (piece.KeyDown) {
                painter.fillRect(QRectF(x, barTop, pieceWidth, kBarHeight), isOff ? off : ink);
                painter.fillRect(QRectF(idealX, barTop + kBarHeight + 2, idealWidth, kIdealHeight), ideal);
            } else if (isOff) {
                // A gap off good timing: its span underlined.
                painter.fillRect(QRectF(x, barTop + kBarHeight - 2, pieceWidth, 2), off);
            }
            // Gaps advance x as well, so they show as blank space of their keyed length.
            x += pieceWidth;
            idealX += idealWidth;
        }
        // The note is red exactly when the strip's worst piece passes the same threshold that
        // paints pieces red.
        painter.setPen(std::abs(strip.WorstUnits) >= kOffUnits ? off : ink);
        painter.drawText(QRect(width() - notesWidth, top, notesWidth, rowHeight - 6), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(WorstPieceText(strip), Qt::ElideRight, notesWidth));
    }
}

}  // namespace rivek
