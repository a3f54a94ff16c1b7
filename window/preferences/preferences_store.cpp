// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preferences/preferences_store.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/xdg.h"
#include "settings/conf_file.h"
#include "settings/setting_values.h"
#include "window/preferences/conf_file.h"

namespace rivek {
namespace {

// The keys, grouped in the file as [Sound], [Practice], [Window] and [Band]:
// the sound's, the band's and the fist's are their rows' (tone/wave_options.h,
// tone/band_conditions.h, tone/fist_settings.h, drill/preferences.h), the
// others these.
constexpr ConfKey kPauseAfterAnswer{"Practice", "PauseAfterAnswer"};
constexpr ConfKey kRecordHistory{"Practice", "RecordHistory"};
constexpr ConfKey kWeakCharacters{"Practice", "WeakCharacters"};
constexpr ConfKey kMaterial{"Practice", "Material"};
constexpr ConfKey kMaterialPosition{"Practice", "MaterialPosition"};
constexpr ConfKey kSessionLength{"Practice", "SessionLength"};
constexpr ConfKey kExtendedSigns{"Practice", "ExtendedSigns"};
constexpr ConfKey kInternationalBrackets{"Practice", "InternationalBrackets"};
// Each kind's choice is a key of its own here, named by the kind's key.
constexpr std::string_view kMaterialChoices = "MaterialChoices";
constexpr ConfKey kEnglishLabels{"Window", "EnglishLabels"};
// Save writes this key only while the baseline is above zero, so a file without it loads the
// default through NumberAt.
constexpr ConfKey kTypingBaseline{"Practice", "TypingBaselineMs"};
constexpr ConfKey kSpokenAnswers{"Export", "SpokenAnswers"};
// These six Practice keys get a line only through Save's keep rule: once a value has differed from
// its default, or when the file already has the key.
constexpr ConfKey kSingleCharacterPause{"Practice", "SingleCharacterPauseMs"};
constexpr ConfKey kSingleCharacterLimit{"Practice", "SingleCharacterLimitMs"};
constexpr ConfKey kAdaptiveSpeed{"Practice", "AdaptiveSpeed"};
constexpr ConfKey kAdaptiveStep{"Practice", "AdaptiveStepCpm"};
constexpr ConfKey kConfusions{"Practice", "PractiseConfusions"};
constexpr ConfKey kLessonItemsOnly{"Practice", "LessonItemsOnly"};
// A section name, not a key: each kind's adapted speed is a whole number under its own key here,
// as with kMaterialChoices.
constexpr std::string_view kAdaptedSpeeds = "AdaptedSpeeds";
// The places of Rivek's other windows, each under its own name.
constexpr std::string_view kWindowsSection = "Windows";

// Converts to the local file-name encoding for the file functions; an empty QString gives an empty
// path, which SaveValues refuses as Failed.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Sets the keys to their values in the file, by the rules of Save().
PreferencesSaveResult SaveValues(const QString& file, const std::vector<std::pair<ConfKey, std::string>>& values,
                                 std::string_view ownedSection = {}) {
    using Outcome = PreferencesSaveOutcome;
    const std::string path = LocalPath(file);
    // An empty path, as DefaultPath gives without a home folder, or a parent folder that cannot be
    // made ends the save before anything is read or written.
    if (path.empty() || !MakeFolders(std::filesystem::path(path).parent_path().string())) return {Outcome::Failed};
    // The lines that stand are kept; what stands must be a file that reads
    // whole, or nothing at all.
    std::string old;
    // A file that reads whole gives the base text whose other lines are kept; when nothing stands,
    // old stays empty and the file is written from scratch.
    if (const std::optional<SavedFile> standing = ReadSavedFile(path, kPreferencesReadLimit)) {
        old = standing->Bytes;
    } else if (struct stat info {}; ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                                    static_cast<std::size_t>(info.st_size) > kPreferencesReadLimit) {
        // TooLarge comes only when stat finds a regular file over the limit: 2097152 bytes is
        // above 1048576, so nothing is written.
        return {Outcome::TooLarge};
    }
    // Anything else that did not read (a link not followed, no regular
    // file) the save refuses in turn, and says why.
    const std::string text = WithValues(old, values, ownedSection);
    // Each of SaveFileReplacing's outcomes maps to the preferences' own; Failed leaves the switch
    // and ends at the return below with Failed.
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
    // XdgBaseFolder gives an empty path when no configuration folder is found, and the empty
    // result makes SaveValues return Failed.
    const std::filesystem::path config = XdgBaseFolder(XdgBase::Config);
    if (config.empty()) return {};
    return QFile::decodeName((config / "rivek" / "rivek.conf").c_str());
}

PreferencesStore::PreferencesStore(QString path) : path_(std::move(path)) {}

Preferences PreferencesStore::Load() const {
    // One read serves every field; a file that does not read gives an empty ConfFile, so every
    // lookup below falls back to its default.
    const std::optional<SavedFile> file = ReadSavedFile(LocalPath(path_), kPreferencesReadLimit);
    const ConfFile conf(file ? std::string_view(file->Bytes) : std::string_view());
    const Preferences defaults;
    Preferences loaded;
    // The tone's rows and then the preferences' own rows come first; the single keys follow, each
    // with the matching field of a fresh Preferences as fallback.
    ReadRows(conf, SettingRows(loaded.Wave), loaded.Wave);
    ReadRows(conf, SettingRows(loaded), loaded);
    loaded.PauseAfterAnswer = SwitchAt(conf, kPauseAfterAnswer, defaults.PauseAfterAnswer);
    loaded.RecordHistory = SwitchAt(conf, kRecordHistory, defaults.RecordHistory);
    loaded.WeakCharacters = SwitchAt(conf, kWeakCharacters, defaults.WeakCharacters);
    // An empty or missing Material leaves the field as constructed.
    if (const std::string material = Decoded(TextAt(conf, kMaterial)); !material.empty()) {
        loaded.Material = MaterialId::FromText(material);
    }
    loaded.MaterialPosition = Decoded(TextAt(conf, kMaterialPosition));
    // A missing key keeps the constructed session; a text SessionLength::FromText cannot read
    // falls back to the default's session.
    if (const std::optional<std::string> length = TextAt(conf, kSessionLength)) {
        loaded.Session = SessionLength::FromText(*length).value_or(defaults.Session);
    }
    loaded.ExtendedSigns = SwitchAt(conf, kExtendedSigns, defaults.ExtendedSigns);
    loaded.InternationalBrackets = SwitchAt(conf, kInternationalBrackets, defaults.InternationalBrackets);
    // Every key under [MaterialChoices] becomes an entry, its value percent-decoded, so kinds this
    // code does not list are carried as well.
    for (const std::string& key : conf.Keys(kMaterialChoices)) {
        loaded.MaterialChoices[key] = Decoded(TextAt(conf, ConfKey{kMaterialChoices, key}));
    }
    loaded.EnglishLabels = SwitchAt(conf, kEnglishLabels, defaults.EnglishLabels);
    loaded.TypingBaselineMs = NumberAt(conf, kTypingBaseline, defaults.TypingBaselineMs);
    ReadRows(conf, SettingRows(loaded.Wave.Band), loaded.Wave.Band);
    ReadRows(conf, SettingRows(loaded.Wave.Fist), loaded.Wave.Fist);
    loaded.SingleCharacterPauseMs = NumberAt(conf, kSingleCharacterPause, defaults.SingleCharacterPauseMs);
    loaded.SingleCharacterLimitMs = NumberAt(conf, kSingleCharacterLimit, defaults.SingleCharacterLimitMs);
    loaded.AdaptiveSpeed = SwitchAt(conf, kAdaptiveSpeed, defaults.AdaptiveSpeed);
    loaded.AdaptiveStepCpm = NumberAt(conf, kAdaptiveStep, defaults.AdaptiveStepCpm);
    loaded.Confusions = SwitchAt(conf, kConfusions, defaults.Confusions);
    loaded.LessonItemsOnly = SwitchAt(conf, kLessonItemsOnly, defaults.LessonItemsOnly);
    // An adapted speed that is not a whole number is dropped, so the kind has no entry at all
    // rather than a zero.
    for (const std::string& key : conf.Keys(kAdaptedSpeeds)) {
        if (const std::optional<std::string> text = TextAt(conf, ConfKey{kAdaptedSpeeds, key})) {
            if (const std::optional<std::int32_t> speed = WholeFromText(*text)) loaded.AdaptedSpeeds[key] = *speed;
        }
    }
    // The Key, Statistics and Contest rows are read only when a file read; otherwise those groups
    // keep their constructed values.
    if (file) {
        ReadRows(ConfFile(file->Bytes), SettingRows(loaded.Sending), loaded.Sending);
        ReadRows(ConfFile(file->Bytes), SettingRows(loaded.Grades), loaded.Grades);
        ReadRows(ConfFile(file->Bytes), SettingRows(loaded.Contest), loaded.Contest);
    }
    // Every field is read first, then the whole is limited to its ranges in one pass.
    return LimitedToRanges(loaded);
}

PreferencesSaveResult PreferencesStore::Save(const Preferences& given) const {
    // The groups of rows go to the file within their ranges; the rest as given.
    Preferences preferences = given;
    preferences.Wave.Band = LimitedToRanges(given.Wave.Band);
    preferences.Wave.Fist = LimitedToRanges(given.Wave.Fist);
    preferences.Sending = LimitSending(given.Sending);
    preferences.Grades = LimitGrades(given.Grades);
    preferences.Contest = LimitContest(given.Contest);
    const auto yesNo = [](bool on) { return std::string(on ? "true" : "false"); };
    // The standing file is read so that the row groups and the keep rule below can tell which keys
    // it already has.
    const std::optional<SavedFile> file = ReadSavedFile(LocalPath(path_), kPreferencesReadLimit);
    const ConfFile standing(file ? std::string_view(file->Bytes) : std::string_view());
    // The rows' values, by their rules; `values` points into them.
    std::vector<ConfValue> soundValues;
    std::vector<ConfValue> bandValues;
    std::vector<ConfValue> rowValues;
    std::vector<std::string_view> owned;
    AddConfValues(standing, SettingRows(preferences.Wave), preferences.Wave, soundValues, owned);
    AddConfValues(standing, SettingRows(preferences), preferences, soundValues, owned);
    AddConfValues(standing, SettingRows(preferences.Wave.Band), preferences.Wave.Band, bandValues, owned);
    AddConfValues(standing, SettingRows(preferences.Wave.Fist), preferences.Wave.Fist, bandValues, owned);
    // Turns each row value into a key and its text, in the order the rows gave.
    const auto add = [](std::vector<std::pair<ConfKey, std::string>>& to, const std::vector<ConfValue>& from) {
        for (const ConfValue& value : from) to.push_back({ConfKey{value.Section, value.Key}, value.Text});
    };
    std::vector<std::pair<ConfKey, std::string>> values;
    add(values, soundValues);
    // The plain Practice and Window keys are always written, as true/false or encoded text,
    // whatever the file held before.
    for (auto& value : std::vector<std::pair<ConfKey, std::string>>{
        {kPauseAfterAnswer, yesNo(preferences.PauseAfterAnswer)},
        {kRecordHistory, yesNo(preferences.RecordHistory)},
        {kWeakCharacters, yesNo(preferences.WeakCharacters)},
        {kMaterial, Encoded(preferences.Material ? preferences.Material->Text() : std::string())},
        {kMaterialPosition, Encoded(preferences.MaterialPosition)},
        {kSessionLength, preferences.Session.Text()},
        {kExtendedSigns, yesNo(preferences.ExtendedSigns)},
        {kInternationalBrackets, yesNo(preferences.InternationalBrackets)},
        {kEnglishLabels, yesNo(preferences.EnglishLabels)}}) {
        values.push_back(std::move(value));
    }
    // A kind's choice once made; the keys point into `preferences`.
    for (const auto& [kind, choice] : preferences.MaterialChoices) {
        values.push_back({ConfKey{kMaterialChoices, kind}, Encoded(choice)});
    }
    // The baseline once measured; a file that never had one gets no line.
    if (preferences.TypingBaselineMs > 0) {
        values.push_back({kTypingBaseline, std::to_string(preferences.TypingBaselineMs)});
    }
    add(values, bandValues);
    // The options of drills beyond the design: a line once one differs from
    // its default, kept up to date from then on; a file that never had one
    // gets none.
    const Preferences defaults;
    // With SingleCharacterPauseMs at its default and no such line in the file, nothing is added;
    // once it has differed, the line stands and is rewritten even when set back to the default.
    const auto keep = [&](const ConfKey& key, const std::string& value, const std::string& fallback) {
        const bool stands = standing.Has(key.Section, key.Name);
        if (value != fallback || stands) values.push_back({key, value});
    };
    const auto number = [](std::int32_t value) { return std::to_string(value); };
    keep(kSingleCharacterPause, number(preferences.SingleCharacterPauseMs), number(defaults.SingleCharacterPauseMs));
    keep(kSingleCharacterLimit, number(preferences.SingleCharacterLimitMs), number(defaults.SingleCharacterLimitMs));
    keep(kAdaptiveSpeed, yesNo(preferences.AdaptiveSpeed), yesNo(defaults.AdaptiveSpeed));
    keep(kAdaptiveStep, number(preferences.AdaptiveStepCpm), number(defaults.AdaptiveStepCpm));
    keep(kConfusions, yesNo(preferences.Confusions), yesNo(defaults.Confusions));
    keep(kLessonItemsOnly, yesNo(preferences.LessonItemsOnly), yesNo(defaults.LessonItemsOnly));
    // Every adapted speed in the map is written, each under its kind's key.
    for (const auto& [kind, speed] : preferences.AdaptedSpeeds) {
        values.push_back({ConfKey{kAdaptedSpeeds, kind}, number(speed)});
    }
    // Preferences > Key, Statistics and Contest, by their rows.
    AddConfValues(standing, SettingRows(preferences.Sending), preferences.Sending, rowValues, owned);
    AddConfValues(standing, SettingRows(preferences.Grades), preferences.Grades, rowValues, owned);
    AddConfValues(standing, SettingRows(preferences.Contest), preferences.Contest, rowValues, owned);
    add(values, rowValues);
    // One call writes everything, passing [MaterialChoices] as the section SaveValues treats as
    // owned.
    return SaveValues(path_, values, kMaterialChoices);
}

std::optional<QRect> PreferencesStore::LoadPlace(const char* window) const {
    const std::optional<SavedFile> file = ReadSavedFile(LocalPath(path_), kPreferencesReadLimit);
    if (!file) return std::nullopt;
    const std::optional<std::string> text = TextAt(ConfFile(file->Bytes), ConfKey{kWindowsSection, window});
    if (!text) return std::nullopt;
    // Four whole numbers apart by blanks, nothing else.
    std::istringstream numbers(*text);
    int x = 0, y = 0, width = 0, height = 0;
    std::string rest;
    // "10 20 800 600" gives QRect(10, 20, 800, 600); "10 20 800" fails the reads, and "10 20 800
    // 600 x" leaves text for rest, so both give nullopt.
    if (!(numbers >> x >> y >> width >> height) || (numbers >> rest)) return std::nullopt;
    // A size of zero or less is refused: "0 0 0 600" gives nullopt although it parses.
    if (width < 1 || height < 1) return std::nullopt;
    return QRect(x, y, width, height);
}

PreferencesSaveResult PreferencesStore::SavePlace(const char* window, const QRect& place) const {
    // Blanks between four whole numbers, the very form LoadPlace reads back; only this one
    // [Windows] key is passed, so every other line stays.
    const std::string value = std::to_string(place.x()) + " " + std::to_string(place.y()) + " " +
                              std::to_string(place.width()) + " " + std::to_string(place.height());
    return SaveValues(path_, {{ConfKey{kWindowsSection, window}, value}});
}

namespace {

// One table serves both ways: names to values on load and values to names on save.
constexpr std::pair<SpokenAnswers, std::string_view> kSpokenAnswersText[] = {
    {SpokenAnswers::Off, "off"},
    {SpokenAnswers::Spoken, "spoken"},
    {SpokenAnswers::SpokenThenRepeated, "spoken-repeated"},
};

}  // namespace

SpokenAnswers PreferencesStore::LoadSpokenAnswers() const {
    const std::optional<SavedFile> file = ReadSavedFile(LocalPath(path_), kPreferencesReadLimit);
    if (!file) return SpokenAnswers::Off;
    const std::optional<std::string> text = TextAt(ConfFile(file->Bytes), kSpokenAnswers);
    // An absent line or any text matching no name falls through to Off, the same answer as no
    // file.
    for (const auto& [spoken, name] : kSpokenAnswersText) {
        if (text && *text == name) return spoken;
    }
    return SpokenAnswers::Off;
}

PreferencesSaveResult PreferencesStore::SaveSpokenAnswers(SpokenAnswers spoken) const {
    for (const auto& [value, name] : kSpokenAnswersText) {
        if (value == spoken) return SaveValues(path_, {{kSpokenAnswers, std::string(name)}});
    }
    // A value missing from the table writes nothing and returns a default result, whose outcome is
    // Failed.
    return {};
}

QString PreferencesStore::SaveFailureText(PreferencesSaveOutcome outcome) const {
    // The path in native separators and curly quotes, put into each message.
    const QString file = QStringLiteral("“%1”").arg(QDir::toNativeSeparators(path_));
    QString why;
    switch (outcome) {
    // Saved has no message, so the text is empty; every other outcome gets a reason and the
    // closing sentence.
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
    // The reason comes first, then the note that the preferences still apply for this session.
    return tr("%1 They apply until Rivek closes.").arg(why);
}

}  // namespace rivek
