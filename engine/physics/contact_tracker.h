#pragma once
// Turns the contacts of each physics step into enter, stay and exit calls
// per pair of colliders (internal to the physics folder). Each begin and
// end of a touch or overlap is told exactly once: a collider that leaves
// the world (destroyed, deactivated, disabled) ends its pairs at once.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/object.h"

class btCollisionObject;
class btCollisionWorld;
class btTransform;

namespace zv {

class Collider;
class Component;
struct Collision;
struct ContactPoint;
struct PhysObject;

class ContactTracker {
public:
    ContactTracker();
    // Reads this step's touching pairs: solid pairs from Bullet's contact
    // manifolds, trigger pairs from a fresh test of their shapes' overlap
    // (a manifold can hold no point for a step while the shapes overlap).
    void Gather(btCollisionWorld& world, float stepTime);
    // Calls the listening components of both sides: exits, enters, stays.
    void Dispatch();
    // The collider leaves the world: its pairs end now.
    void Forget(const Collider* c, uint64_t id, bool tell = true);
    void Clear();
    size_t pairCount() const { return pairs.size(); }

private:
    struct Key {
        uint64_t a = 0, b = 0;  // collider ids, a < b
        bool trigger = false;
        friend bool operator<(const Key& x, const Key& y) {
            if (x.a != y.a) return x.a < y.a;
            if (x.b != y.b) return x.b < y.b;
            return x.trigger < y.trigger;
        }
        friend bool operator==(const Key& x, const Key& y) {
            return x.a == y.a && x.b == y.b && x.trigger == y.trigger;
        }
    };
    struct Pair {
        Key key;
        Ref<Collider> a, b;
        bool announced = false;  // its enter has been told
    };
    struct Point {
        Key key;
        Collider* a = nullptr;  // valid from Gather to Dispatch (no game code runs between)
        Collider* b = nullptr;
        bool aIsBody0 = true;  // the manifold's first object is a's side
        Vec3 onBody0{0}, onBody1{0}, normalOnBody1{0};
        float distance = 0;
        float impulse = 0;
        uint32_t order = 0;  // gathering order: keeps equal keys in a fixed order
    };

    // A pair's key: the collider that joined the world first is its a side,
    // whichever order Bullet hands the two over in, so that a pair has one
    // key and its calls one order. The one place that order is decided.
    static Key KeyOf(const Collider& x, const Collider& y, bool trigger);
    // A point of the pair of body0Side and body1Side (Bullet's order), its
    // sides put in the key's order.
    static Point PointOf(Collider* body0Side, Collider* body1Side, bool trigger);
    void GatherContacts(btCollisionWorld& world);
    void GatherOverlaps(btCollisionWorld& world, float stepTime);
    void AddOverlap(const btCollisionObject& x, const btCollisionObject& y);
    static btTransform PoseNow(const PhysObject& o, const btCollisionObject& obj);
    Pair* FindPair(const Key& k);
    // Whether any parts of the two objects overlap as triggers already.
    bool Overlapping(const PhysObject& x, const PhysObject& y);
    void TellExit(const Pair& p);
    void TellEnter(const Pair& p, bool stay);
    Collision MakeCollision(const Key& k, Collider* self, Collider* other, bool selfIsA);
    // A told collision's point list goes back to be reused by the next one.
    void KeepContacts(std::optional<Collision>& told);
    bool Quiet() const;

    // The pair whose enter is being told, and who has heard it so far: a
    // handler may end that pair mid-way, and then only those hear the exit.
    struct Telling {
        Key key;
        std::vector<Ref<Component>> heard;
        bool cut = false;
    };
    void TellExitTo(const Pair& p, const std::vector<Ref<Component>>& heard);
    // A telling's list takes the storage of an earlier one's, and gives it back.
    void LendHeard(Telling& t);
    void KeepHeard(Telling& t);

    std::vector<Telling*> telling;  // nested when a handler's change starts another pair's telling
    std::vector<std::vector<Ref<Component>>> heardSpare;
    std::vector<std::vector<ContactPoint>> contactsSpare;
    std::vector<Pair> pairs;    // sorted by key
    std::vector<Point> points;  // this step's, sorted by key
    std::vector<Pair> scratch;
    // Dispatch's working lists, kept so that a step allocates nothing.
    std::vector<Pair> ended;
    std::vector<Key> started, continuing;
};

}  // namespace zv
