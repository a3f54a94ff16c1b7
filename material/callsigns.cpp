// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/callsigns.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <utility>

#include "material/callsign_generator.h"
#include "platform/files.h"

namespace rivek {
namespace {

// Bounds on a line's length in bytes after its blanks are trimmed, checked before any character is
// looked at.
constexpr std::size_t kMinCallLength = 3;
constexpr std::size_t kMaxCallLength = 15;
// How often the progress is reported while a list is read [bytes].
constexpr std::size_t kReportEveryBytes = 64 * 1024;

// The line as a call (upper case), or nullopt.
std::optional<std::string> CallOfLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // The comment test follows the length test, so a '#' line shorter than three bytes is dropped
    // by the first. E.g. "dl1abc" with two leading spaces and a carriage return trims to six bytes
    // and becomes DL1ABC.
    if (line.size() < kMinCallLength || line.size() > kMaxCallLength || line.front() == '#') return std::nullopt;
    std::string call;
    bool letter = false;
    bool digit = false;
    for (char c : line) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') {
            letter = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != '/') {
            return std::nullopt;
        }
        call += c;
    }
    // A line of letters alone ("CQCQ") or of digits alone ("1234") is passed over.
    if (!letter || !digit) return std::nullopt;
    return call;
}

// The portable and special forms after a call; the last entry stands for
// a country's prefix before it.
constexpr std::array<std::string_view, 5> kSuffixForms = {"/P", "/QRP", "/MM", "/M", ""};

// The calls a kind hands to every material it makes: read once, shared.
class CallListCache {
public:
    explicit CallListCache(std::string path) : path_(std::move(path)) {}

    // The lock lets the first caller read or generate the list while any other caller waits, and
    // later calls return the same list. A file that cannot be read is not tried again, as the
    // generated list then fills calls_ for the cache's life.
    std::shared_ptr<const ItemList> Calls() {
        const std::lock_guard lock(mutex_);
        if (!calls_) {
            if (!path_.empty()) calls_ = LoadCallList(path_);
            if (!calls_) calls_ = GeneratedCallList();
        }
        return calls_;
    }

private:
    std::mutex mutex_;
    std::string path_;
    std::shared_ptr<const ItemList> calls_;
};

}  // namespace

std::shared_ptr<const ItemList> LoadCallList(const std::string& path, const JobControl& job) {
    const std::optional<std::string> content = ReadWholeFile(path.c_str(), kCallListReadLimit);
    if (!content) return nullptr;
    const std::string_view text = *content;
    const auto total = static_cast<std::int64_t>(text.size());
    auto calls = std::make_shared<ItemList>();
    std::size_t reported = 0;
    // The last line may lack its newline: find then gives npos, which min turns into the text's
    // size. A trailing carriage return is trimmed by CallOfLine.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (const std::optional<std::string> call = CallOfLine(text.substr(at, end - at))) calls->Add(*call);
        at = end + 1;
        // A stop is looked at, and progress reported, once every 64 KiB gone through; after the
        // last line `at` can pass the size by one, hence the clamp in the report.
        if (at - reported >= kReportEveryBytes) {
            if (job.StopRequested()) return nullptr;
            reported = at;
            job.Report(static_cast<std::int64_t>(std::min(at, text.size())), total);
        }
    }
    job.Report(total, total);
    if (calls->Empty()) return nullptr;
    return calls;
}

// Lesson filtering applies to calls: the ItemDraw is made with keepsToLessons true.
Callsigns::Callsigns(std::string_view choice, std::shared_ptr<const ItemList> calls)
    : id_{std::string(kCallsignsKind), std::string(choice)},
      draw_(std::move(calls), true),
      portable_(choice == kPortableChoice) {}

std::string Callsigns::Decorated(std::string_view call, RandomSource& random, const DrawRequest& request) const {
    // One call in four takes a form; a call of the list with a form of its
    // own keeps it.
    if (random.Draw(4) != 0 || call.find('/') != std::string_view::npos) return std::string(call);
    // Each of the five forms is equally likely, so a prefix comes before one call in twenty: 1/4
    // times 1/5.
    const std::string_view form =
        kSuffixForms[static_cast<std::size_t>(random.Draw(static_cast<std::int32_t>(kSuffixForms.size())))];
    const std::string decorated =
        form.empty() ? GeneratePrefix(random) + "/" + std::string(call) : std::string(call) + std::string(form);
    // A form is kept only when every character sounds in the request's table and, with a lesson,
    // is one of the lesson's characters; otherwise the plain call goes out, so a '/' never slips
    // past the table or the lesson.
    const std::array<bool, 256> sounds = SoundingCharacters(request.Codes);
    const bool sendable = std::all_of(decorated.begin(), decorated.end(),
                                      [&](char c) { return sounds[static_cast<unsigned char>(c)]; });
    const bool inLesson = request.Lesson.empty() ||
                          std::all_of(decorated.begin(), decorated.end(), [&](char c) {
                              return request.Lesson.find(c) != std::string_view::npos;
                          });
    return sendable && inLesson ? decorated : std::string(call);
}

std::string Callsigns::Next(RandomSource& random, const DrawRequest& request) {
    // The portable choice draws one call at a time so that each can be decorated on its own; the
    // single-space join and the stop on an empty draw are as in ItemDraw::Draw.
    if (!portable_) return draw_.Draw(random, request);
    std::string text;
    for (std::int32_t i = 0; i < request.Count; ++i) {
        const std::string_view call = draw_.DrawOne(random, request);
        if (call.empty()) break;
        if (!text.empty()) text += ' ';
        text += Decorated(call, random, request);
    }
    return text;
}

MaterialKind CallsignsKind(std::string scpPath) {
    const std::string shownPath = scpPath;
    // The factory captures one cache, so every material of this kind shares one list, read when
    // the first material is made.
    auto cache = std::make_shared<CallListCache>(std::move(scpPath));
    MaterialKind kind{std::string(kCallsignsKind), RIVEK_TEXT("Material", "Callsigns"),
            [cache](std::string_view choice, std::string_view, const JobControl&) -> MaterialMade {
                if (!choice.empty() && choice != kPortableChoice) return {MaterialProblem::BadChoice};
                return {std::make_unique<Callsigns>(choice, cache->Calls())};
            }};
    kind.Options = {{{std::string(kPortableChoice),
                      RIVEK_TEXT("Material", "Portable and Special Calls (/P, /QRP, /MM, F/)"),
                      RIVEK_TEXT("Material", "/P"), true}}};
    kind.OptionsTitle = RIVEK_TEXT("Material", "Callsign Forms");
    kind.Description = RIVEK_TEXT("Material", "Amateur radio callsigns, drawn at random.");
    kind.ToolForm = "callsigns[:portable]";
    kind.ToolHelp = "calls from " + shownPath + "\n"
                    "(made up when it is absent); :portable\n"
                    "adds /P, /QRP, /MM, /M and prefixes, and\n"
                    "turns on --extended-signs for the /";
    return kind;
}

}  // namespace rivek
