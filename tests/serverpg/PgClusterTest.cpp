// The throwaway cluster goes with the process that made it, even when that process is killed
// with no chance to clean up.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "PgCluster.h"

namespace fs = std::filesystem;
using vantrel::pgcluster::PgCluster;

namespace {

// Running, as opposed to gone or dead and not yet reaped by whoever inherited it.
bool running(pid_t pid) {
    if (::kill(pid, 0) != 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    for (int i = 0; i < 3 && stat >> field; ++i) {
    }
    return field != "Z" && field != "X";
}

}  // namespace

TEST(PgCluster, AKilledOwnerTakesItsClusterAndFolderAlong) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t owner = ::fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
        ::close(pipeFds[0]);
        try {
            auto* cluster = new PgCluster();  // never freed: the owner dies of kill -9
            std::string folder = cluster->folder() + "\n";
            if (::write(pipeFds[1], folder.data(), folder.size()) != static_cast<ssize_t>(folder.size())) ::_exit(2);
        } catch (...) {
            ::_exit(1);
        }
        ::close(pipeFds[1]);
        for (;;) ::pause();
    }
    ::close(pipeFds[1]);
    std::string folder;
    char c;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') folder += c;
    ::close(pipeFds[0]);
    ASSERT_FALSE(folder.empty()) << "the owner could not start its cluster";

    pid_t postmaster = 0;
    std::ifstream(folder + "/data/postmaster.pid") >> postmaster;
    ASSERT_GT(postmaster, 0);
    ASSERT_TRUE(running(postmaster));

    ::kill(owner, SIGKILL);
    ::waitpid(owner, nullptr, 0);

    // The watchdog stops the server, then removes the folder; the bound only ends a broken run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fs::exists(folder) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(running(postmaster)) << "the postmaster outlived its owner";
}
