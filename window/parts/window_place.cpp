// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/window_place.h"

#include <algorithm>
#include <array>

namespace rivek {

QRect PlaceBeside(const QRect& main, QSize wanted, QSize minimum, const QRect& room) {
    minimum = minimum.boundedTo(wanted);
    // The height and width a window may take on the screen.
    const int tallest = std::max(minimum.height(), std::min(wanted.height(), room.height()));
    const int widest = std::max(minimum.width(), std::min(wanted.width(), room.width()));

    // The room on each side of the main window, beyond the gap.
    const int onRight = room.right() - (main.right() + kWindowGap);
    const int onLeft = main.left() - kWindowGap - room.left();
    const int below = room.bottom() - (main.bottom() + kWindowGap);
    const int above = main.top() - kWindowGap - room.top();

    // Level with the main window's top, or as near as the screen allows.
    const auto levelTop = [&](int height) {
        return std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() + 1 - height));
    };
    const auto levelLeft = [&](int width) {
        return std::clamp(main.left(), room.left(), std::max(room.left(), room.right() + 1 - width));
    };
    const auto right = [&](int width) {
        return QRect(main.right() + 1 + kWindowGap, levelTop(tallest), width, tallest);
    };
    const auto left = [&](int width) {
        return QRect(main.left() - kWindowGap - width, levelTop(tallest), width, tallest);
    };
    const auto under = [&](int height) {
        return QRect(levelLeft(widest), main.bottom() + 1 + kWindowGap, widest, height);
    };
    const auto over = [&](int height) {
        return QRect(levelLeft(widest), main.top() - kWindowGap - height, widest, height);
    };

    // The side with more room first; the whole size wanted on either side
    // before a shrunk one.
    struct Side {
        int room;
        bool isRight;
    };
    const bool rightFirst = onRight >= onLeft;
    const std::array<Side, 2> sides = {Side{rightFirst ? onRight : onLeft, rightFirst},
                                       Side{rightFirst ? onLeft : onRight, !rightFirst}};
    for (const Side& side : sides) {
        if (side.room >= widest) return side.isRight ? right(widest) : left(widest);
    }
    for (const Side& side : sides) {
        if (side.room >= minimum.width()) return side.isRight ? right(side.room) : left(side.room);
    }
    const bool belowFirst = below >= above;
    const int first = belowFirst ? below : above;
    const int second = belowFirst ? above : below;
    if (first >= minimum.height()) {
        const int height = std::min(first, tallest);
        return belowFirst ? under(height) : over(height);
    }
    if (second >= minimum.height()) {
        const int height = std::min(second, tallest);
        return belowFirst ? over(height) : under(height);
    }
    // No room beside it: on the side with more room, as far from the main
    // window as the screen allows, so that it hides as little as it can.
    const int x = rightFirst ? room.right() + 1 - widest : room.left();
    return QRect(std::max(room.left(), x), levelTop(tallest), widest, tallest);
}

bool StillOnScreen(const QRect& place, const QList<QRect>& rooms) {
    const QRect titleBar(place.topLeft(), QSize(std::min(place.width(), 100), std::min(place.height(), 40)));
    return std::any_of(rooms.begin(), rooms.end(),
                       [&](const QRect& room) { return room.contains(titleBar); });
}

}  // namespace rivek
