// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts of the main window. Every control shows Japanese captions and,
// in the answer field and the result box, half-width katakana, so the face
// must carry both.
#pragma once

#include <QFont>
#include <QStringList>

namespace rivek {

// The faces to use, best first, out of those installed: "ＭＳ Ｐゴシック"
// where it exists, otherwise proportional gothic faces that carry kanji,
// kana and half-width katakana. Empty when none of them is installed.
QStringList JapaneseFamilies();

// A font of JapaneseFamilies() with a character height in pixels.
QFont WindowFont(int pixelHeight, bool bold = false);

// Whether the font's Latin letters all take one width, as a typewriter's.
bool LatinOfOneWidth(const QFont& font);

// The font of everything outside the main window's controls (its menus'
// popups, the dialogs, the statistics window): `desktop`, the desktop's
// font, unless its Latin letters come out of one width, as fontconfig
// gives a Japanese locale whose first Japanese face is such (IPAGothic):
// then the first face of JapaneseFamilies() with proportional Latin
// letters at the same size.
QFont InterfaceFont(const QFont& desktop);

}  // namespace rivek
