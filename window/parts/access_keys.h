// SPDX-License-Identifier: GPL-3.0-or-later
// Access keys (the letter after "&", Alt+letter in a menu) for the menu
// items whose captions are made from names rather than written out with
// their key: a kind of material, a character set, a Koch lesson, a length.
// Such an item gets a key no other item of its menu has, shown after its
// caption as the window's own items show theirs: "Words (&W)". The key is
// taken from the item's key source (SetAccessKeySource), the English
// words the caption was made from, so that it is the same in every
// language: the first letter of a word, else another letter or digit of
// it, else the first free one of A to Z, 1 to 9 and 0. An item whose
// caption has a key already keeps it.
#pragma once

#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace rivek {

// What `item`'s key is taken from when it needs one: the English words of
// its caption, or a single letter or digit wanted as the key.
void SetAccessKeySource(QAction& item, const QString& source);

// Gives each visible item of `menu` without an access key one.
void GiveAccessKeys(QMenu& menu);

// GiveAccessKeys for every menu of `bar` and their submenus, now and again
// each time one is about to show, after what else runs then (a caption
// that changes with the drill, made without a key).
void KeepAccessKeys(QMenuBar& bar);

// `text` without the access key GiveAccessKeys added after it.
QString WithoutAccessKey(const QString& text);

}  // namespace rivek
