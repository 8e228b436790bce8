#pragma once
// A simple particle system: particles are emitted over time and in bursts
// from a shape, move with their velocity (plus gravity), and die at the end
// of their lifetime. Drawn as camera-facing soft round sprites (or the
// material's texture) tinted by each particle's colour.
//   {"type": "ParticleSystem",
//    "main": {"duration": 1, "looping": false, "playOnAwake": true, "startDelay": 0,
//             "startLifetime": [0.5, 1], "startSpeed": 4, "startSize": 0.3,
//             "startColor": "#ffcc33", "gravityModifier": 1, "maxParticles": 200,
//             "simulationSpace": "world", "screenSpace": false, "randomSeed": 0},
//    "emission": {"enabled": true, "rateOverTime": 0, "bursts": [{"time": 0, "count": 20}]},
//    "shape": {"shape": "sphere", "radius": 0.2, "angle": 25},
//    "sizeOverLifetime": 0.2, "alphaOverLifetime": 0, "drag": 0}
// A number or [min, max] for startLifetime, startSpeed and startSize; a
// colour or a list of two colours for startColor (picked between).
// sizeOverLifetime / alphaOverLifetime: the factor reached at the end of a
// particle's life (linear from 1). drag: how fast particles lose speed, per
// second (speed falls by e^-drag each second), so that a burst can fly
// out and come to rest where scripts then move each particle themselves.
//
// simulationSpace "local" keeps particles in the object's space (they move
// with it); "world" leaves them where they were emitted. With screenSpace,
// world positions are screen pixels (x right, y up), sizes are pixels, and
// the particles are drawn over the user interface.
//
// Playing: Play() starts (or restarts a stopped system from time 0); a
// system that is not looping stops emitting after `duration` and stops
// playing once its last particle has died. Stop() stops emitting at once
// and isPlaying() turns false; live particles go on until their lifetime
// ends (Stop(true) clears them).
//
// Scripts may read the live particles, change them (position, start
// colour, ...) and write them back; particle i stays particle i while it
// lives (the dead leave the list without reordering the others).

#include <cstdint>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/core/load_context.h"
#include "engine/render/renderer.h"

namespace zv {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    Color startColor{1, 1, 1, 1};
    float startSize = 1;
    float remainingLifetime = 0;
    float startLifetime = 1;
    float rotation = 0;  // degrees
    uint32_t randomSeed = 0;
};

struct ParticleBurst {
    float time = 0;
    int count = 30;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
};

struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float a, float b) : min(a), max(b) {}
};

struct ColorRange {
    Color min{1, 1, 1, 1}, max{1, 1, 1, 1};
    ColorRange() = default;
    ColorRange(const Color& c) : min(c), max(c) {}
    ColorRange(const Color& a, const Color& b) : min(a), max(b) {}
};

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box, Circle };

struct ParticleMainModule {
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    FloatRange startLifetime{5};
    FloatRange startSpeed{5};
    FloatRange startSize{1};
    ColorRange startColor;
    float gravityModifier = 0;
    int maxParticles = 1000;
    bool worldSpace = false;
    bool screenSpace = false;
    uint32_t randomSeed = 0;  // 0: a seed of its own per system
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;

    int burstCount() const { return int(bursts.size()); }
    // Sets slot index, growing the list when needed.
    void SetBurst(int index, const ParticleBurst& burst);
    ParticleBurst GetBurst(int index) const;
};

struct ParticleShapeModule {
    bool enabled = true;
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1;
    float angle = 25;  // cone half-angle, degrees
    Vec3 boxSize{1};
};

template <>
struct FieldCodec<ParticleMainModule> {
    static std::string Read(const nlohmann::json& j, ParticleMainModule& out, LoadContext& ctx);
};
template <>
struct FieldCodec<ParticleEmissionModule> {
    static std::string Read(const nlohmann::json& j, ParticleEmissionModule& out, LoadContext& ctx);
};
template <>
struct FieldCodec<ParticleShapeModule> {
    static std::string Read(const nlohmann::json& j, ParticleShapeModule& out, LoadContext& ctx);
};

class ParticleSystem : public Renderer {
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    float sizeOverLifetime = 1;
    float alphaOverLifetime = 1;
    float drag = 0;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Advances by dt seconds; the render system calls it each frame with
    // the frame's game time.
    void Simulate(float dt);

    bool isPlaying() const { return playing; }
    bool isEmitting() const;
    bool isStopped() const { return !playing && particles.empty(); }
    int particleCount() const { return int(particles.size()); }
    float time() const { return playTime; }

    // Copies the live particles into out (resized to fit) and returns how
    // many there are.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles with the first size of list (all of it
    // when size is negative); particles with no lifetime left are dropped.
    void SetParticles(const std::vector<Particle>& list, int size = -1);
    const std::vector<Particle>& Particles() const { return particles; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EmitOne();
    float Random01();
    void Seed();
    template <class F>
    void ForTree(bool withChildren, F&& f);

    std::vector<Particle> particles;
    bool playing = false;
    float playTime = 0;   // since Play, startDelay included
    float emitCarry = 0;  // fractional particles owed by rateOverTime
    std::vector<int> burstsDone;
    RandomStream rng;
    bool seeded = false;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterParticleSystemType();

}  // namespace zv
