// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_form/static_text.h"

namespace rivek {

StaticText::StaticText(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
}

// The width follows the text's size hint, so a longer text widens the label; the height stays as
// it was.
void StaticText::SetText(const QString& text) {
    setText(text);
    resize(sizeHint().width(), height());
}

}  // namespace rivek
