// SPDX-License-Identifier: GPL-3.0-or-later
// Long jobs on a thread of their own: the progress they report read from
// the owner's thread, a stop reaching the job between its steps, the end
// told after the body has returned, and a job that is still running
// stopped and waited for when its owner goes.
#include "platform/job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace rivek {
namespace {

using namespace std::chrono_literals;

// Waits up to a few seconds for `done`.
template <typename Done>
bool WaitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(JobTest, ReportsAndEndsOnAThreadOfItsOwn) {
    BackgroundJob job;
    EXPECT_FALSE(job.Running());
    std::atomic<bool> bodyReturned{false};
    std::atomic<bool> endedAfterBody{false};
    std::thread::id bodyThread;
    std::mutex mutex;
    std::condition_variable next;
    int allowedSteps = 0;
    job.Start(
        [&](const JobControl& control) {
            bodyThread = std::this_thread::get_id();
            for (int step = 1; step <= 4; ++step) {
                std::unique_lock lock(mutex);
                next.wait(lock, [&] { return allowedSteps >= step; });
                control.Report(step, 4);
            }
            bodyReturned = true;
        },
        [&] { endedAfterBody = bodyReturned.load(); });
    EXPECT_TRUE(job.Running());
    EXPECT_EQ(job.Latest().Share(100), 0);  // nothing reported yet
    for (int step = 1; step <= 4; ++step) {
        {
            const std::lock_guard lock(mutex);
            allowedSteps = step;
        }
        next.notify_all();
        ASSERT_TRUE(WaitFor([&] { return job.Latest().Done == step; }));
        EXPECT_EQ(job.Latest().Total, 4);
        EXPECT_EQ(job.Latest().Share(1000), step * 250);
    }
    ASSERT_TRUE(WaitFor([&] { return job.Ended(); }));
    job.Join();
    EXPECT_FALSE(job.Running());
    EXPECT_TRUE(endedAfterBody);
    EXPECT_NE(bodyThread, std::this_thread::get_id());
    EXPECT_FALSE(job.StopRequested());

    // Started again, it begins from nothing.
    job.Start([](const JobControl& control) { control.Report(1, 10); });
    job.Join();
    EXPECT_EQ(job.Latest().Done, 1);
    EXPECT_EQ(job.Latest().Total, 10);
}

TEST(JobTest, AStopReachesTheJobBetweenItsSteps) {
    BackgroundJob job;
    std::atomic<int> steps{0};
    std::atomic<bool> sawStop{false};
    job.Start([&](const JobControl& control) {
        while (!control.StopRequested()) {
            ++steps;
            std::this_thread::sleep_for(1ms);
        }
        sawStop = control.StopToken().stop_requested();
    });
    ASSERT_TRUE(WaitFor([&] { return steps > 3; }));
    EXPECT_FALSE(job.Ended());
    job.RequestStop();
    EXPECT_TRUE(job.StopRequested());
    ASSERT_TRUE(WaitFor([&] { return job.Ended(); }));
    job.Join();
    EXPECT_TRUE(sawStop);
}

// An owner that goes while its job runs stops it and waits for it, so
// that nothing the job reads goes before it.
TEST(JobTest, AJobStillRunningIsStoppedWhenItsOwnerGoes) {
    std::atomic<bool> started{false};
    std::atomic<bool> returned{false};
    {
        BackgroundJob job;
        job.Start([&](const JobControl& control) {
            started = true;
            while (!control.StopRequested()) std::this_thread::sleep_for(1ms);
            returned = true;
        });
        ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    }
    EXPECT_TRUE(returned);
}

// A default JobControl, for a job run in place: no reports, no stop.
TEST(JobTest, ADefaultControlReportsNowhereAndNeverStops) {
    const JobControl control;
    control.Report(1, 2);
    EXPECT_FALSE(control.StopRequested());
    EXPECT_EQ(JobProgress{}.Share(100), 0);
}

}  // namespace
}  // namespace rivek
