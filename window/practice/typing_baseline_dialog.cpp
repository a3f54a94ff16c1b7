// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/typing_baseline_dialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "history/speed_statistics.h"
#include "platform/monotonic_clock.h"

namespace rivek {
namespace {

// The letters shown: those every keyboard has in the same place.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

// The random engine is seeded from the monotonic clock's microseconds, truncated to 32 bits, so
// the letter order differs from one run to the next.
TypingBaselineDialog::TypingBaselineDialog(QWidget* parent)
    : QDialog(parent), random_(static_cast<std::uint32_t>(MonotonicMicroseconds())) {
    setObjectName(QStringLiteral("TypingBaseline"));
    setWindowTitle(tr("Measure My Typing"));
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(tr("Type each letter as soon as you see it. %1 letters; a wrong key is not counted.")
                             .arg(kLetters),
                         this);
    prompt_->setWordWrap(true);
    layout->addWidget(prompt_);
    letter_ = new QLabel(this);
    letter_->setObjectName(QStringLiteral("Letter"));
    letter_->setAlignment(Qt::AlignCenter);
    QFont big = letter_->font();
    big.setPointSize(48);
    big.setBold(true);
    letter_->setFont(big);
    letter_->setMinimumSize(220, 120);
    letter_->setAccessibleName(tr("Letter to type"));
    letter_->setAccessibleDescription(prompt_->text());
    layout->addWidget(letter_, 1);
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("Progress"));
    progress_->setWordWrap(true);
    // Room for the result's two lines from the start, so nothing moves.
    progress_->setMinimumHeight(2 * progress_->fontMetrics().lineSpacing());
    layout->addWidget(progress_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    keep_ = buttons->addButton(tr("Keep as My Baseline"), QDialogButtonBox::AcceptRole);
    keep_->setEnabled(false);
    keep_->setAccessibleDescription(tr("Keeps the median time as your typing baseline, which the speed drills "
                                       "can take off each answer's time."));
    // Only the letters answer: no button takes the keyboard from them.
    for (QAbstractButton* button : buttons->buttons()) button->setFocusPolicy(Qt::NoFocus);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(360);
    ShowNextLetter();
}

void TypingBaselineDialog::ShowNextLetter() {
    // After kLetters timed answers, the baseline is the median of the times. Setting shown_ to 0
    // makes keyPressEvent pass later keys on, and Keep becomes usable only at this point.
    if (static_cast<int>(times_.size()) >= kLetters) {
        ValueCounts counts;
        for (const std::int32_t ms : times_) counts.Add(ms, 1);
        baseline_ = counts.Median();
        shown_ = 0;
        letter_->setText(QStringLiteral("✓"));
        // value_or(0) shows 0 ms when the counts hold no median.
        progress_->setText(tr("Your typing baseline: %1 ms (the median of %2 letters).")
                               .arg(baseline_.value_or(0))
                               .arg(kLetters));
        keep_->setEnabled(true);
        return;
    }
    // Each letter is drawn independently from the 26, so the same letter may come up twice in a
    // row.
    shown_ = kAlphabet[std::uniform_int_distribution<int>(0, 25)(random_)];
    letter_->setText(QString(QLatin1Char(shown_)));
    // The time runs from when the letter is on the screen.
    letter_->repaint();
    shownAtUs_ = MonotonicMicroseconds();
    progress_->setText(tr("Letter %1 of %2").arg(times_.size() + 1).arg(kLetters));
}

void TypingBaselineDialog::keyPressEvent(QKeyEvent* event) {
    // The time is read before any other work, and serves as the fallback moment for the key's
    // timestamp.
    const std::int64_t nowUs = MonotonicMicroseconds();
    const QString text = event->text().toUpper();
    // Only a letter answers: Escape (whose text is a control character)
    // cancels, as in any dialog.
    if (shown_ == 0 || text.size() != 1 || !text[0].isLetter() || event->isAutoRepeat()) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // A wrong letter is consumed but not timed. The same letter stays on screen and its clock
    // keeps running, so the right key, when it comes, counts from when the letter first appeared.
    if (text[0] != QLatin1Char(shown_)) return;
    // The press moment is never put before the letter appeared, so a time is never negative.
    const std::int64_t pressUs = std::max(EventMomentUs(event->timestamp(), nowUs), shownAtUs_);
    // Microseconds are rounded to the nearest millisecond: 312 600 µs gives 313 ms, and 312 499 µs
    // gives 312 ms.
    times_.push_back(static_cast<std::int32_t>((pressUs - shownAtUs_ + 500) / 1000));
    ShowNextLetter();
}

}  // namespace rivek
