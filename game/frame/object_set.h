#pragma once
// A set of objects that keeps the order in which they were first added.

#include "engine/core/ref.h"

#include <algorithm>
#include <vector>

namespace rl {

class ObjectSet {
public:
    // False when the object was there already.
    bool Add(const AnyRef& object) {
        if (Contains(object)) return false;
        _items.push_back(object);
        return true;
    }
    bool Contains(const AnyRef& object) const {
        return std::find(_items.begin(), _items.end(), object) != _items.end();
    }
    std::size_t Count() const { return _items.size(); }
    const std::vector<AnyRef>& Items() const { return _items; }

private:
    std::vector<AnyRef> _items;
};

} // namespace rl
