#pragma once
// What a scene-file field reader is handed, and the declaration of the
// codecs. Headers that bring a codec for their own type declare it with
// this alone; engine/core/field_codec.h has the codecs of the basic types
// and is for the sources that read or register fields.

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/prefab.h"

namespace zv {

class GameObject;

// What a codec may ask of the file being loaded.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // An object of this file by its "/"-separated path of names from the
    // file's root ("." is the prefab's own root).
    virtual GameObject* ResolveObject(std::string_view path, std::string& error) = 0;
    virtual Prefab ResolvePrefab(const std::string& name, std::string& error) = 0;
    virtual const std::string& file() const = 0;
    // A value a reader works out from one place of the file, kept for the
    // later builds of that place (a prefab's instances share it); none when
    // the file keeps nothing.
    virtual std::shared_ptr<void> Recall(const void* place) { return nullptr; }
    virtual void Remember(const void* place, std::shared_ptr<void> value) {}
};

template <class T, class Enable = void>
struct FieldCodec;

}  // namespace zv
