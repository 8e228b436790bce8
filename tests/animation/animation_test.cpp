/*
 * Checks clips at two levels: the AnimationClip arithmetic alone, then an Animation component
 * stepped through frames in a loaded scene. The fixture's coin starts at scale 2 and height 1, and
 * its clip runs the scale from 1 to 0 and the height from 0 to 1 in half a second. Those numbers
 * show that scale keys multiply the starting pose while position keys add to it.
 */
#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "tests/support/scene_text.h"

namespace zv {
namespace {

TEST(AnimationClipMath, SamplesBetweenKeys) {
    std::vector<AnimationKey> keys = {{0, Vec3(1)}, {0.1f, Vec3(2)}, {0.3f, Vec3(0)}};
    struct Case {
        float t;
        float expected;
    };
    // Values between keys are linear: 0.05 lies halfway from 1 to 2, giving 1.5, and 0.2 halfway
    // from 2 to 0, giving 1. Times outside the keys, such as -1 and 5, take the nearest end.
    const Case cases[] = {{-1, 1}, {0, 1}, {0.05f, 1.5f}, {0.1f, 2}, {0.2f, 1}, {0.3f, 0}, {5, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(AnimationClip::Sample(keys, c.t, Vec3(9)).x, c.expected, 1e-5f) << c.t;
    }
    // Without keys the value passed as the last argument comes back unchanged.
    EXPECT_EQ(AnimationClip::Sample({}, 0.5f, Vec3(9)), Vec3(9));
}

TEST(AnimationClipMath, WrapModes) {
    AnimationClip clip;
    clip.length = 2;
    struct Case {
        WrapMode mode;
        float elapsed, expected;
    };
    // The clip lasts 2 seconds. Once stops at the end, Loop wraps 2.5 to 0.5 and exactly 4 to 0,
    // and PingPong runs backwards after 2, so 2.5 reads as 4 - 2.5 = 1.5.
    const Case cases[] = {{WrapMode::Once, 3, 2},    {WrapMode::ClampForever, 1, 1},   {WrapMode::Loop, 2.5f, 0.5f},
                          {WrapMode::Loop, 4, 0},    {WrapMode::PingPong, 1.5f, 1.5f}, {WrapMode::PingPong, 2.5f, 1.5f},
                          {WrapMode::PingPong, 4, 0}};
    for (const auto& c : cases) {
        clip.wrapMode = c.mode;
        EXPECT_NEAR(clip.ClipTime(c.elapsed), c.expected, 1e-5f) << int(c.mode) << " at " << c.elapsed;
    }
}

class AnimationTest : public ::testing::Test {
protected:
    Animation* Load(const char* wrap) {
        std::string scene = std::string(R"({"objects": [{"name": "Coin", "position": [5, 1, 0], "scale": [2, 2, 2],
          "components": [{"type": "Animation", "clip": {"name": "CoinCollect", "length": 0.5, "wrapMode": ")") +
                            wrap +
                            R"(", "scale": [[0, 1], [0.5, 0]], "position": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]]}}]}]})";
        test::LoadScene(engine, scene);
        return engine.Find("Coin")->GetComponent<Animation>();
    }
    Transform& coin() { return engine.Find("Coin")->transform(); }

    Engine engine;
};

TEST_F(AnimationTest, PlaysRelativeToTheStartingPose) {
    Animation* anim = Load("ClampForever");
    anim->Play();
    for (int i = 0; i < 15; ++i) engine.Frame(1.0f / 60);  // a quarter of a second
    // Half of the clip has run: the scale is 2 * 0.5 = 1 and the height 1 + 0.5 = 1.5.
    EXPECT_NEAR(coin().localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(coin().localPosition().y, 1.5f, 1e-3f);
    EXPECT_EQ(coin().localPosition().x, 5);
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(coin().localScale().x, 0.0f, 1e-6f);  // held at the last key

    // Returned to a pool: the pose comes back for the next use.
    engine.Find("Coin")->SetActive(false);
    EXPECT_EQ(coin().localScale(), Vec3(2));
    EXPECT_EQ(coin().localPosition(), Vec3(5, 1, 0));
}

TEST_F(AnimationTest, OnceEndsWhereItStarted) {
    Animation* anim = Load("Once");
    anim->Play();
    // 40 frames are 0.67 seconds, past the end of the clip.
    for (int i = 0; i < 40; ++i) engine.Frame(1.0f / 60);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(coin().localScale(), Vec3(2));
}

TEST_F(AnimationTest, PlayingAgainRestartsFromTheSamePose) {
    Animation* anim = Load("Loop");
    anim->Play();
    for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60);
    // The scale is about 0.67 by now; taking that as the new starting pose would shrink the coin
    // with each replay.
    anim->Play();
    EXPECT_EQ(coin().localScale(), Vec3(2));
    EXPECT_TRUE(anim->isPlaying());
    anim->Stop();
    EXPECT_EQ(coin().localPosition(), Vec3(5, 1, 0));
}

TEST_F(AnimationTest, BadClipsAreRefused) {
    const char* bad[] = {
        R"({"length": 0})",
        R"({"wrapMode": "Sometimes"})",
        R"({"scale": [[0.5, 1], [0.1, 2]]})",
        R"({"rotation": [[0, 90]]})",
        R"({"speed": 2})",
    };
    for (const char* clip : bad) {
        std::string scene =
            std::string(R"({"objects": [{"name": "X", "components": [{"type": "Animation", "clip": )") + clip + "}]}]}";
        std::string error;
        EXPECT_FALSE(engine.Scenes().LoadNowFromJson(engine, "Bad", test::ParseScene(scene), error)) << clip;
        EXPECT_NE(error.find("field 'clip'"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace zv
