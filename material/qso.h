// SPDX-License-Identifier: GPL-3.0-or-later
// QSO: the overs of made-up CW contacts, a ragchew or a contest exchange,
// one phrase an item (a long one in parts that the result box shows
// whole, material/item_pieces.h): calls (callsign_generator.h), reports, names,
// places, rigs, power, weather, serial numbers, and the prosigns <KN>,
// <BT>, <AR>, <SK> where the table has them (the extended signs). A trial
// sends the next request.Count phrases as far as they fit; a contact goes on in the next
// trial, and a new one starts when it ends.
//
//   qso:ragchew       a ragchew (also qso:)
//   qso:contest       contest exchanges: CQ TEST, the call, 599 and a
//                     serial number, TU
//   qso:ragchew,cut   the same with cut numbers: 9 as N, 0 as T (5NN, TT7)
//   qso:contest,cut
//
// The phrases and the words of their fields are the data file
// qso-phrases.txt (material/material_data.h). Text of a contact goes in
// order, so neither the Koch lesson nor weak characters pick phrases.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "material/item_pieces.h"
#include "material/material.h"
#include "material/material_kind.h"

namespace rivek {

inline constexpr std::string_view kQsoKind = "qso";

// The phrases of qso-phrases.txt, in the core's text: each section's
// entries, and for [RAGCHEW] and [CONTEST] each line's alternatives.
struct QsoPhrases {
    std::vector<std::vector<std::string>> Ragchew;
    std::vector<std::vector<std::string>> Contest;
    std::map<std::string, std::vector<std::string>, std::less<>> Words;  // "NAME" -> JOHN, ...
};

// The phrases of the data file's entries; null when a section the
// contacts need is missing or empty.
std::shared_ptr<const QsoPhrases> ReadQsoPhrases(const std::vector<std::string>& utf8Entries);

class Qso final : public Material {
public:
    Qso(std::string_view choice, std::shared_ptr<const QsoPhrases> phrases, bool contest, bool cut);

    const MaterialId& Id() const override { return id_; }
    std::string Next(RandomSource& random, const DrawRequest& request) override;
    bool SendsWords() const override { return true; }
    // Shares the phrases and goes on with the contact under way.
    std::unique_ptr<Material> Copy() const override { return std::make_unique<Qso>(*this); }

private:
    // The phrases of a new contact, its fields drawn from `random`.
    void StartContact(RandomSource& random);
    std::string Report(RandomSource& random) const;
    std::string Serial(std::int32_t number) const;
    std::string Cut(std::string digits) const;

    MaterialId id_;
    std::shared_ptr<const QsoPhrases> phrases_;
    bool contest_;
    bool cut_;
    std::vector<std::string> contact_;  // the phrases of the contact under way
    std::size_t next_ = 0;              // the next of them to send
    PieceQueue pieces_;                 // the parts of a long phrase not sent yet
    std::int32_t serial_ = 0;           // the CQ caller's last serial number
};

// The kind "qso", reading its phrases from `dataFolder`. A choice other
// than those above is BadChoice; an unreadable or incomplete file is
// Unreadable.
MaterialKind QsoKind(std::string dataFolder);

}  // namespace rivek
