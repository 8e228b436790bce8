/*
 * Keeps one set of drawing settings for the active scene in a static State, which each getter and
 * setter of RenderSettings reaches through current(). A scene load goes through Apply, which puts
 * the defaults back and then reads the scene's "render" block over them with a field table; sky
 * and fog have readers of their own. current() first makes sure that the RenderSystem exists,
 * because its constructor calls Apply and would otherwise wipe a value set just before.
 */
#include "engine/render/render_settings.h"

#include "engine/core/engine.h"
#include "engine/core/field_codec.h"
#include "engine/core/field_table.h"
#include "engine/core/scene_loader.h"
#include "engine/render/render_system.h"

namespace zv {

namespace {

struct State {
    MaterialPtr sky;
    Color ambient{0.72f, 0.78f, 0.88f, 1};
    Color ambientGround{0.52f, 0.50f, 0.47f, 1};
    bool fog = false;
    Color fogColor{0.85f, 0.91f, 0.96f, 1};
    float fogStart = 40, fogEnd = 300;
    bool shadows = true;
};

State& state() {
    static State s;
    return s;
}

// The settings belong to the active scene: make sure the drawing system is
// there, which applies them when it starts and at every scene load.
State& current() {
    if (Engine* e = Engine::TryGet()) e->GetOrAddSystem<RenderSystem>();
    State& s = state();
    // Reset leaves the sky null; it is filled in on first access, so skybox() never returns null.
    if (!s.sky) s.sky = RenderSettings::DefaultSky();
    return s;
}

// Missing keys keep the values already in s, so the distance check sees the merged pair: {"end":
// 30} alone fails against the default start of 40. An object turns fog on before it is read, which
// lets "enabled": false in the same object turn it off again.
std::string ApplyFog(const nlohmann::json& j, State& s, LoadContext& ctx) {
    static const auto table = [] {
        FieldTable<State> t;
        t.Field("color", &State::fogColor)
            .Field("start", &State::fogStart)
            .Field("end", &State::fogEnd)
            .Field("enabled", &State::fog);
        return t;
    }();
    if (j.is_boolean()) {
        s.fog = j.get<bool>();
        return {};
    }
    if (!j.is_object()) return "expected false or {\"color\", \"start\", \"end\"}";
    s.fog = true;
    if (std::string err = table.Read(j, s, ctx); !err.empty()) return err;
    if (s.fogEnd <= s.fogStart) return "'end' must be beyond 'start'";
    return {};
}

std::string ReadSky(const nlohmann::json& j, State& s, LoadContext& ctx) {
    MaterialPtr m;
    std::string err = FieldCodec<MaterialPtr>::Read(j, m, ctx);
    // A null material without an error means the default sky, so s.sky stays set.
    if (err.empty()) s.sky = m ? m : RenderSettings::DefaultSky();
    return err;
}

std::string ReadFog(const nlohmann::json& j, State& s, LoadContext& ctx) {
    std::string err = ApplyFog(j, s, ctx);
    // A block that fails leaves fog off, although fields read before the error may keep their new
    // values.
    if (!err.empty()) s.fog = false;
    return err;
}

}  // namespace

// Builds a new material on each call, so edits to one scene's sky do not reach the next scene's.
// With _Blend at 0 DrawSky draws the sun and no stars; they appear once _Blend rises above 0.
MaterialPtr RenderSettings::DefaultSky() {
    auto sky = std::make_shared<Material>("Sky");
    sky->name = "Default Sky";
    sky->SetColor("_TopColor", {0.36f, 0.62f, 0.95f, 1});
    sky->SetColor("_HorizonColor", {0.80f, 0.91f, 0.99f, 1});
    sky->SetColor("_BottomColor", {0.70f, 0.78f, 0.86f, 1});
    sky->SetColor("_NightTopColor", {0.03f, 0.05f, 0.16f, 1});
    sky->SetColor("_NightHorizonColor", {0.16f, 0.19f, 0.38f, 1});
    sky->SetColor("_NightBottomColor", {0.06f, 0.07f, 0.14f, 1});
    sky->SetColor("_SunColor", {1.0f, 0.97f, 0.85f, 1});
    sky->SetFloat("_SunSize", 2.5f);
    sky->SetFloat("_Stars", 1);
    sky->SetFloat("_Blend", 0);
    return sky;
}

MaterialPtr RenderSettings::skybox() { return current().sky; }
void RenderSettings::SetSkybox(MaterialPtr m) { current().sky = m ? std::move(m) : DefaultSky(); }
Color RenderSettings::ambientLight() { return current().ambient; }
void RenderSettings::SetAmbientLight(const Color& c) { current().ambient = c; }
Color RenderSettings::ambientGroundColor() { return current().ambientGround; }
void RenderSettings::SetAmbientGroundColor(const Color& c) { current().ambientGround = c; }
bool RenderSettings::fog() { return current().fog; }
void RenderSettings::SetFog(bool on) { current().fog = on; }
Color RenderSettings::fogColor() { return current().fogColor; }
void RenderSettings::SetFogColor(const Color& c) { current().fogColor = c; }
float RenderSettings::fogStartDistance() { return current().fogStart; }
void RenderSettings::SetFogStartDistance(float d) { current().fogStart = d; }
float RenderSettings::fogEndDistance() { return current().fogEnd; }
void RenderSettings::SetFogEndDistance(float d) { current().fogEnd = d; }
bool RenderSettings::shadows() { return current().shadows; }
void RenderSettings::SetShadows(bool on) { current().shadows = on; }

void RenderSettings::Reset() { state() = State{}; }

bool RenderSettings::Apply(const nlohmann::json& sceneSettings, std::string& error) {
    Reset();
    // Uses state() and not current(): the RenderSystem constructor calls this, and current() would
    // ask for that system while it is still being made.
    State& s = state();
    s.sky = DefaultSky();
    if (!sceneSettings.is_object() || !sceneSettings.contains("render")) return true;
    const nlohmann::json& r = sceneSettings["render"];
    if (!r.is_object()) {
        error = "'render': expected an object";
        return false;
    }
    static const auto table = [] {
        FieldTable<State> t;
        t.Field("sky", ReadSky)
            .Field("ambient", &State::ambient)
            .Field("ambientGround", &State::ambientGround)
            .Field("fog", ReadFog)
            .Field("shadows", &State::shadows);
        return t;
    }();
    NoReferences ctx("render settings", "settings");
    if (std::string err = table.Read(r, s, ctx); !err.empty()) {
        error = "'render': " + err;
        return false;
    }
    return true;
}

}  // namespace zv
