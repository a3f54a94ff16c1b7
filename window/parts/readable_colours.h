// SPDX-License-Identifier: GPL-3.0-or-later
// Colours that stay readable on a dark desktop. On a light background every
// colour stays as designed (black text, the correction's red and blue); on
// a dark one (Adwaita-Dark, a dark Fusion palette) a colour that would not
// reach the contrast of WCAG 2.1 AA against it is lightened, keeping its
// hue, until it does.
#pragma once

#include <QColor>

namespace rivek {

// WCAG 2.1 AA for normal text: the lowest ratio of lighter to darker.
inline constexpr double kMinContrast = 4.5;

// The WCAG 2.1 relative luminance, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& colour);
// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter: 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// Whether `background` is a dark one: lighter text reads better on it
// than black does.
bool IsDark(const QColor& background);

// `ink` drawn over `background` by its alpha: the colour the eye sees.
QColor DrawnOver(const QColor& ink, const QColor& background);

// `ink` as drawn on `background`: itself on a light background or where it
// reads at kMinContrast; otherwise mixed toward white in steps of 5 % until
// it does (white at the most).
QColor Readable(const QColor& ink, const QColor& background);

}  // namespace rivek
