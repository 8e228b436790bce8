// The engine's cost over raw Bullet on a chain of N blocks (2 x 0.5 x 1,
// 1 kg) linked end to end and pinned to the world at both ends, in
// interleaved rounds of the same number of fixed steps from the same start;
// the engine side runs whole frames of one fixed step each. Two chains:
//
// - hinge, 6-DoF (the default): the chain as a plain Bullet user writes it
//   (bench/physics/peer_chain.h): Bullet's hinges or 6-DoF springs, the end
//   blocks hinged to the world, a ball resting on the middle block, which is
//   pushed down for the first steps, and no swept collision; against the
//   same chain made of the engine's components. Their set-ups differ (the
//   engine's firmer links, its friction rule), so the poses are not
//   compared; both sides must keep every body awake, come apart or not
//   alike, and throw the ball alike.
// - mirror: Bullet's own objects set up as the engine sets them up (same
//   shapes, margins, inertia, damping, sleeping, sweeps, axis locks, joint
//   frames and limits, the same order of bodies and joints), rigid ends, no
//   ball or push: the engine's own overhead. The final poses must agree.
//   The raw side sweeps every fast body, where the engine sweeps only those
//   with something near, so that agreement also shows that the sweeps left
//   out would have found nothing. With gravity off the chain starts with a wave across it (the same
//   velocities on both sides), so that it is timed moving, not asleep.
//
// Printed for both sides: the step at which the chain comes apart (a pivot
// more than kApartGap from its partner) and the share of bodies awake at the
// checks; a side that lets the chain fall asleep fails the run.
//
//   bench_physics_chain [--chain hinge,6dof,mirror] [--blocks 25,100,400]
//                       [--steps 500] [--rounds 5] [--gravity 0|1|both]
//
// --gravity applies to the mirror chain only; the others always have it.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/continuous_collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/register_types.h"
#include "peer_chain.h"

namespace zv {
namespace {

constexpr float kStep = 0.02f;
constexpr float kApartGap = 0.5f;  // metres between partner pivots
constexpr int kCheckEvery = 10;    // steps between (untimed) checks
constexpr float kWave = 1.5f;      // m/s at the middle of the chain, gravity off
// The push and the ball's flight after it: the throw is judged by then.
constexpr int kThrowSteps = PeerChainSetup::kPushSteps + 50;

// The start velocity of block i of n: a wave up across the chain.
btVector3 WaveAt(int i, int n) {
    const float t = n > 1 ? float(i) / float(n - 1) : 0.5f;
    return btVector3(0, kWave * std::sin(3.14159265f * t), 0);
}
const btVector3 kHalf(1, 0.25f, 0.5f);

enum class ChainKind { Hinge, SixDof, Mirror };

struct Options {
    std::vector<ChainKind> chains{ChainKind::Hinge, ChainKind::SixDof};
    std::vector<int> blocks{25, 100, 400};
    int steps = 500;
    int rounds = 5;
    std::vector<bool> gravity{true, false};
};

// What a chain looks like after a run.
struct Run {
    double seconds = 0;
    double awake = 0;      // share of bodies awake over the checks
    int apartStep = -1;    // first checked step with a pivot gap, or -1
    float throwSpeed = 0;  // the ball's fastest upward speed, while thrown
    std::vector<btTransform> poses;
};

// Compares the right end of each block with the left end of the next, both one unit from their
// block's centre. At the start, blocks centred at x = 0 and 2 both put the shared pivot at x = 1,
// a gap of 0. The pins to the world are not looked at.
float WorstGap(const std::vector<btTransform>& poses) {
    float worst = 0;
    for (size_t i = 0; i + 1 < poses.size(); ++i) {
        const btVector3 a = poses[i] * btVector3(1, 0, 0);
        const btVector3 b = poses[i + 1] * btVector3(-1, 0, 0);
        const float gap = a.distance(b);
        if (!(gap <= worst)) worst = gap;  // NaN counts as apart
    }
    return worst;
}

// ---- raw Bullet -----------------------------------------------------------

// Colliders in contact share the mean of their friction (the engine's rule).
bool MeanFriction(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int) {
    // Two blocks at 0.6 give 0.6 here, where Bullet's default multiplies the two and would give
    // 0.36.
    cp.m_combinedFriction = 0.5f * (w0->getCollisionObject()->getFriction() + w1->getCollisionObject()->getFriction());
    cp.m_combinedRestitution =
        0.5f * (w0->getCollisionObject()->getRestitution() + w1->getCollisionObject()->getRestitution());
    return true;
}

class RawChain {
public:
    RawChain(int blocks, bool gravity) : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setForceUpdateAllAabbs(false);
        const btVector3 g = gravity ? ToBt(PhysicsDefaults::kGravity) : btVector3(0, 0, 0);
        world.setGravity(g);
        world.getSolverInfo().m_numIterations = PhysicsDefaults::kSolverIterations;
        gContactAddedCallback = &MeanFriction;
        for (int i = 0; i < blocks; ++i) AddBlock(float(i), g);
        const btQuaternion hingeFrame = ToBt(glm::rotation(Vec3(1, 0, 0), Vec3(0, 0, 1)));
        for (int i = 0; i + 1 < blocks; ++i) {
            btRigidBody& a = *bodies[size_t(i)];
            btRigidBody& b = *bodies[size_t(i) + 1];
            const btTransform frameA(hingeFrame, btVector3(1, 0, 0));
            const btTransform frameB = b.getWorldTransform().inverse() * (a.getWorldTransform() * frameA);
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
            LockLinear(*c);
            c->setLimit(3, 1, -1);
            c->setLimit(4, 0, 0);
            c->setLimit(5, 0, 0);
            c->setParam(BT_CONSTRAINT_STOP_ERP, kErp, 4);
            c->setParam(BT_CONSTRAINT_STOP_ERP, kErp, 5);
            Link(std::move(c));
        }
        Pin(*bodies.front());
        Pin(*bodies.back());
        if (!gravity) {
            for (int i = 0; i < blocks; ++i) bodies[size_t(i)]->setLinearVelocity(WaveAt(i, blocks));
        }
    }
    ~RawChain() {
        for (auto& c : joints) world.removeConstraint(c.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    void Step(int) { world.stepSimulation(kStep, 0, kStep); }
    int Bodies() const { return int(bodies.size()); }
    std::vector<btTransform> Poses() const {
        std::vector<btTransform> out;
        for (auto& b : bodies) out.push_back(b->getWorldTransform());
        return out;
    }
    int Awake() const {
        int n = 0;
        for (auto& b : bodies) n += b->isActive() ? 1 : 0;
        return n;
    }

private:
    // The share of a joint's error that the solver aims to correct in one step: for a gap of 0.01,
    // about 0.008.
    static constexpr float kErp = 0.8f;

    void AddBlock(float i, const btVector3& g) {
        auto shape = std::make_unique<btBoxShape>(kHalf);
        // 0.25 times 0.25 is 0.0625, so the margin comes out as 0.04.
        shape->setMargin(std::min(0.04f, 0.25f * 0.25f));
        // No motion state is given, so the body's own world transform is the pose to set here and
        // to read in `Poses`.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr);
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionShape(shape.get());
        body->setFriction(0.6f);
        body->setRestitution(0);
        // Bullet calls the contact callback only for bodies that carry this flag; without it
        // `MeanFriction` would not be used.
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        btVector3 inertia;
        shape->calculateLocalInertia(1, inertia);
        body->setMassProps(1, inertia);
        body->updateInertiaTensor();
        SetSweep(*body);
        // The spacing of 2 equals the block's length, so neighbours start end to end.
        const btTransform pose(btQuaternion::getIdentity(), btVector3(2 * i, 0, 0));
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        world.addRigidBody(body.get(), 1, -1);
        // Bullet raises one minus the damping to the power of the step time, so this form scales
        // the spin by exp(-0.05 t): about 0.951 after a second, 0.999 after one step.
        body->setDamping(0, 1 - std::exp(-0.05f));
        body->setSleepingThresholds(0.05f, 0.05f);
        body->setGravity(g);
        // Together the two factors keep the chain in the x-y plane, turning only about z, as the
        // engine side's constraints do.
        body->setLinearFactor(btVector3(1, 1, 0));
        body->setAngularFactor(btVector3(0, 0, 1));
        body->activate(true);
        // Moving the owners leaves the objects at the same addresses, so the pointers held by the
        // body and the world stay valid.
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
    }
    static void LockLinear(btGeneric6DofSpring2Constraint& c) {
        c.setLinearLowerLimit(btVector3(0, 0, 0));
        c.setLinearUpperLimit(btVector3(0, 0, 0));
        for (int axis = 0; axis < 3; ++axis) c.setParam(BT_CONSTRAINT_STOP_ERP, kErp, axis);
    }
    void Pin(btRigidBody& body) {
        // The body's current pose becomes the joint's frame in the world, so the body must already
        // be placed; the pin then holds it there without an initial pull.
        const btTransform worldFrame = body.getWorldTransform();
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(body, btTypedConstraint::getFixedBody(),
                                                                  btTransform::getIdentity(), worldFrame, RO_XYZ);
        LockLinear(*c);
        c->setAngularLowerLimit(btVector3(0, 0, 0));
        c->setAngularUpperLimit(btVector3(0, 0, 0));
        for (int axis = 3; axis < 6; ++axis) c->setParam(BT_CONSTRAINT_STOP_ERP, kErp, axis);
        Link(std::move(c));
    }
    void Link(std::unique_ptr<btGeneric6DofSpring2Constraint> c) {
        // The flag turns off collision between the two linked bodies, whose faces touch from the
        // start and would otherwise push against the joint.
        world.addConstraint(c.get(), true);
        joints.push_back(std::move(c));
    }

    // Members are destroyed from last to first: joints before bodies, bodies before shapes, and
    // the world before the solver, broadphase and dispatcher it points to. Reordering them would
    // break this.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
};

// ---- through the engine -------------------------------------------------

class EngineChain {
public:
    EngineChain(int blocks, bool gravity) {
        RegisterEngineTypes();
        PhysicsSystem::Get().SetGravity(gravity ? PhysicsDefaults::kGravity : Vec3(0));
        for (int i = 0; i < blocks; ++i) {
            GameObject* b = engine.CreateObject("Block" + std::to_string(i));
            b->transform().SetPosition({2.0f * float(i), 0, 0});
            b->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 1});
            Rigidbody* rb = b->AddComponent<Rigidbody>();
            rb->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                               RigidbodyConstraints::FreezeRotationY);
            bodies.push_back(rb);
        }
        for (int i = 0; i + 1 < blocks; ++i) {
            auto* h = bodies[size_t(i)]->gameObject().AddComponent<HingeJoint>();
            h->SetAxis({0, 0, 1});
            h->SetAnchor({1, 0, 0});
            h->SetConnectedBody(bodies[size_t(i) + 1]);
        }
        bodies.front()->gameObject().AddComponent<FixedJoint>();
        bodies.back()->gameObject().AddComponent<FixedJoint>();
        if (!gravity) {
            for (int i = 0; i < blocks; ++i) bodies[size_t(i)]->SetVelocity(FromBt(WaveAt(i, blocks)));
        }
        // Bodies and links are made here, as the raw side makes them before
        // its clock starts.
        Physics::SyncTransforms();
    }

    void Step(int) { engine.Frame(kStep); }
    int Bodies() const { return int(bodies.size()); }
    std::vector<btTransform> Poses() const {
        std::vector<btTransform> out;
        for (Rigidbody* rb : bodies) out.push_back(MakePose(rb->position(), rb->rotation()));
        return out;
    }
    int64_t Steps() const { return PhysicsSystem::Get().stepCount(); }
    int Awake() const {
        int n = 0;
        for (Rigidbody* rb : bodies) n += rb->IsSleeping() ? 0 : 1;
        return n;
    }

private:
    Engine engine;
    std::vector<Rigidbody*> bodies;
};

template <class Chain, class... Args>
Run RunChain(int steps, Args... args) {
    Chain chain(args...);
    Run run;
    int checks = 0;
    constexpr bool hasBall = requires { chain.BallVelocity(); };
    using Clock = std::chrono::steady_clock;
    for (int done = 0; done < steps;) {
        // The throw is watched step by step.
        const int n = std::min(hasBall && done < kThrowSteps ? 1 : kCheckEvery, steps - done);
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) chain.Step(done + i);
        run.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        done += n;
        if (run.apartStep < 0 && !(WorstGap(chain.Poses()) <= kApartGap)) run.apartStep = done;
        run.awake += double(chain.Awake()) / double(chain.Bodies());
        if constexpr (hasBall) {
            if (done <= kThrowSteps) run.throwSpeed = std::max(run.throwSpeed, float(chain.BallVelocity().y()));
        }
        ++checks;
    }
    run.awake /= std::max(1, checks);
    run.poses = chain.Poses();
    if constexpr (requires { chain.Steps(); }) {
        if (chain.Steps() != steps) {
            std::fprintf(stderr, "engine ran %lld physics steps for %d frames\n", (long long)chain.Steps(), steps);
            std::exit(2);
        }
    }
    return run;
}

// Compares positions only, not rotations. The second list must be at least as long as the first.
float WorstDifference(const std::vector<btTransform>& a, const std::vector<btTransform>& b) {
    float worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const float d = a[i].getOrigin().distance(b[i].getOrigin());
        if (!(d <= worst)) worst = d;
    }
    return worst;
}

// Sorts its own copy and needs at least one value. An even count takes the mean of the middle two:
// 4, 1, 3, 2 gives 2.5.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

std::string Apart(int step) { return step < 0 ? "never" : "step " + std::to_string(step); }

// Both sides' last runs and median times per step, in interleaved rounds.
struct Rounds {
    Run raw, engine;
    double rawUs = 0, engineUs = 0;
    // A chain that fell asleep would time an idle world, not a step.
    bool Awake() const { return raw.awake >= 0.999 && engine.awake >= 0.999; }
};

template <class RawSide, class EngineSide, class... Args>
Rounds TimeRounds(const Options& o, Args... args) {
    std::vector<double> raw, eng;
    Rounds out;
    for (int r = 0; r < o.rounds; ++r) {
        // The raw world sets Bullet's contact callback; the engine's world
        // puts its own back when it is made, so each runs with its rule.
        out.raw = RunChain<RawSide>(o.steps, args...);
        out.engine = RunChain<EngineSide>(o.steps, args...);
        raw.push_back(out.raw.seconds);
        eng.push_back(out.engine.seconds);
    }
    out.rawUs = Median(raw) * 1e6 / o.steps;
    out.engineUs = Median(eng) * 1e6 / o.steps;
    return out;
}

// Returns whether both sides ended in the same state.
bool Measure(int blocks, bool gravity, const Options& o) {
    const Rounds m = TimeRounds<RawChain, EngineChain>(o, blocks, gravity);
    const float diff = WorstDifference(m.raw.poses, m.engine.poses);
    const bool same = diff <= 1e-4f;
    std::printf("mirror %6d  %7s  %9.1f  %9.1f  %6.3f  %-12s %-11s %-11s %5.1f/%5.1f%s\n", blocks,
                gravity ? "on" : "off", m.rawUs, m.engineUs, m.engineUs / m.rawUs,
                same ? "same" : ("DIFFER " + std::to_string(diff)).c_str(), Apart(m.raw.apartStep).c_str(),
                Apart(m.engine.apartStep).c_str(), 100 * m.raw.awake, 100 * m.engine.awake,
                m.Awake() ? "" : "  ASLEEP");
    std::fflush(stdout);
    return same && m.Awake();
}

// A ball that never rose faster than this (m/s) was not thrown: pushed, 25
// blocks throw it at 15-18 m/s; unpushed, their sag and recoil at 3-7.
constexpr float kThrown = 10.0f;

// Returns whether both sides kept the state the run names and agree.
bool MeasurePeer(int blocks, PeerLink link, const Options& o) {
    const Rounds m = TimeRounds<PeerRawChain, PeerEngineChain>(o, blocks, link);
    const bool apartAlike = (m.raw.apartStep < 0) == (m.engine.apartStep < 0);
    const bool thrownAlike = (m.raw.throwSpeed > kThrown) == (m.engine.throwSpeed > kThrown);
    std::printf("%-6s %6d  %9.1f  %9.1f  %6.3f  %-11s %-11s %4.1f/%4.1f      %5.1f/%5.1f%s%s%s\n", PeerLinkName(link),
                blocks, m.rawUs, m.engineUs, m.engineUs / m.rawUs, Apart(m.raw.apartStep).c_str(),
                Apart(m.engine.apartStep).c_str(), m.raw.throwSpeed, m.engine.throwSpeed, 100 * m.raw.awake,
                100 * m.engine.awake, m.Awake() ? "" : "  ASLEEP", apartAlike ? "" : "  APART DIFFERS",
                thrownAlike ? "" : "  THROW DIFFERS");
    std::fflush(stdout);
    return m.Awake() && apartAlike && thrownAlike;
}

// An empty result means bad input. For "25,100" the number ends at the comma, and reading resumes
// after it. The lower bound of 2 guarantees a hinge and two separate ends to pin.
std::vector<int> ParseList(const char* s) {
    std::vector<int> out;
    for (const char* p = s; *p;) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p || v < 2 || v > 100000) return {};
        out.push_back(int(v));
        p = *end == ',' ? end + 1 : end;
        // Refuses a number followed by anything but a comma or the end, such as "25x".
        if (*end && *end != ',') return {};
    }
    return out;
}

bool ParseChains(const std::string& list, std::vector<ChainKind>& out) {
    out.clear();
    for (size_t at = 0; at <= list.size();) {
        const size_t end = std::min(list.find(',', at), list.size());
        const std::string name = list.substr(at, end - at);
        if (name == "hinge")
            out.push_back(ChainKind::Hinge);
        else if (name == "6dof")
            out.push_back(ChainKind::SixDof);
        else if (name == "mirror")
            out.push_back(ChainKind::Mirror);
        else
            return false;
        at = end + 1;
    }
    return !out.empty();
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        ++i;
        if (flag == "--chain") {
            if (!ParseChains(value, o.chains)) return false;
        } else if (flag == "--blocks") {
            o.blocks = ParseList(value);
            if (o.blocks.empty()) return false;
        } else if (flag == "--steps" || flag == "--rounds") {
            const int v = std::atoi(value);
            if (v < 1) return false;
            (flag == "--steps" ? o.steps : o.rounds) = v;
        } else if (flag == "--gravity") {
            const std::string g = value;
            if (g == "0")
                o.gravity = {false};
            else if (g == "1")
                o.gravity = {true};
            else if (g == "both")
                o.gravity = {true, false};
            else
                return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace zv

int main(int argc, char** argv) {
    zv::Options o;
    if (!zv::ParseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: bench_physics_chain [--chain hinge,6dof,mirror] [--blocks 25,100,400] [--steps N] "
                     "[--rounds N] [--gravity 0|1|both]\n");
        return 2;
    }
    std::printf("%d steps of %.2f s, median of %d interleaved rounds\n", o.steps, zv::kStep, o.rounds);
    bool allGood = true;
    for (zv::ChainKind chain : o.chains) {
        if (chain == zv::ChainKind::Mirror) {
            std::printf("%-6s %6s  %7s  %9s  %9s  %6s  %-12s %-11s %-11s %s\n", "chain", "blocks", "gravity", "raw us",
                        "engine us", "ratio", "final state", "raw apart", "engine apart", "awake % raw/engine");
            for (bool g : o.gravity) {
                for (int n : o.blocks) allGood = zv::Measure(n, g, o) && allGood;
            }
            continue;
        }
        const zv::PeerLink link = chain == zv::ChainKind::Hinge ? zv::PeerLink::Hinge : zv::PeerLink::SixDof;
        std::printf("%-6s %6s  %9s  %9s  %6s  %-11s %-11s %-15s%s\n", "chain", "blocks", "raw us", "engine us", "ratio",
                    "raw apart", "engine apart", "thrown r/e m/s", "awake % raw/engine");
        for (int n : o.blocks) allGood = zv::MeasurePeer(n, link, o) && allGood;
    }
    return allGood ? 0 : 1;
}
