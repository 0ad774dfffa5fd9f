// Where the history of typed programs is kept, from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include "io/line_editor.h"

namespace {

// Sets (or, with nullopt, removes) a variable for one test and restores it.
class Variable {
public:
    Variable(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~Variable() {
        if (m_old) setenv(m_name, m_old->c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

struct PathCase {
    std::optional<std::string> data_home, home;
    std::string expected;  // "PASSWD" stands for the user's home from the password file
};

TEST(HistoryFile, FollowsTheDataDirectoryRules) {
    const PathCase cases[] = {
        {"/data", "/home/u", "/data/jov/history"},
        {std::nullopt, "/home/u", "/home/u/.local/share/jov/history"},
        {"", "/home/u", "/home/u/.local/share/jov/history"},
        // A relative data directory is not one.
        {"data", "/home/u", "/home/u/.local/share/jov/history"},
        {std::nullopt, std::nullopt, "PASSWD/.local/share/jov/history"},
        {std::nullopt, "", "PASSWD/.local/share/jov/history"},
    };
    const passwd* user = getpwuid(getuid());
    std::string passwd_home = user && user->pw_dir ? user->pw_dir : "";
    for (const PathCase& c : cases) {
        Variable data("XDG_DATA_HOME", c.data_home);
        Variable home("HOME", c.home);
        std::string expected = c.expected;
        if (expected.rfind("PASSWD", 0) == 0) {
            if (passwd_home.empty()) continue;
            expected = passwd_home + expected.substr(6);
        }
        EXPECT_EQ(history_file_path(), expected)
            << "XDG_DATA_HOME=" << c.data_home.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
    }
}

}  // namespace
