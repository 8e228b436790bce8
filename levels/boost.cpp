/*
 * Hands every trigger entry to the shared piece steps, a bounce of 45 and then a sound, whichever
 * collider came in.
 */
#include "levels/boost.h"

#include "engine/core/registry.h"
#include "levels/piece_steps.h"
#include "levels/soundmanager.h"

namespace zv {

void RegisterBoostType() { RegisterType<Boost>("Boost"); }

void Boost::OnTriggerEnter(Collider* other) {
    pieces::Bounce(transform().up(), 45);
    pieces::Play(&soundmanager::finishLineTouch);
}

}  // namespace zv
