/*
 * Turns the canvas trees into a flat list of elements with screen rectangles, opacity and pointer
 * rules. Build picks the root canvases, sorts them and calls Visit on each, which places an
 * object, appends it and then recurses into its children. Rectangles stay in unscaled canvas units
 * on the way down, while scale, opacity and pointer blocking gather in a Frame that each level
 * copies and changes for its own subtree.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace zv {

// Maps canvas units to pixels: pixel = scale * unit + offset, per axis.
// Elements scale about their pivot; rotation only turns an image's drawing.
struct UILayout::Frame {
    Vec2 scale{1};
    Vec2 offset{0};
    float alpha = 1;
    bool blocksRaycasts = true;
    // Fetched once per canvas and handed down, so Visit need not ask the engine again for each
    // element.
    const TypedList<RectTransform>* rects = nullptr;
    const TypedList<CanvasGroup>* groups = nullptr;

    Vec2 Apply(const Vec2& p) const { return scale * p + offset; }
};

namespace {

// The first live component of go that is a T, by its typed list.
template <class T>
T* FirstOf(const GameObject& go, const TypedList<T>& list) {
    for (auto& c : go.Components()) {
        if (T* t = list.Cast(*c); t && t->IsAlive()) return t;
    }
    return nullptr;
}

// A canvas counts by the first one on its object, and not below another.
bool IsRootCanvas(Canvas* canvas, const TypedList<Canvas>& list) {
    GameObject& go = canvas->gameObject();
    if (FirstOf(go, list) != canvas || !canvas->enabled()) return false;
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) {
        // Only the candidate's own enabled flag is checked, so a disabled canvas above still keeps
        // this one from being a root.
        if (FirstOf(t->gameObject(), list)) return false;
    }
    return true;
}

void WritePivot(Transform& t, const Vec2& pixel) {
    Vec3 p(pixel.x, pixel.y, 0);
    // A pivot that has not moved causes no write to the transform.
    if (t.position() != p) t.SetPosition(p);
}

}  // namespace

std::vector<UIElement> UILayout::Build(const Engine& engine, const Vec2& screen) {
    std::vector<UIElement> out;
    Build(engine, screen, out);
    return out;
}

void UILayout::Build(const Engine& engine, const Vec2& screen, std::vector<UIElement>& out) {
    static thread_local std::vector<Canvas*> canvases;
    // The list keeps its storage between calls on a thread, so the last call's pointers must go
    // first.
    canvases.clear();
    TypedList<Canvas>& all = engine.ComponentsOfType<Canvas>();
    all.ForEach([&](Canvas* c) {
        if (IsRootCanvas(c, all)) canvases.push_back(c);
    });
    // (A stable sort takes a buffer even for one canvas.)
    if (canvases.size() > 1)
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    out.clear();
    for (Canvas* canvas : canvases) {
        float s = Canvas::ScaleFactor(screen, canvas->referenceResolution, canvas->matchWidthOrHeight);
        Frame frame;
        frame.rects = &engine.ComponentsOfType<RectTransform>();
        frame.groups = &engine.ComponentsOfType<CanvasGroup>();
        frame.scale = Vec2(s);
        // The screen measured in canvas units: 1600 by 900 pixels at scale 2 give 800 by 450.
        Rect root(0, 0, screen.x / s, screen.y / s);
        Visit(canvas->gameObject(), root, frame, true, out);
    }
}

void UILayout::Visit(GameObject& go, const Rect& parentRect, const Frame& parent, bool root,
                     std::vector<UIElement>& out) {
    RectTransform* rt = FirstOf(go, *parent.rects);
    // The root canvas is the screen itself, whatever its own placement says.
    Rect r = rt && !root ? rt->PlaceIn(parentRect) : parentRect;
    Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
    Vec2 pivotAt = r.min() + pivot * r.size();

    Frame frame = parent;
    if (!root) {
        Vec2 k(go.transform().localScale());
        frame.scale = parent.scale * k;
        // Chosen so that the pivot stays where the parent's frame puts it. With parent scale 2 and
        // offset 0, k = 0.5 and the pivot at 100, the scale becomes 1 and the offset 100, so the
        // pivot lands on 200, the same as 2 * 100.
        frame.offset = parent.scale * (Vec2(1) - k) * pivotAt + parent.offset;
    }
    for (auto& c : go.Components()) {
        auto* g = parent.groups->Cast(*c);
        if (!g || !g->IsAlive() || !g->enabled()) continue;
        // Opacity multiplies through nested groups: 0.5 inside 0.5 gives 0.25.
        frame.alpha *= Clamp01(g->alpha);
        frame.blocksRaycasts = frame.blocksRaycasts && g->blocksRaycasts;
    }

    Vec2 a = frame.Apply(r.min()), b = frame.Apply(r.max());
    // A negative scale swaps the corners; sorting them keeps width and height from turning
    // negative.
    Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    UIElement e;
    e.object = &go;
    e.rectTransform = rt;
    e.screenRect = Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    e.pixelsPerUnit = std::abs(frame.scale.y);
    e.alpha = frame.alpha;
    e.blocksRaycasts = frame.blocksRaycasts;
    e.pivotPoint = frame.Apply(pivotAt);
    if (!root) e.rotation = go.transform().localEulerAngles().z;
    if (rt) {
        // A 100 by 100 element with a centred pivot gets (-50, -50, 100, 100).
        rt->localRect = Rect(r.x - pivotAt.x, r.y - pivotAt.y, r.width, r.height);
        rt->pixelRect = e.screenRect;
        if (!root) WritePivot(go.transform(), frame.Apply(pivotAt));
    }
    out.push_back(e);

    for (Transform* child : go.transform().Children()) {
        GameObject& c = child->gameObject();
        // Skipping a child drops its whole subtree. The child gets r unscaled, since the scale
        // reaches it through frame and would otherwise count twice.
        if (c.activeSelf() && !c.isDestroyPending()) Visit(c, r, frame, false, out);
    }
}

}  // namespace zv
