#include "engine/particles/particle_system.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "platform/render.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace rl {
namespace {

constexpr float kGravity = 9.81f; // m/s², down
// A looping system goes round at most this often, so that one frame never loops without end.
constexpr float kShortestLoop = 0.01f;

} // namespace

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Base<Component>()
        .Implements<IParticleSystem>()
        .ExecutionOrder(kParticleExecutionOrder)
        .Field("_duration", &ParticleSystem::_duration)
        .Field("_looping", &ParticleSystem::_looping)
        .Field("_playOnAwake", &ParticleSystem::_playOnAwake)
        .Field("_startLifetime", &ParticleSystem::_startLifetime)
        .Field("_startSpeed", &ParticleSystem::_startSpeed)
        .Field("_startSize", &ParticleSystem::_startSize)
        .Field("_startColor", &ParticleSystem::_startColor)
        .Field("_sizeOverLifetime", &ParticleSystem::_sizeOverLifetime)
        .Field("_colorOverLifetime", &ParticleSystem::_colorOverLifetime)
        .Field("_emissionRate", &ParticleSystem::_emissionRate)
        .Field("_bursts", &ParticleSystem::_bursts)
        .Field("_maxParticles", &ParticleSystem::_maxParticles)
        .Field("_simulationSpace", &ParticleSystem::_simulationSpace)
        .Field("_coneAngle", &ParticleSystem::_coneAngle)
        .Field("_gravityModifier", &ParticleSystem::_gravityModifier)
        .Field("_seed", &ParticleSystem::_seed);
}

void ParticleSystem::Awake() {
    CheckDesignerValues();
    _random.Seed(static_cast<uint32_t>(_seed));
    if (_playOnAwake) Play();
}

void ParticleSystem::CheckDesignerValues() {
    const auto atLeast = [this](const char* field, auto& value, auto least, const char* what) {
        if (value >= least) return;
        log::Error(this, "{}: expected {}, found {}; {} is used", field, what, value, least);
        value = least;
    };
    atLeast("_duration", _duration, _looping ? kShortestLoop : 0.0f,
            _looping ? "at least 0.01 seconds for a looping system" : "0 or more seconds");
    atLeast("_startLifetime", _startLifetime, 0.0f, "0 or more seconds");
    atLeast("_startSize", _startSize, 0.0f, "0 or more metres");
    atLeast("_emissionRate", _emissionRate, 0.0f, "0 or more particles a second");
    atLeast("_maxParticles", _maxParticles, 0, "0 or more particles");
    if (_maxParticles > kMaxParticlesLimit) {
        log::Error(this, "_maxParticles: expected at most {} particles, found {}; {} is used",
                   kMaxParticlesLimit, _maxParticles, kMaxParticlesLimit);
        _maxParticles = kMaxParticlesLimit;
    }
    for (std::size_t i = 0; i < _bursts.size(); ++i) {
        const std::string at = "_bursts[" + std::to_string(i) + "]";
        atLeast((at + ".time").c_str(), _bursts[i].time, 0.0f, "0 or more seconds");
        atLeast((at + ".count").c_str(), _bursts[i].count, 0, "0 or more particles");
    }
}

void ParticleSystem::OnEnable() {
    // A pool moves an object while it is hidden: its first frame back must not emit along the way.
    _placed = false;
}

void ParticleSystem::Play() {
    if (_isPlaying) return;
    _isPlaying = true;
    _elapsed = 0.0;
    _emissionOwed = 0.0;
    // Nor does a system that was moved while it was stopped.
    _placed = false;
}

void ParticleSystem::PlayAllBelow() {
    std::vector<Component*> systems;
    GetGameObject().GetComponentsInChildren(TypeOf<IParticleSystem>(), true, systems);
    for (Component* system : systems)
        dynamic_cast<IParticleSystem&>(*system).Play();
}

void ParticleSystem::Stop() {
    if (!_isPlaying) return;
    _isPlaying = false;
    // A copy: the handler may replace itself (a despawned effect lets go of its system).
    if (std::function<void()> handler = _stoppedHandler) handler();
}

void ParticleSystem::StopAndClear() {
    Clear();
    Stop();
}

void ParticleSystem::Clear() {
    _particles.clear();
    _live.clear();
}

void ParticleSystem::LateUpdate() {
    Simulate(GetWorld().Time().deltaTime);
    DrawLiveParticles();
}

void ParticleSystem::DrawLiveParticles() {
    IRenderer* renderer = GetWorld().FindSystem<IRenderer>();
    if (!renderer || _live.empty() || _drawnElsewhere) return;
    _billboards.resize(_live.size());
    for (std::size_t i = 0; i < _live.size(); ++i) {
        const LiveParticle& live = _live[i];
        Billboard& billboard = _billboards[i];
        billboard.position = {live.position.x, live.position.y, live.position.z};
        billboard.width = billboard.height = live.size;
        billboard.color = {live.color.r, live.color.g, live.color.b, live.color.a};
        billboard.shape = BillboardShape::Disc;
    }
    renderer->DrawBillboards(_billboards);
}

void ParticleSystem::Simulate(double deltaTime) {
    const GameObject& object = GetGameObject();
    Emitter emitter;
    emitter.toWorld = object.LocalToWorld();
    emitter.rotation = object.Rotation();
    emitter.position = glm::vec3(emitter.toWorld[3]);
    emitter.previousPosition = _placed ? _previousPosition : emitter.position;
    const glm::vec3 scale = glm::abs(object.LossyScale());
    emitter.scale = std::max({scale.x, scale.y, scale.z});
    emitter.local = _simulationSpace == ParticleSpace::Local;
    _placed = true;
    _previousPosition = emitter.position;

    emitter.gravity = kUp * (-kGravity * _gravityModifier);
    if (emitter.local) {
        // The emitter's frame turns and scales with it; gravity still pulls down the world.
        const bool flat = !(scale.x > 0.0f && scale.y > 0.0f && scale.z > 0.0f);
        emitter.gravity = flat ? glm::vec3(0.0f) : (glm::inverse(emitter.rotation) * emitter.gravity) / scale;
    }

    const auto dt = static_cast<float>(deltaTime);
    // Exact under constant gravity, so that a particle's path does not depend on the frame times.
    const glm::vec3 fall = 0.5f * emitter.gravity * dt * dt;
    for (Particle& particle : _particles) {
        particle.age += dt;
        particle.position += particle.velocity * dt + fall;
        particle.velocity += emitter.gravity * dt;
    }
    std::erase_if(_particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });

    bool ended = false;
    if (_isPlaying && deltaTime > 0.0) {
        const double stepStart = _elapsed;
        const double now = _elapsed + deltaTime;
        if (_looping) {
            Emit(stepStart, now, false, stepStart, now, emitter);
        } else {
            ended = now >= _duration;
            Emit(stepStart, std::min(now, static_cast<double>(_duration)), ended, stepStart, now, emitter);
        }
        _elapsed = now;
    }
    WriteLiveParticles(emitter);
    if (ended) Stop();
}

void ParticleSystem::Emit(double from, double to, bool toIncluded, double stepStart, double now,
                          const Emitter& emitter) {
    // The rate: the k-th particle of the span comes out when the owed part reaches k.
    const double owedBefore = _emissionOwed;
    _emissionOwed += _emissionRate * (to - from);
    // A second at 20 a second in frames of 0.1 must not lose its last particle to rounding.
    constexpr double kRounding = 1e-9;
    const double whole = std::floor(_emissionOwed + kRounding);
    _emissionOwed = std::max(0.0, _emissionOwed - whole);
    for (double k = 1.0; k <= whole && _particles.size() < static_cast<std::size_t>(_maxParticles); ++k)
        EmitOne(from + (k - owedBefore) / _emissionRate, stepStart, now, emitter);

    // Bursts, at their time in each round of the duration that the span reaches. A round's burst
    // time is always worked out the same way from its number, so that one falling on the end of a
    // frame comes in exactly one of the two frames.
    const auto burst = [&](const ParticleBurst& entry, double at) {
        for (int32_t i = 0; i < entry.count && _particles.size() < static_cast<std::size_t>(_maxParticles);
             ++i)
            EmitOne(at, stepStart, now, emitter);
    };
    for (const ParticleBurst& entry : _bursts) {
        if (!_looping) {
            if (entry.time >= from && (entry.time < to || (toIncluded && entry.time == to)))
                burst(entry, entry.time);
            continue;
        }
        if (entry.time >= _duration) continue;
        const double round = _duration;
        for (double k = std::max(0.0, std::floor((from - entry.time) / round) - 1.0);; ++k) {
            const double at = entry.time + k * round;
            if (at >= to) break;
            if (at >= from) burst(entry, at);
        }
    }
}

void ParticleSystem::EmitOne(double moment, double stepStart, double now, const Emitter& emitter) {
    const auto age = static_cast<float>(std::max(0.0, now - moment));
    if (age >= _startLifetime) return;
    // A direction within the cone, spread evenly over the sphere's cap it cuts.
    const float cosLimit = std::cos(glm::radians(std::clamp(_coneAngle, 0.0f, 180.0f)));
    const float cosTheta = 1.0f - _random.Unit() * (1.0f - cosLimit);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = _random.Unit() * glm::two_pi<float>();
    const glm::vec3 direction(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);

    Particle particle;
    particle.lifetime = _startLifetime;
    particle.age = age;
    if (emitter.local) {
        particle.position = glm::vec3(0.0f);
        particle.velocity = direction * _startSpeed;
    } else {
        // Along the emitter's path over the frame, where it was at that moment.
        const double span = now - stepStart;
        const auto along = static_cast<float>(span > 0.0 ? (moment - stepStart) / span : 1.0);
        particle.position = glm::mix(emitter.previousPosition, emitter.position, along);
        particle.velocity = emitter.rotation * direction * (_startSpeed * emitter.scale);
    }
    particle.position += particle.velocity * age + 0.5f * emitter.gravity * age * age;
    particle.velocity += emitter.gravity * age;
    _particles.push_back(particle);
}

void ParticleSystem::WriteLiveParticles(const Emitter& emitter) {
    _live.resize(_particles.size());
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        const Particle& particle = _particles[i];
        const float life = particle.lifetime > 0.0f ? particle.age / particle.lifetime : 1.0f;
        const float size = _sizeOverLifetime.IsEmpty() ? 1.0f : _sizeOverLifetime.Evaluate(life);
        const Color tint = _colorOverLifetime.Evaluate(life);
        LiveParticle& live = _live[i];
        live.position = emitter.local ? glm::vec3(emitter.toWorld * glm::vec4(particle.position, 1.0f))
                                      : particle.position;
        live.size = _startSize * size * emitter.scale;
        live.color = {_startColor.r * tint.r, _startColor.g * tint.g, _startColor.b * tint.b,
                      _startColor.a * tint.a};
    }
}

} // namespace rl
