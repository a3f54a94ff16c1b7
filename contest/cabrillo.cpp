// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/cabrillo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "contest/exchange.h"

namespace rivek {
namespace {

// Cabrillo lines end in CR LF; ParseCabrillo also takes LF alone by dropping a CR before each LF.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kKeyTag = "X-RIVEK-KEY";
constexpr std::string_view kCallerTag = "X-RIVEK-CALLER";
// The template's widths: a call, an RST, the exchange's part.
constexpr std::size_t kCallColumns = 13;
// Like the call's, these widths are minimums: Padded fills a short field with spaces but never
// cuts a longer one.
constexpr std::size_t kRstColumns = 3;
constexpr std::size_t kExchangeColumns = 6;
// Times the file can hold: the years 0000 to 9999.
constexpr std::int64_t kEarliestMs = -62'167'219'200'000;  // 0000-01-01 00:00 UTC
constexpr std::int64_t kLatestMs = 253'402'300'799'999;    // 9999-12-31 23:59:59.999 UTC

// Longer text is returned whole, so a 14-character call makes its field one wider and pushes every
// following field right.
std::string Padded(std::string_view text, std::size_t columns) {
    std::string padded(text);
    if (padded.size() < columns) padded.append(columns - padded.size(), ' ');
    return padded;
}

// Splits at runs of spaces and tabs, and blanks at either end give no empty word: a tab, 599, two
// spaces and 12 yield the words 599 and 12.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
        if (at > start) words.push_back(text.substr(start, at - start));
    }
    return words;
}

// Only ASCII a to z change; every other byte is kept as it is.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// The RST and the style's part of an exchange as two fields.
std::pair<std::string, std::string> Fields(ContestStyle style, std::string_view exchange) {
    // An exchange the style can read gives the style's own fields. Otherwise the typed words
    // stand: no word gives kContestRst and a dash, one word gives kContestRst and that word, and
    // more give the first word as RST and the rest run together, so 599 12 h becomes 599 and 12H.
    if (const std::optional<ContestExchange> read = ParseExchange(style, exchange)) return ExchangeFields(style, *read);
    std::vector<std::string_view> words = Words(exchange);
    if (words.empty()) return {std::to_string(kContestRst), "-"};
    if (words.size() == 1) return {std::to_string(kContestRst), Upper(words[0])};
    std::string rest;
    for (std::size_t i = 1; i < words.size(); ++i) rest += Upper(words[i]);
    return {Upper(words[0]), rest};
}

}  // namespace

// Clamping keeps the year within four digits. floor<days> rounds toward the earlier day, so times
// before 1970 land on the right date: -1 ms gives 1969-12-31 2359. Seconds and milliseconds are
// dropped, not rounded.
std::string CabrilloTime(std::int64_t unixMs) {
    using namespace std::chrono;
    const sys_time<milliseconds> when{milliseconds{std::clamp(unixMs, kEarliestMs, kLatestMs)}};
    const sys_days day = floor<days>(when);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{when - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld%02lld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()));
    return text;
}

namespace {

// Digits alone, as a number within [0, most]; nullopt otherwise.
std::optional<std::int64_t> Digits(std::string_view text, std::int64_t most) {
    // At most nine digits keeps the value under one billion, so it cannot overflow; a sign, a
    // space or an empty text never passes.
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::int64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number > most) return std::nullopt;
    return number;
}

// The instant of a "yyyy-mm-dd" date and an "hhmm" time in UTC.
std::optional<std::int64_t> TimeOf(std::string_view date, std::string_view time) {
    using namespace std::chrono;
    // Only the exact yyyy-mm-dd and hhmm shapes pass. Digits bounds each part, but a month or day
    // of 0 still passes it and is caught by ok() below.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || time.size() != 4) return std::nullopt;
    const auto y = Digits(date.substr(0, 4), 9999);
    const auto m = Digits(date.substr(5, 2), 12);
    const auto d = Digits(date.substr(8, 2), 31);
    const auto hh = Digits(time.substr(0, 2), 23);
    const auto mm = Digits(time.substr(2, 2), 59);
    if (!y || !m || !d || !hh || !mm) return std::nullopt;
    const year_month_day ymd{year{static_cast<int>(*y)}, month{static_cast<unsigned>(*m)},
                             day{static_cast<unsigned>(*d)}};
    // ok() also turns away days the month lacks, such as 2023-02-29 or an April 31.
    if (!ymd.ok()) return std::nullopt;
    const sys_days days{ymd};
    // The day's start plus the time of day: 0712 adds (7 × 60 + 12) × 60,000 = 25,920,000 ms.
    return duration_cast<milliseconds>(days.time_since_epoch()).count() + (*hh * 60 + *mm) * 60'000;
}

// A QSO: line's fields after "QSO:", or nullopt.
std::optional<CabrilloQso> QsoOfLine(std::string_view rest, std::int32_t line) {
    const std::vector<std::string_view> words = Words(rest);
    // Ten fields, or eleven with the transmitter. Only frequency, date and time are checked; mode,
    // calls, RSTs and exchanges are taken as they stand.
    if (words.size() != 10 && words.size() != 11) return std::nullopt;
    CabrilloQso qso;
    qso.Line = line;
    // The bound of 99,999,999 keeps the frequency within int32 for the cast below.
    const auto frequency = Digits(words[0], 99'999'999);
    const auto time = TimeOf(words[2], words[3]);
    if (!frequency || !time) return std::nullopt;
    qso.FrequencyKhz = static_cast<std::int32_t>(*frequency);
    qso.Mode = Upper(words[1]);
    qso.TimeMs = *time;
    qso.SentCall = Upper(words[4]);
    qso.SentRst = Upper(words[5]);
    qso.SentExchange = Upper(words[6]);
    qso.ReceivedCall = Upper(words[7]);
    qso.ReceivedRst = Upper(words[8]);
    qso.ReceivedExchange = Upper(words[9]);
    if (words.size() == 11) qso.Transmitter = Upper(words[10]);
    return qso;
}

// Strips spaces and tabs from both ends; used for tags and header values.
std::string Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

void AddLine(std::string& text, std::string_view line) {
    text += line;
    text += kLineEnd;
}

std::string QsoLine(std::int32_t frequencyKhz, std::int64_t timeMs, std::string_view sentCall,
                    const std::pair<std::string, std::string>& sent, std::string_view receivedCall,
                    const std::pair<std::string, std::string>& received) {
    char frequency[16];
    // %5d right-aligns the kHz in five columns; a wider number takes more and moves everything
    // after it.
    std::snprintf(frequency, sizeof frequency, "%5d", static_cast<int>(frequencyKhz));
    std::string line = "QSO: ";
    line += frequency;
    line += " CW ";
    line += CabrilloTime(timeMs);
    line += ' ' + Padded(sentCall, kCallColumns) + ' ' + Padded(sent.first, kRstColumns) + ' ' +
            Padded(sent.second, kExchangeColumns);
    // The last field is padded as well, so trailing spaces are stripped next, and a short received
    // exchange leaves no blanks at the line's end.
    line += ' ' + Padded(receivedCall, kCallColumns) + ' ' + Padded(received.first, kRstColumns) + ' ' +
            Padded(received.second, kExchangeColumns);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Shared by the log and the key, so both begin with the START-OF-LOG line that ParseCabrillo
// requires first.
void AddHeader(std::string& text, ContestStyle style, std::string_view callsign, std::string_view createdBy) {
    AddLine(text, "START-OF-LOG: 3.0");
    AddLine(text, "CREATED-BY: " + std::string(createdBy));
    AddLine(text, "CONTEST: " + std::string(CabrilloContestName(style)));
    AddLine(text, "CALLSIGN: " + std::string(callsign));
}

}  // namespace

std::string_view CabrilloBand(std::int32_t frequencyKhz) {
    struct Band {
        std::int32_t lowKhz;
        std::int32_t highKhz;
        std::string_view name;
    };
    // Bounds are inclusive, in kHz: 14025 falls in 20M, 7300 still in 40M, while 0 or 10100 match
    // no band and give ALL.
    static constexpr Band kBands[] = {{1800, 2000, "160M"},   {3500, 4000, "80M"},    {7000, 7300, "40M"},
                                      {14000, 14350, "20M"}, {21000, 21450, "15M"}, {28000, 29700, "10M"}};
    for (const Band& band : kBands) {
        if (frequencyKhz >= band.lowKhz && frequencyKhz <= band.highKhz) return band.name;
    }
    return "ALL";
}

std::string CabrilloQsoLine(ContestStyle style, std::int32_t frequencyKhz, std::string_view myCall,
                            const ContestQso& qso) {
    // myCall fills the sent call and qso.Call the received one; both exchanges go through Fields
    // in the same style.
    return QsoLine(frequencyKhz, qso.TimeMs, myCall, Fields(style, qso.ExchangeSent), qso.Call,
                   Fields(style, qso.ExchangeReceived));
}

std::string CabrilloText(const CabrilloHeader& header, const std::vector<ContestQso>& log) {
    std::string text;
    AddHeader(text, header.Style, header.Callsign, header.CreatedBy);
    AddLine(text, "CATEGORY-OPERATOR: SINGLE-OP");
    AddLine(text, "CATEGORY-ASSISTED: NON-ASSISTED");
    AddLine(text, "CATEGORY-BAND: " + std::string(CabrilloBand(header.FrequencyKhz)));
    AddLine(text, "CATEGORY-MODE: CW");
    AddLine(text, "CATEGORY-TRANSMITTER: ONE");
    // CLAIMED-SCORE is written only when a score is given.
    if (header.ClaimedScore) AddLine(text, "CLAIMED-SCORE: " + std::to_string(*header.ClaimedScore));
    AddLine(text, "OPERATORS: " + header.Callsign);
    // Every contact takes the header's frequency, the one CATEGORY-BAND was derived from.
    for (const ContestQso& qso : log) AddLine(text, CabrilloQsoLine(header.Style, header.FrequencyKhz, header.Callsign, qso));
    AddLine(text, "END-OF-LOG:");
    return text;
}

std::string PileupKeyText(const PileupKey& key, std::string_view createdBy) {
    std::string text;
    AddHeader(text, key.Style, key.MyCall, createdBy);
    // ParseCabrillo takes the file as a key only when this value, trimmed, is exactly 1.
    AddLine(text, std::string(kKeyTag) + ": 1");
    // All caller lines come before any QSO: line.
    for (const CallerKey& caller : key.Callers) {
        AddLine(text, std::string(kCallerTag) + ": " + caller.Call + " " + caller.Exchange);
    }
    for (const CallerKey& caller : key.Callers) {
        for (const ContestQso& qso : caller.Logged) {
            // Each contact is written with the caller's call as the sent call; KeyOfCabrillo uses
            // that call to hand the contact back to its caller.
            AddLine(text, QsoLine(key.FrequencyKhz, qso.TimeMs, caller.Call, Fields(key.Style, qso.ExchangeSent),
                                  qso.Call, Fields(key.Style, qso.ExchangeReceived)));
        }
    }
    AddLine(text, "END-OF-LOG:");
    return text;
}

std::optional<CabrilloFile> ParseCabrillo(std::string_view text, CabrilloProblem& problem) {
    CabrilloFile file;
    bool started = false;
    std::int32_t number = 0;
    // The loop also stops once END-OF-LOG is seen, so lines after it are never read.
    for (std::size_t at = 0; at < text.size() && !file.Ended;) {
        // A last line without LF runs to the text's end; at then passes the size and the loop
        // ends.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        // Dropping the CR lets CR LF and LF files read alike.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        // Tags are trimmed and upper-cased, so qso : counts as QSO. A line without a colon has an
        // empty tag and, once started, matches no branch and is ignored.
        const std::string tag = colon == std::string_view::npos ? std::string() : Upper(Trimmed(line.substr(0, colon)));
        const std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
        if (!started) {
            // Before the start only blank lines are passed over; the first other line must carry
            // the START-OF-LOG tag (its value is not checked), or reading stops and the text is
            // NotCabrillo.
            if (tag.empty() && Trimmed(line).empty()) continue;
            if (tag != "START-OF-LOG") break;
            started = true;
            continue;
        }
        // An over-long line is never parsed; when it is a QSO: line, its number is still set aside
        // as bad.
        if (line.size() > kCabrilloLineLimit) {
            if (tag == "QSO") file.BadLines.push_back(number);
            continue;
        }
        if (tag == "QSO") {
            if (std::optional<CabrilloQso> qso = QsoOfLine(value, number)) {
                file.Qsos.push_back(std::move(*qso));
            } else {
                file.BadLines.push_back(number);
            }
        } else if (tag == "CONTEST") {
            file.Contest = Upper(Trimmed(value));
            // A later CONTEST: line replaces an earlier one; when StyleOfCabrilloName finds no
            // style, Style stays empty and KeyOfCabrillo refuses the file.
            file.Style = StyleOfCabrilloName(file.Contest);
        } else if (tag == "CALLSIGN") {
            file.Callsign = Upper(Trimmed(value));
        } else if (tag == kKeyTag) {
            file.IsKey = Trimmed(value) == "1";
        } else if (tag == kCallerTag) {
            const std::vector<std::string_view> words = Words(value);
            if (!words.empty()) {
                CallerKey caller;
                caller.Call = Upper(words[0]);
                // The exchange's words are joined again by single spaces, so extra blanks between
                // them are lost.
                for (std::size_t i = 1; i < words.size(); ++i) caller.Exchange += (i > 1 ? " " : "") + Upper(words[i]);
                file.Callers.push_back(std::move(caller));
            }
        } else if (tag == "END-OF-LOG") {
            file.Ended = true;
        }
    }
    // A missing END-OF-LOG is no problem: the file comes back with Ended false.
    if (!started) {
        problem = CabrilloProblem::NotCabrillo;
        return std::nullopt;
    }
    problem = CabrilloProblem::None;
    return file;
}

std::optional<CabrilloFile> ReadCabrillo(const std::string& path, CabrilloProblem& problem) {
    const int fd = OpenRegularFileForReading(path.c_str());
    if (fd < 0) {
        problem = CabrilloProblem::Unreadable;
        return std::nullopt;
    }
    BoundedReader reader(fd, kCabrilloReadLimit + 1);
    std::string text;
    while (const std::optional<unsigned char> byte = reader.Peek()) {
        // The size is checked before each byte is added, so a file of exactly kCabrilloReadLimit
        // bytes is read whole and only a byte beyond it gives TooLarge.
        if (text.size() == kCabrilloReadLimit) {
            problem = CabrilloProblem::TooLarge;
            return std::nullopt;
        }
        text += static_cast<char>(*byte);
        reader.Consume();
    }
    return ParseCabrillo(text, problem);
}

// Each RST and exchange are joined by one space into the single text a ContestQso holds, so 599
// and 012 become 599 012. Frequency, mode, sent call and transmitter are not kept.
std::vector<ContestQso> LogOfCabrillo(const CabrilloFile& file) {
    std::vector<ContestQso> log;
    for (const CabrilloQso& qso : file.Qsos) {
        log.push_back({qso.TimeMs, qso.ReceivedCall, qso.SentRst + " " + qso.SentExchange,
                       qso.ReceivedRst + " " + qso.ReceivedExchange});
    }
    return log;
}

std::optional<PileupKey> KeyOfCabrillo(const CabrilloFile& file) {
    // Both the key tag and a contest style the reader recognised are needed.
    if (!file.IsKey || !file.Style) return std::nullopt;
    PileupKey key;
    key.Style = *file.Style;
    key.MyCall = file.Callsign;
    key.Callers = file.Callers;
    for (const CabrilloQso& qso : file.Qsos) {
        // The first contact with a nonzero frequency sets the key's frequency.
        if (key.FrequencyKhz == 0) key.FrequencyKhz = qso.FrequencyKhz;
        auto caller = std::find_if(key.Callers.begin(), key.Callers.end(),
                                   [&](const CallerKey& c) { return c.Call == qso.SentCall; });
        // A sent call that no X-RIVEK-CALLER line named adds a caller, its exchange taken from
        // this line's sent fields; later lines with the same call then find it.
        if (caller == key.Callers.end()) {
            key.Callers.push_back({qso.SentCall, qso.SentRst + " " + qso.SentExchange, {}});
            // push_back may move the elements, so the iterator is taken afresh from the new end.
            caller = key.Callers.end() - 1;
        }
        caller->Logged.push_back({qso.TimeMs, qso.ReceivedCall, qso.SentRst + " " + qso.SentExchange,
                                  qso.ReceivedRst + " " + qso.ReceivedExchange});
    }
    return key;
}

FileError WriteCabrilloFile(const std::string& path, std::string_view text) {
    FileError error;
    OutputOptions options;
    options.FilesOnly = true;
    std::optional<OutputFile> out = OutputFile::Open(path, error, options);
    if (!out) return error;
    // errno is read straight after the failed Write, and returning here skips Commit.
    if (!out->Write(text)) return {FileProblem::System, errno};
    // Only a successful Commit ends with no error.
    if (!out->Commit(error)) return error;
    return {};
}

}  // namespace rivek
