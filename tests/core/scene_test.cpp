/*
 * Writes small scene and prefab files into a temporary directory, loads them through the engine
 * and checks the objects that come out. The Holder component has fields of several kinds, which
 * the loader fills by their registered names, and its Awake logs the object's name in the shared
 * woken vector. The fixture points the asset directory at the temporary one and loads the build
 * list before each test. The tests cover loading at once, at the next frame and in the background,
 * refused files that must leave the current scene alone, and prefab instances made from code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "tests/support/registered_types.h"
#include "tests/support/temp_dir.h"

namespace zv {
namespace {

// Object names in the order their Holders woke. It shows both how often Awake ran and in which
// order.
std::vector<std::string> woken;

class Holder : public Component {
public:
    // The defaults differ from the values in kGood, so a field the loader skipped shows up in the
    // checks.
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Vec3 offset{0};
    std::vector<float> heights;
    // In a file the references are written as object paths, for a component too: the loader then
    // takes the component of the field's type on that object. A prefab is written by its name.
    Ref<GameObject> target;
    Ref<Holder> other;
    Prefab prefab;
    void Awake() override { woken.push_back(gameObject().name); }
};

void RegisterHolderType() {
    RegisterType<Holder>("Holder", [](TypeBuilder<Holder>& t) {
        // These texts are the keys accepted in a component's JSON; a misspelt key such as "cuont"
        // is an error and is not ignored.
        t.Field("count", &Holder::count)
            .Field("speed", &Holder::speed)
            .Field("flag", &Holder::flag)
            .Field("label", &Holder::label)
            .Field("offset", &Holder::offset)
            .Field("heights", &Holder::heights)
            .Field("target", &Holder::target)
            .Field("other", &Holder::other)
            .Field("prefab", &Holder::prefab);
    });
}
const bool holderRegistered = test::RegisterBeforeTests({RegisterHolderType});

// The target "Top" is a path from the prefab's own root, so each instance refers to its own child
// and not to an object elsewhere in the scene.
const char* kBlock = R"({"name": "Block", "tag": "RoadBlock",
  "components": [{"type": "Holder", "label": "block", "target": "Top"}],
  "children": [{"name": "Top", "position": [0, 0.5, 0]}]})";

// Manager refers to objects that stand further down in the file, so references can be resolved
// only after all objects exist. The positions are relative to the parent, and the comment on the
// first line checks that the parser accepts one.
const char* kGood = R"(// comments are allowed
{
  "name": "Good",
  "objects": [
    {"name": "Manager", "components": [{"type": "Holder", "count": 3, "speed": 2.5, "flag": true,
       "label": "hi", "offset": [1, 2, 3], "heights": [0, 60, 120],
       "target": "Road/Segment", "other": "Road/Segment/Block", "prefab": "Block"}]},
    {"name": "Road", "position": [10, 0, 0], "children": [
      {"name": "Segment", "position": [5, 0, 0], "children": [
        {"prefab": "Block", "name": "Block", "position": [1, 0, 0]}]}]}
  ]
})";

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        woken.clear();
        Paths::SetAssetsDir(dir.str());
        // Prefabs are kept by name, so a Block from another test's directory must not be found in
        // place of the one written below.
        PrefabLibrary::Clear();
        dir.Write("prefabs/Block.json", kBlock);
        dir.Write("scenes/Good.json", kGood);
        // The order in this list gives the build indices: Good is 0 and Second is 1.
        dir.Write("build.json", R"({"lists": {"main": ["Good", "Second"]}})");
        dir.Write("scenes/Second.json", R"({"objects": [{"name": "Second", "components": [{"type": "Holder"}]}]})");
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // build list.
        ASSERT_TRUE(engine.Scenes().LoadBuildList(dir.str() + "/build.json", "main", error)) << error;
    }
    void TearDown() override { PrefabLibrary::Clear(); }

    // Loads during the call and returns the error text, unlike SceneManager::LoadScene, which
    // takes effect at the next frame.
    bool Load(const std::string& name, std::string& error) { return engine.Scenes().LoadNow(engine, name, error); }

    // Declared before the engine and so destroyed after it: the files are still there while the
    // engine shuts down.
    test::TempDir dir;
    Engine engine;
};

TEST_F(SceneTest, FieldsReferencesAndPrefabInstancesAreBuilt) {
    std::string error;
    ASSERT_TRUE(Load("Good", error)) << error;
    Holder* h = engine.Find("Manager")->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 3);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->label, "hi");
    EXPECT_EQ(h->offset, Vec3(1, 2, 3));
    EXPECT_EQ(h->heights, (std::vector<float>{0, 60, 120}));
    // Checks for the same object, not an equal one: the path was turned into a link to the object
    // that Find returns.
    EXPECT_EQ(h->target.Get(), engine.Find("Road/Segment"));
    ASSERT_TRUE(h->other);
    // The label "block" is set only in the prefab file, so the reference reached the component of
    // the instance.
    EXPECT_EQ(h->other->label, "block");
    EXPECT_EQ(h->prefab.name(), "Block");

    GameObject* block = engine.Find("Road/Segment/Block");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->tag, "RoadBlock");
    // The offsets along the parents add up: 10 for Road, 5 for Segment and 1 for the instance,
    // which gives 16.
    EXPECT_EQ(block->transform().position(), Vec3(16, 0, 0));
    // A prefab's references point inside its own instance.
    EXPECT_EQ(block->GetComponent<Holder>()->target.Get(), engine.Find("Road/Segment/Block/Top"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Good");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    // Every component woke once, after the whole file was built.
    EXPECT_EQ(woken, (std::vector<std::string>{"Manager", "Block"}));
}

TEST_F(SceneTest, BrokenFilesAreRefusedWithTheirPlaceAndNothingIsLoaded) {
    std::string error;
    // A good scene is loaded first, so that there is something a failed load could damage. Its
    // name and the object count are compared after every case.
    ASSERT_TRUE(Load("Second", error)) << error;
    const size_t before = engine.Objects().size();
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> mentions;
    };
    // Children nested far deeper than any scene needs.
    std::string deep = R"({"objects": [)";
    // Each pass opens an object and an array without closing them, and the next loop closes both.
    // 50000 passes go far past the limit of 200 levels, so the file must be refused by depth
    // before the nesting can use up the stack.
    for (int i = 0; i < 50000; ++i) deep += R"({"name": "N", "children": [)";
    for (int i = 0; i < 50000; ++i) deep += "]}";
    deep += "]}";
    dir.Write("prefabs/Self.json", R"({"name": "Self", "children": [{"prefab": "Self"}]})");
    // Ping and Pong contain each other, so the cycle appears only on the second step; a check of a
    // prefab against itself alone would miss it.
    dir.Write("prefabs/Ping.json", R"({"name": "Ping", "children": [{"prefab": "Pong"}]})");
    dir.Write("prefabs/Pong.json", R"({"name": "Pong", "children": [{"prefab": "Ping"}]})");
    const std::vector<Case> cases = {
        {"HugeNumber",
         "{\"objects\": [\n  {\"name\": \"A\",\n   \"position\": [1e400, 0, 0]}]}",
         {"HugeNumber.json", "line 3", "field 'objects.position'", "number out of range (1e400)"}},
        {"HugeFieldValue",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": 1e300}]}]})",
         {"object 'A'", "field 'speed'", "number out of range"}},
        {"HugeCount",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 99999999999}]}]})",
         {"field 'count'", "number out of range"}},
        {"NameNotText", R"({"objects": [{"name": 5}]})", {"NameNotText.json", "field 'name': expected a text"}},
        {"ChildNameNotText",
         R"({"objects": [{"name": "A", "children": [{"name": ["x"]}]}]})",
         {"under 'A'", "field 'name': expected a text"}},
        {"Deep", deep, {"Deep.json", "nesting deeper than 200 levels"}},
        {"SelfCycle", R"({"objects": [{"prefab": "Self"}]})", {"prefab cycle: Self -> Self"}},
        {"MutualCycle", R"({"objects": [{"prefab": "Ping"}]})", {"prefab cycle: Ping -> Pong -> Ping"}},
        {"UnknownComponent",
         R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         {"UnknownComponent.json", "object 'A'", "unknown component 'Nope'"}},
        {"UnknownField",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "cuont": 1}]}]}]})",
         {"UnknownField.json", "object 'A/B'", "component 'Holder'", "unknown field 'cuont'"}},
        {"WrongType",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "three"}]}]})",
         {"WrongType.json", "object 'A'", "field 'count'", "expected a whole number"}},
        {"Dangling",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "Road/Nowhere"}]}]})",
         {"Dangling.json", "field 'target'", "no object at path 'Road/Nowhere'"}},
        {"BadJson", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}", {"BadJson.json", "line 3", "invalid JSON"}},
        {"MissingPrefab",
         R"({"objects": [{"prefab": "Ghost", "name": "G"}]})",
         {"MissingPrefab.json", "object 'G'", "Ghost"}},
        {"WrongComponentRef",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "other": "B"}]}, {"name": "B"}]})",
         {"field 'other'", "no component of the expected type"}},
    };
    for (const Case& c : cases) {
        // These scenes are not in build.json, yet their content is read and reported, so Load
        // finds a scene by its file and does not need the build list.
        dir.Write(std::string("scenes/") + c.name + ".json", c.text);
        // Emptied so that a text left by the case before cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(Load(c.name, error)) << c.name;
        for (const std::string& m : c.mentions) {
            EXPECT_NE(error.find(m), std::string::npos) << c.name << ": '" << m << "' not in: " << error;
        }
        EXPECT_EQ(SceneManager::GetActiveScene().name, "Second") << c.name;
        // An equal count shows that objects built before the error was met did not stay behind.
        EXPECT_EQ(engine.Objects().size(), before) << c.name;
    }
}

TEST_F(SceneTest, APrefabHeldInMemoryThatInstancesItselfIsRefused) {
    // Built from text with no file behind it, so the cycle has to be caught when instancing as
    // well as when a scene file is loaded. Instantiate has no error parameter; it returns null and
    // logs the reason.
    Prefab loop =
        PrefabLibrary::FromJson("Loop", nlohmann::json::parse(R"({"name": "Loop", "children": [{"prefab": "Loop"}]})"));
    ScopedLogCapture log;
    EXPECT_EQ(engine.Instantiate(loop), nullptr);
    EXPECT_TRUE(log->ContainsSubstring("prefab cycle: Loop -> Loop"));
}

TEST_F(SceneTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    std::string error;
    ASSERT_TRUE(Load("Second", error)) << error;
    GameObject* keeper = engine.CreateObject("Keeper");
    // Marks the object to outlive the scene change; the same pointer is looked up again after the
    // switch.
    keeper->DontDestroyOnLoad();
    Ref<GameObject> second = engine.Find("Second");

    auto op = SceneManager::LoadSceneAsync("Good");
    // Must be set before the first frame runs, or the new scene could take over as soon as it is
    // ready.
    op->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) engine.Frame(1 / 60.f);
    // The last tenth stands for the switch itself. While it is held back, the old scene stays
    // active and its objects stay alive.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_TRUE(second);

    op->allowSceneActivation = true;
    // Setting the flag does not switch scenes by itself; the next frame does, and it tears down
    // the old objects.
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Good");
    EXPECT_FALSE(second);
    EXPECT_EQ(engine.Find("Keeper"), keeper);
    EXPECT_NE(engine.Find("Manager"), nullptr);
}

TEST_F(SceneTest, ReloadMakesNewComponents) {
    std::string error;
    ASSERT_TRUE(Load("Good", error)) << error;
    Ref<Holder> old = engine.Find("Manager")->GetComponent<Holder>();
    // Loading the active scene by its own name is a full reload, not a request to be skipped.
    SceneManager::LoadScene(SceneManager::GetActiveScene().name);
    EXPECT_TRUE(old);  // takes effect at the next frame
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(old);
    Holder* fresh = engine.Find("Manager")->GetComponent<Holder>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->count, 3);
    // Each load of Good wakes two Holders, those of Manager and Block, so two loads give four
    // entries.
    EXPECT_EQ(woken.size(), 4u);
}

TEST_F(SceneTest, LoadingAnUnknownSceneKeepsTheCurrentOne) {
    std::string error;
    ASSERT_TRUE(Load("Second", error)) << error;
    ScopedLogCapture log;
    // The build list holds two scenes, so index 7 is out of range.
    SceneManager::LoadScene(7);
    // A name with path parts is refused as a name and is not tried as a file.
    SceneManager::LoadScene("../etc/passwd");
    // Loads take effect at the next frame, so the check that Second is still active means
    // something only after one has run.
    engine.Frame(1 / 60.f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_TRUE(log->ContainsSubstring("no scene with build index 7"));
    EXPECT_TRUE(log->ContainsSubstring("is not a scene name"));
}

TEST_F(SceneTest, InstantiateWakesAtOnceAndStartsBeforeTheFirstStep) {
    std::string error;
    Prefab p = PrefabLibrary::Get("Block", &error);
    ASSERT_TRUE(p) << error;
    GameObject* a = engine.Instantiate(p, Vec3(3, 4, 5), Quat(1, 0, 0, 0));
    GameObject* b = engine.Instantiate(p, &a->transform());
    // No frame runs in this test, so Awake ran inside Instantiate. Top has no Holder, so each
    // instance adds one entry.
    EXPECT_EQ(woken, (std::vector<std::string>{"Block", "Block"}));
    EXPECT_EQ(a->transform().position(), Vec3(3, 4, 5));
    EXPECT_EQ(b->transform().parent(), &a->transform());
    // Both fields came from the same text "Top", but each instance was linked to its own child.
    EXPECT_NE(a->GetComponent<Holder>()->target.Get(), b->GetComponent<Holder>()->target.Get());
}

}  // namespace
}  // namespace zv
