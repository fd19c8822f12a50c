#pragma once
// Anchors mark the object under which a group of components looks for its required neighbours
// (NeighbourSource::Anchor): a component asks for the nearest anchor on its object or above, then
// searches the anchor's object and below. So parts of one group find each other wherever they sit
// in its hierarchy, and never reach into a neighbouring group.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

namespace rl {

class GameObject;

class IAnchor {
public:
    virtual ~IAnchor() = default;
    virtual GameObject& AnchorObject() const = 0;
};

class Anchor final : public Component, public IAnchor {
public:
    GameObject& AnchorObject() const override { return GetGameObject(); }

    static void Reflect(TypeBuilder<Anchor>& t) { t.Base<Component>().Implements<IAnchor>(); }
};

} // namespace rl
