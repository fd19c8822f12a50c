#pragma once
// Assets: designer-made data objects (configurations, level sequences, settings). They are engine
// objects owned by the world, named by their path, and shared by everything that refers to them.

#include "engine/core/object.h"

#include <string>

namespace rl {

class Asset : public Object {
public:
    const std::string& Name() const { return _name; }
    std::string DisplayName() const override { return _name; }

protected:
    Asset() = default;

private:
    friend class World;
    std::string _name;
};

} // namespace rl
