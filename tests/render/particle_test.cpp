/*
 * Runs particle systems in fixed 0.02 s frames and checks how many particles are alive, where they
 * are and whether the system still counts as playing. The fixture builds each system with
 * continuous emission off, so particles come from what a test adds: a burst, a rate or a direct
 * Emit. Scripts work on particles by copying them out, editing the copies and writing them back
 * before the next frame. Expected counts follow from the number of frames, so changing the step
 * means working them out again.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/particle_system.h"

namespace zv {
namespace {

class Particles : public ::testing::Test {
protected:
    ParticleSystem* Make(bool looping, float duration, float lifetime) {
        GameObject* go = engine.CreateObject("Coins");
        // The object stays inactive while it is set up, so playOnAwake and the other settings are
        // in place before the system wakes.
        go->SetActive(false);
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        ps->main.looping = looping;
        ps->main.duration = duration;
        ps->main.startLifetime = lifetime;
        ps->main.playOnAwake = false;
        ps->main.worldSpace = true;
        ps->emission.rateOverTime = 0;
        go->SetActive(true);
        return ps;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    Engine engine;
};

TEST_F(Particles, BurstEmitsItsCountOnceAndParticlesDieAtTheirLifetime) {
    ParticleSystem* ps = Make(false, 1, 0.5f);
    // Setting slot 0 of an empty burst list adds the entry. The pair is time, then count: 12
    // particles at 0 s.
    ps->emission.SetBurst(0, ParticleBurst{0, 12});
    EXPECT_EQ(ps->emission.burstCount(), 1);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    Frames(20);  // 0.42 s
    EXPECT_EQ(ps->particleCount(), 12);
    Frames(5);  // past 0.5 s
    EXPECT_EQ(ps->particleCount(), 0);
    // Not looping: playing ends once the duration is over and none are left.
    EXPECT_TRUE(ps->isPlaying());
    Frames(30);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, StopEndsPlayingAtOnceButParticlesLiveOn) {
    ParticleSystem* ps = Make(true, 1, 2);
    ps->emission.rateOverTime = 50;
    ps->Play();
    Frames(10);  // 0.2 s at 50 a second
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    Frames(10);
    // The count shows two things: nothing new is emitted after the stop, and particles 0.4 s old
    // at most are well within their 2 s.
    EXPECT_EQ(ps->particleCount(), 10);
    // With both arguments true, the call also removes the live particles at once, even though the
    // system had already stopped.
    ps->Stop(true, true);
    EXPECT_EQ(ps->particleCount(), 0);
    // Play after a stop starts again from the beginning.
    ps->Play();
    EXPECT_FLOAT_EQ(ps->time(), 0);
}

TEST_F(Particles, LoopingBurstRepeatsEachCycleAndDelayHoldsItBack) {
    // The lifetime of 10 s outlasts the test, so the bursts add up: 3 after the first cycle, 6
    // after the second.
    ParticleSystem* ps = Make(true, 0.5f, 10);
    ps->main.startDelay = 0.2f;
    ps->emission.bursts = {ParticleBurst{0.1f, 3}};
    ps->Play();
    Frames(14);  // 0.28 s: delay not yet plus 0.1
    EXPECT_EQ(ps->particleCount(), 0);
    Frames(2);  // 0.32 s
    EXPECT_EQ(ps->particleCount(), 3);
    Frames(23);  // 0.78 s: the second cycle's burst comes at 0.2 + 0.5 + 0.1
    EXPECT_EQ(ps->particleCount(), 3);
    // 41 frames are 0.82 s, just past the second burst at 0.8 s. The delay is counted once, not
    // again in each cycle.
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 6);
}

TEST_F(Particles, MaxParticlesCapsEmission) {
    ParticleSystem* ps = Make(false, 1, 1);
    ps->main.maxParticles = 5;
    ps->emission.SetBurst(0, ParticleBurst{0, 20});
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(Particles, ReadAndWriteLiveParticles) {
    ParticleSystem* ps = Make(false, 5, 3);
    ps->main.startColor = Color(1, 0.8f, 0, 1);
    ps->main.startSpeed = 0;
    ps->emission.SetBurst(0, ParticleBurst{0, 4});
    ps->Play();
    Frames(1);
    std::vector<Particle> list;
    ASSERT_EQ(ps->GetParticles(list), 4);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].startColor, Color(1, 0.8f, 0, 1));
    list[1].position = {100, 200, 0};
    list[1].startColor = Color(0, 0, 0, 0);
    // Writing back a particle with no lifetime left removes it, so four go in and three come out,
    // with the order of the rest kept.
    list[3].remainingLifetime = 0;  // gone
    ps->SetParticles(list, 4);
    std::vector<Particle> again;
    ASSERT_EQ(ps->GetParticles(again), 3);
    EXPECT_EQ(again[1].position, Vec3(100, 200, 0));
    EXPECT_EQ(again[1].startColor, Color(0, 0, 0, 0));
    // The second argument limits how many entries are used; the other live particles are dropped,
    // not left as they were.
    ps->SetParticles(list, 1);
    EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(Particles, WorldSpaceParticlesStayWhereEmittedLocalOnesMoveWithTheObject) {
    ParticleSystem* world = Make(false, 5, 5);
    world->main.startSpeed = 0;
    // With the shape off and no speed, a particle starts exactly at the object's origin and stays
    // there, which allows exact comparison. Emit needs neither Play nor a frame.
    world->shape.enabled = false;
    world->Emit(1);
    ParticleSystem* local = Make(false, 5, 5);
    local->main.worldSpace = false;
    local->main.startSpeed = 0;
    local->shape.enabled = false;
    local->Emit(1);
    world->transform().SetPosition({5, 0, 0});
    local->transform().SetPosition({5, 0, 0});
    EXPECT_EQ(world->Particles()[0].position, Vec3(0, 0, 0));  // world position, emitted at the origin
    EXPECT_EQ(local->Particles()[0].position, Vec3(0, 0, 0));  // local: drawn at the object, now (5, 0, 0)
    world->Emit(1);
    EXPECT_EQ(world->Particles()[1].position, Vec3(5, 0, 0));
}

TEST_F(Particles, GravityPullsDownAndSameSeedRepeats) {
    auto positions = [&](uint32_t seed) {
        ParticleSystem* ps = Make(false, 5, 5);
        // The seed has to be set before Emit draws from it. Each call builds its own system, so
        // equal results come from the seed and not from shared state.
        ps->main.randomSeed = seed;
        ps->main.gravityModifier = 1;
        ps->shape.shape = ParticleShape::Sphere;
        ps->Emit(3);
        Frames(10);
        std::vector<Vec3> out;
        for (auto& p : ps->Particles()) out.push_back(p.position);
        return out;
    };
    auto a = positions(7), b = positions(7), c = positions(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// As a coin flight runs one: a screen-space burst flies out and comes to
// rest, then a script moves each particle to a target itself, hides the
// ones that arrived and stops the system; the hidden ones live on until
// their lifetime ends.
TEST_F(Particles, ScriptedFlightMovesEachParticleToItsTarget) {
    ParticleSystem* ps = Make(false, 5, 4);
    ps->main.screenSpace = true;
    ps->main.startSpeed = 400;
    ps->main.randomSeed = 3;
    ps->shape.shape = ParticleShape::Circle;
    // With no radius all six start at one point, so the distance checked below comes from flight
    // alone.
    ps->shape.radius = 0;
    ps->drag = 8;
    ps->transform().SetPosition({270, 480, 0});
    ps->emission.SetBurst(0, ParticleBurst{0, 6});
    ps->Play();
    Frames(50);  // one second
    std::vector<Particle> list;
    ASSERT_EQ(ps->GetParticles(list), 6);
    std::vector<Vec3> starts;
    std::vector<uint32_t> ids;
    for (const Particle& p : list) {
        EXPECT_GT(Distance(p.position, Vec3(270, 480, 0)), 40) << "flew out";
        EXPECT_LT(glm::length(p.velocity), 1.0f) << "and came to rest";
        starts.push_back(p.position);
        // The seed doubles as an identity: it stays with its particle, so a change in order
        // between frames would show up.
        ids.push_back(p.randomSeed);
    }
    const Vec3 target(500, 900, 0);
    const float travel = 0.5f;
    std::vector<bool> arrived(6, false);
    for (int frame = 0; frame < 40; ++frame) {
        ps->GetParticles(list);
        for (size_t i = 0; i < list.size(); ++i) {
            ASSERT_EQ(list[i].randomSeed, ids[i]) << "particle " << i << " is still the same one";
            Vec3 d = target - list[i].position;
            // The full distance over 0.5 s in steps of 0.02 s is 1/25 of the way per frame. 25
            // frames are enough, and the loop's 40 leave room to notice the arrival.
            float step = Distance(target, starts[i]) / travel * 0.02f;
            float len = glm::length(d);
            // The last step takes what is left, so the particle does not overshoot, and a distance
            // of zero is never used as a divisor. The length was measured before this move, so
            // arrival is noticed on the following frame.
            list[i].position += len <= step ? d : d / len * step;
            if (len < 0.05f) {
                list[i].startColor = Color(0, 0, 0, 0);
                arrived[i] = true;
            }
        }
        ps->SetParticles(list);
        Frames(1);
    }
    EXPECT_EQ(std::count(arrived.begin(), arrived.end(), true), 6);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // 90 frames, or 1.8 s, have passed, so the hidden particles are still alive and counted. The
    // 150 below bring it to 4.8 s.
    EXPECT_EQ(ps->particleCount(), 6);
    EXPECT_EQ(ps->Particles()[0].startColor, Color(0, 0, 0, 0));
    Frames(150);  // past the four seconds of lifetime
    EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
}  // namespace zv
