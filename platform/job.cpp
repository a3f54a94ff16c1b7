// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/job.h"

#include <utility>

namespace rivek {

// RequestStop comes before Join so that a running body sees the stop between its steps and
// returns, rather than the destructor waiting for the whole job to finish.
BackgroundJob::~BackgroundJob() {
    RequestStop();
    Join();
}

void BackgroundJob::Start(Body body, std::function<void()> ended) {
    // This waits for the job before to end on its own, so its last reports land before the figures
    // are reset to 0 and cannot overwrite the new job's.
    Join();
    done_.store(0);
    total_.store(0);
    ended_.store(false);
    thread_ = std::jthread([this, body = std::move(body), ended = std::move(ended)](std::stop_token stop) {
        body(JobControl(&progress_, std::move(stop)));
        // ended_ turns true before `ended` runs, so an owner told from there already reads Ended()
        // as true.
        ended_.store(true);
        if (ended) ended();
    });
}

void BackgroundJob::RequestStop() { thread_.request_stop(); }

bool BackgroundJob::StopRequested() const { return thread_.get_stop_token().stop_requested(); }

void BackgroundJob::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace rivek
