// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/export/export_summary.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/shift_jis.h"
#include "tone/band_conditions.h"
#include "tone/band_presets.h"

namespace rivek {
namespace {

// The pool's characters, each once, in their first order.
QString PoolCharacters(const CharPool& pool) {
    std::string distinct;
    for (std::int32_t i = 0; i < pool.PoolLength; ++i) {
        const char c = static_cast<char>(pool.CharPool[static_cast<std::size_t>(i)]);
        if (distinct.find(c) == std::string::npos) distinct += c;
    }
    constexpr std::size_t kShown = 40;
    const bool cut = distinct.size() > kShown;
    if (cut) distinct.resize(kShown);
    return QString::fromUtf8(Cp932ToUtf8(distinct)) + (cut ? QStringLiteral("…") : QString());
}

// A level in dB with its sign, as the guide writes an SNR: +3, 0, -5.
QString SignedDb(double db) { return (db > 0 ? QStringLiteral("+") : QString()) + QString::number(db); }

// The band's conditions the audio sounds under, briefly; empty while they
// change nothing. The preset's name when they are one, else each condition
// that is on.
QString BandSummary(const BandConditions& chosen) {
    const BandConditions band = LimitedToRanges(chosen);
    if (!OnTheAir(band) && !FistOn(band)) return {};
    for (const BandPreset& preset : BandPresets()) {
        if (LimitedToRanges(preset.Conditions) == band) {
            return PracticeExport::tr("Band: %1").arg(QCoreApplication::translate("BandPreset", preset.Title.data()));
        }
    }
    QStringList parts;
    if (band.Noise) {
        parts << PracticeExport::tr("noise at %1 dB in %2 Hz").arg(SignedDb(band.SnrDb)).arg(band.BandwidthHz);
    } else if (OnTheAir(band)) {
        parts << PracticeExport::tr("a %1 Hz filter").arg(band.BandwidthHz);
    }
    // Fading and flutter share their depth: it is told once.
    if (band.QsbRateHz > 0) {
        parts << PracticeExport::tr("fading %1 a second, %2 dB deep").arg(band.QsbRateHz).arg(band.FadingDepthDb);
    }
    if (band.FlutterHz > 0) {
        parts << (band.QsbRateHz > 0 ? PracticeExport::tr("flutter %1 a second").arg(band.FlutterHz)
                                     : PracticeExport::tr("flutter %1 a second, %2 dB deep")
                                           .arg(band.FlutterHz)
                                           .arg(band.FadingDepthDb));
    }
    if (band.StaticLevel > 0) parts << PracticeExport::tr("static level %1").arg(band.StaticLevel);
    // Two texts rather than a plural: English has no translation file to
    // give "%n" its forms.
    if (band.OtherStations == 1) parts << PracticeExport::tr("1 other station");
    if (band.OtherStations > 1) parts << PracticeExport::tr("%1 other stations").arg(band.OtherStations);
    if (FistOn(band)) {
        if (band.JitterPercent > 0) parts << PracticeExport::tr("jitter %1 %").arg(band.JitterPercent);
        if (band.DashWeight != kPlainDashWeight) parts << PracticeExport::tr("dash weight %1").arg(band.DashWeight);
        if (band.Bug) parts << PracticeExport::tr("bug");
    }
    return PracticeExport::tr("Band: %1").arg(parts.join(PracticeExport::tr(", ", "between the band's conditions")));
}

}  // namespace

QString ExportSummary(const CharPool& pool, const PracticeAudioSettings& settings,
                      const PracticeExport::Source& source) {
    QString sound = PracticeExport::tr("%1 Hz, speed %2").arg(settings.FrequencyHz).arg(settings.SpeedParis);
    if (settings.Tone.EffectiveSpeedParis > 0 && settings.Tone.EffectiveSpeedParis < settings.SpeedParis) {
        sound += PracticeExport::tr(", Farnsworth %1").arg(settings.Tone.EffectiveSpeedParis);
    }
    if (settings.Tone.RiseTimeMs > 0) sound += PracticeExport::tr(", rise time %1 ms").arg(settings.Tone.RiseTimeMs);
    const QString drawn = source.material
                              ? PracticeExport::tr("%1, %2 items a group").arg(source.name).arg(settings.GroupLength)
                              : PracticeExport::tr("%1 characters a group from %2")
                                    .arg(settings.GroupLength)
                                    .arg(PoolCharacters(pool));
    QString signs = settings.AbbreviatedNumerals ? PracticeExport::tr("Abbreviated numerals")
                                                 : PracticeExport::tr("Standard numerals");
    // The signs beyond the table, only when chosen.
    if (settings.ExtendedSigns) signs += PracticeExport::tr(", extended signs and prosigns");
    if (settings.InternationalBrackets) signs += PracticeExport::tr(", international brackets");
    QString summary = sound + QLatin1Char('\n') + drawn + QLatin1Char('\n') + signs;
    // The band only when it changes the sound, so a plain export reads as
    // it always did.
    if (const QString band = BandSummary(settings.Tone.Band); !band.isEmpty()) summary += QLatin1Char('\n') + band;
    return summary;
}

}  // namespace rivek
