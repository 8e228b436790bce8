#pragma once
// The --fps option: a frame-rate readout in every scene loaded, off in
// normal play.

namespace zv {

// Adds the readout to the runs whose options ask for it.
void InstallFpsHooks();

}  // namespace zv
