// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/dialog_parts.h"

#include <QLabel>
#include <QPalette>

#include "window/readable_colours.h"

namespace rivek {

// The placeholder colour is used for the hint only if, drawn over the window background, it still
// meets kMinContrast. Otherwise the ordinary text colour is kept.
QLabel* Hint(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    const QColor soft = palette.color(QPalette::PlaceholderText);
    const QColor background = palette.color(QPalette::Window);
    palette.setColor(QPalette::WindowText, ContrastRatio(Over(soft, background), background) >= kMinContrast
                                               ? soft
                                               : palette.color(QPalette::WindowText));
    label->setPalette(palette);
    return label;
}

}  // namespace rivek
