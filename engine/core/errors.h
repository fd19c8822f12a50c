#pragma once
// The error kinds every layer throws for misuse and broken configuration. Each carries its data and
// a message formatted once, when it is made.

#include <stdexcept>
#include <string>

namespace rl {

// A required argument was missing. ParamName() is the argument's name ("type", "obj", ...).
class ArgumentNullError : public std::invalid_argument {
public:
    explicit ArgumentNullError(std::string paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')")
        , _paramName(std::move(paramName)) {}
    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

class ArgumentOutOfRangeError : public std::out_of_range {
public:
    ArgumentOutOfRangeError(std::string paramName, const std::string& message)
        : std::out_of_range(message + " (Parameter '" + paramName + "')")
        , _paramName(std::move(paramName)) {}
    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Use of a reference that is empty: never set (a dependency that was not injected) or pointing at
// an engine object that has been destroyed since.
class MissingReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace rl
