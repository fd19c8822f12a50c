#pragma once
// The engine log: information, warning and error lines, each naming the object it is about when
// there is one ("[Start (Resolver)] ..."). Everything goes through one spdlog logger, so tests
// and tools can add sinks to it.

#include <spdlog/spdlog.h>

#include <string>

namespace rl {

class Object;

namespace log {

spdlog::logger& Logger();
std::string ContextText(const Object* context);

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
