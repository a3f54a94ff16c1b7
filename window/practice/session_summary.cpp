// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/session_summary.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "window/parts/dialog_parts.h"
#include "platform/shift_jis.h"

namespace rivek {
namespace {

// Formats the share through SummaryPercent, so this dialog writes its percentages the same way as
// the summary parts it uses.
QString Percent(double percent) { return SummaryPercent(percent); }

// A sent character arrives as CP932 bytes and is converted to UTF-8 for display. A lone space
// would be invisible in the comma-separated list, so it is shown as the word "space" instead.
QString Characters(const std::string& cp932) {
    const QString text = QString::fromUtf8(Cp932ToUtf8(cp932));
    return text == QStringLiteral(" ") ? SessionSummary::tr("space") : text;
}

// How many characters of each reason the summary names; the rest are
// counted.
// (Of Qt's type: lupdate files the texts after a constant of a type
// qualified by its namespace under a context the summary never looks up.)
constexpr qsizetype kLeftOutNamed = 10;

// A character as the summary names it: in quotes, or by its code point
// when it has no glyph of its own (a control character).
QString Named(char32_t character) {
    // One code point becomes a QString. The result may be empty or start with a non-printing
    // character; then the code point is written in hex instead, padded to four digits and
    // upper-cased. For example, 0x1b becomes "U+001B".
    const QString text = QString::fromUcs4(&character, 1);
    if (text.isEmpty() || !text.at(0).isPrint()) {
        return QStringLiteral("U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper();
    }
    return SessionSummary::tr("“%1”").arg(text);
}

}  // namespace

// Reasons are visited in a fixed order, NoSign, SignsOff, then NotText, so the parts of the line
// always appear in that order. Within a reason, characters are named in the order the vector gives
// them.
QString LeftOutText(const std::vector<LeftOutCount>& leftOut) {
    QStringList parts;
    for (const LeftOutReason reason : {LeftOutReason::NoSign, LeftOutReason::SignsOff, LeftOutReason::NotText}) {
        QStringList named;
        std::size_t more = 0;
        std::int64_t times = 0;
        for (const LeftOutCount& count : leftOut) {
            if (count.Reason != reason) continue;
            constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
            // This is a saturating sum: if adding would pass the int64 maximum, the total stays at
            // the maximum instead of overflowing.
            times = count.Count > kMost - times ? kMost : times + count.Count;
            // After ten names, further characters only raise `more`, but their counts were already
            // added to `times`. For example, 13 NoSign characters give ten names followed by "and
            // 3 more".
            if (named.size() == kLeftOutNamed) {
                ++more;
                continue;
            }
            named << SessionSummary::tr("%1 (%2)").arg(Named(count.Character)).arg(count.Count);
        }
        // A reason with no entries adds no part at all.
        if (named.isEmpty()) continue;
        QString characters = named.join(SessionSummary::tr(", "));
        if (more > 0) characters = SessionSummary::tr("%1 and %2 more").arg(characters).arg(more);
        switch (reason) {
        case LeftOutReason::NoSign: parts << SessionSummary::tr("no Morse code for %1").arg(characters); break;
        case LeftOutReason::SignsOff:
            parts << SessionSummary::tr("%1 only with Practice › Material › Extended Signs").arg(characters);
            break;
        // Bytes that are not text are reported by their summed count, `times`, with a singular
        // form for exactly one. For this reason the named list only decides whether the part
        // appears.
        case LeftOutReason::NotText:
            parts << (times == 1 ? SessionSummary::tr("1 byte that is not UTF-8 text")
                                 : SessionSummary::tr("%1 bytes that are not UTF-8 text").arg(times));
            break;
        }
    }
    // The result is empty when no entry matched any reason; the constructor then adds no line.
    if (parts.isEmpty()) return {};
    return SessionSummary::tr("Left out of the text: %1.").arg(parts.join(SessionSummary::tr("; ")));
}

// Characters are taken in the summary's own order, keeping each one with fewer right than sent,
// and scanning stops once `count` are kept. With `count` 0, the first check stops the loop and the
// result is empty.
std::vector<CharacterStats> WorstCharacters(const HistorySummary& summary, std::size_t count) {
    std::vector<CharacterStats> worst;
    for (const CharacterStats& character : summary.Characters) {
        if (worst.size() >= count) break;
        if (character.Right < character.Times) worst.push_back(character);
    }
    return worst;
}

SessionSummary::SessionSummary(const Session& session, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SessionSummary"));
    setWindowTitle(tr("Session Summary"));
    const Totals& totals = session.summary.ThisDrill;
    // The percentage is kept so that ShowEarlierSessions can set this session beside the earlier
    // ones after the history answers.
    percent_ = totals.PercentRight();

    auto* layout = new QVBoxLayout(this);
    // Exactly one group takes the singular text; any other number, 0 included, takes the plural.
    auto* heading = SummaryLine(this, "SessionHeading",
                         (totals.Groups == 1 ? tr("%1: 1 group in %2").arg(session.material, MinutesAndSeconds(session.lengthMs))
                                             : tr("%1: %2 groups in %3")
                                                   .arg(session.material)
                                                   .arg(totals.Groups)
                                                   .arg(MinutesAndSeconds(session.lengthMs))));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    auto* right = SummaryLine(this, "SessionRight", tr("%1 % right").arg(Percent(percent_)));
    QFont large = right->font();
    // The percentage right is the summary's most prominent line: the font is enlarged by 1.8 times
    // and set bold.
    large.setPointSizeF(large.pointSizeF() * 1.8);
    large.setBold(true);
    right->setFont(large);
    layout->addWidget(right);
    layout->addWidget(
        SummaryLine(this, "SessionCharacters", tr("%1 of %2 characters right.").arg(totals.Right).arg(totals.Sent)));

    // There is one line per kind of item in the summary; if there are no kinds, no line is added.
    for (const KindItems& kind : session.summary.Items) {
        layout->addWidget(SummaryLine(this, "SessionItems",
                               tr("Whole items copied: %1 % (%2 of %3 items without an error)")
                                   .arg(Percent(kind.Counts.PercentWhole()))
                                   .arg(kind.Counts.Whole)
                                   .arg(kind.Counts.Items)));
    }

    const std::vector<CharacterStats> worst = WorstCharacters(session.summary, 5);
    QStringList named;
    for (const CharacterStats& character : worst) {
        named << tr("%1 %2 % (%3 of %4)")
                     .arg(Characters(character.Sent), Percent(character.PercentRight()))
                     .arg(character.Right)
                     .arg(character.Times);
    }
    // The same "Every character was right." text appears when nothing was missed and when nothing
    // was sent at all.
    layout->addWidget(SummaryLine(this, "SessionWorst",
                           worst.empty() ? tr("Every character was right.")
                                         : tr("Worst characters: %1").arg(named.join(QStringLiteral(", ")))));

    if (const QString leftOut = LeftOutText(session.leftOut); !leftOut.isEmpty()) {
        layout->addWidget(SummaryLine(this, "SessionLeftOut", leftOut));
    }

    // This placeholder stays until ShowEarlierSessions replaces it.
    earlier_ = SummaryLine(this, "SessionEarlier", tr("Earlier sessions of this material: asking the history…"));
    layout->addWidget(earlier_);
    // The Koch line stays hidden, and so does not appear in Text(), until ShowKoch offers a lesson
    // above 0.
    koch_ = SummaryLine(this, "SessionKoch", QString());
    koch_->hide();
    layout->addWidget(koch_);

    buttons_ = new QDialogButtonBox(this);
    QDialogButtonBox* buttons = buttons_;
    QPushButton* next = buttons->addButton(tr("&Next Session"), QDialogButtonBox::AcceptRole);
    next->setObjectName(QStringLiteral("NextSession"));
    next->setAccessibleDescription(tr("Closes the summary and starts another session of the same material."));
    // Joins the buttons only once a lesson is offered: a button box shows
    // the buttons it lays out, a hidden one too, which stood empty beside
    // the others while the history was asked.
    lesson_ = new QPushButton(this);
    lesson_->setObjectName(QStringLiteral("TakeLesson"));
    lesson_->setAccessibleDescription(tr("Closes the summary and moves on to the offered Koch lesson, with one "
                                         "character more."));
    lesson_->hide();
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("CloseSummary"));
    close->setAccessibleDescription(tr("Closes the summary; the drill stays where it is."));
    // As the default button, Next Session answers Enter.
    next->setDefault(true);
    next->setFocus();
    layout->addWidget(buttons);
    // The dialog is accepted first, so it closes before any slot starts the next session.
    connect(next, &QPushButton::clicked, this, [this] {
        accept();
        emit NextSessionRequested();
    });
    connect(lesson_, &QPushButton::clicked, this, [this] {
        accept();
        // The lesson sent is read when the button is clicked, so it is whatever ShowKoch stored
        // last.
        emit LessonRequested(offeredLesson_);
    });
    // Close rejects the dialog, as Escape does.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(440);
}

void SessionSummary::ShowEarlierSessions(const std::vector<DrillTotals>& earlier) {
    std::vector<double> scored;
    for (const DrillTotals& drill : earlier) {
        // Drills in which nothing was sent are left out, because they have no share to compare.
        // The order of the remaining drills is kept.
        if (drill.Counts.Sent > 0) scored.push_back(drill.Counts.PercentRight());
    }
    earlier_->setText(EarlierSessionsLine(percent_, scored));
}

// This may be called more than once. The checks below keep the button in the box at most once, and
// take it out again when no lesson is offered.
void SessionSummary::ShowKoch(std::int32_t offeredLesson) {
    offeredLesson_ = offeredLesson;
    koch_->setVisible(offeredLesson > 0);
    if (offeredLesson <= 0) {
        buttons_->removeButton(lesson_);
        lesson_->hide();
        return;
    }
    if (!buttons_->buttons().contains(lesson_)) buttons_->addButton(lesson_, QDialogButtonBox::ActionRole);
    lesson_->show();
    koch_->setText(tr("You copy 90 % of the last 100 characters of this lesson: Koch lesson %1 is offered.")
                       .arg(offeredLesson));
    lesson_->setText(tr("Go to Lesson %1").arg(offeredLesson));
}

QString SessionSummary::Text() const {
    QStringList texts;
    // Only labels visible within this dialog and holding text are joined, so hidden lines and the
    // empty Koch line are skipped. Buttons are not labels and are never included.
    for (const QLabel* label : findChildren<QLabel*>()) {
        if (label->isVisibleTo(this) && !label->text().isEmpty()) texts << label->text();
    }
    return texts.join(QLatin1Char('\n'));
}

}  // namespace rivek
