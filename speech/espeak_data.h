// SPDX-License-Identifier: GPL-3.0-or-later
// espeak-ng's data, looked at before the synthesizer is started on it.
// espeak-ng reads its files trusting what they hold: with an empty phoneme
// table it takes the process down (a segmentation fault), and without a
// voice's dictionary it only writes its own message to standard error and
// spells the words out. What these check is the layout that espeak-ng's
// reading relies on, not every byte: data damaged inside a table that
// keeps its layout is still espeak-ng's to read.
#pragma once

#include <string>
#include <string_view>

namespace rivek {

// Whether the phoneme data in `folder` (an espeak-ng-data folder) keeps its
// layout: phontab is a count of tables, then each table's count of
// phonemes, its name (32 bytes) and that many phonemes of 16 bytes, and
// they fill the file exactly; phonindex and intonations hold something,
// phondata its version and sample rate at least.
bool PhonemeDataLooksWhole(const std::string& folder);

// Whether `folder` holds the dictionary of `language` ("en": en_dict) in
// its layout: the size of its hash table (1024 lists) first, then the
// offset of its rules, which lies inside the file.
bool DictionaryLooksWhole(const std::string& folder, std::string_view language);

}  // namespace rivek
