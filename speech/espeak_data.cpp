// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/espeak_data.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/files.h"

namespace rivek {
namespace {

// The largest of espeak-ng's files is a dictionary of a few megabytes
// (cmn_dict, 1.6 MB); ten times that is no data of its.
constexpr std::size_t kDataReadLimit = 16 * 1024 * 1024;

// The layout of phontab.
constexpr std::size_t kPhontabHeaderBytes = 4;  // the count of tables, then padding
constexpr std::size_t kTableHeaderBytes = 4;    // a table's count of phonemes, its includes, padding
constexpr std::size_t kTableNameBytes = 32;
constexpr std::size_t kPhonemeBytes = 16;
// phondata opens with its version and its sample rate.
constexpr std::size_t kPhondataHeaderBytes = 8;
// A dictionary opens with the number of its hash lists, then the offset of
// its rules, each 32 bits, little-endian.
constexpr std::uint32_t kDictionaryHashLists = 1024;
constexpr std::size_t kDictionaryHeaderBytes = 8;

std::optional<std::string> Read(const std::string& folder, std::string_view name) {
    return ReadWholeFile((folder + "/" + std::string(name)).c_str(), kDataReadLimit);
}

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t k = 4; k-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

}  // namespace

bool PhonemeDataLooksWhole(const std::string& folder) {
    const std::optional<std::string> phontab = Read(folder, "phontab");
    if (!phontab || phontab->size() < kPhontabHeaderBytes) return false;
    const std::size_t tables = static_cast<unsigned char>((*phontab)[0]);
    if (tables == 0) return false;
    std::size_t at = kPhontabHeaderBytes;
    for (std::size_t table = 0; table < tables; ++table) {
        if (phontab->size() - at < kTableHeaderBytes + kTableNameBytes) return false;
        const std::size_t phonemes = static_cast<unsigned char>((*phontab)[at]);
        at += kTableHeaderBytes + kTableNameBytes;
        if (phontab->size() - at < phonemes * kPhonemeBytes) return false;
        at += phonemes * kPhonemeBytes;
    }
    if (at != phontab->size()) return false;
    const std::optional<std::string> index = Read(folder, "phonindex");
    const std::optional<std::string> data = Read(folder, "phondata");
    const std::optional<std::string> tunes = Read(folder, "intonations");
    return index && !index->empty() && data && data->size() >= kPhondataHeaderBytes && tunes && !tunes->empty();
}

bool DictionaryLooksWhole(const std::string& folder, std::string_view language) {
    const std::optional<std::string> dictionary = Read(folder, std::string(language) + "_dict");
    if (!dictionary || dictionary->size() < kDictionaryHeaderBytes) return false;
    const std::uint32_t rules = LittleEndian32(*dictionary, 4);
    return LittleEndian32(*dictionary, 0) == kDictionaryHashLists && rules >= kDictionaryHeaderBytes &&
           rules < dictionary->size();
}

}  // namespace rivek
