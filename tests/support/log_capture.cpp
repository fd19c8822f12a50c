/*
 * Attaches a ring buffer of the newest 512 lines to the engine's logger for the object's lifetime
 * and answers queries from it.
 */
#include "tests/support/log_capture.h"

#include "engine/core/log.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>

namespace rl::test {

LogCapture::LogCapture()
    : _sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(512)) {
    // LinesAt matches on this prefix, so a warning reads "warning: text"; changing the pattern
    // breaks it.
    _sink->set_pattern("%l: %v");
    log::Logger().sinks().push_back(_sink);
}

LogCapture::~LogCapture() {
    auto& sinks = log::Logger().sinks();
    // Removes this capture's own sink by pointer, leaving other captures attached.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _sink), sinks.end());
}

std::vector<std::string> LogCapture::Lines() const {
    return _sink->last_formatted();
}

bool LogCapture::Contains(const std::string& text) const {
    auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::vector<std::string> LogCapture::LinesAt(const std::string& level) const {
    std::vector<std::string> lines = Lines();
    std::erase_if(lines, [&](const std::string& line) { return !line.starts_with(level + ": "); });
    return lines;
}

} // namespace rl::test
