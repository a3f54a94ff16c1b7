// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/readable_colours.h"


#include <algorithm>
#include <cmath>

namespace rivek {
namespace {

double Linear(double channel) {
    // Turns an sRGB channel from 0 to 1 into linear light: a straight line near black, the 2.4
    // power curve above it.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The 0.05 keeps the ratio finite for black on black; white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDark(const QColor& background) {
    // The two ratios are equal at a luminance of about 0.18, so a darker background makes white
    // the better text.
    return ContrastRatio(background, Qt::white) > ContrastRatio(background, Qt::black);
}

QColor DrawnOver(const QColor& ink, const QColor& background) {
    const float alpha = ink.alphaF();
    return QColor::fromRgbF(ink.redF() * alpha + background.redF() * (1 - alpha),
                            ink.greenF() * alpha + background.greenF() * (1 - alpha),
                            ink.blueF() * alpha + background.blueF() * (1 - alpha));
}

QColor Readable(const QColor& ink, const QColor& background) {
    if (!IsDark(background)) return ink;
    QColor mixed = ink;
    // Each step mixes from the original ink, with white = step / 20, and the loop stops at the
    // first mix that reaches kMinContrast. Ink that already reads is returned as it is.
    for (int step = 1; step <= 20 && ContrastRatio(mixed, background) < kMinContrast; ++step) {
        const double white = step / 20.0;
        mixed = QColor::fromRgbF(static_cast<float>(ink.redF() + (1 - ink.redF()) * white),
                                 static_cast<float>(ink.greenF() + (1 - ink.greenF()) * white),
                                 static_cast<float>(ink.blueF() + (1 - ink.blueF()) * white));
    }
    return mixed;
}

}  // namespace rivek
