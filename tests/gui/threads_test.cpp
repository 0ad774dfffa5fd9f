// THREAD GET and THREAD REMOVE on Linux processes and threads.
#include <csignal>
#include <future>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/gui/gui_fixture.h"

extern char** environ;

using ThreadsTest = GuiTest;

TEST_F(ThreadsTest, ThreadIdFindsAThreadByItsName) {
    const std::string name = "jt" + std::to_string(getpid());  // within Linux's 15 bytes
    std::promise<pid_t> started;
    std::promise<void> done;
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), name.c_str());
        started.set_value(gettid());
        done.get_future().wait();
    });
    pid_t tid = started.get_future().get();
    EXPECT_EQ(ji().ji_ThreadGet("ThreadId", name.c_str()), tid);
    EXPECT_EQ(ji().ji_ThreadGet("threadid", "no thread has this name"), -1);
    EXPECT_EQ(ji().ji_ThreadKill("threadid", tid), 0);  // refused: a thread cannot be ended alone
    done.set_value();
    worker.join();
}

TEST_F(ThreadsTest, TeamIdFindsAndEndsAProcessByItsCommandLine) {
    // A command line no other process has, nor a prefix of it: a name of
    // this test's own in place of the program's.
    std::string name = "jov-test-sleeper-" + std::to_string(getpid());
    char seconds[] = "30";
    char* argv[] = {name.data(), seconds, nullptr};
    pid_t child;
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    std::string commandLine = name + " 30";
    ASSERT_TRUE(waitHere([&] {
        std::ifstream in("/proc/" + std::to_string(child) + "/cmdline");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        return text.rfind(name, 0) == 0;
    }));
    // The command line must occur at the very start of the name given.
    EXPECT_EQ(ji().ji_ThreadGet("TeamID", (commandLine + " and more").c_str()), child);
    EXPECT_EQ(ji().ji_ThreadGet("teamid", ("x" + commandLine).c_str()), -1);

    EXPECT_EQ(ji().ji_ThreadKill("teamid", child), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ji().ji_ThreadKill("teamid", child), 0);  // gone
}

TEST_F(ThreadsTest, TeamIdsThatWouldSignalGroupsAreRefused) {
    for (int id : {0, -1, -12345, 1}) EXPECT_EQ(ji().ji_ThreadKill("teamid", id), 0) << id;
}

TEST_F(ThreadsTest, AnOptionWithNeitherWordStops) {
    ji().ji_SetMainFileName("prog.jov");
    ji().ji_SetCurrentLineNumber(9, "main");
    const char* message = "^---Error in prog\\.jov, line 9: Unknown Option\n---Error: Program stopped due to an error \n$";
    EXPECT_EXIT(ji().ji_ThreadGet("process", "x"), testing::ExitedWithCode(255), message);
    EXPECT_EXIT(ji().ji_ThreadKill("thread", 1), testing::ExitedWithCode(255), message);
}
