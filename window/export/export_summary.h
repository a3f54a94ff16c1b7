// SPDX-License-Identifier: GPL-3.0-or-later
// What Export Practice Audio's dialog says the window gives (ExportDialog's
// summary): the pitch, the speed, Farnsworth and rise time when set; what
// the groups are drawn from; the numerals and the signs beyond the table;
// and the band's conditions when they change the sound. One item a line,
// in the user's language (context rivek::PracticeExport).
#pragma once

#include <QString>

#include "drill/drill_files.h"
#include "drill/practice_audio.h"
#include "window/export/practice_export.h"

namespace rivek {

QString ExportSummary(const CharPool& pool, const PracticeAudioSettings& settings,
                      const PracticeExport::Source& source);

}  // namespace rivek
