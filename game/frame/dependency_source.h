#pragma once
// Where a dependency may be looked for. The first three are searched near the component being
// injected, Global in the enabled root containers.

namespace rl {

enum class DependencySource : int {
    None = 0,     // what a failed lookup reports as its actual source
    Local = 2,    // on the component's own scene object
    Children = 4, // on the injecting object or below it
    Parent = 8,   // on the injecting object or above it
    Global = 16,  // in the root containers
};

constexpr DependencySource operator|(DependencySource a, DependencySource b) {
    return static_cast<DependencySource>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasSource(DependencySource set, DependencySource flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}
constexpr DependencySource Without(DependencySource set, DependencySource flag) {
    return static_cast<DependencySource>(static_cast<int>(set) & ~static_cast<int>(flag));
}

namespace DependencySources {
inline constexpr DependencySource All = static_cast<DependencySource>(30);
}

} // namespace rl
