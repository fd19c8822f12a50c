#pragma once
// UiParticles: a Graphic that draws the ParticleSystem on its own element as UI quads, in the
// element's place in the drawing order (under later siblings, over earlier ones): coins bursting
// from a reward, sparkles over a button.
//
//     {"type": "ParticleSystem", "fields": {"_startSize": 24, "_startSpeed": 300, "_playOnAwake": true}},
//     {"type": "UiParticles", "fields": {"_color": "#FFFFFF"}}
//
// The system simulates as anywhere else, with one metre of its frame taken as one canvas unit of
// the element's (from its pivot: x right, y up; depth plays no part), so sizes and speeds are given
// in canvas units. It is then never drawn in the 3D pass. Each particle is a soft round spot of its
// size and colour, times this graphic's colour and the canvas groups' alpha, clipped by masks.

#include "engine/assets/import/image_import.h"
#include "engine/ui/graphic.h"

#include <vector>

namespace rl::ui {

class UiParticles final : public Graphic {
public:
    void Populate(GraphicPainter& painter) const override;

    static void Reflect(TypeBuilder<UiParticles>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void Awake() override;

private:
    ImageData _spot; // the round spot every particle is drawn with
};

} // namespace rl::ui
