#pragma once
// The one error kind of the save-file encodings: a file that cannot be read, or a model that cannot be
// written. The message says what went wrong and, for input, at which byte.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace rl {

class SerializationError : public std::runtime_error {
public:
    explicit SerializationError(const std::string& what)
        : std::runtime_error(what) {}
    SerializationError(const std::string& what, std::size_t offset)
        : std::runtime_error(what + " (at byte " + std::to_string(offset) + ")")
        , _offset(offset) {}

    // Where in the input the fault was found; empty for faults that are not about input bytes.
    std::optional<std::size_t> Offset() const { return _offset; }

private:
    std::optional<std::size_t> _offset;
};

} // namespace rl
