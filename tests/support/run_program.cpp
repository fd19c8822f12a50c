/*
 * Spawns a program with a built environment, argument list and redirected streams, then waits for
 * it and reads back what it wrote. StartProgram returns once the child is spawned, so a test can
 * act on it while it runs; FinishProgram reaps it and loads the two output files. Runs that share
 * a scratch folder truncate the same files, so programs running at the same time need separate
 * ones.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

extern char** environ;

namespace rl::test {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Whether `variable` ("NAME=value") is one of `names` ("NAME=..." entries, or bare names).
bool Named(std::string_view variable, const std::vector<std::string>& names) {
    for (const std::string& entry : names) {
        const std::string_view name = std::string_view(entry).substr(0, entry.find('='));
        // The '=' check keeps PATH from matching PATHEXT=1, and the size check keeps the index in
        // range.
        if (variable.size() > name.size() && variable.starts_with(name) && variable[name.size()] == '=')
            return true;
    }
    return false;
}

// The pointers borrow from `texts`, which must outlive them and stay unchanged; the closing null
// ends the list as posix_spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

StartedProgram StartProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                            const ProgramSetting& setting) {
    std::vector<std::string> envText;
    for (char** variable = environ; *variable; ++variable)
        if (!Named(*variable, setting.environment) && !Named(*variable, setting.unset))
            envText.emplace_back(*variable);
    envText.insert(envText.end(), setting.environment.begin(), setting.environment.end());
    std::vector<std::string> argText{program.string()};
    argText.insert(argText.end(), args.begin(), args.end());
    const std::vector<char*> env = Pointers(envText);
    const std::vector<char*> argv = Pointers(argText);

    StartedProgram started{-1, setting.scratch / "stdout", setting.scratch / "stderr"};
    const std::string outPath = started.out.string();
    const std::string errPath = started.err.string();
    const std::string working = setting.workingFolder.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Actions run in order, so a relative scratch path is opened from this process's folder,
    // before the change; a relative program path is looked up after it.
    posix_spawn_file_actions_addchdir_np(&actions, working.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself instead of setting errno.
    if (spawned != 0)
        ADD_FAILURE() << "cannot run " << argv[0] << ": " << std::strerror(spawned);
    else
        started.pid = pid;
    return started;
}

ProgramRun FinishProgram(const StartedProgram& started) {
    ProgramRun run;
    if (started.pid < 0) return run;
    int status = 0;
    waitpid(started.pid, &status, 0);
    // A child that exits with 3 gives 3; one killed by signal 9 gives 137.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadAll(started.out);
    run.err = ReadAll(started.err);
    return run;
}

ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const ProgramSetting& setting) {
    return FinishProgram(StartProgram(program, args, setting));
}

} // namespace rl::test
