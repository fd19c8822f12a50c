#pragma once
// Runs a program as a player's shell would, for tests of what only an executable decides (its
// command line, its exit codes, where it finds its files): standard input empty, standard output
// and error kept, in a working folder of the test's choosing.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace rl::test {

struct ProgramRun {
    int code = -1; // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

struct ProgramSetting {
    std::filesystem::path workingFolder;
    std::filesystem::path scratch; // where standard output and error are kept while it runs
    // "NAME=value" entries that replace NAME in this process's environment (or add it).
    std::vector<std::string> environment;
    // Names taken out of the environment: {"DISPLAY", "WAYLAND_DISPLAY"} runs it without a display.
    std::vector<std::string> unset;
};

// A program StartProgram started and FinishProgram has not waited for.
struct StartedProgram {
    pid_t pid = -1; // -1 when it could not be started
    std::filesystem::path out;
    std::filesystem::path err; // what it has written to standard error so far can be read here
};

// Starts `program` with exactly `args` (empty ones included). A program that cannot be started is
// a test failure, and gives pid -1.
StartedProgram StartProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                            const ProgramSetting& setting);
// Waits for the program to end; code -1 for one that never started.
ProgramRun FinishProgram(const StartedProgram& started);
// Both: runs the program to its end.
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const ProgramSetting& setting);

} // namespace rl::test
