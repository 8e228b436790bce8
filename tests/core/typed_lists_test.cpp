/*
 * Checks the engine's lists of components by type against a slow walk of the whole scene, which
 * serves as the reference. The fixture gathers both as vectors of pointers and compares them for
 * three component types after each kind of change: adding, destroying, switching on or off, moving
 * and unloading. Scripted tests fix exact counts for changes made while a list is being walked,
 * and a seeded random run mixes the changes over thousands of steps. The remaining tests cover
 * slot reuse, what a waking component can find in its batch, and the type check of a single
 * component.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "tests/support/registered_types.h"

namespace zv {
namespace {

// A Ball belongs in the Shape list as well as its own, so one change has to reach two lists.
// Marker is related to neither.
class Shape : public Component {};
class Ball : public Shape {};
class Marker : public Component {};

// Looks for a Marker while its own object wakes: the rest of its batch is
// in the scene by then.
class Seeker : public Component {
public:
    // Stays false both when Awake does not run and when it finds no Marker, so one check covers
    // both.
    bool found = false;
    void Awake() override { found = FindObjectOfType<Marker>() != nullptr; }
};

// The prefab text in AnObjectWakingSeesTheRestOfItsBatch names "ListSeeker" and "ListMarker"; the
// names here must match it.
void RegisterListTypes() {
    RegisterType<Shape>("ListShape");
    RegisterType<Ball>("ListBall");
    RegisterType<Marker>("ListMarker");
    RegisterType<Seeker>("ListSeeker");
}
// The constant's value is not used: its initialiser is there to make the call while this file's
// globals are set up.
const bool listTypesRegistered = test::RegisterBeforeTests({RegisterListTypes});

// What a walk of the whole scene finds: the reference the lists must match.
template <class T>
std::vector<T*> Walked(const Engine& engine) {
    std::vector<T*> out;
    for (auto& go : engine.Objects()) {
        // Pending destruction is checked for the object but not for the component, so a component
        // passed to Destroy still counts until a frame has run.
        if (!go->IsAlive() || go->isDestroyPending() || !go->activeInHierarchy()) continue;
        for (auto& c : go->Components()) {
            // dynamic_cast also matches derived types, so Walked<Shape> returns Balls too.
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.push_back(t);
        }
    }
    return out;
}

template <class T>
std::vector<T*> Listed(Engine& engine) {
    std::vector<T*> out;
    engine.ComponentsOfType<T>().ForEach([&](T* t) { out.push_back(t); });
    return out;
}

class TypedListsTest : public ::testing::Test {
protected:
    void ExpectMatchesScene(const std::string& after) {
        // Vector equality compares the pointers position by position, so the right components in
        // the wrong order fail as well.
        EXPECT_EQ(Listed<Shape>(engine), Walked<Shape>(engine)) << "shapes, after " << after;
        EXPECT_EQ(Listed<Ball>(engine), Walked<Ball>(engine)) << "balls, after " << after;
        EXPECT_EQ(Listed<Marker>(engine), Walked<Marker>(engine)) << "markers, after " << after;
    }
    // The same sequence on every run.
    uint32_t Next(uint32_t n) { return uint32_t(rng.Range(0, int(n))); }
    // Inactive objects can be drawn too, which lets the random run add to them, move them and
    // switch them back on. Returns null when no object is left.
    GameObject* Pick() {
        std::vector<GameObject*> alive;
        for (auto& go : engine.Objects()) {
            if (go->IsAlive() && !go->isDestroyPending()) alive.push_back(go.get());
        }
        // The draw is used as an index, so this relies on Range leaving out its upper bound. With
        // nothing alive there is no valid index, hence the test first.
        return alive.empty() ? nullptr : alive[Next(uint32_t(alive.size()))];
    }
    void AddSome(GameObject* go) {
        switch (Next(3)) {
            case 0:
                go->AddComponent<Shape>();
                break;
            case 1:
                go->AddComponent<Ball>();
                break;
            default:
                go->AddComponent<Marker>();
                break;
        }
    }

    Engine engine;
    RandomStream rng{12345};
};

TEST_F(TypedListsTest, ListsFollowAddRemoveDestroyAndActivationInSceneOrder) {
    GameObject* a = engine.CreateObject("A");
    GameObject* b = engine.CreateObject("B");
    GameObject* child = engine.CreateObject("Child");
    child->transform().SetParent(&a->transform(), false);
    Ball* late = nullptr;
    Shape* plain = b->AddComponent<Shape>();
    a->AddComponent<Ball>();
    child->AddComponent<Marker>();
    ExpectMatchesScene("adding");
    // Added later to the older object: it comes before B's in a scene walk.
    late = a->AddComponent<Ball>();
    EXPECT_EQ(Listed<Shape>(engine).front()->gameObject().name, "A");
    // Both Balls sit on A, and within one object the order is that of adding, so the later one is
    // last.
    EXPECT_EQ(Listed<Ball>(engine).back(), late);

    a->SetActive(false);  // the child goes with it
    ExpectMatchesScene("deactivating the parent");
    EXPECT_TRUE(Listed<Marker>(engine).empty());
    child->AddComponent<Shape>();  // on an inactive object: not listed until it is on
    ExpectMatchesScene("adding to an inactive object");
    a->SetActive(true);
    ExpectMatchesScene("reactivating");

    Destroy(plain);
    ExpectMatchesScene("asking to destroy a component");  // still there until the end of the frame
    engine.Frame(1 / 60.f);
    ExpectMatchesScene("destroying a component");
    Destroy(a);
    ExpectMatchesScene("asking to destroy an object");  // destroy-pending objects are left out at once
    engine.Frame(1 / 60.f);
    ExpectMatchesScene("destroying an object with a child");
    // A held the only two Balls, so nothing may remain once it is gone.
    EXPECT_TRUE(Listed<Ball>(engine).empty());

    // The pointer is reused because the first child was destroyed along with A.
    child = engine.CreateObject("Moved");
    child->AddComponent<Marker>();
    GameObject* off = engine.CreateObject("Off");
    off->SetActive(false);
    child->transform().SetParent(&off->transform(), false);
    ExpectMatchesScene("moving under an inactive parent");
    child->transform().SetParent(nullptr, false);
    ExpectMatchesScene("moving out again");

    engine.UnloadActiveScene();
    ExpectMatchesScene("unloading the scene");
    EXPECT_TRUE(Listed<Marker>(engine).empty());
}

TEST_F(TypedListsTest, ChangesDuringAWalkTakeEffectSafely) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 6; ++i) {
        objects.push_back(engine.CreateObject("O" + std::to_string(i)));
        objects.back()->AddComponent<Ball>();
    }
    int visited = 0;
    engine.ComponentsOfType<Ball>().ForEach([&](Ball* b) {
        ++visited;
        // The changes are made once, at the second object, so that some of them fall behind the
        // walk's place and some ahead of it.
        if (&b->gameObject() != objects[1]) return;
        objects[0]->AddComponent<Ball>();  // before this one in scene order
        objects[2]->SetActive(false);      // not yet visited: skipped
        engine.DestroyImmediate(objects[3]);
        engine.CreateObject("New")->AddComponent<Ball>();
        objects[4]->SetActive(false);
        objects[4]->SetActive(true);  // off and on again in the walk: still there
    });
    // Of the six Balls at the start, O2's is switched off and O3's destroyed before their turn,
    // leaving four. The Balls added to O0 and New are not visited in this walk.
    EXPECT_EQ(visited, 4);  // O0, O1, O4, O5
    ExpectMatchesScene("changes made during a walk");
}

TEST_F(TypedListsTest, ChangesDuringNestedWalksJoinWhenTheOutermostEnds) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(engine.CreateObject("O" + std::to_string(i)));
        objects.back()->AddComponent<Ball>();
    }
    Ball* gone = nullptr;
    int outer = 0, inner = 0, other = 0;
    engine.ComponentsOfType<Shape>().ForEach([&](Shape* s) {
        ++outer;
        // Gone's Ball has to wait to join the Shape list, which is being walked, but enters the
        // Ball list straight away.
        if (&s->gameObject() == objects[0]) gone = engine.CreateObject("Gone")->AddComponent<Ball>();
        if (&s->gameObject() != objects[1]) return;
        // A walk of the same list inside the first, and one of another list
        // (a Ball is in both) inside that: three walks deep.
        engine.ComponentsOfType<Shape>().ForEach([&](Shape* t) {
            ++inner;
            if (&t->gameObject() != objects[2]) return;
            engine.CreateObject("Deep")->AddComponent<Ball>();
            objects[3]->AddComponent<Shape>();
            engine.ComponentsOfType<Ball>().ForEach([&](Ball*) { ++other; });
            engine.CreateObject("Deeper")->AddComponent<Marker>();
            engine.DestroyImmediate(&gone->gameObject());  // joined in the outer walk, gone in an inner one
        });
        // Back in the outer walk only, still walking.
        objects[0]->AddComponent<Shape>();
    });
    EXPECT_EQ(outer, 4) << "what joins during a walk is visited from the next walk";
    // The inner walk also sees just the four starting Balls: Gone was added while the outer walk
    // was still open, so it has not joined yet.
    EXPECT_EQ(inner, 4);
    // Four starting Balls plus Gone and Deep make six; the Shape just added to O3 is not a Ball.
    // This walk runs once, when the inner one reaches O2, and before Gone is destroyed.
    EXPECT_EQ(other, 6) << "the Ball list was not being walked: Gone and Deep joined it at once";
    ExpectMatchesScene("changes made in nested walks");
    EXPECT_EQ(Listed<Shape>(engine).size(), 7u);  // the four Balls, Deep's, O3's and O0's Shapes; not Gone's
    EXPECT_EQ(Listed<Ball>(engine).size(), 5u);
    EXPECT_EQ(Listed<Marker>(engine).size(), 1u);
}

TEST_F(TypedListsTest, ManyRandomChangesKeepEveryListEqualToASceneWalk) {
    // Shape and Ball are asked for from the start, Marker only halfway.
    Listed<Shape>(engine);
    Listed<Ball>(engine);
    for (int step = 0; step < 3000; ++step) {
        GameObject* go = Pick();
        // The number of labels sets the odds: 3 draws in 12 make an object, 2 add a component, 2
        // switch an object on or off, and 11 falls to the default, which runs a frame. go is null
        // when nothing is alive, so the cases that use it test it first.
        switch (Next(12)) {
            case 0:
            case 1:
            case 2: {
                GameObject* made = engine.CreateObject("N");
                if (go && Next(2)) made->transform().SetParent(&go->transform(), false);
                AddSome(made);
                break;
            }
            case 3:
            case 4:
                if (go) AddSome(go);
                break;
            case 5:
            case 6:
                if (go) go->SetActive(!go->activeSelf());
                break;
            case 7:
                if (go && !go->Components().empty()) {
                    // The component drawn may already be waiting for destruction, so asking twice
                    // is part of the mix.
                    Destroy(go->Components()[Next(uint32_t(go->Components().size()))].get());
                }
                break;
            case 8:
                if (go && Next(2)) Destroy(go);
                break;
            case 9:
                if (go && Next(3) == 0) engine.DestroyImmediate(go);
                break;
            case 10:
                // The second pick may be go itself or an object below it. When the condition fails
                // and go exists, go is moved to the top level instead.
                if (GameObject* parent = Pick(); go && parent && Next(2)) {
                    go->transform().SetParent(&parent->transform(), false);  // refused if it makes a loop
                } else if (go) {
                    go->transform().SetParent(nullptr, false);
                }
                break;
            default:
                engine.Frame(1 / 60.f);
                break;
        }
        if (step == 1500) Listed<Marker>(engine);
        // Compares at steps 0, 50, 100 and so on, so a mismatch arose within the 50 steps before
        // the one reported.
        if (step % 50 == 0) ExpectMatchesScene("step " + std::to_string(step));
        // EXPECT does not end the test, so this stops the run at the first mismatch instead of
        // repeating it for the remaining steps.
        if (HasFailure()) return;
    }
    // Carries out the destructions still pending, so the last comparison is made on a settled
    // scene.
    engine.Frame(1 / 60.f);
    ExpectMatchesScene("the last frame");
}

TEST_F(TypedListsTest, AListStaysSmallWhenObjectsComeAndGo) {
    for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 10; ++i) engine.CreateObject("Coin")->AddComponent<Ball>();
        // Destroy only marks the objects; they go in the frame below, so the container is not
        // changed while it is looped over.
        for (auto& go : engine.Objects()) Destroy(go.get());
        engine.Frame(1 / 60.f);
    }
    EXPECT_TRUE(Listed<Ball>(engine).empty());
    // 2000 Balls pass through, ten at a time. A bound of 40 holds only if slots are reclaimed
    // between rounds.
    EXPECT_LE(engine.ComponentsOfType<Ball>().slotsUsed(), 40u);
}

TEST_F(TypedListsTest, AnObjectWakingSeesTheRestOfItsBatch) {
    // The Seeker is on the root and the Marker on its child, so the search succeeds only if the
    // child is already listed when the root wakes.
    Prefab pair = PrefabLibrary::FromJson("ListPair", nlohmann::json::parse(R"({"name": "Pair",
        "components": [{"type": "ListSeeker"}],
        "children": [{"name": "Flag", "components": [{"type": "ListMarker"}]}]})"));
    GameObject* root = Instantiate(pair);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->GetComponent<Seeker>()->found);
}

TEST_F(TypedListsTest, CastTellsTypesWithoutAWalk) {
    GameObject* go = engine.CreateObject("A");
    Ball* ball = go->AddComponent<Ball>();
    Marker* marker = go->AddComponent<Marker>();
    auto& shapes = engine.ComponentsOfType<Shape>();
    EXPECT_EQ(shapes.Cast(*ball), ball);
    EXPECT_EQ(shapes.Cast(*marker), nullptr);
    go->SetActive(false);  // unlisted: a type check answers
    EXPECT_EQ(shapes.Cast(*ball), ball);
    EXPECT_EQ(shapes.Cast(*marker), nullptr);
}

}  // namespace
}  // namespace zv
