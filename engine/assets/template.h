#pragma once
// A template: a hierarchy of objects and components made in designer data
// ({"template": <object>}), loaded once by Content and copied into scenes as often as needed.
// Templates nested in it are part of its prototype, so a copy is the full hierarchy at once.

#include "engine/assets/prototype.h"
#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"

#include <memory>

namespace rl {

class Template final : public Asset {
public:
    Template();
    ~Template() override;

    // A copy of the hierarchy in `into`, made as one creation batch: every object and component
    // (with their fields) exists and every reference between them points at the copy before
    // anything wakes, so the copy's Resolver runs before its components' creation steps.
    GameObject& Instantiate(World& world, Scene& into, const InstantiateParams& params = {}) const;

    // The original, for inspection; it never wakes and must not be changed.
    const GameObject& PrototypeRoot() const;

    static void Reflect(TypeBuilder<Template>& t) { t.Base<Asset>(); }

private:
    friend class Content;
    const Prototype& Built() const;

    std::unique_ptr<Prototype> _prototype;
};

} // namespace rl
