// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/dialog_parts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <QPalette>
#include <QPointer>
#include <QVariant>

#include <algorithm>

#include "window/parts/readable_colours.h"

namespace rivek {
namespace {

// The property a hint keeps the controls it describes in.
constexpr char kDescribes[] = "rivekDescribes";
using Described = QList<QPointer<QWidget>>;

}  // namespace

// Keeps the described controls in a dynamic property as QPointers. SetHintText can then reach them
// later, and a control deleted meanwhile reads as null and is skipped.
QLabel* Hint(const QString& text, QWidget* parent, std::initializer_list<QWidget*> describes) {
    auto* label = new QLabel(parent);
    Described controls;
    for (QWidget* control : describes) controls.append(control);
    label->setProperty(kDescribes, QVariant::fromValue(controls));
    SetHintText(label, text);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    const QColor soft = palette.color(QPalette::PlaceholderText);
    const QColor background = palette.color(QPalette::Window);
    // The placeholder colour may be translucent. It is composed over the window colour before its
    // contrast is measured, and the text colour is used whenever the result falls short of
    // kMinContrast.
    palette.setColor(QPalette::WindowText, ContrastRatio(DrawnOver(soft, background), background) >= kMinContrast
                                               ? soft
                                               : palette.color(QPalette::WindowText));
    label->setPalette(palette);
    return label;
}

void SetHintText(QLabel* hint, const QString& text) {
    hint->setText(text);
    // A label not made by Hint has no such property; value() then yields an empty list and only
    // the text changes.
    for (const QPointer<QWidget>& control : hint->property(kDescribes).value<Described>()) {
        if (control) control->setAccessibleDescription(text);
    }
}

QLabel* SummaryLine(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    // Plain text, so a summary containing "<" is never taken as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Divides down to whole seconds, cutting any fraction, and clamps below zero to 0. 307000 ms gives
// 307 s, which prints as "5:07" with the seconds padded to two digits.
QString MinutesAndSeconds(std::int64_t ms) {
    const std::int64_t seconds = std::max<std::int64_t>(0, ms / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Uses the default locale's decimal sign: 87.26 gives "87.3", or "87,3" where a comma is the
// decimal sign.
QString SummaryPercent(double percent) { return QLocale().toString(percent, 'f', 1); }

// The copying summary's texts, in its translation context: the sending
// summary says the same of its sessions.
QString EarlierSessionsLine(double percent, const std::vector<double>& earlierNewestFirst) {
    if (earlierNewestFirst.empty()) {
        return QCoreApplication::translate("rivek::SessionSummary", "This is your first session of this material in the history.");
    }
    double sum = 0;
    QStringList each;
    // Oldest first, as they were practised, this session last.
    for (auto earlier = earlierNewestFirst.rbegin(); earlier != earlierNewestFirst.rend(); ++earlier) {
        sum += *earlier;
        each << SummaryPercent(*earlier);
    }
    // The trend uses a dead zone of ±0.05 percentage points around the mean. With a mean of 80.0,
    // a share of 80.04 counts as the same and 80.1 as better.
    const double mean = sum / static_cast<double>(earlierNewestFirst.size());
    const QString trend =
        percent > mean + 0.05   ? QCoreApplication::translate("rivek::SessionSummary", "better than their mean, %1 %.").arg(SummaryPercent(mean))
        : percent < mean - 0.05 ? QCoreApplication::translate("rivek::SessionSummary", "below their mean, %1 %.").arg(SummaryPercent(mean))
                                : QCoreApplication::translate("rivek::SessionSummary", "the same as their mean.");
    // With one earlier session the line gives that session's share alone and compares nothing.
    if (earlierNewestFirst.size() == 1) {
        return QCoreApplication::translate("rivek::SessionSummary", "The last session of this material: %1 %.")
            .arg(each.join(QString()));
    }
    // Earlier shares {90, 80}, newest first, are listed oldest first and joined with " %, ",
    // giving "80.0 %, 90.0", which the template closes with " %". The trend sentence ends the
    // line.
    return QCoreApplication::translate("rivek::SessionSummary",
                                       "The last %1 sessions of this material: %2 % (oldest first); this one is %3")
        .arg(earlierNewestFirst.size())
        .arg(each.join(QStringLiteral(" %, ")), trend);
}

}  // namespace rivek
