// Wavefront OBJ meshes.
#include "engine/render/mesh.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zv::fuzz::QuietOnce();
    std::string error;
    // Text copies by size, so zero bytes inside the input reach the parser too.
    zv::Mesh::ParseObj(zv::fuzz::Text(data, size), "fuzz.obj", error);
    return 0;
}
