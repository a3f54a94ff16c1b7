// SPDX-License-Identifier: GPL-3.0-or-later
// The dark palette the window tests take their dark pictures in: a dark
// desktop's colours as Fusion shows them, set on the application.
#pragma once

#include <QColor>
#include <QPalette>

namespace rivek::testing {

inline QPalette DarkTestPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(50, 50, 54));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(55, 55, 58));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(60, 110, 180));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return dark;
}

}  // namespace rivek::testing
