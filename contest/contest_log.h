// SPDX-License-Identifier: GPL-3.0-or-later
// A contact as a contest log keeps it, the running station's log and the
// callers' alike, and the truth of a pile-up run that its log is checked
// against: what each caller really sent, and what each logged.
// Exchanges are kept as text, as sent or typed (contest/exchange.h reads
// them); calls and exchanges are code page 932, upper case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contest/exchange.h"

namespace rivek {

struct ContestQso {
    std::int64_t TimeMs = 0;       // [ms since 1970-01-01 00:00 UTC]
    std::string Call;              // the other station's call, as logged
    std::string ExchangeSent;      // the exchange sent to it, "599 001"
    std::string ExchangeReceived;  // the exchange logged from it, as typed

    friend bool operator==(const ContestQso&, const ContestQso&) = default;
};

// A caller of a run as the run's key holds it.
struct CallerKey {
    std::string Call;
    // The exchange it sends, uncut ("599 012"), as it stood last (a
    // serial grows from one contact to the next).
    std::string Exchange;
    // The contacts it logged with the running station, in order, from its
    // side: Call the running station's call, ExchangeSent its own
    // exchange then, ExchangeReceived the running station's as it heard
    // it.
    std::vector<ContestQso> Logged;

    friend bool operator==(const CallerKey&, const CallerKey&) = default;
};

// The truth of a run: its style, the running station, its frequency, and
// every station that called, in the order they came.
struct PileupKey {
    ContestStyle Style = ContestStyle::Wpx;
    std::string MyCall;
    std::int32_t FrequencyKhz = 0;
    std::vector<CallerKey> Callers;

    friend bool operator==(const PileupKey&, const PileupKey&) = default;
};

}  // namespace rivek
