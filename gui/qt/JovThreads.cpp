/*
 * Finds processes and threads by reading /proc, and ends processes by signal. Both searches walk
 * the ids in ascending order and stop at the first match. A process may end during the walk; its
 * files then fail to open and the search moves on. Nothing is remembered between calls.
 */
#include "gui/qt/JovThreads.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The numeric entries of a /proc directory, in ascending order.
std::vector<int> numericEntries(const std::string& dir) {
    std::vector<int> ids;
    DIR* d = opendir(dir.c_str());
    if (!d) return ids;
    while (dirent* e = readdir(d)) {
        const char* n = e->d_name;
        // Keeps names made of digits only, which drops "self" and the dot entries.
        if (!*n || strspn(n, "0123456789") != strlen(n)) continue;
        ids.push_back(atoi(n));
    }
    closedir(d);
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    out = all.str();
    return true;
}

}  // namespace

namespace JovThreads {

int ThreadByName(const char* name) {
    std::string wanted = name ? name : "";
    if (wanted.size() > 15) wanted.resize(15);
    for (int pid : numericEntries("/proc")) {
        std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        for (int tid : numericEntries(tasks)) {
            std::string comm;
            if (!readFile(tasks + "/" + std::to_string(tid) + "/comm", comm)) continue;
            // The kernel ends comm with a line feed, which would spoil the comparison.
            if (!comm.empty() && comm.back() == '\n') comm.pop_back();
            if (comm == wanted) return tid;
        }
    }
    return -1;
}

int TeamByCommandLine(const char* text) {
    std::string subject = text ? text : "";
    for (int pid : numericEntries("/proc")) {
        std::string cmdline;
        if (!readFile("/proc/" + std::to_string(pid) + "/cmdline", cmdline) || cmdline.empty()) continue;
        // Each argument ends in a zero byte: "ls\0-l\0" becomes "ls -l", which matches a text such
        // as "ls -l /tmp".
        if (cmdline.back() == '\0') cmdline.pop_back();
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (subject.compare(0, cmdline.size(), cmdline) == 0) return pid;
    }
    return -1;
}

int KillTeam(int id) {
    if (id < 2) return 0;
    return kill(id, SIGKILL) == 0 ? 1 : 0;
}

int KillThread(int) { return 0; }

}  // namespace JovThreads
