#pragma once
// The engine log: information, warning and error lines, each naming the object it is about when
// there is one ("[Start (Resolver)] ..."). Everything goes through one spdlog logger, so tests
// and tools can add sinks to it. It goes to standard error, and while the game runs also to a
// file in the data folder (FileLog), which a player can attach to a bug report.

#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>
#include <string>

namespace rl {

class Object;

namespace log {

spdlog::logger& Logger();
std::string ContextText(const Object* context);

// Runs whose log files a data folder keeps: this run's and the four before it, enough to reach back
// past a crash and a retry or two to the run where something first went wrong, while the folder
// never holds more than five files of at most kLogFileMaxBytes each.
inline constexpr int kLogFileRuns = 5;
inline constexpr std::size_t kLogFileMaxBytes = 5 * 1024 * 1024;

// While it lives, the log also goes to `ridgeline.log` in `folder` (made when missing), one line
// at a time, flushed as it is written so that a crash loses none. Opening it moves the previous
// runs' files on (ridgeline.log to ridgeline.1.log, and so on), keeping `runsKept` runs in all;
// a run that outgrows kLogFileMaxBytes moves on within itself. A file that cannot be opened is a
// warning, and one that stops taking lines (a full disk) a note on standard error: either way the
// game plays on and standard error gets every line. Made and dropped while only the main thread
// runs (before the world and after it), as the logger's sinks may not change under a writer.
class FileLog {
public:
    static constexpr const char* kFileName = "ridgeline.log";

    explicit FileLog(const std::filesystem::path& folder, int runsKept = kLogFileRuns);
    ~FileLog();
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

private:
    std::shared_ptr<spdlog::sinks::sink> _sink; // null when the file could not be opened
};

template <class... Args>
void Info(const Object* context, fmt::format_string<Args...> format, Args&&... args) {
    Logger().info("{}{}", ContextText(context), fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void Warning(const Object* context, fmt::format_string<Args...> format, Args&&... args) {
    Logger().warn("{}{}", ContextText(context), fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void Error(const Object* context, fmt::format_string<Args...> format, Args&&... args) {
    Logger().error("{}{}", ContextText(context), fmt::format(format, std::forward<Args>(args)...));
}

} // namespace log
} // namespace rl
