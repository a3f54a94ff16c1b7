// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/spsc_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "keying/key_change.h"

namespace rivek {
namespace {

// The ring holds four items: a fifth push is refused until a pop makes room, and the push after
// draining shows the indices wrap rather than stop at the end of the array.
TEST(SpscQueueTest, HoldsItsSizeAndKeepsTheOrder) {
    SpscQueue<KeyChange, 4> queue;
    EXPECT_FALSE(queue.Pop().has_value());
    // Each KeyChange is built as input, flag and AtUs, with AtUs set to k so that the pops below
    // can check the order.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(queue.Push({KeyInput::Dit, k % 2 == 0, k}));
    EXPECT_FALSE(queue.Push({KeyInput::Dah, true, 9})) << "full";
    for (int k = 0; k < 4; ++k) {
        const auto item = queue.Pop();
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->AtUs, k);
    }
    EXPECT_FALSE(queue.Pop().has_value());
    EXPECT_TRUE(queue.Push({KeyInput::Dah, true, 10})) << "room again, round the ring";
}

// One thread pushing 200,000 numbers while another pops them: each
// arrives once, in order.
TEST(SpscQueueTest, TwoThreadsLoseNothing) {
    // A capacity of 64 against 200,000 items makes the ring fill, empty and wrap many times, so
    // both sides must yield when refused.
    SpscQueue<std::int64_t, 64> queue;
    constexpr std::int64_t kCount = 200'000;
    std::thread producer([&] {
        for (std::int64_t k = 0; k < kCount;) {
            if (queue.Push(k)) {
                ++k;
            } else {
                std::this_thread::yield();
            }
        }
    });
    std::int64_t expected = 0;
    bool inOrder = true;
    while (expected < kCount) {
        if (const auto item = queue.Pop()) {
            // A single wrong value clears the flag for good, while the count still advances, so
            // the loop ends after exactly kCount pops.
            inOrder = inOrder && *item == expected;
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    // After the join nothing is left over, so no item was pushed twice.
    EXPECT_FALSE(queue.Pop().has_value());
}

}  // namespace
}  // namespace rivek
