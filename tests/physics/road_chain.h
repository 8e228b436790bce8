#pragma once
// A road-like chain for tests: blocks of 2 x 0.5 x 1 side by side along +x,
// each hinged to the next about z at their shared edge, the two end blocks
// pinned to the world by fixed joints.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/spring_joint.h"

namespace zv::test {

struct ChainOptions {
    int blocks = 25;
    float blockMass = 1;
    float spring = 2000;  // hinge spring towards straight (N m / rad); 0 for none
    float damper = 5;
    float support = 0;  // spring holding each block to its place (N/m); 0 for none
    float supportDamper = 2;
    bool gravity = true;
    Vec3 origin{0, 0, 0};  // centre of the first block
};

inline std::vector<GameObject*> MakeRoadChain(const ChainOptions& o = {}) {
    Engine& e = Engine::Get();
    std::vector<GameObject*> blocks;
    for (int i = 0; i < o.blocks; ++i) {
        GameObject* b = e.CreateObject("Block" + std::to_string(i));
        b->tag = "RoadBlock";
        b->transform().SetPosition(o.origin + Vec3(2.0f * float(i), 0, 0));
        b->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 1});
        Rigidbody* rb = b->AddComponent<Rigidbody>();
        rb->SetMass(o.blockMass);
        rb->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                           RigidbodyConstraints::FreezeRotationY);
        rb->SetUseGravity(o.gravity);
        if (o.support > 0) {
            SpringJoint* s = b->AddComponent<SpringJoint>();
            s->SetSpring(o.support);
            s->SetDamper(o.supportDamper);
        }
        blocks.push_back(b);
    }
    for (int i = 0; i + 1 < o.blocks; ++i) {
        HingeJoint* h = blocks[size_t(i)]->AddComponent<HingeJoint>();
        h->SetAxis({0, 0, 1});
        h->SetAnchor({1, 0, 0});
        if (o.spring > 0) {
            h->SetUseSpring(true);
            h->SetSpring({o.spring, o.damper, 0});
        }
        h->SetConnectedBody(blocks[size_t(i) + 1]->GetComponent<Rigidbody>());
    }
    blocks.front()->AddComponent<FixedJoint>();
    blocks.back()->AddComponent<FixedJoint>();
    return blocks;
}

}  // namespace zv::test
