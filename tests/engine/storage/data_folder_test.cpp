/*
 * Checks which folder DefaultDataFolder picks for different values of XDG_DATA_HOME and HOME. Each
 * table row is applied through ScopedEnv, which restores both variables, so no row affects the
 * next.
 */
#include "engine/storage/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace rl {
namespace {

// Sets or clears an environment variable for one case and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : _name(name) {
        // The old value is copied before the change, since setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = getenv(name)) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // No saved value means the variable was unset, which is not the same as set to an empty
        // text.
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DataFolderTest, FollowsXdgThenHomeThenTheCurrentFolder) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // A null pointer stands for an unset variable. Empty and relative XDG values fall through to
    // HOME.
    const Case cases[] = {
        {"/data", "/home/pat", "/data/ridgeline"},
        {nullptr, "/home/pat", "/home/pat/.local/share/ridgeline"},
        {"", "/home/pat", "/home/pat/.local/share/ridgeline"},
        {"relative/data", "/home/pat", "/home/pat/.local/share/ridgeline"},
        {"/data", nullptr, "/data/ridgeline"},
        {nullptr, nullptr, "ridgeline-data"},
        {nullptr, "", "ridgeline-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdgDataHome ? c.xdgDataHome : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultDataFolder(), std::filesystem::path(c.expected));
    }
}

} // namespace
} // namespace rl
