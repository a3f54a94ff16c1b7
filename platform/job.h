// SPDX-License-Identifier: GPL-3.0-or-later
// Long jobs (writing practice audio, exporting the history) report how far
// they have got and stop when asked, all in one way: a job is a function
// handed a JobControl, which carries where it reports (a ProgressReporter)
// and a std::stop_token. Where it runs is its caller's choice: in place, or
// on a thread of its own through BackgroundJob, whose owner reads the
// latest progress when it likes and asks the job to stop (the window's
// progress dialogs and rivek-tool's progress line both do).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <thread>

namespace rivek {

class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    // `done` of `total` units of the job's own (samples, trials), total 0
    // while it is not known. Called on the job's thread after each step:
    // keep it cheap.
    virtual void Report(std::int64_t done, std::int64_t total) = 0;
};

// What a job is handed. A default one reports nowhere and never stops.
class JobControl {
public:
    JobControl() = default;
    JobControl(ProgressReporter* progress, std::stop_token stop) : progress_(progress), stop_(std::move(stop)) {}

    void Report(std::int64_t done, std::int64_t total) const {
        if (progress_ != nullptr) progress_->Report(done, total);
    }
    // A job looks at this between its steps, and ends soon after it turns
    // true, leaving behind nothing it began.
    bool StopRequested() const { return stop_.stop_requested(); }
    // For the calls a job makes that wait themselves (OutputFile).
    const std::stop_token& StopToken() const { return stop_; }

private:
    ProgressReporter* progress_ = nullptr;
    std::stop_token stop_;
};

// The latest report of a job.
struct JobProgress {
    std::int64_t Done = 0;
    std::int64_t Total = 0;

    // The share done, 0..steps; 0 while the total is not known.
    std::int64_t Share(std::int64_t steps) const { return Total > 0 ? Done * steps / Total : 0; }
    // Begun and not yet done.
    bool Under() const { return Total > 0 && Done < Total; }
    friend bool operator==(const JobProgress&, const JobProgress&) = default;
};

// One part of a job made of `parts` parts of equal share, such as speaking
// the groups and then writing the audio: the part reports its own done of
// total, and the whole's bar moves through the part's share. Its Control()
// is what the part is handed; it stops when the whole is asked to.
class JobPart : public ProgressReporter {
public:
    JobPart(const JobControl& whole, std::int64_t part, std::int64_t parts)
        : whole_(whole), part_(part), parts_(parts) {}
    void Report(std::int64_t done, std::int64_t total) override {
        if (total > 0) whole_.Report(part_ * total + done, parts_ * total);
    }
    JobControl Control() { return JobControl(this, whole_.StopToken()); }

private:
    const JobControl& whole_;
    std::int64_t part_;
    std::int64_t parts_;
};

// Runs one job at a time on a thread of its own. Its owner's thread calls
// every function here; the job's body and `ended` run on the job's thread.
class BackgroundJob {
public:
    using Body = std::function<void(const JobControl& job)>;

    BackgroundJob() = default;
    // Asks a running job to stop and waits for its thread.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Starts `body` on a new thread, once the job before has been joined.
    // `ended` (when set) runs on that thread as its last step, after the
    // body has returned: the owner is told there, and joins.
    void Start(Body body, std::function<void()> ended = {});
    // Asks the running job to stop; it ends within one of its steps.
    void RequestStop();
    bool StopRequested() const;
    // Whether a job has been started and not yet joined.
    bool Running() const { return thread_.joinable(); }
    // Whether the body has returned (it may still be finishing `ended`).
    bool Ended() const { return ended_.load(); }
    // Waits for the job's thread to end.
    void Join();
    // The job's latest report; readable at any time.
    JobProgress Latest() const { return {done_.load(), total_.load()}; }

private:
    // The reporter the body reports to: the figures go into atomics.
    class Progress : public ProgressReporter {
    public:
        explicit Progress(BackgroundJob& job) : job_(job) {}
        void Report(std::int64_t done, std::int64_t total) override {
            job_.total_.store(total);
            job_.done_.store(done);
        }

    private:
        BackgroundJob& job_;
    };

    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};
    std::atomic<bool> ended_{false};
    Progress progress_{*this};
    // Last: it stops and joins before anything the body reads goes.
    std::jthread thread_;
};

}  // namespace rivek
