#pragma once
// A particle system (platform/particles.h) simulated on the CPU, in game time, once a frame after
// the game's updates and the constraints (docs/frame-order.md), from where its object is then.
//
// While it plays it emits at its rate (particles a second, spread evenly over the frame) and in its
// bursts (a count at a time of the duration, again each time round when it loops), up to its
// maximum of live particles (what comes beyond is dropped). Each particle starts at the emitter,
// moving at the start speed in a random direction within the cone angle of the emitter's forward
// (+Z), falls by the gravity modifier times 9.81 m/s², and dies when it has lived its lifetime.
// Its size is the start size times the size curve, its colour the start colour times the colour
// gradient, both read at its age over its lifetime (0 at birth, 1 at death).
//
// Simulation space: in Local space the particles live in the emitter's frame and move, turn and
// scale with it; in World space they are left where they were emitted. The emitter's scale (its
// largest axis) scales the particles' sizes, and in World space their start speed too, so that a
// scaled effect looks like a bigger copy of itself.
//
// The same seed, emitter moves and frame times give the same particles: nothing reads a clock or
// a shared random source.

#include "engine/core/color.h"
#include "engine/core/curve.h"
#include "engine/core/gradient.h"
#include "engine/core/type_builder.h"
#include "engine/particles/particle_random.h"
#include "engine/scene/component.h"
#include "platform/particles.h"
#include "platform/render.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace rl {

enum class ParticleSpace : uint8_t { Local, World };

struct ParticleBurst {
    float time = 0.0f; // seconds into the duration
    int32_t count = 1;
};

// A particle as it is drawn (a camera-facing square): in the world's frame.
struct LiveParticle {
    glm::vec3 position;
    float size; // metres, edge to edge
    Color color;
};

// After the constraints (engine/camera/constraint.h), which may carry an emitter.
inline constexpr int kParticleExecutionOrder = 31000;

// Above this many live particles a system is refused as designer data: more would not be seen,
// only slow the frame down.
inline constexpr int32_t kMaxParticlesLimit = 100000;

class ParticleSystem final : public Component, public IParticleSystem {
public:
    void Play() override;
    void PlayAllBelow() override;
    void Stop() override;
    void StopAndClear() override;
    void Clear() override;
    bool IsPlaying() const override { return _isPlaying; }
    bool IsEmitting() const override { return _isPlaying && IsActiveAndEnabled(); }
    void SetStoppedHandler(std::function<void()> handler) override { _stoppedHandler = std::move(handler); }

    // Game seconds played since the last Play.
    double Elapsed() const { return _elapsed; }
    std::size_t ParticleCount() const { return _particles.size(); }
    // What to draw, as the last simulated frame left it.
    std::span<const LiveParticle> LiveParticles() const { return _live; }
    // Another component draws the live particles (a UI element, engine/ui/ui_particles.h): the
    // system queues no billboards of its own.
    bool DrawnElsewhere() const { return _drawnElsewhere; }
    void SetDrawnElsewhere(bool elsewhere) { _drawnElsewhere = elsewhere; }

    static void Reflect(TypeBuilder<ParticleSystem>& t);

protected:
    // Checks the designer values (each one out of range is logged, naming its field, and brought
    // into range), seeds the random numbers and plays when asked to.
    void Awake() override;
    void OnEnable() override;
    // A hidden system does not advance, nor is it drawn: the world calls no LateUpdate while it is
    // inactive.
    void LateUpdate() override;

private:
    struct Particle {
        glm::vec3 position; // in the simulation space
        glm::vec3 velocity;
        float age;
        float lifetime;
    };
    // The emitter as this frame found it.
    struct Emitter {
        glm::mat4 toWorld;
        glm::quat rotation;
        glm::vec3 position;
        glm::vec3 previousPosition;
        float scale;
        bool local;
        glm::vec3 gravity; // in the simulation space
    };

    void CheckDesignerValues();
    void Simulate(double deltaTime);
    // Emits what the run owes from `from` to `to` (seconds since Play), aged up to `now`.
    void Emit(double from, double to, bool toIncluded, double stepStart, double now, const Emitter& emitter);
    void EmitOne(double moment, double stepStart, double now, const Emitter& emitter);
    void WriteLiveParticles(const Emitter& emitter);
    // Queues the live particles as this frame's billboards, in a world with a renderer.
    void DrawLiveParticles();

    float _duration = 1.0f;
    bool _looping = false;
    bool _playOnAwake = false;
    float _startLifetime = 1.0f;
    float _startSpeed = 5.0f;
    float _startSize = 0.5f;
    Color _startColor;
    Curve _sizeOverLifetime;     // empty: the start size throughout
    Gradient _colorOverLifetime; // empty: the start colour throughout
    float _emissionRate = 10.0f;
    std::vector<ParticleBurst> _bursts;
    int32_t _maxParticles = 1000;
    ParticleSpace _simulationSpace = ParticleSpace::Local;
    float _coneAngle = 25.0f; // degrees from the emitter's forward; 180 is every way
    float _gravityModifier = 0.0f;
    int32_t _seed = 0;

    bool _drawnElsewhere = false;
    bool _isPlaying = false;
    double _elapsed = 0.0;
    double _emissionOwed = 0.0; // the part of a particle the rate has built up
    bool _placed = false;       // the emitter's previous position is known
    glm::vec3 _previousPosition{0.0f};
    ParticleRandom _random;
    std::vector<Particle> _particles;
    std::vector<LiveParticle> _live;
    std::vector<Billboard> _billboards; // kept between frames so that drawing allocates nothing
    std::function<void()> _stoppedHandler;
};

} // namespace rl
