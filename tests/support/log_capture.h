#pragma once
// Collects the engine log's lines while it exists, for tests that check what was logged.

#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>
#include <vector>

namespace rl::test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Each line as "<level>: <message>", oldest first.
    std::vector<std::string> Lines() const;
    bool Contains(const std::string& text) const;
    // The lines of one level ("error", "warning", "info"), oldest first.
    std::vector<std::string> LinesAt(const std::string& level) const;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> _sink;
};

} // namespace rl::test
