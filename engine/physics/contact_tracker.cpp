#include "engine/physics/contact_tracker.h"

#include <algorithm>
#include <optional>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/engine.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/one_way.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/rigidbody.h"

namespace zv {

namespace {

// A collider's events go to the components of its own object and, when it
// is a part of a body on another object, to that object's as well.
template <class F>
void Tell(Collider* self, Moment moment, F&& call) {
    GameObject* objects[2] = {&self->gameObject(), nullptr};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != objects[0]) {
        objects[1] = &rb->gameObject();
    }
    // One buffer for every call, so that a step allocates nothing; a call
    // made from inside a listener uses the part above its caller's.
    thread_local std::vector<Ref<Component>> listeners;
    if (listeners.capacity() == 0) listeners.reserve(64);
    const size_t from = listeners.size();
    for (GameObject* go : objects) {
        if (!go || go->isDestroyPending() || !go->activeInHierarchy()) continue;
        for (auto& c : go->Components()) {
            if (c->HasMoment(moment) && c->IsAlive() && c->enabled()) listeners.emplace_back(c.get());
        }
    }
    for (size_t i = from; i < listeners.size(); ++i) {
        Component* c = listeners[i].Get();
        if (c && c->isActiveAndEnabled() && !c->gameObject().isDestroyPending()) call(c);
    }
    listeners.resize(from);
}

auto KeyLess = [](const auto& x, const auto& y) { return x.key < y.key; };

}  // namespace

ContactTracker::Key ContactTracker::KeyOf(const Collider& x, const Collider& y, bool trigger) {
    return {std::min(x.state->id, y.state->id), std::max(x.state->id, y.state->id), trigger};
}

ContactTracker::Point ContactTracker::PointOf(Collider* body0Side, Collider* body1Side, bool trigger) {
    Point p;
    p.key = KeyOf(*body0Side, *body1Side, trigger);
    p.aIsBody0 = p.key.a == body0Side->state->id;
    p.a = p.aIsBody0 ? body0Side : body1Side;
    p.b = p.aIsBody0 ? body1Side : body0Side;
    return p;
}

bool ContactTracker::Quiet() const {
    // Nobody is told about pairs that end because everything is going away.
    Engine* e = Engine::TryGet();
    return !e || e->isTearingDown();
}

void ContactTracker::Gather(btCollisionWorld& world, float stepTime) {
    if (points.capacity() == 0) {
        // Room for a road's contacts from the first step, so that steps in
        // play do not grow these one new high at a time.
        for (auto* v : {&pairs, &scratch, &ended}) v->reserve(256);
        for (auto* v : {&started, &continuing}) v->reserve(256);
        points.reserve(1024);
    }
    points.clear();
    GatherContacts(world);
    GatherOverlaps(world, stepTime);
    // Sorted in place (a stable sort would take a buffer every step).
    std::sort(points.begin(), points.end(),
              [](const Point& x, const Point& y) { return x.key < y.key || (x.key == y.key && x.order < y.order); });
}

void ContactTracker::GatherContacts(btCollisionWorld& world) {
    btDispatcher& dispatcher = *world.getDispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        auto* o0 = static_cast<const PhysObject*>(m->getBody0()->getUserPointer());
        auto* o1 = static_cast<const PhysObject*>(m->getBody1()->getUserPointer());
        if (!o0 || !o1 || o0->trigger || o1->trigger) continue;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            Collider* c0 = o0->PartAt(pt.m_index0);
            Collider* c1 = o1->PartAt(pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || !c0->state || !c1->state) continue;
            Point p = PointOf(c0, c1, false);
            p.onBody0 = FromBt(pt.getPositionWorldOnA());
            p.onBody1 = FromBt(pt.getPositionWorldOnB());
            p.normalOnBody1 = FromBt(pt.m_normalWorldOnB);
            p.distance = pt.getDistance();
            p.impulse = pt.getAppliedImpulse();
            p.order = uint32_t(points.size());
            points.push_back(p);
        }
    }
}

// Where an object is now, after the step: a trigger on a body is placed with
// it before the next step, so it is taken from the body's pose here.
btTransform ContactTracker::PoseNow(const PhysObject& o, const btCollisionObject& obj) {
    if (o.trigger && o.body && o.body->state && o.body->state->built() && o.parts.size() == 1 && o.parts[0]->state) {
        return o.body->state->rigid()->getWorldTransform() * o.parts[0]->state->local;
    }
    return obj.getWorldTransform();
}

namespace {

enum class Overlap { No, Yes, Unknown };

// Whether two convex shapes overlap by more than touching. Bullet's GJK works
// on the shapes without their margins (a sphere is its centre), so the cores
// overlap, or come closer than the two margins.
Overlap ConvexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess.fuzzyZero() ? btVector3(1, 0, 0) : guess, r)) {
        return r.distance < a.getMargin() + b.getMargin() ? Overlap::Yes : Overlap::No;
    }
    return r.status == btGjkEpaSolver2::sResults::Penetrating ? Overlap::Yes : Overlap::Unknown;
}

// Calls f(part index, convex shape, its world pose) for each part of an object.
template <class F>
void ForEachPart(const btCollisionShape* shape, const btTransform& pose, F&& f) {
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            const btCollisionShape* child = compound->getChildShape(i);
            if (child->isConvex()) {
                f(i, *static_cast<const btConvexShape*>(child), pose * compound->getChildTransform(i));
            }
        }
    } else if (shape->isConvex()) {
        f(-1, *static_cast<const btConvexShape*>(shape), pose);
    }
}

}  // namespace

void ContactTracker::GatherOverlaps(btCollisionWorld& world, float stepTime) {
    // The broadphase pairs are the candidates (their boxes overlapped at the
    // step); the filter groups have been applied to them already.
    btBroadphasePairArray& candidates = world.getPairCache()->getOverlappingPairArray();
    btDispatcher& dispatcher = *world.getDispatcher();
    for (int i = 0; i < candidates.size(); ++i) {
        const btBroadphasePair& bp = candidates[i];
        auto* x = static_cast<const btCollisionObject*>(bp.m_pProxy0->m_clientObject);
        auto* y = static_cast<const btCollisionObject*>(bp.m_pProxy1->m_clientObject);
        auto* ox = static_cast<const PhysObject*>(x->getUserPointer());
        auto* oy = static_cast<const PhysObject*>(y->getUserPointer());
        if (!ox || !oy || !(ox->trigger || oy->trigger)) continue;
        if (!dispatcher.needsCollision(x, y)) continue;
        // One-way volumes see a body only once it has come in from above;
        // one already inside stays inside.
        if (OneWayPassesThrough(*x, *y, stepTime) && !Overlapping(*ox, *oy)) continue;
        AddOverlap(*x, *y);
    }
}

void ContactTracker::AddOverlap(const btCollisionObject& x, const btCollisionObject& y) {
    auto& ox = *static_cast<const PhysObject*>(x.getUserPointer());
    auto& oy = *static_cast<const PhysObject*>(y.getUserPointer());
    ForEachPart(x.getCollisionShape(), PoseNow(ox, x), [&](int ix, const btConvexShape& sx, const btTransform& tx) {
        ForEachPart(y.getCollisionShape(), PoseNow(oy, y), [&](int iy, const btConvexShape& sy, const btTransform& ty) {
            Collider* cx = ox.PartAt(ix);
            Collider* cy = oy.PartAt(iy);
            if (!cx || !cy || cx == cy || !cx->state || !cy->state) return;
            Point p = PointOf(cx, cy, true);
            const Overlap o = ConvexOverlap(sx, tx, sy, ty);
            // A test that cannot tell (shapes just touching) keeps what was.
            if (o == Overlap::No || (o == Overlap::Unknown && !FindPair(p.key))) return;
            p.order = uint32_t(points.size());
            points.push_back(p);
        });
    });
}

bool ContactTracker::Overlapping(const PhysObject& x, const PhysObject& y) {
    for (const Collider* cx : x.parts) {
        for (const Collider* cy : y.parts) {
            if (!cx || !cy || !cx->state || !cy->state) continue;
            if (FindPair(KeyOf(*cx, *cy, true))) return true;
        }
    }
    return false;
}

ContactTracker::Pair* ContactTracker::FindPair(const Key& k) {
    auto it =
        std::lower_bound(pairs.begin(), pairs.end(), k, [](const Pair& p, const Key& key) { return p.key < key; });
    return it != pairs.end() && it->key == k ? &*it : nullptr;
}

void ContactTracker::Dispatch() {
    // Merge this step's keys with the pairs known so far; both are sorted.
    ended.clear();
    started.clear();
    continuing.clear();
    scratch.clear();
    size_t i = 0, j = 0;
    while (i < points.size() || j < pairs.size()) {
        const bool havePoint = i < points.size();
        const bool havePair = j < pairs.size();
        if (havePoint && (!havePair || points[i].key < pairs[j].key)) {
            Pair p;
            p.key = points[i].key;
            p.a = points[i].a;
            p.b = points[i].b;
            scratch.push_back(p);
            started.push_back(p.key);
            while (i < points.size() && points[i].key == p.key) ++i;
        } else if (havePair && (!havePoint || pairs[j].key < points[i].key)) {
            ended.push_back(pairs[j]);
            ++j;
        } else {
            const Key k = pairs[j].key;
            scratch.push_back(pairs[j]);
            continuing.push_back(k);
            while (i < points.size() && points[i].key == k) ++i;
            ++j;
        }
    }
    pairs.swap(scratch);
    scratch.clear();

    // Handlers may end pairs (disabling colliders) while we tell: every
    // call looks its pair up again first.
    for (const Pair& p : ended) {
        if (p.announced) TellExit(p);
    }
    for (const Key& k : started) {
        Pair* p = FindPair(k);
        if (!p || !p->a || !p->b) continue;
        p->announced = true;
        Pair copy = *p;
        TellEnter(copy, false);
    }
    for (const Key& k : continuing) {
        if (k.trigger) continue;
        Pair* p = FindPair(k);
        if (!p || !p->a || !p->b || !p->announced) continue;
        Pair copy = *p;
        TellEnter(copy, true);
    }
}

// A new world's first contacts find their lists ready: a few tellings deep,
// a few points each.
ContactTracker::ContactTracker() {
    constexpr int kSpares = 4, kRoom = 8;
    for (int i = 0; i < kSpares; ++i) {
        heardSpare.emplace_back().reserve(kRoom);
        contactsSpare.emplace_back().reserve(kRoom);
    }
    heardSpare.reserve(2 * kSpares);
    contactsSpare.reserve(2 * kSpares);
}

Collision ContactTracker::MakeCollision(const Key& k, Collider* self, Collider* other, bool selfIsA) {
    Collision c;
    if (!contactsSpare.empty()) {
        c.contacts = std::move(contactsSpare.back());
        contactsSpare.pop_back();
    }
    c.collider = other;
    c.rigidbody = other->attachedRigidbody();
    c.gameObject = &other->gameObject();
    c.transform = &other->transform();
    Point probe;
    probe.key = k;
    auto [from, to] = std::equal_range(points.begin(), points.end(), probe, KeyLess);
    for (auto it = from; it != to; ++it) {
        // Bullet's normal points from body 1 towards body 0.
        const bool selfIsBody0 = selfIsA == it->aIsBody0;
        ContactPoint cp;
        cp.point = (it->onBody0 + it->onBody1) * 0.5f;
        cp.normal = selfIsBody0 ? it->normalOnBody1 : -it->normalOnBody1;
        cp.separation = it->distance;
        cp.thisCollider = self;
        cp.otherCollider = other;
        c.impulse += cp.normal * it->impulse;
        c.contacts.push_back(cp);
    }
    return c;
}

void ContactTracker::TellEnter(const Pair& p, bool stay) {
    Collider* a = p.a.Get();
    Collider* b = p.b.Get();
    if (!a || !b) return;
    if (p.key.trigger) {
        Telling t;
        t.key = p.key;
        LendHeard(t);
        telling.push_back(&t);
        Tell(a, kMomentTriggerEnter, [&](Component* c) {
            Collider* other = p.b.Get();
            if (!other || t.cut) return;
            t.heard.emplace_back(c);
            c->OnTriggerEnter(other);
        });
        Tell(b, kMomentTriggerEnter, [&](Component* c) {
            Collider* other = p.a.Get();
            if (!other || t.cut) return;
            t.heard.emplace_back(c);
            c->OnTriggerEnter(other);
        });
        telling.pop_back();
        KeepHeard(t);
        return;
    }
    const Moment m = stay ? kMomentCollisionStay : kMomentCollisionEnter;
    auto call = [stay](Component* c, const Collision& col) {
        stay ? c->OnCollisionStay(col) : c->OnCollisionEnter(col);
    };
    Telling t;
    t.key = p.key;
    LendHeard(t);
    if (!stay) telling.push_back(&t);
    // The collision is made only when somebody listens.
    std::optional<Collision> forA, forB;
    Tell(a, m, [&](Component* c) {
        if (!p.b || t.cut) return;
        if (!forA) forA = MakeCollision(p.key, a, b, true);
        if (!stay) t.heard.emplace_back(c);
        call(c, *forA);
    });
    if (p.a && p.b && !t.cut) {
        Tell(b, m, [&](Component* c) {
            if (!p.a || t.cut) return;
            if (!forB) forB = MakeCollision(p.key, b, a, false);
            if (!stay) t.heard.emplace_back(c);
            call(c, *forB);
        });
    }
    if (!stay) telling.pop_back();
    KeepHeard(t);
    KeepContacts(forA);
    KeepContacts(forB);
}

void ContactTracker::KeepContacts(std::optional<Collision>& told) {
    if (!told || told->contacts.capacity() == 0) return;
    told->contacts.clear();
    contactsSpare.push_back(std::move(told->contacts));
}

void ContactTracker::LendHeard(Telling& t) {
    if (heardSpare.empty()) return;
    t.heard = std::move(heardSpare.back());
    heardSpare.pop_back();
}

void ContactTracker::KeepHeard(Telling& t) {
    t.heard.clear();
    if (t.heard.capacity() > 0) heardSpare.push_back(std::move(t.heard));
}

void ContactTracker::TellExit(const Pair& p) {
    Collider* a = p.a.Get();
    Collider* b = p.b.Get();
    if (!a || !b || Quiet()) return;
    if (p.key.trigger) {
        Tell(a, kMomentTriggerExit, [&](Component* c) {
            if (Collider* other = p.b.Get()) c->OnTriggerExit(other);
        });
        Tell(b, kMomentTriggerExit, [&](Component* c) {
            if (Collider* other = p.a.Get()) c->OnTriggerExit(other);
        });
        return;
    }
    auto exitFor = [](Collider* other) {
        Collision col;
        col.collider = other;
        col.rigidbody = other->attachedRigidbody();
        col.gameObject = &other->gameObject();
        col.transform = &other->transform();
        return col;
    };
    Tell(a, kMomentCollisionExit, [&](Component* c) {
        if (Collider* other = p.b.Get()) c->OnCollisionExit(exitFor(other));
    });
    Tell(b, kMomentCollisionExit, [&](Component* c) {
        if (Collider* other = p.a.Get()) c->OnCollisionExit(exitFor(other));
    });
}

void ContactTracker::Forget(const Collider* c, uint64_t id, bool tell) {
    // One buffer for every call (a pooled object switched off in play must
    // not allocate); an exit told from here may forget more, above ours.
    thread_local std::vector<Pair> ending;
    const size_t from = ending.size();
    std::erase_if(pairs, [&](const Pair& p) {
        if (p.key.a != id && p.key.b != id) return false;
        if (p.announced && tell) ending.push_back(p);
        return true;
    });
    // The points of this step may name the collider too.
    std::erase_if(points, [&](const Point& p) { return p.a == c || p.b == c; });
    for (size_t i = from; i < ending.size(); ++i) {
        const Pair p = ending[i];
        Telling* mid = nullptr;
        for (Telling* t : telling) {
            if (t->key == p.key && !t->cut) mid = t;
        }
        if (!mid) {
            TellExit(p);
            continue;
        }
        // Its enter is being told right now: the rest will not hear it, and
        // only those who did hear the exit.
        mid->cut = true;
        TellExitTo(p, mid->heard);
    }
    ending.resize(from);
}

void ContactTracker::TellExitTo(const Pair& p, const std::vector<Ref<Component>>& heard) {
    Collider* a = p.a.Get();
    Collider* b = p.b.Get();
    if (!a || !b || Quiet()) return;
    for (const Ref<Component>& ref : heard) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled() || c->gameObject().isDestroyPending()) continue;
        // Which side it listens for: a component on a's object (or a's body's) hears about b.
        const bool onA = &c->gameObject() == &a->gameObject() ||
                         (a->attachedRigidbody() && &c->gameObject() == &a->attachedRigidbody()->gameObject());
        Collider* other = onA ? b : a;
        if (p.key.trigger) {
            if (c->HasMoment(kMomentTriggerExit)) c->OnTriggerExit(other);
        } else if (c->HasMoment(kMomentCollisionExit)) {
            Collision col;
            col.collider = other;
            col.rigidbody = other->attachedRigidbody();
            col.gameObject = &other->gameObject();
            col.transform = &other->transform();
            c->OnCollisionExit(col);
        }
        if (!p.a || !p.b) return;
    }
}

void ContactTracker::Clear() {
    pairs.clear();
    points.clear();
}

}  // namespace zv
