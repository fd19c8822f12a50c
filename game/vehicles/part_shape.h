#pragma once
// What a part of a vehicle or of a track looks like, for the renderer to draw: a primitive shape
// of one colour, centred on the part's object and turned and scaled with it (a growing wheel's
// drawing grows with the wheel). The shapes and sizes follow the renderer's primitives: Size is the bounding
// box in the object's own axes; a cylinder and a capsule stand along Y (a wheel lies on its side by its
// object's rotation). Parts are drawn this way until they get models of their own.

#include "engine/core/color.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace rl {

enum class PartShapeKind : uint8_t { Box, Sphere, Cylinder, Capsule };

class PartShape final : public Component {
public:
    PartShapeKind Kind() const { return _kind; }
    glm::vec3 Size() const { return _size; }
    Color Tint() const { return _color; }

    // Every side above 0; a capsule at least as tall as it is wide.
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<PartShape>& t) {
        t.Base<Component>()
            .Field("Kind", &PartShape::_kind)
            .Field("Size", &PartShape::_size)
            .Field("Color", &PartShape::_color)
            .CheckLoaded(&PartShape::CheckLoaded);
    }

private:
    PartShapeKind _kind = PartShapeKind::Box;
    glm::vec3 _size{1.0f};
    Color _color;
};

} // namespace rl
