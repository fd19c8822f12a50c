#include "engine/render/register_render_types.h"

#include "engine/render/headless_camera_rig.h"
#include "engine/render/headless_particles.h"

namespace rl {

void RegisterRenderTypes() {
    DefineInterface<IParticleSystem>("IParticleSystem");
    DefineInterface<IVirtualCamera>("IVirtualCamera");
    DefineInterface<ICameraNoise>("ICameraNoise");
    DefineType<HeadlessParticleSystem>("HeadlessParticleSystem");
    DefineType<HeadlessVirtualCamera>("HeadlessVirtualCamera");
}

} // namespace rl
