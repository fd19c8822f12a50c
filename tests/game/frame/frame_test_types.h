#pragma once
// Small components and services shared by the dependency framework's tests.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/dependency_container_base.h"

#include <functional>
#include <string>
#include <vector>

namespace rl::test {

// Names what received which call, in order.
std::vector<std::string>& CallLog();

// A component that says where it was placed.
class Marker : public Component {
public:
    std::string label;
};

class IWheels {
public:
    virtual ~IWheels() = default;
    virtual std::string Label() const = 0;
};

class Wheels final : public Component, public IWheels {
public:
    std::string label;
    std::string Label() const override { return label; }
};

// A plain service, found only through root containers.
class Garage {
public:
    explicit Garage(std::string garageName = "garage")
        : name(std::move(garageName)) {}
    std::string name;
};

class MarkerProbe final : public Component {
public:
    void Construct(Ref<Marker> given) { marker = given; }
    Ref<Marker> marker;
};

class WheelsProbe final : public Component {
public:
    void Construct(Ref<IWheels> given) {
        wheels = given;
        ++calls;
    }
    Ref<IWheels> wheels;
    int calls = 0;
};

class GarageProbe final : public Component {
public:
    void Construct(Ref<Garage> given) { garage = given; }
    Ref<Garage> garage;
};

// A root's composition, filled by the test before the container's first use.
class TestComposition final : public DependencyContainerBase {
public:
    std::function<void(ContainerBuilder&)> compose;

protected:
    void ComposeDependencies(ContainerBuilder& builder) override {
        if (compose) compose(builder);
    }
};

void DefineFrameTestTypes();

} // namespace rl::test
