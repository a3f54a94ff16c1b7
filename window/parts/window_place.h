// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window of Rivek's opens beside the main window, so that it hides
// none of the drill: on the side of the main window with more room, then
// on the other, then below or above it, shrunk as far as its minimum size
// allows; only a screen too small for that lets it cover the main window.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace rivek {

// The gap left between the two windows [pixels].
inline constexpr int kWindowGap = 8;

// The frame of a window that wants `wanted` and needs at least `minimum`
// (frame sizes [pixels]), placed beside `main` (the main window's frame)
// within `room` (the screen's available area). Beside means: level with
// the main window's top on its left or right, or level with its left edge
// below or above it, `kWindowGap` away.
QRect PlaceBeside(const QRect& main, QSize wanted, QSize minimum, const QRect& room);

// Whether a window kept at `place` would still be found on one of the
// screens, `rooms` (their available areas): at least its top left corner
// area of 100 by 40 pixels (the title bar) lies on one of them.
bool StillOnScreen(const QRect& place, const QList<QRect>& rooms);

}  // namespace rivek
