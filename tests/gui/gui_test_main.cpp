// The GUI tests run in the process structure of jov: the tests on the
// interpreter thread, the Qt event loop on the main thread, the module
// loaded from the build tree.
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "gui/bridge/gui_loader.h"

static int runTests(int, char**) { return RUN_ALL_TESTS(); }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Death tests re-execute the binary instead of forking it: a fork of a
    // process whose GUI thread runs can deadlock.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gui_set_module_path(JOV_GUI_MODULE_PATH);

    // The application signature comes from the "program file": a signature
    // of this process alone keeps parallel test processes from answering
    // each other's scripting messages.
    int fd = memfd_create("program", 0);
    std::string program = "rem MIMETYPE \"application/x-vnd.jov-test-" + std::to_string(getpid()) + "\"\n";
    if (fd < 0 || write(fd, program.data(), program.size()) != static_cast<ssize_t>(program.size())) return 2;
    static std::string path = "/proc/self/fd/" + std::to_string(fd);
    static char* programArgv[] = {argv[0], path.data(), nullptr};
    return gui_process_main(2, programArgv, runTests);
}

// The signature the fixture program above gives this process.
std::string testSignature() { return "application/x-vnd.jov-test-" + std::to_string(getpid()); }
