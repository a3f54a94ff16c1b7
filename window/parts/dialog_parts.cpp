// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/dialog_parts.h"

#include <QLabel>
#include <QList>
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
    palette.setColor(QPalette::WindowText, ContrastRatio(DrawnOver(soft, background), background) >= kMinContrast
                                               ? soft
                                               : palette.color(QPalette::WindowText));
    label->setPalette(palette);
    return label;
}

void SetHintText(QLabel* hint, const QString& text) {
    hint->setText(text);
    for (const QPointer<QWidget>& control : hint->property(kDescribes).value<Described>()) {
        if (control) control->setAccessibleDescription(text);
    }
}

QLabel* SummaryLine(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString MinutesAndSeconds(std::int64_t ms) {
    const std::int64_t seconds = std::max<std::int64_t>(0, ms / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace rivek
