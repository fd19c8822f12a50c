#include "engine/core/log.h"

#include "engine/core/object.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>

namespace rl::log {

namespace {

// The run's file. The first line it cannot take closes it, with one note straight to standard
// error: through the logger the note would come back here, under this sink's own lock.
class RunFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    RunFileSink(const std::filesystem::path& path, int runsKept)
        : _file(std::make_unique<spdlog::sinks::rotating_file_sink_st>(
              path.string(), kLogFileMaxBytes, static_cast<std::size_t>(std::max(runsKept, 1) - 1), true)) {
        // With the date: a report may cover runs of several days.
        _file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        if (!_file) return;
        try {
            _file->log(message);
            _file->flush();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "The log file stopped taking lines (%s); the log goes on here only.\n",
                         e.what());
            _file.reset();
        }
    }
    void flush_() override {}

private:
    std::unique_ptr<spdlog::sinks::rotating_file_sink_st> _file;
};

} // namespace

spdlog::logger& Logger() {
    // Created on first use and kept for the run; stderr keeps the log apart from command output.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = spdlog::stderr_color_mt("ridgeline");
        made->set_pattern("%H:%M:%S.%e [%l] %v");
        return made;
    }();
    return *logger;
}

std::string ContextText(const Object* context) {
    if (!context) return {};
    return fmt::format("[{}] ", context->DisplayName());
}

FileLog::FileLog(const std::filesystem::path& folder, int runsKept) {
    const std::filesystem::path path = folder / kFileName;
    try {
        std::filesystem::create_directories(folder);
        _sink = std::make_shared<RunFileSink>(path, runsKept);
    } catch (const std::exception& e) {
        Warning(nullptr, "The log file {} cannot be used ({}); the log goes to standard error only.",
                path.string(), e.what());
        return;
    }
    Logger().sinks().push_back(_sink);
}

FileLog::~FileLog() {
    if (!_sink) return;
    auto& sinks = Logger().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _sink), sinks.end());
}

} // namespace rl::log
