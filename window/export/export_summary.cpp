// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/export/export_summary.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/shift_jis.h"
#include "tone/band_conditions.h"
#include "settings/setting_values.h"
#include "tone/band_presets.h"
#include "tone/fist_settings.h"
#include "window/parts/translated_text.h"

namespace rivek {
namespace {

// The pool's characters, each once, in their first order.
QString PoolCharacters(const CharPool& pool) {
    // Repeats in the pool collapse to one and the order of first appearance is kept. A pool of E,
    // E, T, A, E gives "ETA".
    std::string distinct;
    for (std::int32_t i = 0; i < pool.PoolLength; ++i) {
        const char c = static_cast<char>(pool.CharPool[static_cast<std::size_t>(i)]);
        if (distinct.find(c) == std::string::npos) distinct += c;
    }
    // At most 40 distinct characters are shown. A longer list is cut to its first 40 bytes and an
    // ellipsis marks the cut, so 45 distinct characters show the first 40 followed by "…".
    constexpr std::size_t kShown = 40;
    const bool cut = distinct.size() > kShown;
    if (cut) distinct.resize(kShown);
    // The kept bytes go through Cp932ToUtf8 before they become a QString.
    return QString::fromUtf8(Cp932ToUtf8(distinct)) + (cut ? QStringLiteral("…") : QString());
}

// The band's conditions the audio sounds under, and the fist that keys
// it, briefly; empty while they change nothing. The preset's name when
// they are one, else each condition that is on, as the band's and the
// fist's rows tell it.
QString BandSummary(const BandConditions& chosen, const FistSettings& chosenFist) {
    // Both inputs are limited to their ranges before any comparison, so a value outside its range
    // still matches the preset it would be limited to.
    const BandConditions band = LimitedToRanges(chosen);
    const FistSettings fist = LimitedToRanges(chosenFist);
    // Neither a band condition nor the fist is on, so the empty result tells ExportSummary to add
    // no band line.
    if (!OnTheAir(band) && !FistOn(fist)) return {};
    // The first preset whose limited conditions and limited fist both equal the chosen ones gives
    // its translated title instead of the list of conditions.
    for (const BandPreset& preset : BandPresets()) {
        if (LimitedToRanges(preset.Conditions) == band && LimitedToRanges(preset.Fist) == fist) {
            return QCoreApplication::translate("rivek::PracticeExport", "Band: %1")
                .arg(Translated(preset.Title));
        }
    }
    // No preset matched, so the band's rows come first and the fist's rows after, each part
    // translated, joined by a translatable separator.
    QStringList parts;
    for (const FormattedText& part : SummaryParts(band, SettingRows(band))) parts << Translated(part);
    for (const FormattedText& part : SummaryParts(fist, SettingRows(fist))) parts << Translated(part);
    return QCoreApplication::translate("rivek::PracticeExport", "Band: %1")
        .arg(parts.join(QCoreApplication::translate("rivek::PracticeExport", ", ", "between the band's conditions")));
}

}  // namespace

QString ExportSummary(const CharPool& pool, const PracticeAudioSettings& settings,
                      const std::optional<QString>& materialName) {
    // The first line holds pitch and speed. Farnsworth and rise time are appended to it only when
    // they change the sound.
    QString sound = QCoreApplication::translate("rivek::PracticeExport", "%1 Hz, speed %2")
                        .arg(settings.FrequencyHz)
                        .arg(settings.SpeedParis);
    // Farnsworth shows only for an effective speed above zero and below the character speed. Speed
    // 20 with effective 15 adds ", Farnsworth 15", while an effective speed of 0 or 20 adds
    // nothing.
    if (settings.Tone.EffectiveSpeedParis > 0 && settings.Tone.EffectiveSpeedParis < settings.SpeedParis) {
        sound += QCoreApplication::translate("rivek::PracticeExport", ", Farnsworth %1")
                     .arg(settings.Tone.EffectiveSpeedParis);
    }
    // A rise time of 0 adds nothing to the line.
    if (settings.Tone.RiseTimeMs > 0) {
        sound +=
            QCoreApplication::translate("rivek::PracticeExport", ", rise time %1 ms").arg(settings.Tone.RiseTimeMs);
    }
    // The second line names the material and its items per group, with its own singular text for a
    // group length of 1. Without a material it gives the group length and the pool's distinct
    // characters.
    const QString drawn = materialName
                              ? (settings.GroupLength == 1
                                     ? QCoreApplication::translate("rivek::PracticeExport", "%1, 1 item a group")
                                           .arg(*materialName)
                                     : QCoreApplication::translate("rivek::PracticeExport", "%1, %2 items a group")
                                           .arg(*materialName)
                                           .arg(settings.GroupLength))
                              : QCoreApplication::translate("rivek::PracticeExport", "%1 characters a group from %2")
                                    .arg(settings.GroupLength)
                                    .arg(PoolCharacters(pool));
    // The third line always names the numeral form. Extended signs and international brackets are
    // each appended only when set.
    QString signs = settings.AbbreviatedNumerals
                        ? QCoreApplication::translate("rivek::PracticeExport", "Abbreviated numerals")
                        : QCoreApplication::translate("rivek::PracticeExport", "Standard numerals");
    // The signs beyond the table, only when chosen.
    if (settings.ExtendedSigns) {
        signs += QCoreApplication::translate("rivek::PracticeExport", ", extended signs and prosigns");
    }
    if (settings.InternationalBrackets) {
        signs += QCoreApplication::translate("rivek::PracticeExport", ", international brackets");
    }
    // Joining with newlines gives one item per line. The band line, when present, becomes a
    // fourth.
    QString summary = sound + QLatin1Char('\n') + drawn + QLatin1Char('\n') + signs;
    // The band only when it changes the sound, so a plain export reads as
    // it always did.
    if (const QString band = BandSummary(settings.Tone.Band, settings.Tone.Fist); !band.isEmpty()) summary += QLatin1Char('\n') + band;
    return summary;
}

}  // namespace rivek
