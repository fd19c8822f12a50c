#pragma once
// Fills a component's required-neighbour fields (TypeBuilder::Neighbour): each from its source,
// the component's own type's fields first, then its bases', each type's in declaration order.
// Components call it in their creation step; the first neighbour that is missing throws (see
// validation.h), leaving the fields after it unset.
//
// Global neighbours must be engine objects (InvalidOperationError otherwise); an unknown source
// throws ArgumentOutOfRangeError("source").

namespace rl {

class Component;

void ResolveDependencies(Component& component);

} // namespace rl
