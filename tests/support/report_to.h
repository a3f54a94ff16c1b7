// SPDX-License-Identifier: GPL-3.0-or-later
// A job's progress reports handed to a function, for tests that watch a
// job report or stop it part way.
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <utility>

#include "platform/job.h"

namespace rivek::testing {

class ReportTo : public ProgressReporter {
public:
    explicit ReportTo(std::function<void(std::int64_t done, std::int64_t total)> report)
        : report_(std::move(report)) {}
    void Report(std::int64_t done, std::int64_t total) override { report_(done, total); }

    // A job that reports here and stops when `stop` asks.
    JobControl Job(std::stop_token stop = {}) { return JobControl(this, std::move(stop)); }

private:
    std::function<void(std::int64_t, std::int64_t)> report_;
};

}  // namespace rivek::testing
