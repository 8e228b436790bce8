// Retired prefab instances: the next Instantiate of the prefab is built into
// their storage, and what it gives is a new object in every respect.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace zv {
namespace {

// Counts over all Tally components together. They are globals and outlive the engine of one test,
// so they have to be reset before a count is checked.
int awakes = 0, starts = 0;

class Tally : public Component {
public:
    int start = 0;
    // Given in the JSON as the path of an object inside the instance. After a rebuild it has to
    // point at the new child, not at what play had set.
    Ref<GameObject> peer;
    int runtime = 0;  // not a field: only a new component has it at 0
    bool started = false;
    void Awake() override { ++awakes; }
    void Start() override {
        ++starts;
        started = true;
    }
};

// The initializer registers Tally during static initialization, before a test builds a prefab that
// names the type. runtime and started are left out, so the JSON has no way to set them.
const bool registered = [] {
    RegisterType<Tally>("Tally",
                        [](TypeBuilder<Tally>& t) { t.Field("start", &Tally::start).Field("peer", &Tally::peer); });
    return true;
}();

// Two objects with one Tally each, so an instance adds 2 to awakes, to starts and to the object
// count. The start values 5 and 6 differ from the member's default 0, which shows that they came
// from the JSON.
Prefab ThingPrefab() {
    return PrefabLibrary::FromJson("RetireThing", nlohmann::json::parse(R"({
        "name": "Thing",
        "components": [{"type": "Tally", "start": 5, "peer": "Child"}],
        "children": [{"name": "Child", "tag": "Kid", "position": [1, 2, 3],
                      "components": [{"type": "Tally", "start": 6}]}]
    })"));
}

class RetireTest : public ::testing::Test {
protected:
    void SetUp() override { awakes = starts = 0; }
    void Frame() { engine.Frame(1 / 60.f); }
    Engine engine;
};

TEST_F(RetireTest, TheNextInstanceIsBuiltIntoTheRetiredOneAndIsNewInEveryRespect) {
    Prefab prefab = ThingPrefab();
    GameObject* first = engine.Instantiate(prefab);
    ASSERT_NE(first, nullptr);
    Frame();
    Tally* tally = first->GetComponent<Tally>();
    GameObject* child = &first->transform().GetChild(0)->gameObject();
    // Play changes fields, state and placement.
    tally->start = 9;
    // Writing the registered fields again would not clear this 42; the 0 expected below needs a
    // newly constructed component.
    tally->runtime = 42;
    tally->peer = first;
    child->tag = "Changed";
    child->transform().SetLocalPosition(Vec3(7));
    child->GetComponent<Tally>()->runtime = 3;
    // The Refs must notice that their objects are gone, while the raw pointers first and tally
    // serve later to compare addresses.
    Ref<GameObject> oldRoot = first;
    Ref<Tally> oldTally = tally;
    Ref<GameObject> oldChild = child;

    engine.Retire(first);
    EXPECT_TRUE(oldRoot) << "a retired object goes at the end of the frame, as a destroyed one does";
    Frame();
    EXPECT_FALSE(oldRoot);
    EXPECT_FALSE(oldTally);
    EXPECT_EQ(engine.Find("Thing"), nullptr);

    // Taken before the second Instantiate, so that the difference and the two counters below
    // belong to the new instance alone.
    const uint32_t taken = engine.ObjectsTaken();
    awakes = starts = 0;
    GameObject* second = engine.Instantiate(prefab);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, first) << "built into the retired storage";
    EXPECT_EQ(second->GetComponent<Tally>(), tally);
    // References to the old objects stay none.
    EXPECT_FALSE(oldRoot);
    // The new component has the same address as the old one, so a Ref can't go by address alone to
    // tell whether its object still lives.
    EXPECT_FALSE(oldTally);
    EXPECT_FALSE(oldChild);

    Tally* again = second->GetComponent<Tally>();
    ASSERT_EQ(second->transform().childCount(), 1);
    GameObject* newChild = &second->transform().GetChild(0)->gameObject();
    EXPECT_EQ(again->start, 5);
    EXPECT_EQ(again->runtime, 0);
    EXPECT_EQ(again->peer.Get(), newChild);
    EXPECT_EQ(newChild->tag, "Kid");
    EXPECT_EQ(newChild->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(newChild->GetComponent<Tally>()->runtime, 0);
    EXPECT_EQ(newChild->GetComponent<Tally>()->start, 6);
    EXPECT_EQ(second->Components().size(), 1u);
    EXPECT_EQ(newChild->Components().size(), 1u);

    // Taken in as new objects are: at the end of the scene, woken again.
    EXPECT_EQ(engine.ObjectsTaken(), taken + 2);
    EXPECT_EQ(engine.Objects().back().get(), newChild);
    EXPECT_EQ(engine.Find("Thing"), second);
    EXPECT_EQ(awakes, 2);
    // Awake ran inside Instantiate; Start waits for the next frame.
    EXPECT_FALSE(again->started);
    Frame();
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(again->started);
    Ref<Tally> newRef = again;
    EXPECT_TRUE(newRef);
}

TEST_F(RetireTest, ATreeChangedInPlayIsNotBuiltInto) {
    Prefab prefab = ThingPrefab();
    struct Change {
        const char* what;
        void (*apply)(Engine&, GameObject*);
    };
    // Each change breaks the shape the prefab describes: the root gets a second component, a
    // second child, or loses its child. The next instance must still have one component and one
    // child.
    const Change changes[] = {
        {"a component added", [](Engine&, GameObject* root) { root->AddComponent<Tally>(); }},
        {"an object moved in",
         [](Engine& e, GameObject* root) { e.CreateObject("Guest")->transform().SetParent(&root->transform()); }},
        {"an object moved out", [](Engine&, GameObject* root) { root->transform().GetChild(0)->SetParent(nullptr); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        GameObject* first = engine.Instantiate(prefab);
        ASSERT_NE(first, nullptr);
        Frame();
        change.apply(engine, first);
        engine.Retire(first);
        Frame();
        GameObject* second = engine.Instantiate(prefab);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->Components().size(), 1u);
        ASSERT_EQ(second->transform().childCount(), 1);
        GameObject* child = &second->transform().GetChild(0)->gameObject();
        EXPECT_EQ(child->name, "Child");
        EXPECT_EQ(child->Components().size(), 1u);
        EXPECT_EQ(second->GetComponent<Tally>()->peer.Get(), child);
        engine.DestroyImmediate(second);
    }
}

TEST_F(RetireTest, WhatInstantiateDidNotMakeIsSimplyDestroyed) {
    GameObject* plain = engine.CreateObject("Plain");
    Ref<GameObject> ref = plain;
    // Retire also accepts an object from CreateObject: it is gone after the frame and does not
    // disturb a later Instantiate.
    engine.Retire(plain);
    Frame();
    EXPECT_FALSE(ref);
    GameObject* made = engine.Instantiate(ThingPrefab());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "Thing");
    EXPECT_EQ(made->GetComponent<Tally>()->start, 5);
}

TEST_F(RetireTest, SparesAreBuiltIntoUnseenAndWakeOnlyWhenInstantiated) {
    Prefab prefab = ThingPrefab();
    engine.KeepSpares(prefab, 2);
    // The spares are not part of the scene yet: no Awake has run and Objects() is empty.
    EXPECT_EQ(awakes, 0);
    EXPECT_TRUE(engine.Objects().empty());
    GameObject* a = engine.Instantiate(prefab);
    GameObject* b = engine.Instantiate(prefab);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Two instances of two objects give 2 x 2 = 4 calls of Awake, and likewise 4 objects in the
    // scene at the end.
    EXPECT_EQ(awakes, 4);
    for (GameObject* go : {a, b}) {
        Tally* t = go->GetComponent<Tally>();
        EXPECT_EQ(t->start, 5);
        EXPECT_EQ(t->peer.Get(), &go->transform().GetChild(0)->gameObject());
    }
    EXPECT_EQ(engine.Objects().size(), 4u);
}

}  // namespace
}  // namespace zv
