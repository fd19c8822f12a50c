/*
 * Exception types that share std::runtime_error as their base, so a handler can catch one kind and
 * read its public fields, or catch them all together and use only the text.
 */
#pragma once
// The dependency framework's failures. Each carries its data; the message is formatted once, when
// the error is made.

#include "engine/core/ref.h"

#include <stdexcept>
#include <string>

namespace rl {

class DependencyAlreadyRegistered : public std::runtime_error {
public:
    DependencyAlreadyRegistered(TypeId type, AnyRef registeredDependency);
    TypeId Type;
    AnyRef RegisteredDependency;
};

// Holds no type or component: a handler learns that a loop exists, not where.
class DependencyLoopException : public std::runtime_error {
public:
    DependencyLoopException()
        : std::runtime_error("Dependency graph has a loop.") {}
};

class DependencyNotRegisteredException : public std::runtime_error {
public:
    explicit DependencyNotRegisteredException(TypeId type);
    TypeId Type;
};

// Adds the component that was left without its dependency, which DependencyNotRegisteredException
// does not give.
class DependencyNotResolvedException : public std::runtime_error {
public:
    DependencyNotResolvedException(TypeId type, AnyRef component);
    TypeId Type;
    AnyRef Component;
};

class NotInjectableException : public std::runtime_error {
public:
    NotInjectableException(AnyRef component, std::string constructorName);
    AnyRef Component;
    std::string ConstructorName;
};

} // namespace rl
