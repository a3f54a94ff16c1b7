// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preferences/preferences_store.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "settings/conf_file.h"
#include "platform/xdg.h"

namespace rivek {
namespace {

// The keys, grouped in the file as [Sound], [Practice], [Window] and [Band].
struct Key {
    std::string_view section;
    std::string_view name;
};
constexpr Key kEffectiveSpeed{"Sound", "EffectiveSpeed"};
constexpr Key kRiseTime{"Sound", "RiseTimeMs"};
constexpr Key kVolume{"Sound", "VolumePercent"};
constexpr Key kPauseAfterAnswer{"Practice", "PauseAfterAnswer"};
constexpr Key kRecordHistory{"Practice", "RecordHistory"};
constexpr Key kWeakCharacters{"Practice", "WeakCharacters"};
constexpr Key kMaterial{"Practice", "Material"};
constexpr Key kMaterialPosition{"Practice", "MaterialPosition"};
constexpr Key kSessionLength{"Practice", "SessionLength"};
constexpr Key kExtendedSigns{"Practice", "ExtendedSigns"};
constexpr Key kInternationalBrackets{"Practice", "InternationalBrackets"};
// Each kind's choice is a key of its own here, named by the kind's key.
constexpr std::string_view kMaterialChoices = "MaterialChoices";

// Bytes (an identity may hold a file's path, any bytes) as the file keeps
// them: percent-encoded but for letters, digits and - . _ ~ : /, so that
// no comma, quote or line end reaches the file.
std::string Encoded(const std::string& bytes) {
    return QByteArray::fromStdString(bytes).toPercentEncoding(":/").toStdString();
}
std::string Decoded(const std::optional<std::string>& text) {
    return text ? QByteArray::fromPercentEncoding(QByteArray::fromStdString(*text)).toStdString() : std::string();
}
constexpr Key kEnglishLabels{"Window", "EnglishLabels"};
constexpr Key kTypingBaseline{"Practice", "TypingBaselineMs"};
constexpr Key kNoise{"Band", "Noise"};
constexpr Key kSnr{"Band", "SignalToNoiseDb"};
constexpr Key kBandwidth{"Band", "BandwidthHz"};
constexpr Key kQsb{"Band", "FadingRate"};
constexpr Key kFadingDepth{"Band", "FadingDepthDb"};
constexpr Key kFlutter{"Band", "FlutterRate"};
constexpr Key kStatic{"Band", "Static"};
constexpr Key kOtherStations{"Band", "OtherStations"};
constexpr Key kJitter{"Band", "JitterPercent"};
constexpr Key kDashWeight{"Band", "DashWeight"};
constexpr Key kBug{"Band", "Bug"};
constexpr Key kSpokenAnswers{"Export", "SpokenAnswers"};
constexpr Key kSingleCharacterPause{"Practice", "SingleCharacterPauseMs"};
constexpr Key kSingleCharacterLimit{"Practice", "SingleCharacterLimitMs"};
constexpr Key kAdaptiveSpeed{"Practice", "AdaptiveSpeed"};
constexpr Key kAdaptiveStep{"Practice", "AdaptiveStepCpm"};
constexpr Key kConfusions{"Practice", "PractiseConfusions"};
// The places of Rivek's other windows, each under its own name.
constexpr std::string_view kWindowsSection = "Windows";

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\f\v";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// One line of the file as it stands, and what it is: a section's header,
// a key and its value, or anything else (a comment, a blank line, bytes
// that are no INI), which is kept as it is.
struct Line {
    std::string text;     // without its '\n'
    std::string section;  // the section it lies in (a header: its own)
    bool header = false;
    std::string key;      // empty unless a key's line
    std::string value;    // the key's value, trimmed
};

std::vector<Line> Lines(std::string_view bytes) {
    std::vector<Line> lines;
    std::string section;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        Line line;
        line.text = std::string(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        const std::string_view text = Trimmed(line.text);
        if (text.starts_with('[') && text.find(']') != std::string_view::npos) {
            section = std::string(Trimmed(text.substr(1, text.rfind(']') - 1)));
            line.header = true;
        } else if (const std::size_t equals = text.find('=');
                   equals != std::string_view::npos && !text.starts_with(';') && !text.starts_with('#')) {
            line.key = std::string(Trimmed(text.substr(0, equals)));
            line.value = std::string(Trimmed(text.substr(equals + 1)));
        }
        line.section = section;
        lines.push_back(std::move(line));
    }
    return lines;
}

bool Is(const Line& line, const Key& key) { return !line.key.empty() && line.section == key.section && line.key == key.name; }

// A value as text, as QSettings reads it: a quoted value is the text in
// the quotes; an unquoted one with a comma is a list, which counts as
// unreadable. The last of several lines with the key counts.
std::optional<std::string> TextAt(const std::vector<Line>& lines, const Key& key) {
    const auto found = std::find_if(lines.rbegin(), lines.rend(), [&](const Line& line) { return Is(line, key); });
    if (found == lines.rend()) return std::nullopt;
    const std::string& value = found->value;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return std::string(Trimmed(std::string_view(value).substr(1, value.size() - 2)));
    }
    if (value.find(',') != std::string::npos) return std::nullopt;
    return value;
}

std::int32_t NumberAt(const std::vector<Line>& lines, const Key& key, std::int32_t fallback) {
    const std::optional<std::string> text = TextAt(lines, key);
    if (!text || text->empty()) return fallback;
    std::string_view digits = *text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size()) return fallback;
    // Far outside every range: still limited, not wrapped.
    constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(number, kLow, kHigh));
}

// A decimal number in the C locale ("-3", "0.25"; no exponent, no
// "nan"): otherwise `fallback`. Its range is the caller's to limit.
double DecimalAt(const std::vector<Line>& lines, const Key& key, double fallback) {
    const std::optional<std::string> text = TextAt(lines, key);
    if (!text || text->empty()) return fallback;
    std::string_view digits = *text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    const bool plain = std::all_of(digits.begin(), digits.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (!plain || error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(number)) {
        return fallback;
    }
    return number;
}

bool SwitchAt(const std::vector<Line>& lines, const Key& key, bool fallback) {
    std::optional<std::string> text = TextAt(lines, key);
    if (!text) return fallback;
    std::transform(text->begin(), text->end(), text->begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (*text == "true" || *text == "1") return true;
    if (*text == "false" || *text == "0") return false;
    return fallback;
}

// The file's lines with each key set to its value: the first line with the
// key takes the new value and any later ones go; a key the file lacks goes
// after the last line of its section, and a section the file lacks comes
// at the end. Every other line stays as it was, but for a key of
// `ownedSection` (if any) that `values` lacks, which goes.
std::string WithValues(std::string_view old, const std::vector<std::pair<Key, std::string>>& values,
                       std::string_view ownedSection) {
    std::vector<Line> lines = Lines(old);
    std::vector<bool> dropped(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (ownedSection.empty() || lines[i].key.empty() || lines[i].section != ownedSection) continue;
        dropped[i] = std::none_of(values.begin(), values.end(),
                                  [&](const std::pair<Key, std::string>& value) { return Is(lines[i], value.first); });
    }
    std::vector<std::pair<Key, std::string>> missing;
    for (const auto& [key, value] : values) {
        bool set = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!Is(lines[i], key)) continue;
            if (set) {
                dropped[i] = true;
            } else {
                lines[i].text = std::string(key.name) + "=" + value;
                set = true;
            }
        }
        if (!set) missing.emplace_back(key, value);
    }
    // Where each section's missing keys go: after its last header or key.
    std::vector<std::vector<std::string>> after(lines.size());
    std::vector<std::string> appended;
    std::string_view appendedSection;
    for (const auto& [key, value] : missing) {
        const std::string line = std::string(key.name) + "=" + value;
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!dropped[i] && lines[i].section == key.section && (lines[i].header || !lines[i].key.empty())) last = i;
        }
        if (last) {
            after[*last].push_back(line);
            continue;
        }
        if (appendedSection != key.section) {
            if (!appended.empty() || !lines.empty()) appended.emplace_back();
            appended.push_back("[" + std::string(key.section) + "]");
            appendedSection = key.section;
        }
        appended.push_back(line);
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!dropped[i]) text += lines[i].text + "\n";
        for (const std::string& line : after[i]) text += line + "\n";
    }
    for (const std::string& line : appended) text += line + "\n";
    return text;
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Sets the keys to their values in the file, by the rules of Save().
PreferencesSaveResult SaveValues(const QString& file, const std::vector<std::pair<Key, std::string>>& values,
                                 std::string_view ownedSection = {}) {
    using Outcome = PreferencesSaveOutcome;
    const std::string path = LocalPath(file);
    if (path.empty() || !MakeFolders(std::filesystem::path(path).parent_path().string())) return {Outcome::Failed};
    // The lines that stand are kept; what stands must be a file that reads
    // whole, or nothing at all.
    std::string old;
    if (const std::optional<SavedFile> standing = ReadSavedFile(path, kPreferencesReadLimit)) {
        old = standing->Bytes;
    } else if (struct stat info {}; ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                                    static_cast<std::size_t>(info.st_size) > kPreferencesReadLimit) {
        return {Outcome::TooLarge};
    }
    // Anything else that did not read (a link not followed, no regular
    // file) the save refuses in turn, and says why.
    const std::string text = WithValues(old, values, ownedSection);
    switch (SaveFileReplacing(path, text).Outcome) {
    case SaveOutcome::Saved: return {Outcome::Saved};
    case SaveOutcome::LinkNotFollowed: return {Outcome::LinkNotFollowed};
    case SaveOutcome::NotAFile: return {Outcome::NotAFile};
    case SaveOutcome::ReadOnly: return {Outcome::ReadOnly};
    case SaveOutcome::Failed: break;
    }
    return {Outcome::Failed};
}

}  // namespace

QString PreferencesStore::DefaultPath() {
    const std::filesystem::path config = XdgBaseFolder(XdgBase::Config);
    if (config.empty()) return {};
    return QFile::decodeName((config / "rivek" / "rivek.conf").c_str());
}

PreferencesStore::PreferencesStore(QString path) : path_(std::move(path)) {}

Preferences PreferencesStore::Load() const {
    const std::optional<SavedFile> file = ReadSavedFile(LocalPath(path_), kPreferencesReadLimit);
    const std::vector<Line> lines = file ? Lines(file->Bytes) : std::vector<Line>();
    const Preferences defaults;
    Preferences loaded;
    loaded.Wave.EffectiveSpeedParis = NumberAt(lines, kEffectiveSpeed, defaults.Wave.EffectiveSpeedParis);
    loaded.Wave.RiseTimeMs = NumberAt(lines, kRiseTime, defaults.Wave.RiseTimeMs);
    loaded.VolumePercent = NumberAt(lines, kVolume, defaults.VolumePercent);
    loaded.PauseAfterAnswer = SwitchAt(lines, kPauseAfterAnswer, defaults.PauseAfterAnswer);
    loaded.RecordHistory = SwitchAt(lines, kRecordHistory, defaults.RecordHistory);
    loaded.WeakCharacters = SwitchAt(lines, kWeakCharacters, defaults.WeakCharacters);
    loaded.Material = Decoded(TextAt(lines, kMaterial));
    loaded.MaterialPosition = Decoded(TextAt(lines, kMaterialPosition));
    if (const std::optional<std::string> length = TextAt(lines, kSessionLength)) {
        loaded.Session = SessionLength::FromText(*length).value_or(defaults.Session);
    }
    loaded.ExtendedSigns = SwitchAt(lines, kExtendedSigns, defaults.ExtendedSigns);
    loaded.InternationalBrackets = SwitchAt(lines, kInternationalBrackets, defaults.InternationalBrackets);
    for (const Line& line : lines) {
        if (line.section != kMaterialChoices || line.key.empty()) continue;
        loaded.MaterialChoices[line.key] = Decoded(TextAt(lines, Key{kMaterialChoices, line.key}));
    }
    loaded.EnglishLabels = SwitchAt(lines, kEnglishLabels, defaults.EnglishLabels);
    loaded.TypingBaselineMs = NumberAt(lines, kTypingBaseline, defaults.TypingBaselineMs);
    const BandConditions plain;
    BandConditions& band = loaded.Wave.Band;
    band.Noise = SwitchAt(lines, kNoise, plain.Noise);
    band.SnrDb = DecimalAt(lines, kSnr, plain.SnrDb);
    band.BandwidthHz = NumberAt(lines, kBandwidth, plain.BandwidthHz);
    band.QsbRateHz = DecimalAt(lines, kQsb, plain.QsbRateHz);
    band.FadingDepthDb = DecimalAt(lines, kFadingDepth, plain.FadingDepthDb);
    band.FlutterHz = DecimalAt(lines, kFlutter, plain.FlutterHz);
    band.StaticLevel = NumberAt(lines, kStatic, plain.StaticLevel);
    band.OtherStations = NumberAt(lines, kOtherStations, plain.OtherStations);
    band.JitterPercent = DecimalAt(lines, kJitter, plain.JitterPercent);
    band.DashWeight = DecimalAt(lines, kDashWeight, plain.DashWeight);
    band.Bug = SwitchAt(lines, kBug, plain.Bug);
    loaded.SingleCharacterPauseMs = NumberAt(lines, kSingleCharacterPause, defaults.SingleCharacterPauseMs);
    loaded.SingleCharacterLimitMs = NumberAt(lines, kSingleCharacterLimit, defaults.SingleCharacterLimitMs);
    loaded.AdaptiveSpeed = SwitchAt(lines, kAdaptiveSpeed, defaults.AdaptiveSpeed);
    loaded.AdaptiveStepCpm = NumberAt(lines, kAdaptiveStep, defaults.AdaptiveStepCpm);
    loaded.Confusions = SwitchAt(lines, kConfusions, defaults.Confusions);
    if (file) ReadRows(ConfFile(file->Bytes), SettingRows(loaded.Sending), loaded.Sending);
    return LimitedToRanges(loaded);
}

PreferencesSaveResult PreferencesStore::Save(const Preferences& preferences) const {
    const auto yesNo = [](bool on) { return std::string(on ? "true" : "false"); };
    std::vector<std::pair<Key, std::string>> values{
        {kEffectiveSpeed, std::to_string(preferences.Wave.EffectiveSpeedParis)},
        {kRiseTime, std::to_string(preferences.Wave.RiseTimeMs)},
        {kVolume, std::to_string(preferences.VolumePercent)},
        {kPauseAfterAnswer, yesNo(preferences.PauseAfterAnswer)},
        {kRecordHistory, yesNo(preferences.RecordHistory)},
        {kWeakCharacters, yesNo(preferences.WeakCharacters)},
        {kMaterial, Encoded(preferences.Material)},
        {kMaterialPosition, Encoded(preferences.MaterialPosition)},
        {kSessionLength, preferences.Session.Text()},
        {kExtendedSigns, yesNo(preferences.ExtendedSigns)},
        {kInternationalBrackets, yesNo(preferences.InternationalBrackets)},
        {kEnglishLabels, yesNo(preferences.EnglishLabels)}};
    // A kind's choice once made; the keys point into `preferences`.
    for (const auto& [kind, choice] : preferences.MaterialChoices) {
        values.push_back({Key{kMaterialChoices, kind}, Encoded(choice)});
    }
    // The baseline once measured; a file that never had one gets no line.
    if (preferences.TypingBaselineMs > 0) {
        values.push_back({kTypingBaseline, std::to_string(preferences.TypingBaselineMs)});
    }
    const BandConditions band = LimitedToRanges(preferences.Wave.Band);
    for (auto& value : std::vector<std::pair<Key, std::string>>{{kNoise, yesNo(band.Noise)},
                                                                 {kSnr, DecimalText(band.SnrDb)},
                                                                 {kBandwidth, std::to_string(band.BandwidthHz)},
                                                                 {kQsb, DecimalText(band.QsbRateHz)},
                                                                 {kFadingDepth, DecimalText(band.FadingDepthDb)},
                                                                 {kFlutter, DecimalText(band.FlutterHz)},
                                                                 {kStatic, std::to_string(band.StaticLevel)},
                                                                 {kOtherStations, std::to_string(band.OtherStations)},
                                                                 {kJitter, DecimalText(band.JitterPercent)},
                                                                 {kDashWeight, DecimalText(band.DashWeight)},
                                                                 {kBug, yesNo(band.Bug)}}) {
        values.push_back(std::move(value));
    }
    // The options of drills beyond the design: a line once one differs from
    // its default, kept up to date from then on; a file that never had one
    // gets none.
    const Preferences defaults;
    const std::optional<SavedFile> file = ReadSavedFile(LocalPath(path_), kPreferencesReadLimit);
    const std::vector<Line> standing = file ? Lines(file->Bytes) : std::vector<Line>();
    const auto keep = [&](const Key& key, const std::string& value, const std::string& fallback) {
        const bool stands = std::any_of(standing.begin(), standing.end(), [&](const Line& line) { return Is(line, key); });
        if (value != fallback || stands) values.push_back({key, value});
    };
    const auto number = [](std::int32_t value) { return std::to_string(value); };
    keep(kSingleCharacterPause, number(preferences.SingleCharacterPauseMs), number(defaults.SingleCharacterPauseMs));
    keep(kSingleCharacterLimit, number(preferences.SingleCharacterLimitMs), number(defaults.SingleCharacterLimitMs));
    keep(kAdaptiveSpeed, yesNo(preferences.AdaptiveSpeed), yesNo(defaults.AdaptiveSpeed));
    keep(kAdaptiveStep, number(preferences.AdaptiveStepCpm), number(defaults.AdaptiveStepCpm));
    keep(kConfusions, yesNo(preferences.Confusions), yesNo(defaults.Confusions));
    // Preferences > Key, by its rows; `rowValues` holds the keys' text.
    std::vector<ConfValue> rowValues;
    std::vector<std::string_view> owned;
    const SendingSettings sending = LimitSending(preferences.Sending);
    AddConfValues(ConfFile(file ? std::string_view(file->Bytes) : std::string_view()), SettingRows(sending), sending,
                  rowValues, owned);
    for (const ConfValue& value : rowValues) values.push_back({Key{value.Section, value.Key}, value.Text});
    return SaveValues(path_, values, kMaterialChoices);
}

std::optional<QRect> PreferencesStore::LoadPlace(const char* window) const {
    const std::optional<SavedFile> file = ReadSavedFile(LocalPath(path_), kPreferencesReadLimit);
    if (!file) return std::nullopt;
    const std::optional<std::string> text = TextAt(Lines(file->Bytes), Key{kWindowsSection, window});
    if (!text) return std::nullopt;
    // Four whole numbers apart by blanks, nothing else.
    std::istringstream numbers(*text);
    int x = 0, y = 0, width = 0, height = 0;
    std::string rest;
    if (!(numbers >> x >> y >> width >> height) || (numbers >> rest)) return std::nullopt;
    if (width < 1 || height < 1) return std::nullopt;
    return QRect(x, y, width, height);
}

PreferencesSaveResult PreferencesStore::SavePlace(const char* window, const QRect& place) const {
    const std::string value = std::to_string(place.x()) + " " + std::to_string(place.y()) + " " +
                              std::to_string(place.width()) + " " + std::to_string(place.height());
    return SaveValues(path_, {{Key{kWindowsSection, window}, value}});
}

namespace {

constexpr std::pair<SpokenAnswers, std::string_view> kSpokenAnswersText[] = {
    {SpokenAnswers::Off, "off"},
    {SpokenAnswers::Spoken, "spoken"},
    {SpokenAnswers::SpokenThenRepeated, "spoken-repeated"},
};

}  // namespace

SpokenAnswers PreferencesStore::LoadSpokenAnswers() const {
    const std::optional<SavedFile> file = ReadSavedFile(LocalPath(path_), kPreferencesReadLimit);
    if (!file) return SpokenAnswers::Off;
    const std::optional<std::string> text = TextAt(Lines(file->Bytes), kSpokenAnswers);
    for (const auto& [spoken, name] : kSpokenAnswersText) {
        if (text && *text == name) return spoken;
    }
    return SpokenAnswers::Off;
}

PreferencesSaveResult PreferencesStore::SaveSpokenAnswers(SpokenAnswers spoken) const {
    for (const auto& [value, name] : kSpokenAnswersText) {
        if (value == spoken) return SaveValues(path_, {{kSpokenAnswers, std::string(name)}});
    }
    return {};
}

QString PreferencesStore::SaveFailureText(PreferencesSaveOutcome outcome) const {
    const QString file = QStringLiteral("“%1”").arg(QDir::toNativeSeparators(path_));
    QString why;
    switch (outcome) {
    case PreferencesSaveOutcome::Saved: return {};
    case PreferencesSaveOutcome::LinkNotFollowed:
        why = tr("Rivek did not save the preferences: %1 is a link that another user owns, in a folder where "
                 "everyone may add files (or a loop of links), and Rivek does not follow it.")
                  .arg(file);
        break;
    case PreferencesSaveOutcome::NotAFile:
        why = tr("Rivek did not save the preferences: %1 is not a regular file (a folder, a FIFO or a device), "
                 "and Rivek never writes over one.")
                  .arg(file);
        break;
    case PreferencesSaveOutcome::ReadOnly:
        why = tr("Rivek could not save the preferences: %1 is read-only.").arg(file);
        break;
    case PreferencesSaveOutcome::TooLarge:
        why = tr("Rivek did not save the preferences: %1 is larger than 1 MB, so it is no preferences file of "
                 "Rivek's, and Rivek left it as it is.")
                  .arg(file);
        break;
    case PreferencesSaveOutcome::Failed:
        why = tr("Rivek could not save the preferences in %1 (its folder may be missing or read-only, or the "
                 "disk full).")
                  .arg(file);
        break;
    }
    return tr("%1 They apply until Rivek closes.").arg(why);
}

}  // namespace rivek
