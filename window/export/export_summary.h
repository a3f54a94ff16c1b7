// SPDX-License-Identifier: GPL-3.0-or-later
// What Export Practice Audio's dialog says the window gives (ExportDialog's
// summary): the pitch, the speed, Farnsworth and rise time when set; what
// the groups are drawn from; the numerals and the signs beyond the table;
// and the band's conditions when they change the sound. One item a line,
// in the user's language (context rivek::PracticeExport).
#pragma once

#include <QString>

#include <optional>

#include "drill/drill_files.h"
#include "drill/practice_audio.h"

namespace rivek {

// The groups are drawn from the material named `materialName`, or without
// one from `pool` as random groups.
QString ExportSummary(const CharPool& pool, const PracticeAudioSettings& settings,
                      const std::optional<QString>& materialName);

}  // namespace rivek
