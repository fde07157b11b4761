// A writer killed at random moments: every load afterwards gives the last or the previous
// complete state, never an empty or damaged record.

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <random>

#include "StoreFixture.h"

namespace vantrel::test {
namespace {

constexpr int kRows = 40;

// State n: the default row's "n" and every loot row's "n" are n.
void writeState(User& user, int64_t n) {
    user.defaultRow()->set("n", n);
    for (int i = 1; i <= kRows; ++i) {
        auto row = user.loots().get(i);
        row->set("type", i % 5 + 1);
        row->set("n", n);
    }
}

// The state a record holds, or -1 when it is empty or its rows disagree.
int64_t stateOf(User& user) {
    if (user.loots().count() != kRows) return -1;
    const int64_t n = user.get<int64_t>("n");
    for (const auto& row : user.loots())
        if (row->get<int64_t>("n") != n) return -1;
    return n;
}

struct Progress {
    std::atomic<bool> writing;  // the child has opened the record and writes
    std::atomic<int64_t> done;  // the last state whose write returned
};

class CrashTest : public StoreTest {};

TEST_F(CrashTest, AKilledWriterLeavesTheLastOrThePreviousState) {
    void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* progress = new (shared) Progress{};
    {
        User user("crash");
        writeState(user, 1);
        ASSERT_TRUE(user.writeToFile());
    }
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    int64_t state = 1;
    int advanced = 0;
    for (int round = 0; round < 300; ++round) {
        progress->done = state;
        progress->writing = false;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                User user("crash");
                progress->writing = true;
                for (int64_t n = stateOf(user);;) {
                    writeState(user, ++n);
                    if (user.writeToFile()) progress->done = n;
                }
            } catch (...) {
            }
            _exit(1);
        }
        // The kill lands at a random moment among the writes, however slowly the child starts;
        // every other round lets one write finish first, so that a slow machine (a busy CI
        // runner) still kills writers that have moved the state on.
        for (int spins = 0; !progress->writing && spins < 20000; ++spins) usleep(50);
        if (round % 2 == 1)
            for (int spins = 0; progress->done == state && spins < 40000; ++spins) usleep(50);
        usleep(static_cast<useconds_t>(delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own in round " << round;

        User loaded("crash");
        const int64_t done = progress->done;
        const int64_t got = stateOf(loaded);
        // The write after `done` may have replaced the file before the child could record it.
        ASSERT_TRUE(got == done || got == done + 1) << "round " << round << ": loaded " << got << ", done " << done;
        advanced += got > state ? 1 : 0;
        state = got;
    }
    EXPECT_GT(advanced, 30);  // the kills did land among writes, not only before the first
    munmap(shared, sizeof(Progress));
}

}  // namespace
}  // namespace vantrel::test
