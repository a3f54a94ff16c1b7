// SPDX-License-Identifier: GPL-3.0-or-later
// Callsigns: real calls from the list contest loggers use (Debian's
// hamradio-files, MASTER.SCP), drawn at random as items
// (material/item_draw.h), the Koch lesson's filter included; where that
// list cannot be read, calls made from the ITU's prefix series
// (callsign_generator.h). Sent as words, with the word gap between calls.
//
//   callsigns:           plain calls: DL1ABC
//   callsigns:portable   a quarter of them in a portable or special form:
//                        DL1ABC/P, DL1ABC/QRP, DL1ABC/MM, DL1ABC/M or a
//                        country's prefix before the call, F/DL1ABC
//
// The forms need '/', one of the extended signs (morse/signs.h): without
// it in the table every call is plain, as are the calls of MASTER.SCP
// that hold a '/'.
//
// Threading: MASTER.SCP (85,000 calls, half a megabyte) takes some
// milliseconds to read; the kind reads it once, on the thread that first
// makes a material of it, and its materials share the list. The window
// makes a material off its own thread (material_kinds.h), as a job
// (platform/job.h) when it wants to show progress or stop: LoadCallList
// is that job's body.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "material/item_draw.h"
#include "material/material.h"
#include "material/material_kind.h"
#include "platform/job.h"

namespace rivek {

inline constexpr std::string_view kCallsignsKind = "callsigns";
inline constexpr std::string_view kPortableChoice = "portable";
// Where Debian's hamradio-files puts the list.
inline constexpr const char* kMasterScpPath = "/usr/share/hamradio-files/MASTER.SCP";
// The most of such a list read; the list of 2023 is 536 kB.
inline constexpr std::size_t kCallListReadLimit = 16 * 1024 * 1024;

// The calls of a MASTER.SCP file, in its order: one call a line, '#' lines
// are comments. A line is taken when it is 3 to 15 characters of A-Z, 0-9
// and '/' (lower case is raised) holding a letter and a digit; any other
// line is passed over. Reports the bytes gone through of the file's size
// and ends early, with null, when asked to stop. Null also when the file
// is not a readable regular file of at most kCallListReadLimit bytes, or
// holds no call.
std::shared_ptr<const ItemList> LoadCallList(const std::string& path, const JobControl& job = {});

class Callsigns final : public Material {
public:
    Callsigns(std::string_view choice, std::shared_ptr<const ItemList> calls);

    const MaterialId& Id() const override { return id_; }
    std::string Next(RandomSource& random, const DrawRequest& request) override;
    bool SendsWords() const override { return true; }
    bool KeepsToLesson(const DrawRequest& request) const override { return draw_.KeepsToLesson(request); }
    std::optional<std::size_t> LessonItems(const DrawRequest& request) const override {
        return draw_.LessonItems(request);
    }
    const ItemList& Calls() const { return draw_.Items(); }
    // Shares the list: nothing is read again.
    std::unique_ptr<Material> Copy() const override { return std::make_unique<Callsigns>(*this); }

private:
    // `call` in a portable or special form drawn from `random`, or as it
    // is when the form cannot be sent or is not in the lesson.
    std::string Decorated(std::string_view call, RandomSource& random, const DrawRequest& request) const;

    MaterialId id_;
    ItemDraw draw_;
    bool portable_;
};

// The kind "callsigns", with the calls of the MASTER.SCP at `scpPath`, or
// generated calls when it cannot be read (an empty path: always
// generated). A choice other than "" and "portable" is BadChoice.
MaterialKind CallsignsKind(std::string scpPath);

}  // namespace rivek
