// Walking an object's subtree: every object below is reached once, a parent
// before its children; a walk can leave out what is below an object, and
// walks may nest; the
// engine's destruction and scene survival reach the whole subtree.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace zv::test {

class SubtreeTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject* Make(const std::string& name, GameObject* parent) {
        GameObject* go = engine.CreateObject(name);
        if (parent) go->transform().SetParent(&parent->transform());
        return go;
    }
    // root { a { a1 { a1x }, a2 }, b }
    GameObject* root = Make("root", nullptr);
    GameObject* a = Make("a", root);
    GameObject* a1 = Make("a1", a);
    GameObject* a1x = Make("a1x", a1);
    GameObject* a2 = Make("a2", a);
    GameObject* b = Make("b", root);
};

TEST_F(SubtreeTest, EveryObjectBelowIsVisitedOnceAfterItsParentUnlessLeftOut) {
    std::vector<std::string> seen;
    root->transform().ForEachInSubtree([&](Transform& t) { seen.push_back(t.gameObject().name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "b", "a", "a2", "a1", "a1x"}));

    seen.clear();
    root->transform().ForEachInSubtree([&](Transform& t) {
        seen.push_back(t.gameObject().name);
        return &t != &a1->transform();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "b", "a", "a2", "a1"}));
}

// Walks share one stack: a walk started while another runs takes the part
// above it and leaves the outer walk's place as it was.
TEST_F(SubtreeTest, AWalkInsideAWalkLeavesTheOuterOneWhole) {
    std::vector<std::string> seen;
    root->transform().ForEachInSubtree([&](Transform& t) {
        seen.push_back(t.gameObject().name);
        if (&t != &b->transform()) return;  // a is still to come
        a1->transform().ForEachInSubtree([&](Transform& u) { seen.push_back("(" + u.gameObject().name + ")"); });
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "b", "(a1)", "(a1x)", "a", "a2", "a1", "a1x"}));
}

TEST_F(SubtreeTest, DestructionAndSceneSurvivalReachTheWholeSubtree) {
    a1->DontDestroyOnLoad();  // a child keeps its whole root tree
    for (GameObject* go : {root, a, a1, a1x, a2, b}) EXPECT_TRUE(go->survivesSceneChange()) << go->name;

    engine.Destroy(a);
    for (GameObject* go : {a, a1, a1x, a2}) EXPECT_TRUE(go->isDestroyPending()) << go->name;
    EXPECT_FALSE(root->isDestroyPending());
    EXPECT_FALSE(b->isDestroyPending());
    Ref<GameObject> refs[] = {a, a1, a1x, a2, b};
    engine.RunFrames(1);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(refs[i]) << i;
    EXPECT_TRUE(refs[4]);
}

}  // namespace zv::test
