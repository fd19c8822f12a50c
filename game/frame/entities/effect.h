#pragma once
// Effects: short-lived visuals (sparks, dust, smoke) spawned through pools. An effect kind is a
// designer-made asset compared by identity, so a level asks for "the landing dust" without
// knowing which pool makes it; the templates of effects carry an Effect to be spawned as one.

#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"

namespace rl {

class EffectType final : public Asset {
public:
    static void Reflect(TypeBuilder<EffectType>& t) { t.Base<Asset>(); }
};

class Effect final : public Component {
public:
    static void Reflect(TypeBuilder<Effect>& t) { t.Base<Component>(); }
};

} // namespace rl
