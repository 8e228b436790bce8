/*
 * Reads the particle modules from JSON and runs the particles themselves. The readers fill a copy
 * of a module and hand it over only once it has passed, so a bad block leaves the old values in
 * place. Play resets the playback clock and the emission counters; each Simulate step first ages
 * and moves the live particles, then advances the clock and emits what the rate and the bursts
 * owe. Emission ends in EmitOne, which draws its numbers from the system's own random stream. A
 * stopped system still runs the first half of Simulate, so its particles live out their time.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/field_table.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"

namespace zv {

namespace {

constexpr float kGravity = -9.81f;
// Seeds for systems that have none of their own, one after another.
RandomStream systemSeeds{0x9e3779b9u};

}  // namespace

// A number or [min, max]; for the particle modules only.
template <>
struct FieldCodec<FloatRange> {
    // Orders the pair, so later code can rely on min <= max: [3, 1] becomes 1 to 3, and a plain 4
    // becomes 4 to 4, which yields 4 at each draw.
    static std::string Read(const nlohmann::json& j, FloatRange& out, LoadContext&) {
        if (j.is_number()) {
            out = FloatRange(j.get<float>());
            return {};
        }
        Vec2 v;
        if (!ReadFloats(j, &v.x, 2, 2).empty()) return "expected a number or [min, max]";
        out = FloatRange(std::min(v.x, v.y), std::max(v.x, v.y));
        return {};
    }
};

// A colour, or a list of two to pick between.
template <>
struct FieldCodec<ColorRange> {
    static std::string Read(const nlohmann::json& j, ColorRange& out, LoadContext& ctx) {
        // A single colour may itself be a list, so two entries count as a pair only when the first
        // is a string or a list. Anything else, such as a list of numbers, goes to the single
        // colour codec below.
        if (j.is_array() && j.size() == 2 && (j[0].is_string() || j[0].is_array())) {
            Color a, b;
            if (auto e = FieldCodec<Color>::Read(j[0], a, ctx); !e.empty()) return "first colour: " + e;
            if (auto e = FieldCodec<Color>::Read(j[1], b, ctx); !e.empty()) return "second colour: " + e;
            out = ColorRange(a, b);
            return {};
        }
        Color c;
        if (auto e = FieldCodec<Color>::Read(j, c, ctx); !e.empty()) return e + ", or a list of two colours";
        out = ColorRange(c);
        return {};
    }
};

namespace {

std::string ReadSimulationSpace(const nlohmann::json& j, ParticleMainModule& m, LoadContext& ctx) {
    std::string s;
    std::string e = FieldCodec<std::string>::Read(j, s, ctx);
    if (e.empty() && s != "local" && s != "world") e = "expected \"local\" or \"world\"";
    // Set even when e holds an error; that does no harm, because the main module's Read works on a
    // copy and drops it on error.
    m.worldSpace = s == "world";
    return e;
}

std::string ReadBursts(const nlohmann::json& j, ParticleEmissionModule& m, LoadContext& ctx) {
    // Built on the first call and kept, so later particle systems reuse the table.
    static const auto burst = [] {
        FieldTable<ParticleBurst> t;
        t.Field("time", &ParticleBurst::time)
            .Field("count", &ParticleBurst::count)
            .Field("cycleCount", &ParticleBurst::cycleCount)
            .Field("repeatInterval", &ParticleBurst::repeatInterval);
        return t;
    }();
    if (!j.is_array()) return "expected a list of bursts";
    // A list in the file replaces the bursts the module had rather than adding to them.
    m.bursts.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        ParticleBurst b;
        if (std::string e = burst.Read(j[i], b, ctx); !e.empty()) return "burst " + std::to_string(i) + ": " + e;
        m.bursts.push_back(b);
    }
    return {};
}

std::string ReadShape(const nlohmann::json& j, ParticleShapeModule& m, LoadContext&) {
    static const std::pair<const char*, ParticleShape> names[] = {
        {"point", ParticleShape::Point}, {"sphere", ParticleShape::Sphere}, {"hemisphere", ParticleShape::Hemisphere},
        {"cone", ParticleShape::Cone},   {"box", ParticleShape::Box},       {"circle", ParticleShape::Circle}};
    for (auto& [name, s] : names) {
        // The type is tested first because get<std::string> throws on a value that is not a
        // string. Names must match exactly, lower case included.
        if (j.is_string() && j.get<std::string>() == name) {
            m.shape = s;
            return {};
        }
    }
    return "expected point, sphere, hemisphere, cone, box or circle";
}

}  // namespace

std::string FieldCodec<ParticleMainModule>::Read(const nlohmann::json& j, ParticleMainModule& out, LoadContext& ctx) {
    using M = ParticleMainModule;
    static const auto table = [] {
        FieldTable<M> t;
        t.Field("duration", &M::duration)
            .Field("looping", &M::looping)
            .Field("playOnAwake", &M::playOnAwake)
            .Field("startDelay", &M::startDelay)
            .Field("startLifetime", &M::startLifetime)
            .Field("startSpeed", &M::startSpeed)
            .Field("startSize", &M::startSize)
            .Field("startColor", &M::startColor)
            .Field("gravityModifier", &M::gravityModifier)
            .Field("maxParticles", &M::maxParticles)
            .Field("simulationSpace", ReadSimulationSpace)
            .Field("screenSpace", &M::screenSpace)
            .Field("randomSeed", &M::randomSeed);
        return t;
    }();
    // Work on a copy: out is assigned only after the checks below pass.
    M m = out;
    if (auto err = table.Read(j, m, ctx); !err.empty()) return err;
    // Simulate places a looping burst's rounds duration apart. With 0 they would all fall at the
    // same time, and its burst loop would never get past now.
    if (m.duration <= 0) return "'duration' must be above 0";
    if (m.maxParticles < 0) return "'maxParticles' must be 0 or more";
    out = m;
    return {};
}

std::string FieldCodec<ParticleEmissionModule>::Read(const nlohmann::json& j, ParticleEmissionModule& out,
                                                     LoadContext& ctx) {
    using M = ParticleEmissionModule;
    static const auto table = [] {
        FieldTable<M> t;
        t.Field("enabled", &M::enabled).Field("rateOverTime", &M::rateOverTime).Field("bursts", ReadBursts);
        return t;
    }();
    M m = out;
    if (auto err = table.Read(j, m, ctx); !err.empty()) return err;
    out = m;
    return {};
}

std::string FieldCodec<ParticleShapeModule>::Read(const nlohmann::json& j, ParticleShapeModule& out, LoadContext& ctx) {
    using M = ParticleShapeModule;
    static const auto table = [] {
        FieldTable<M> t;
        t.Field("enabled", &M::enabled)
            .Field("shape", ReadShape)
            .Field("radius", &M::radius)
            .Field("angle", &M::angle)
            .Field("boxSize", &M::boxSize);
        return t;
    }();
    M m = out;
    if (auto err = table.Read(j, m, ctx); !err.empty()) return err;
    out = m;
    return {};
}

void RegisterParticleSystemType() {
    RegisterType<ParticleSystem>("ParticleSystem", [](TypeBuilder<ParticleSystem>& t) {
        t.Base<Renderer>()
            .Field("main", &ParticleSystem::main)
            .Field("emission", &ParticleSystem::emission)
            .Field("shape", &ParticleSystem::shape)
            .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
            .Field("alphaOverLifetime", &ParticleSystem::alphaOverLifetime)
            .Field("drag", &ParticleSystem::drag);
    });
}

void ParticleEmissionModule::SetBurst(int index, const ParticleBurst& burst) {
    if (index < 0) return;
    // Slots opened on the way get a count of 0, since a default ParticleBurst would emit 30.
    // Setting index 3 in a list of one leaves slots 1 and 2 silent.
    if (size_t(index) >= bursts.size()) bursts.resize(size_t(index) + 1, ParticleBurst{0, 0, 1, 0.01f});
    bursts[size_t(index)] = burst;
}

// An index outside the list gives a default ParticleBurst (count 30), not an empty one.
ParticleBurst ParticleEmissionModule::GetBurst(int index) const {
    return index >= 0 && size_t(index) < bursts.size() ? bursts[size_t(index)] : ParticleBurst{};
}

// Runs once per system, at the first draw, so randomSeed has to be set before that. Play does not
// seed again: a replay continues the stream rather than repeating it.
void ParticleSystem::Seed() {
    if (seeded) return;
    rng = RandomStream(main.randomSeed ? main.randomSeed : systemSeeds.Bits());
    seeded = true;
}

float ParticleSystem::Random01() {
    Seed();
    return float(rng.Unit());  // [0, 1)
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) return;
    Transform& own = transform();
    own.ForEachInSubtree([&](Transform& t) {
        // This system was handled above, so its own object is skipped; other particle systems on
        // that same object are not visited.
        if (&t == &own) return;
        t.gameObject().ForEachComponent<ParticleSystem>([&](ParticleSystem* ps) { f(*ps); });
    });
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) {
        // Calling Play on a running system leaves its clock and bursts alone. Particles left from
        // an earlier run stay and count towards maxParticles.
        if (ps.playing) return;
        ps.playing = true;
        ps.playTime = 0;
        ps.emitCarry = 0;
        ps.burstsDone.assign(ps.emission.bursts.size(), 0);
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForTree(withChildren, [clear](ParticleSystem& ps) {
        ps.playing = false;
        if (clear) ps.particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) { ps.particles.clear(); });
}

bool ParticleSystem::isEmitting() const {
    // The start delay counts as emitting too, since the time less the delay is then negative and
    // so below duration.
    return playing && emission.enabled && (main.looping || playTime - main.startDelay < main.duration);
}

void ParticleSystem::Awake() {
    Renderer::Awake();
    // Room for the most it may hold (up to a few hundred) from the start: a
    // burst in play (a perfect jump's) then allocates nothing.
    particles.reserve(size_t(std::clamp(main.maxParticles, 0, 512)));
    burstsDone.reserve(emission.bursts.size());
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    playing = false;
    particles.clear();
}

// Does nothing at the maxParticles limit. The order of the draws matters: adding or moving one
// changes what a given randomSeed produces from there on.
void ParticleSystem::EmitOne() {
    if (int(particles.size()) >= main.maxParticles) return;
    auto range = [&](const FloatRange& r) { return r.min + (r.max - r.min) * Random01(); };
    Vec3 pos(0), dir(0, 0, 1);
    auto randomDir = [&] {
        // An even z and an even angle give directions spread evenly over the sphere; the max keeps
        // rounding from handing sqrt a negative number.
        float z = Random01() * 2 - 1, a = Random01() * 2 * kPi, r = std::sqrt(std::max(0.0f, 1 - z * z));
        return Vec3(r * std::cos(a), r * std::sin(a), z);
    };
    if (shape.enabled) {
        switch (shape.shape) {
            case ParticleShape::Point:
                dir = randomDir();
                break;
            case ParticleShape::Sphere:
            case ParticleShape::Hemisphere:
                dir = randomDir();
                if (shape.shape == ParticleShape::Hemisphere) dir.z = std::abs(dir.z);
                // The cube root fills the volume evenly: a draw of 0.125 gives half the radius,
                // and that inner ball holds an eighth of the volume.
                pos = dir * shape.radius * std::cbrt(Random01());
                break;
            case ParticleShape::Cone: {
                // The square root spreads points evenly over the disc: a quarter of the draws land
                // within half the radius.
                float a = Random01() * 2 * kPi, r = std::sqrt(Random01());
                Vec2 disc(std::cos(a) * r, std::sin(a) * r);
                pos = Vec3(disc * shape.radius, 0);
                // The clamp stops short of 90 degrees, where the tangent runs off to huge values.
                float tilt = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * kDeg2Rad);
                // Direction leans out with distance from the centre: straight along z in the
                // middle, the full angle at the rim. At 45 degrees the tilt is 1, so a rim
                // particle heads along (1, 0, 1) normalised.
                dir = glm::normalize(Vec3(disc * tilt, 1));
                break;
            }
            case ParticleShape::Box:
                pos = (Vec3(Random01(), Random01(), Random01()) - 0.5f) * shape.boxSize;
                break;
            case ParticleShape::Circle: {
                float a = Random01() * 2 * kPi;
                dir = Vec3(std::cos(a), std::sin(a), 0);
                pos = dir * shape.radius * std::sqrt(Random01());
                break;
            }
        }
    }
    Particle p;
    float speed = range(main.startSpeed);
    // Converted once, at birth, so moving the object later does not drag these particles along.
    // Otherwise they stay in the object's space.
    if (main.worldSpace || main.screenSpace) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // One draw serves the whole colour, so the result lies on the line between the two colours
    // rather than mixing each channel separately.
    float t = Random01();
    p.startColor = Color::Lerp(main.startColor.min, main.startColor.max, t);
    p.startSize = range(main.startSize);
    // Kept above 0 so that remaining life can be divided by it.
    p.startLifetime = std::max(1e-4f, range(main.startLifetime));
    p.remainingLifetime = p.startLifetime;
    p.rotation = Random01() * 360;
    // The next line uses rng directly, without the Seed call inside Random01.
    Seed();
    p.randomSeed = uint32_t(rng.Bits());
    particles.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    Vec3 gravity(0, kGravity * main.gravityModifier, 0);
    // Local particles turn with the object, so gravity is turned the other way to keep pulling
    // down in the world. For an object rolled 180 degrees about z it points along local +y.
    if (!main.worldSpace && !main.screenSpace) gravity = glm::inverse(transform().rotation()) * gravity;
    // The exponential makes the loss independent of the frame rate: with drag 2, one step of 0.5 s
    // and two of 0.25 s both keep e^-1, about 37%.
    const float keepSpeed = drag > 0 ? std::exp(-drag * dt) : 1;
    size_t kept = 0;
    for (Particle& p : particles) {
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) continue;
        p.velocity = (p.velocity + gravity * dt) * keepSpeed;
        p.position += p.velocity * dt;
        // Survivors slide down over the dead in their old order. kept never passes the particle
        // being read, so nothing unread is overwritten.
        particles[kept++] = p;
    }
    particles.resize(kept);
    // Only the clock and emission stop here; the remaining particles have already moved.
    if (!playing) return;

    float before = playTime - main.startDelay;
    playTime += dt;
    float now = playTime - main.startDelay;
    if (now >= 0 && emission.enabled) {
        // Time spent in the delay earns nothing: a step from -0.01 to 0.01 counts as 0.01 s.
        float from = std::max(before, 0.0f);
        float to = main.looping ? now : std::min(now, main.duration);
        if (to > from) {
            // At rate 30 and 0.02 s steps the carry goes 0.6, then 1.2: one particle is emitted
            // and 0.2 stays owed.
            emitCarry += emission.rateOverTime * (to - from);
            int n = int(emitCarry + 1e-4f);  // 50 x 0.02 must make one
            emitCarry = std::max(0.0f, emitCarry - float(n));
            Emit(n);
        }
        // Bursts fire once the playback time reaches them (each loop again).
        burstsDone.resize(emission.bursts.size(), 0);
        for (size_t i = 0; i < emission.bursts.size(); ++i) {
            const ParticleBurst& b = emission.bursts[i];
            // A cycleCount of 0 or less repeats practically without end.
            int cycles = b.cycleCount > 0 ? b.cycleCount : 1 << 30;
            float interval = std::max(b.repeatInterval, 1e-4f);
            while (true) {
                // k counts the rounds fired since Play, and a long step catches up on several.
                // With 3 cycles, duration 2, time 0.5 and interval 0.1, k = 4 is loop 1, cycle 1,
                // due at 2.6.
                int k = burstsDone[i];
                int loop = main.looping ? k / cycles : 0;
                int cycle = k % cycles;
                if (!main.looping && k >= cycles) break;
                float at = float(loop) * main.duration + b.time + float(cycle) * interval;
                if (at > now || (!main.looping && at > main.duration)) break;
                Emit(b.count);
                ++burstsDone[i];
            }
        }
    }
    // Tested after emission, so particles born in this step keep the system playing.
    if (!main.looping && now >= main.duration && particles.empty()) playing = false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(particles.begin(), particles.end());
    return int(particles.size());
}

void ParticleSystem::SetParticles(const std::vector<Particle>& list, int size) {
    // A size beyond the list is cut to its length. maxParticles is not applied here; it only holds
    // back later emission.
    size_t n = size < 0 ? list.size() : std::min(list.size(), size_t(size));
    particles.clear();
    for (size_t i = 0; i < n; ++i) {
        if (list[i].remainingLifetime > 0) particles.push_back(list[i]);
    }
}

}  // namespace zv
