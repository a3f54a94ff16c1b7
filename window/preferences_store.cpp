// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preferences_store.h"

#include <QFile>
#include <QMetaType>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include "platform/xdg.h"

namespace rivek {
namespace {

// The keys, grouped in the file as [Sound] and [Practice].
const char kEffectiveSpeed[] = "Sound/EffectiveSpeed";
const char kRiseTime[] = "Sound/RiseTimeMs";
const char kVolume[] = "Sound/VolumePercent";
const char kPauseAfterAnswer[] = "Practice/PauseAfterAnswer";
const char kRecordHistory[] = "Practice/RecordHistory";
const char kWeakCharacters[] = "Practice/WeakCharacters";

// A value as text: from the file it is text already, and QSettings hands
// back what this process saved as it was given (a number, a switch). A value
// with a comma reads as a list, which counts as unreadable.
std::optional<QString> TextAt(const QSettings& settings, const char* key) {
    const QVariant value = settings.value(QLatin1String(key));
    // An absent key gives an invalid QVariant; either way the caller falls back to its default.
    // The text is trimmed so that " 7 " reads as 7 and " true" matches in SwitchAt.
    if (!value.isValid() || value.metaType() == QMetaType::fromType<QStringList>()) return std::nullopt;
    return value.toString().trimmed();
}

std::int32_t NumberAt(const QSettings& settings, const char* key, std::int32_t fallback) {
    const std::optional<QString> text = TextAt(settings, key);
    if (!text) return fallback;
    bool ok = false;
    // Base 10 only: "010" reads as 10, while "0x10", "7.5" or an empty value fail and give the
    // fallback.
    const qlonglong number = text->toLongLong(&ok, 10);
    if (!ok) return fallback;
    // Far outside every range: still limited, not wrapped.
    constexpr qlonglong kLow = std::numeric_limits<std::int32_t>::min();
    constexpr qlonglong kHigh = std::numeric_limits<std::int32_t>::max();
    // Clamped to the int32 bounds rather than cast, so 99999999999 becomes 2147483647. Load
    // narrows the value to the field's own range afterwards.
    return static_cast<std::int32_t>(std::clamp(number, kLow, kHigh));
}

bool SwitchAt(const QSettings& settings, const char* key, bool fallback) {
    const std::optional<QString> text = TextAt(settings, key);
    if (!text) return fallback;
    // Only true and false in any case, or 1 and 0, count. "yes" or "on" keep the fallback.
    if (text->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || *text == QLatin1String("1")) return true;
    if (text->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || *text == QLatin1String("0")) return false;
    return fallback;
}

}  // namespace

QString PreferencesStore::DefaultPath() {
    const std::filesystem::path config = XdgBaseFolder(XdgBase::Config);
    if (config.empty()) return {};
    // QFile::decodeName turns the path's local 8-bit bytes into a QString.
    return QFile::decodeName((config / "rivek" / "rivek.conf").c_str());
}

PreferencesStore::PreferencesStore(QString path) : path_(std::move(path)) {}

Preferences PreferencesStore::Load() const {
    // A missing file is no error here: every key then reads as invalid, and each field keeps its
    // default.
    const QSettings settings(path_, QSettings::IniFormat);
    // A default-made Preferences supplies each fallback, so a key absent from the file leaves that
    // field as it is with no file at all.
    const Preferences defaults;
    Preferences loaded;
    loaded.wave.effectiveSpeedParis = NumberAt(settings, kEffectiveSpeed, defaults.wave.effectiveSpeedParis);
    loaded.wave.riseTimeMs = NumberAt(settings, kRiseTime, defaults.wave.riseTimeMs);
    loaded.volumePercent = NumberAt(settings, kVolume, defaults.volumePercent);
    loaded.pauseAfterAnswer = SwitchAt(settings, kPauseAfterAnswer, defaults.pauseAfterAnswer);
    loaded.recordHistory = SwitchAt(settings, kRecordHistory, defaults.recordHistory);
    loaded.weakCharacters = SwitchAt(settings, kWeakCharacters, defaults.weakCharacters);
    // Ranges are applied once, on the whole struct, after every key is read.
    return LimitedToRanges(loaded);
}

bool PreferencesStore::Save(const Preferences& preferences) const {
    // QSettings merges these six keys into what the file already holds.
    QSettings settings(path_, QSettings::IniFormat);
    settings.setValue(QLatin1String(kEffectiveSpeed), preferences.wave.effectiveSpeedParis);
    settings.setValue(QLatin1String(kRiseTime), preferences.wave.riseTimeMs);
    settings.setValue(QLatin1String(kVolume), preferences.volumePercent);
    settings.setValue(QLatin1String(kPauseAfterAnswer), preferences.pauseAfterAnswer);
    settings.setValue(QLatin1String(kRecordHistory), preferences.recordHistory);
    settings.setValue(QLatin1String(kWeakCharacters), preferences.weakCharacters);
    // sync writes now rather than when settings is destroyed, so status() reports whether this
    // write succeeded.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace rivek
