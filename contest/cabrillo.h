// SPDX-License-Identifier: GPL-3.0-or-later
// Cabrillo 3.0, the text file contest logs go to their sponsors in:
// written from a pile-up run's log, and read back for the check; and the
// run's key (contest/contest_log.h) in the same form, as the callers'
// logs, so that one reader serves both.
//
// A file is lines of "TAG: value", the first START-OF-LOG: 3.0, the last
// END-OF-LOG:, each ending in CR LF (LF alone is read too). A contact is a
// QSO: line, its fields apart by spaces, laid out in the columns of the
// 3.0 template of the CQ WW and WPX contests:
//
//                               --------info sent------- -------info rcvd--------
//   QSO: freq  mo date       time call          rst exch   call          rst exch
//   QSO: ***** ** yyyy-mm-dd nnnn ************* nnn ****** ************* nnn ******
//   QSO: 14025 CW 2024-05-25 0712 JA1ZZZ        599 001    DL1ABC        599 012
//
// freq [kHz] right-aligned in 5 columns, the mode CW, the UTC date and
// time (hhmm) of the contact, then the call, RST and the style's part of
// the exchange (contest/exchange.h) sent and received, each left-aligned
// in its columns: the serial (WPX), the zone (CQ WW), or the prefecture
// and power letter as one field (ALL JA, 10M). A call longer than its 13
// columns pushes the rest along, one space apart.
//
// The key is such a file with the running station's call as CALLSIGN:,
// an X-RIVEK-KEY: 1 tag, an X-RIVEK-CALLER: line for each caller (its call
// and the exchange it sends), and for each contact a caller logged, the
// caller's QSO: line: its call and exchange sent, the running station's
// received. (Cabrillo leaves tags beginning X- to the writer.)
//
// Reading is bounded and forgiving: a file of at most kCabrilloReadLimit
// bytes, a line of at most kCabrilloLineLimit; a QSO: line that is not the
// template's (a field missing or too many, a date or time that is no time,
// a frequency that is no number) is set aside and named by its line
// number, the rest is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/contest_log.h"
#include "platform/files.h"

namespace rivek {

inline constexpr std::size_t kCabrilloReadLimit = 16 * 1024 * 1024;
inline constexpr std::size_t kCabrilloLineLimit = 1024;

struct CabrilloHeader {
    ContestStyle Style = ContestStyle::Wpx;
    std::string Callsign;         // the station whose log it is
    std::string CreatedBy;        // "Rivek 1.0.0"
    std::int32_t FrequencyKhz = 0;  // for CATEGORY-BAND; 0: ALL
    std::optional<std::int64_t> ClaimedScore;
};

// CATEGORY-BAND's value for a frequency: 160M, 80M, 40M, 20M, 15M or 10M
// (the bands of these contests), ALL for any other.
std::string_view CabrilloBand(std::int32_t frequencyKhz);

// A time as a QSO: line writes it, its UTC date and time: "2024-05-25 0712".
std::string CabrilloTime(std::int64_t unixMs);

// The QSO: line of a contact of `myCall`'s log, without the line's end.
// An exchange that cannot be read in the style is written as it was typed,
// an RST of 599 before it when it is one word, its words joined.
std::string CabrilloQsoLine(ContestStyle style, std::int32_t frequencyKhz, std::string_view myCall,
                            const ContestQso& qso);

// The whole file of a log.
std::string CabrilloText(const CabrilloHeader& header, const std::vector<ContestQso>& log);

// The whole file of a run's key.
std::string PileupKeyText(const PileupKey& key, std::string_view createdBy);

// A QSO: line as read: its fields as they stand (upper-cased).
struct CabrilloQso {
    std::int32_t Line = 0;  // its line number, from 1
    std::int32_t FrequencyKhz = 0;
    std::string Mode;
    std::int64_t TimeMs = 0;  // [ms since 1970 UTC] of its date and time
    std::string SentCall;
    std::string SentRst;
    std::string SentExchange;
    std::string ReceivedCall;
    std::string ReceivedRst;
    std::string ReceivedExchange;
    std::string Transmitter;  // the optional last field; empty without

    friend bool operator==(const CabrilloQso&, const CabrilloQso&) = default;
};

struct CabrilloFile {
    std::optional<ContestStyle> Style;  // from CONTEST:, when it names one of Rivek's
    std::string Contest;                // CONTEST: as it stands
    std::string Callsign;               // CALLSIGN:
    bool IsKey = false;                 // X-RIVEK-KEY: 1
    std::vector<CallerKey> Callers;     // X-RIVEK-CALLER:, in order
    std::vector<CabrilloQso> Qsos;      // in order
    std::vector<std::int32_t> BadLines;  // QSO: lines set aside, by number
    bool Ended = false;                 // END-OF-LOG: came
};

enum class CabrilloProblem : std::uint8_t {
    None,
    Unreadable,   // not a readable regular file
    TooLarge,     // more than kCabrilloReadLimit bytes
    NotCabrillo,  // no START-OF-LOG: line first
};

// The file's text as read; nullopt (with the problem) when it does not
// begin with START-OF-LOG:.
std::optional<CabrilloFile> ParseCabrillo(std::string_view text, CabrilloProblem& problem);
// The file at `path`.
std::optional<CabrilloFile> ReadCabrillo(const std::string& path, CabrilloProblem& problem);

// The contacts of a log as the check takes them: each QSO: line's
// received call, its sent and received RST and exchange.
std::vector<ContestQso> LogOfCabrillo(const CabrilloFile& file);

// The key a file holds, when it is one (IsKey) of a style Rivek knows:
// each caller with the contacts its QSO: lines name (a QSO: line whose
// sent call is no X-RIVEK-CALLER's adds that caller).
std::optional<PileupKey> KeyOfCabrillo(const CabrilloFile& file);

// Writes `text` to `path` whole or not at all, through platform/files'
// rules (OutputFile): a link is followed only where the link rules allow,
// a FIFO, a device or a folder is refused, a full disk leaves the old file
// as it was and nothing beside it. None when written.
FileError WriteCabrilloFile(const std::string& path, std::string_view text);

}  // namespace rivek
