#pragma once
// The physics world's record of a body, collider or joint. The component
// owns it; the world creates it when the component joins and resets it when
// it leaves. Its layout is known only inside the physics folder, so the
// deleter lives beside it there.

#include <memory>

namespace zv {

struct BodyState;
struct ColliderState;
struct JointState;

struct PhysicsStateDeleter {
    void operator()(BodyState* s) const;
    void operator()(ColliderState* s) const;
    void operator()(JointState* s) const;
};

template <class T>
using PhysicsStatePtr = std::unique_ptr<T, PhysicsStateDeleter>;

}  // namespace zv
