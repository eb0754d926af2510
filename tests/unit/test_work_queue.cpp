// The writers' bounded queue: jobs done in order by one worker, the first failure
// stopping it with its job and reason, a throwing job caught, waiting jobs dropped.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "work_queue.h"

TEST(WorkQueue, OneWorkerDoesTheJobsInOrder) {
    std::vector<int> seen;
    // Fifty jobs go through two waiting places, so Push has to wait for room, not refuse. The
    // vector has no lock because the single worker alone writes it and the test reads it after
    // Finish().
    WorkQueue<int> queue(1, 2, [&](int& job, std::string&) {
        seen.push_back(job);
        return true;
    });
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(queue.Push(i));
    const auto outcome = queue.Finish();
    EXPECT_EQ(outcome.done, 50);
    EXPECT_FALSE(outcome.failed);
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
}

TEST(WorkQueue, TheFirstFailureStopsIt) {
    // The jobs fail at 3, by returning false or by throwing. Where the job leaves its reason
    // empty, "unknown error" stands in.
    const struct {
        const char* what;
        std::function<bool(int&, std::string&)> job;
        const char* reason;
    } cases[] = {
        {"refused", [](int& j, std::string& why) { why = "No space left on device"; return j != 3; }, "No space left on device"},
        {"no reason", [](int& j, std::string&) { return j != 3; }, "unknown error"},
        {"out of memory", [](int& j, std::string&) -> bool { if (j == 3) throw std::bad_alloc(); return true; }, "not enough memory"},
        {"thrown", [](int& j, std::string&) -> bool { if (j == 3) throw std::runtime_error("broken"); return true; }, "broken"},
    };
    for (const auto& c : cases) {
        for (unsigned workers : {1u, 3u}) {
            WorkQueue<int> queue(workers, 2, c.job);
            int pushed = 0;
            // Ends at the first refused Push; job 3 fails long before the numbers run out.
            for (int i = 0; i < 1000 && queue.Push(i); ++i) ++pushed;
            EXPECT_LT(pushed, 1000) << c.what << ": Push went on after the failure";
            const auto outcome = queue.Finish();
            ASSERT_TRUE(outcome.failed) << c.what;
            // With three workers, later jobs may run beside job 3, but no other number fails, so
            // the recorded job is still 3.
            EXPECT_EQ(*outcome.failed, 3) << c.what;
            EXPECT_EQ(outcome.reason, c.reason) << c.what;
            EXPECT_FALSE(queue.Push(7)) << c.what << ": a finished queue takes no job";
        }
    }
}

TEST(WorkQueue, FinishingWithDiscardDropsTheWaitingJobs) {
    // Declared before the queue, so both outlive it; the job refers to them.
    std::atomic<bool> go{false};
    std::atomic<int> started{0};
    WorkQueue<int> queue(1, 4, [&](int&, std::string&) {
        ++started;
        while (!go) std::this_thread::yield();
        return true;
    });
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(queue.Push(i));  // one taken, four waiting
    while (started == 0) std::this_thread::yield();
    // Dropping must come before the release, or the freed worker could take a waiting job and done
    // could pass 1.
    queue.Discard();
    go = true;
    const auto outcome = queue.Finish(true);
    EXPECT_EQ(outcome.done, 1);
    EXPECT_FALSE(outcome.failed);
}
