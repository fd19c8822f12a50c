#pragma once
// What the position and parent constraints share (platform/constraints.h): a list of weighted
// sources that designer data or code fills, and a place in the frame after the game's own
// LateUpdates, so that sources have moved for the frame before the constrained object goes after
// them (docs/frame-order.md). A constraint whose source is constrained itself runs after it when
// it was enabled after it.

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "platform/constraints.h"

#include <vector>

namespace rl {

// After every component of the default order (0) and the game's late ones, before the particle
// systems (engine/particles), which emit from where a constraint put them.
inline constexpr int kConstraintExecutionOrder = 30000;

// Source: a struct with `Ref<GameObject> source` and `float weight`.
template <class Source>
class Constraint : public Component, public IConstraint {
public:
    std::size_t SourceCount() const override { return _sources.size(); }
    void AddSource(GameObject& source, float weight) override {
        Source added;
        added.source = RefTo(source);
        added.weight = weight;
        _sources.push_back(added);
    }
    void ClearSources() override { _sources.clear(); }

protected:
    // Calls `visit(source, object, share)` for each source that counts, each with its share of
    // the weight (the shares add up to 1); false, visiting none, when no source counts.
    template <class Visit>
    bool ForEachCounted(Visit&& visit) const {
        float total = 0.0f;
        for (const Source& entry : _sources)
            if (entry.source && entry.weight > 0.0f) total += entry.weight;
        if (!(total > 0.0f)) return false;
        for (const Source& entry : _sources)
            if (const GameObject* object = entry.source.Get(); object && entry.weight > 0.0f)
                visit(entry, *object, entry.weight / total);
        return true;
    }

    std::vector<Source> _sources;
};

} // namespace rl
