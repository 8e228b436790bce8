/*
 * Turns what the mediation SDK says is showing into a flat list of rectangles, then draws,
 * hit-tests and clicks against that list. Refresh rebuilds the list and the timer text, and the
 * other methods work from what the last Refresh left, so it has to run first for them to be
 * current. List order is stacking order: Draw walks it forwards and At walks it backwards, so what
 * is painted last is hit first. Clicks and closes go straight to the SDK, and their effect on the
 * list appears at the next Refresh.
 */
#include "services/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "engine/ui/ui_painter.h"

#include "sdk/ads/mediation_sdk.h"

namespace zv {

namespace {

const Color kBannerFill(0.95f, 0.95f, 0.93f, 1);
const Color kBannerEdge(0.55f, 0.55f, 0.6f, 1);
const Color kInterstitialFill(0.12f, 0.16f, 0.23f, 0.97f);
const Color kRewardedFill(0.16f, 0.12f, 0.24f, 0.97f);
const Color kBadgeFill(1.0f, 0.82f, 0.25f, 1);
const Color kDark(0.12f, 0.12f, 0.14f, 1);
const Color kLight(1, 1, 1, 1);

// Rounds up, so 4.2 shows as "5" and 0.3 as "1"; "0" appears only once no time is left.
std::string SecondsText(double seconds) { return std::to_string(int(std::ceil(seconds))); }

}  // namespace

// The static's initialiser runs once, so repeated calls return the same overlay and register it
// only once. The static shared pointer keeps it alive, so the returned reference stays valid.
AdOverlay& AdOverlay::Install() {
    static const std::shared_ptr<AdOverlay> overlay = [] {
        auto made = std::make_shared<AdOverlay>();
        ScreenOverlays::Install(made);
        return made;
    }();
    return *overlay;
}

void AdOverlay::Refresh(const Vec2& screen) {
    controls.clear();
    fullScreen = false;
    countdown.clear();
    screenSize = screen;
    // A phone keeps its density when it turns: the points follow the
    // shorter side, so a banner keeps its height in landscape.
    const float across = std::min(screen.x, screen.y);
    // 1080 by 1920 and 1920 by 1080 both give 1080 / 360 = 3 pixels per point. An empty screen
    // falls back to 1 instead of a zero scale.
    pixelsPerPoint = across > 0 ? across / kPointsAcross : 1;
    ads::AdScreen view = ads::MediationSdk::Shared()->Screen();
    // Banners: the SDK's rectangles are measured from the top edge.
    for (const ads::BannerView& b : view.banners) {
        ads::PixelRect r = ads::BannerRect(b, screen.x, screen.y, pixelsPerPoint);
        // Flips to the pointer's y-up space. On a 1920-pixel-high screen a 150-pixel banner at the
        // top (r.y = 0) gets y = 1770, and one at the bottom (r.y = 1770) gets y = 0.
        controls.push_back({Part::Banner, b.adUnitId, Rect(r.x, screen.y - r.y - r.height, r.width, r.height)});
    }
    const float closeSize = 40 * pixelsPerPoint, margin = 12 * pixelsPerPoint;
    const Rect full(0, 0, screen.x, screen.y);
    // With y up, subtracting from the height puts the control in the top right corner. At 3 pixels
    // per point on 1080 by 1920 it is 120 pixels square, starting at (924, 1764).
    const Rect close(screen.x - margin - closeSize, screen.y - margin - closeSize, closeSize, closeSize);
    if (view.interstitial) {
        fullScreen = true;
        // The body goes in before its close control; in the other order At would find the
        // full-screen body first and the close could never be pressed.
        controls.push_back({Part::InterstitialBody, view.interstitial->adUnitId, full});
        if (view.interstitial->closeAvailable) {
            controls.push_back({Part::InterstitialClose, view.interstitial->adUnitId, close});
        } else {
            countdown = "Close in " + SecondsText(view.interstitial->secondsUntilClose);
        }
    }
    // Comes after the interstitial, so if both are present the video lies on top and its text
    // replaces the interstitial's countdown.
    if (view.rewardedVideo) {
        fullScreen = true;
        controls.push_back({Part::RewardedBody, view.rewardedVideo->adUnitId, full});
        if (view.rewardedVideo->closeAvailable)
            controls.push_back({Part::RewardedClose, view.rewardedVideo->adUnitId, close});
        // Set whether or not the close control is there, unlike the interstitial's text, which
        // gives way to it.
        countdown = view.rewardedVideo->rewardGranted
                        ? "Reward granted"
                        : "Reward in " + SecondsText(view.rewardedVideo->secondsLeft) + " s";
    }
}

void AdOverlay::Use(const Control& c) const {
    auto sdk = ads::MediationSdk::Shared();
    switch (c.part) {
        case Part::Banner:
            sdk->ClickBanner(c.adUnitId);
            break;
        case Part::InterstitialBody:
            sdk->ClickInterstitial();
            break;
        case Part::InterstitialClose:
            sdk->CloseInterstitial();
            break;
        case Part::RewardedBody:
            sdk->ClickRewardedVideo();
            break;
        case Part::RewardedClose:
            sdk->CloseRewardedVideo();
            break;
    }
}

// Searches from the topmost control down and gives null on a miss. The pointer leads into
// controls, so it must not be kept past the next Refresh.
const AdOverlay::Control* AdOverlay::At(const Vec2& point) const {
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        if (it->rect.Contains(point)) return &*it;
    }
    return nullptr;
}

bool AdOverlay::HitTest(const Vec2& point) const { return fullScreen || At(point) != nullptr; }

float AdOverlay::BottomCover() const {
    constexpr float kOnTheEdge = 1;  // pixels: rounding of the SDK's rectangles
    float cover = 0;
    if (fullScreen) return cover;
    for (const Control& c : controls) {
        // Takes the tallest bottom banner, not the sum. A banner from y = 0 to 150 gives 150,
        // while one at the top starts far above the edge and is ignored.
        if (c.part == Part::Banner && c.rect.y <= kOnTheEdge) cover = std::max(cover, c.rect.yMax());
    }
    return cover;
}

// A click needs the press and the release on the same part of the same advert. Down is handled
// before up, so a tap that begins and ends within one call still counts.
void AdOverlay::HandlePointer(const PointerState& pointer) {
    if (pointer.down) {
        const Control* c = At(pointer.position);
        pressed = c != nullptr;
        if (c) {
            // The part and unit are copied because a Refresh between press and release rebuilds
            // controls and would leave a stored pointer dangling.
            pressedPart = c->part;
            pressedUnit = c->adUnitId;
        }
    }
    if (pointer.up) {
        const Control* c = At(pointer.position);
        // If the close control appears under a finger already pressing the body, the parts differ
        // at release and neither a click nor a close is sent.
        if (pressed && c && c->part == pressedPart && c->adUnitId == pressedUnit) {
            // Use gets its own copy, so the control it reads does not depend on the list staying
            // unchanged during the SDK call.
            Control used = *c;
            Use(used);
        }
        pressed = false;
    }
}

void AdOverlay::Draw(ImDrawList* list) const {
    const float pt = pixelsPerPoint, H = screenSize.y;
    // Sizes are passed in points and scaled here; rectangles are already in pixels, y down.
    auto text = [&](const Rect& r, const std::string& s, float size, TextAnchor a, const Color& c, bool bold) {
        TextStyle style;
        style.pixelSize = size * pt;
        style.anchor = a;
        style.color = c;
        style.bold = bold;
        UIPainter::DrawText(list, r, s, style);
    };
    auto badge = [&](float x, float y) {  // top-left corner, pixels y down
        Rect r(x, y, 56 * pt, 18 * pt);
        UIPainter::DrawRect(list, r, kBadgeFill, 4 * pt);
        text(r, "Test Ad", 11, TextAnchor::MiddleCenter, kDark, true);
    };
    for (const Control& c : controls) {
        Rect r = UIPainter::TopDown(c.rect, H);
        switch (c.part) {
            case Part::Banner:
                UIPainter::DrawRect(list, r, kBannerEdge);
                // The fill is inset by one pixel on each side, leaving the edge colour as a
                // border.
                UIPainter::DrawRect(list, Rect(r.x + 1, r.y + 1, r.width - 2, r.height - 2), kBannerFill);
                badge(r.x + 6 * pt, r.y + (r.height - 18 * pt) / 2);
                // The badge ends at 6 + 56 = 62 points, so text from 68 leaves a 6-point gap;
                // taking 74 off the width leaves 6 at the right as well.
                text(Rect(r.x + 68 * pt, r.y, r.width - 74 * pt, r.height), "Test banner advert", 14,
                     TextAnchor::MiddleLeft, kDark, false);
                break;
            case Part::InterstitialBody:
            case Part::RewardedBody: {
                bool rewarded = c.part == Part::RewardedBody;
                UIPainter::DrawRect(list, r, rewarded ? kRewardedFill : kInterstitialFill);
                badge(12 * pt, 12 * pt);
                Rect middle(0, H * 0.35f, r.width, 40 * pt);
                text(middle, rewarded ? "Rewarded video" : "Interstitial", 28, TextAnchor::MiddleCenter, kLight, true);
                text(Rect(0, middle.yMax(), r.width, 30 * pt), "Test advert: tap to visit the advertiser", 13,
                     TextAnchor::MiddleCenter, kLight, false);
                if (!countdown.empty()) {
                    text(Rect(0, 12 * pt, r.width - 12 * pt, 40 * pt), countdown, 15, TextAnchor::MiddleRight, kLight,
                         false);
                }
                break;
            }
            case Part::InterstitialClose:
            case Part::RewardedClose: {
                ImVec2 centre(r.x + r.width / 2, r.y + r.height / 2);
                list->AddCircleFilled(centre, r.width / 2, ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, 0.9f)));
                // Half the cross's extent: a 120-pixel control gives 26.4 pixels each way, which
                // keeps the ends inside the 60-pixel radius.
                float d = r.width * 0.22f;
                ImU32 dark = ImGui::ColorConvertFloat4ToU32(ImVec4(kDark.r, kDark.g, kDark.b, 1));
                list->AddLine(ImVec2(centre.x - d, centre.y - d), ImVec2(centre.x + d, centre.y + d), dark, 3 * pt);
                list->AddLine(ImVec2(centre.x - d, centre.y + d), ImVec2(centre.x + d, centre.y - d), dark, 3 * pt);
                break;
            }
        }
    }
}

}  // namespace zv
