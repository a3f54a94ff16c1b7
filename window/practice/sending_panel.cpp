// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/sending_panel.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/shift_jis.h"
#include "window/main_form/result_box.h"
#include "window/parts/fist_view.h"
#include "window/parts/readable_colours.h"

namespace rivek {
namespace {

// Makes a label owned by `parent` with an object name for lookups. Plain text keeps an item's
// characters such as < or & from being read as markup. Word wrap is on unless `wrap` is false, and
// an empty `accessibleName` leaves the label's own name as it is.
QLabel* Text(QWidget* parent, const char* name, const QString& accessibleName, bool wrap = true) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(wrap);
    label->setTextFormat(Qt::PlainText);
    if (!accessibleName.isEmpty()) label->setAccessibleName(accessibleName);
    return label;
}

// The font comes by value, so the caller's font is left unchanged. The point size is scaled and
// made bold, for example 10 pt × 1.3 = 13 pt.
QFont Larger(QFont font, double times) {
    font.setPointSizeF(font.pointSizeF() * times);
    font.setBold(true);
    return font;
}

}  // namespace

MarksView::MarksView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SendingMarks"));
    setAccessibleName(SendingPanel::tr("What you keyed"));
    // The height is fixed at its hint whatever the marks are. WA_OpaquePaintEvent lets Qt skip
    // erasing the background, because paintEvent fills the whole rect itself.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MarksView::SetMarks(const QString& marks) {
    // Unchanged marks return here, so they cause no repaint. The accessible description is only
    // kept while an assistive tool is active, which spares that cost at every element otherwise.
    if (marks == marks_) return;
    marks_ = marks;
    if (QAccessible::isActive()) setAccessibleDescription(marks_);
    update();
}

QSize MarksView::sizeHint() const { return {400, minimumSizeHint().height()}; }

QSize MarksView::minimumSizeHint() const {
    // As tall as a line of the panel's larger text.
    return {40, fontMetrics().height() * 8 / 5 + 4};
}

// There are two passes. The first lays the marks out along x in dot units as pieces. The second
// shifts them all left so the newest ends about 2 px from the right edge, and skips what falls off
// the left.
void MarksView::paintEvent(QPaintEvent*) {
    // A dot's width; a dah three, the gaps one, three and seven.
    const double dot = std::max(3.0, height() / 6.0);
    const double middle = height() / 2.0;
    struct Piece {
        double Left = 0;
        double Width = 0;
        QChar What;
    };
    std::vector<Piece> pieces;
    double x = 0;
    for (const QChar c : marks_) {
        if (c == QChar(0x00B7) || c == QChar(0x2013)) {
            // A one-dot gap goes before an element unless it is the first piece or follows a
            // letter gap, which has already advanced three dots. Example with dot 6: "·–" puts the
            // dit at 0–6 and the dah at 12–30.
            if (!pieces.empty() && pieces.back().What != QLatin1Char(' ')) x += dot;
            const double width = c == QChar(0x00B7) ? dot : 3 * dot;
            pieces.push_back({x, width, c});
            x += width;
        } else if (c == QLatin1Char('/')) {
            // The slash's piece starts one dot in and is two dots wide, and x moves on three dots.
            pieces.push_back({x + dot, 2 * dot, c});
            x += 3 * dot;
        } else if (c == QChar(0x2026)) {
            pieces.push_back({x, 3 * dot, c});
            x += 3 * dot;
        } else {
            // Any character other than the three above advances x by three dots. It leaves a
            // zero-width space piece, so the next element adds no extra one-dot gap.
            x += 3 * dot;  // " " a letter gap
            pieces.push_back({x, 0, QLatin1Char(' ')});
        }
    }
    // The newest at the right edge when they do not all fit. Plain
    // rectangles on its own background: no parent painted under it, no
    // curve to flatten, at every element.
    const double shift = std::max(0.0, x - (width() - 4)) - 2;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QColor ink = palette().color(QPalette::WindowText);
    const auto bar = [&](double left, double top, double barWidth, double barHeight) {
        painter.fillRect(QRectF(left, top, barWidth, barHeight).toAlignedRect(), ink);
    };
    for (const Piece& piece : pieces) {
        const double left = piece.Left - shift;
        // Pieces wholly left of the edge are skipped. Those reaching past the right edge are
        // clipped by the widget.
        if (left + piece.Width < 0) continue;
        if (piece.What == QChar(0x00B7) || piece.What == QChar(0x2013)) {
            bar(left, middle - dot / 2, piece.Width, dot);
        } else if (piece.What == QLatin1Char('/')) {
            // A slash of steps, as tall as three dots.
            const double step = std::max(1.0, dot / 3);
            // Squares of one step go down the three-dot height. The top square lies at the piece's
            // right end and the bottom one at its left, so the slash rises to the right.
            for (double y = 0; y < 3 * dot; y += step) {
                bar(left + piece.Width * (1 - (y + step) / (3 * dot)), middle - 1.5 * dot + y, step, step);
            }
        } else if (piece.What == QChar(0x2026)) {
            // Three squares, each a third of a dot, are placed one dot apart. Their bottoms line
            // up with a dit's bottom edge at middle + dot/2.
            for (int k = 0; k < 3; ++k) bar(left + dot * k, middle + dot / 2 - dot / 3, dot / 3, dot / 3);
        }
    }
}

// The rows from the top are: the drill chooser and the keys, then the prompt and reading in 1.3×
// bold, then the result box with a 2×2 totals grid, then the marks, the fist line, the strips
// (which take the spare height) and the note. The final ShowFist({}, {}) puts the placeholder text
// in the fist line before any trial.
SendingPanel::SendingPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SendingPanel"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Sending"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(3);

    auto* top = new QHBoxLayout;
    auto* drillName = new QLabel(tr("&Drill:"), this);
    drill_ = new QComboBox(this);
    drill_->setObjectName(QStringLiteral("SendingDrill"));
    drill_->addItem(tr("Echo"), static_cast<int>(SendingDrillMode::Echo));
    drill_->addItem(tr("Send What You See"), static_cast<int>(SendingDrillMode::SendWhatYouSee));
    drill_->addItem(tr("Free Sending"), static_cast<int>(SendingDrillMode::Free));
    drill_->setAccessibleName(tr("Drill"));
    drill_->setAccessibleDescription(tr("Echo: Rivek sends an item and you send it back. Send What You See: the "
                                        "item is shown and you send it. Free Sending: send anything, Rivek reads it."));
    // Tab never lands on the chooser; only a click gives it focus. The panel itself takes strong
    // focus.
    drill_->setFocusPolicy(Qt::ClickFocus);
    drillName->setBuddy(drill_);
    // activated is emitted only for the user's own choice, not for SetMode's setCurrentIndex, so
    // setting the mode from code does not come back as ModeChosen.
    connect(drill_, &QComboBox::activated, this, [this] { emit ModeChosen(Mode()); });
    keys_ = Text(this, "SendingKeys", tr("Keys"));
    top->addWidget(drillName);
    top->addWidget(drill_);
    top->addWidget(keys_, 1);
    layout->addLayout(top);

    prompt_ = Text(this, "SendingPrompt", tr("What to do"));
    prompt_->setFont(Larger(prompt_->font(), 1.3));
    layout->addWidget(prompt_);
    reading_ = Text(this, "SendingReading", tr("What Rivek reads"));
    reading_->setFont(Larger(reading_->font(), 1.3));
    layout->addWidget(reading_);

    auto* correction = new QHBoxLayout;
    result_ = new ResultBox(this);
    result_->setObjectName(QStringLiteral("SendingResult"));
    result_->setAccessibleName(tr("Correction"));
    result_->setAccessibleDescription(tr("Line 1 the item, line 2 what Rivek read of your sending, corrected: red "
                                         "wrong or extra, blue missing."));
    result_->setFixedHeight(44);
    correction->addWidget(result_, 1);
    auto* totals = new QGridLayout;
    const char* names[] = {"SendingWrong", "SendingMissing", "SendingPenalty", "SendingTrialNo"};
    // The grid fills row by row with i / 2 as the row and i % 2 as the column. SetLabelText
    // indexes totals_ by the ScoreLabel's value in this same order.
    for (int i = 0; i < 4; ++i) {
        totals_[i] = Text(this, names[i], {}, false);
        totals->addWidget(totals_[i], i / 2, i % 2);
    }
    correction->addLayout(totals);
    layout->addLayout(correction);

    marks_ = new MarksView(this);
    layout->addWidget(marks_);
    fist_ = Text(this, "SendingFist", tr("Your timing"));
    fist_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    layout->addWidget(fist_);
    strips_ = new TimingStripView(this);
    layout->addWidget(strips_, 1);
    note_ = Text(this, "SendingNote", {});
    layout->addWidget(note_);
    ShowFist({}, {});
}

// Reads back the enum value stored as the item's data in addItem.
SendingDrillMode SendingPanel::Mode() const { return static_cast<SendingDrillMode>(drill_->currentData().toInt()); }

void SendingPanel::SetMode(SendingDrillMode mode) {
    const int index = drill_->findData(static_cast<int>(mode));
    // A mode that has no item leaves the current choice unchanged.
    if (index >= 0) drill_->setCurrentIndex(index);
}

void SendingPanel::SetLabelText(ScoreLabel label, std::string_view text) {
    const auto index = static_cast<std::size_t>(label);
    // An index of 4 or more is ignored. The text arrives in code page 932 and is converted before
    // it is shown.
    if (index < 4) totals_[index]->setText(QString::fromStdString(Cp932ToUtf8(text)));
}

void SendingPanel::ShowKeys(const QString& text) { keys_->setText(text); }

void SendingPanel::ShowPrompt(const QString& text, std::string_view item) {
    // With an item, the item is appended after a space in its shown form. An empty item leaves the
    // text alone.
    prompt_->setText(item.empty() ? text : text + QLatin1Char(' ') + ShownCharacter(item));
}

void SendingPanel::ShowReading(std::string_view text, double speedParis) {
    QString line = ShownCharacter(text);
    // The speed is rounded to a whole number. Zero (the speed not known yet) or less shows the
    // reading alone.
    if (speedParis > 0) {
        line += QStringLiteral("   ") + tr("(%1 characters a minute)").arg(std::lround(speedParis));
    }
    reading_->setText(line);
}

void SendingPanel::ShowMarks(const QString& marks) { marks_->SetMarks(marks); }

void SendingPanel::ShowFist(const FistScore& fist, std::vector<TimingStrip> strips) {
    const QString line = FistLine(fist);
    fist_->setText(line.isEmpty() ? tr("Your timing shows here after each trial.") : line);
    strips_->SetStrips(std::move(strips));
}

void SendingPanel::ShowNote(const QString& note) {
    note_->setText(note);
    QPalette palette = note_->palette();
    // Dark red is passed through Readable against the label's window colour, and the palette is
    // set again on each call.
    palette.setColor(QPalette::WindowText, Readable(Qt::darkRed, palette.color(QPalette::Window)));
    note_->setPalette(palette);
}

}  // namespace rivek
