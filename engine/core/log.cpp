#include "engine/core/log.h"

#include "engine/core/object.h"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace rl::log {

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

} // namespace rl::log
