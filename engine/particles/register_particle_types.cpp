/*
 * Registers the particle names and value types first, then the component whose reflected fields
 * use them.
 */
#include "engine/particles/register_particle_types.h"

#include "engine/assets/value_reader.h"
#include "engine/particles/particle_system.h"

namespace rl {

void RegisterParticleTypes() {
    DefineInterface<IParticleSystem>("IParticleSystem");
    // These numbers repeat the enumerators' own values, so reordering ParticleSpace means changing
    // them here too.
    DefineEnum<ParticleSpace>("ParticleSpace", {{"Local", 0}, {"World", 1}});
    // Designer data writes a burst as {"time": 0.5, "count": 20}.
    DefineValueType<ParticleBurst>("ParticleBurst");
    // The list is a type of its own, the one `_bursts` has.
    DefineValueType<std::vector<ParticleBurst>>("ParticleBurst[]");
    AddValueStruct(TypeOf<ParticleBurst>(), {StructMemberOf("time", &ParticleBurst::time),
                                             StructMemberOf("count", &ParticleBurst::count)});
    DefineType<ParticleSystem>("ParticleSystem");
}

} // namespace rl
