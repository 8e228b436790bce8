/*
 * Each late update copies the main camera's forward direction or aims at its position, working
 * from the two references Start stores.
 */
#include "scenery/billboard_sprite.h"

#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace zv {

void RegisterBillboardSpriteType() {
    RegisterType<BillboardSprite>("BillboardSprite", [](TypeBuilder<BillboardSprite>& t) {
        t.Field("MyCameraTransform", &BillboardSprite::MyCameraTransform)
            .Field("alignNotLook", &BillboardSprite::alignNotLook);
    });
}

void BillboardSprite::Start() {
    MyTransform = &transform();
    Camera* cam = Camera::main();
    MyCameraTransform = cam ? &cam->gameObject() : nullptr;
}

void BillboardSprite::LateUpdate() {
    // Nothing here looks for a camera again after Start, so when there was none at that moment the
    // sprite keeps its own rotation.
    if (!MyTransform || !MyCameraTransform) return;
    Transform& cam = MyCameraTransform->transform();
    if (alignNotLook) {
        MyTransform->SetForward(cam.forward());
    } else {
        MyTransform->LookAt(cam.position(), Vec3(0, 1, 0));
    }
}

}  // namespace zv
