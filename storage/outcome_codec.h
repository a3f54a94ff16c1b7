// SPDX-License-Identifier: GPL-3.0-or-later
// The per-character outcomes of a trial as the bytes of one database field.
// Most characters take two bytes: a flag byte and the sent character; the
// typed character is left out when it equals the sent one, and the counts
// when they are the usual ones for the result.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checking/char_outcome.h"
#include "checking/recognition.h"
#include "history/speed_statistics.h"
#include "history/trial_record.h"

namespace rivek {

std::string EncodeOutcomes(const std::vector<CharOutcome>& outcomes);

// nullopt for bytes that EncodeOutcomes did not make (a damaged field).
std::optional<std::vector<CharOutcome>> DecodeOutcomes(std::string_view bytes);

// A trial's recognition times as the bytes of one field (version 6 on):
// for each timed character its outcome's index less the one before (-1
// before the first), its time [ms] and its copy-behind depth, each as a
// zigzag number (0, -1, 1, -2... as 0, 1, 2, 3...) of 7 bits a byte, least
// significant first, the top bit set while more follow: 4 bytes for most
// characters. No times: no bytes.
std::string EncodeRecognition(const std::vector<CharacterRecognition>& times);
// nullopt for bytes that EncodeRecognition did not make.
std::optional<std::vector<CharacterRecognition>> DecodeRecognition(std::string_view bytes);

// The same as versions 4 and 5 keep them: for each timed character 12
// bytes, its outcome's index, its time [ms] and its copy-behind depth, each
// a 32-bit little-endian number (the time signed).
std::string EncodeRecognitionWords(const std::vector<CharacterRecognition>& times);
std::optional<std::vector<CharacterRecognition>> DecodeRecognitionWords(std::string_view bytes);

// The signals of a trial's characters (TrialRecord::Signals): four bytes
// each, the SNR and the fading level in tenths of a dB as 16-bit numbers,
// least significant byte first, -32768 for an SNR there is none of; values
// beyond the 16 bits are limited to them.
std::string EncodeSignals(const std::vector<CharacterSignal>& characterSignals);
// nullopt for bytes that are not four to a character.
std::optional<std::vector<CharacterSignal>> DecodeSignals(std::string_view bytes);

// How often each recognition time was counted (ValueCounts of
// CountedRecognitionMs) as the bytes of one field: for each value,
// ascending, the first as a zigzag number (0, -1, 1, -2... as 0, 1, 2,
// 3...) and each other as its step from the one before, then its times;
// every number 7 bits a byte, least significant first, the top bit set
// while more follow. No values: no bytes.
std::string EncodeTimeCounts(const ValueCounts& counts);
// nullopt for bytes that EncodeTimeCounts did not make.
std::optional<ValueCounts> DecodeTimeCounts(std::string_view bytes);

}  // namespace rivek
