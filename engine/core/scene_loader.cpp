/*
 * Turns scene and prefab JSON into staged GameObjects: a flat list, parents before children, whose
 * tree lies in the transforms. A build has two passes: the first makes objects and components and
 * queues the component entries, the second sets their fields, when the objects that a path may
 * name exist. A prefab instance runs a complete nested build on the same list and then lays its
 * own entry over the result. The same walk can instead fill an existing tree, provided its shape
 * matches the definition. The first error ends the build, and the objects it staged are dropped.
 */
#include "engine/core/scene_loader.h"

#include <algorithm>
#include <set>

#include "engine/base/json_reader.h"
#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/prefab_asset.h"
#include "engine/core/registry.h"

namespace zv {

namespace {

// ApplyCommon checks an entry against this whole set, so it also holds keys that are read
// elsewhere, such as "children". A new key of the format must be added here or its files are
// refused.
const std::set<std::string> kObjectKeys = {"name",  "tag",        "active",   "position", "rotation",
                                           "scale", "components", "children", "prefab"};

// def points into the JSON being built from, so that document must stay unchanged until SetFields
// has run.
struct PendingFields {
    Component* component;
    const nlohmann::json* def;
};

// Where an entry sits in the file, as the chain of names down to it; it is
// made into text only for a message.
struct PathRef {
    // The chain runs through the stack frames of the enclosing Build calls, and name views text
    // owned elsewhere, so a PathRef must not outlive the call that made it.
    const PathRef* parent;
    std::string_view name;
    std::string Str() const { return parent ? parent->Str() + "/" + std::string(name) : std::string(name); }
};

// The path of a built object, as its entry's path reads.
std::string PathOf(const GameObject& go) {
    const Transform* parent = go.transform().parent();
    return parent ? PathOf(parent->gameObject()) + "/" + go.name : go.name;
}

// Lists of fields to set, lent to each build (builds nest) and given back,
// so that instancing a prefab reuses their room.
std::vector<std::vector<PendingFields>>& SparePending() {
    thread_local std::vector<std::vector<PendingFields>> spare;
    return spare;
}

// The state of one build. Nested prefab instances get a context of their own but share the staged
// list, so firstRoot marks where the objects of this one begin. It is also what field codecs use
// to resolve object paths and prefab names.
class FileContext : public LoadContext {
public:
    FileContext(std::string file, SceneLoader::Staged& staged, size_t firstRoot, bool prefabRoot,
                SceneLoader::Staged* reuse = nullptr)
        : fileName(std::move(file)), staged(staged), firstRoot(firstRoot), prefabRoot(prefabRoot), reuse(reuse) {
        if (auto& spare = SparePending(); !spare.empty()) {
            pending = std::move(spare.back());
            spare.pop_back();
        }
    }
    ~FileContext() override {
        // Emptied before it is lent out again: after a failed build the entries may point at
        // components that are being dropped. Clearing keeps the capacity, which is the point of
        // lending; up to 8 lists are kept per thread.
        pending.clear();
        if (auto& spare = SparePending(); spare.size() < 8 && pending.capacity() > 0)
            spare.push_back(std::move(pending));
    }
    FileContext(const FileContext&) = delete;
    FileContext& operator=(const FileContext&) = delete;

    const std::string& file() const override { return fileName; }

    // In a prefab, paths start below its root: "." or an empty path is the root itself, and
    // "Body/Wheel" is sought under it. In a scene the first part names a root object and a leading
    // slash is optional, so "/Car/Wheel" and "Car/Wheel" both look for "Wheel" under the root
    // "Car".
    GameObject* ResolveObject(std::string_view path, std::string& error) override {
        if (prefabRoot) {
            GameObject* root = staged[firstRoot].get();
            if (path == "." || path.empty()) return root;
            if (Transform* t = root->transform().Find(path)) return &t->gameObject();
        } else {
            std::string_view p = path;
            if (!p.empty() && p[0] == '/') p.remove_prefix(1);
            size_t slash = p.find('/');
            std::string_view rootName = p.substr(0, slash);
            for (size_t i = firstRoot; i < staged.size(); ++i) {
                GameObject* go = staged[i].get();
                // The list holds children as well, so objects with a parent are passed over.
                if (go->transform().parent() || go->name != rootName) continue;
                if (slash == std::string_view::npos) return go;
                // If this root has no such child, the search goes on, as another root may have the
                // same name.
                if (Transform* t = go->transform().Find(p.substr(slash + 1))) return &t->gameObject();
            }
        }
        error = "no object at path '" + std::string(path) + "'";
        return nullptr;
    }

    // Values are kept by the address of a place in the prefab's definition, under its lock because
    // instances share them. Scene builds have no asset, so nothing is kept for them and this
    // returns null.
    std::shared_ptr<void> Recall(const void* place) override {
        if (!asset) return nullptr;
        std::lock_guard lock(asset->keptMutex);
        auto found = asset->kept.find(place);
        return found == asset->kept.end() ? nullptr : found->second;
    }
    void Remember(const void* place, std::shared_ptr<void> value) override {
        if (!asset) return;
        std::lock_guard lock(asset->keptMutex);
        asset->kept[place] = std::move(value);
    }

    // The prefab being built: what is worked out from its places is kept.
    void KeepFor(const PrefabAsset& prefab) { asset = &prefab; }

    Prefab ResolvePrefab(const std::string& name, std::string& error) override {
        Prefab p = PrefabLibrary::Get(name, &error);
        return p;
    }

    // index: the entry's place among its parent's children.
    bool Build(const nlohmann::json& def, Transform* parent, const PathRef* parentPath, std::string& error,
               size_t index = 0);
    bool SetFields(std::string& error);
    // Every object of the tree being built into was used.
    bool UsedAll() const { return !reuse || reused == reuse->size(); }

private:
    bool BuildInstance(const nlohmann::json& def, Transform* parent, const PathRef& path, std::string& error);
    bool ApplyCommon(const nlohmann::json& def, GameObject& go, const PathRef& path, std::string& error);
    bool AddComponents(const nlohmann::json& list, GameObject& go, const PathRef& path, bool instance,
                       std::string& error);
    // The next object of the tree being built into, if it sits where the
    // prefab puts it.
    GameObject* Reuse(Transform* parent, size_t index, std::string_view name);
    // What an object entry sets: common fields, components, children.
    bool BuildBody(const nlohmann::json& def, GameObject& go, const PathRef& path, std::string& error);

    std::string fileName;
    SceneLoader::Staged& staged;
    // Index in staged of the first object of this build; those before it belong to the caller.
    size_t firstRoot;
    bool prefabRoot;
    SceneLoader::Staged* reuse;  // a tree to build into instead of new objects
    const PrefabAsset* asset = nullptr;
    // Count of objects taken from the reuse tree, and so the index of the next one.
    size_t reused = 0;
    // Component entries queued by AddComponents and read by SetFields.
    std::vector<PendingFields> pending;
};

std::string Where(const std::string& file, const std::string& path) { return file + ": object '" + path + "'"; }
std::string Where(const std::string& file, const PathRef& path) { return Where(file, path.Str()); }

// Unknown keys are refused before any value is applied. A key that is absent leaves the object as
// it is, which lets the same code set up a new object and override parts of a prefab instance.
bool FileContext::ApplyCommon(const nlohmann::json& def, GameObject& go, const PathRef& path, std::string& error) {
    for (auto& [key, value] : def.items()) {
        if (!kObjectKeys.count(key)) {
            error = Where(fileName, path) + ": unknown key '" + key + "'";
            return false;
        }
    }
    auto fail = [&](const std::string& key, const std::string& what) {
        error = Where(fileName, path) + ": '" + key + "': " + what;
        return false;
    };
    if (def.contains("tag")) {
        if (!def["tag"].is_string()) return fail("tag", "expected a text");
        go.tag = def["tag"].get<std::string>();
    }
    if (def.contains("active")) {
        if (!def["active"].is_boolean()) return fail("active", "expected true or false");
        go.SetActive(def["active"].get<bool>());
    }
    Vec3 v;
    if (def.contains("position")) {
        // ReadFloats fills three floats from &v.x on, so Vec3 must keep x, y and z side by side.
        // An empty text back means success.
        if (auto e = ReadFloats(def["position"], &v.x, 3, 3); !e.empty()) return fail("position", e);
        go.transform().SetLocalPosition(v);
    }
    if (def.contains("rotation")) {
        if (auto e = ReadFloats(def["rotation"], &v.x, 3, 3); !e.empty()) return fail("rotation", e);
        go.transform().SetLocalEulerAngles(v);
    }
    if (def.contains("scale")) {
        if (auto e = ReadFloats(def["scale"], &v.x, 3, 3); !e.empty()) return fail("scale", e);
        go.transform().SetLocalScale(v);
    }
    return true;
}

// Finds or makes a component for each entry and queues the entry; no field is set here. A new
// object gets each component added, an instance first looks for one of that type on the prefab's
// root, and a reused object must already have them in the listed order.
bool FileContext::AddComponents(const nlohmann::json& list, GameObject& go, const PathRef& path, bool instance,
                                std::string& error) {
    if (!list.is_array()) {
        error = Where(fileName, path) + ": 'components': expected a list";
        return false;
    }
    // The queue still holds entries of earlier objects, so this object's count is the difference:
    // with 5 at the start and 7 now, the next entry is matched with component 2, the third.
    const size_t pendingAtStart = pending.size();
    for (auto& cdef : list) {
        if (!cdef.is_object() || !cdef.contains("type") || !cdef["type"].is_string()) {
            error = Where(fileName, path) + ": a component without a \"type\"";
            return false;
        }
        std::string typeName = cdef["type"].get<std::string>();
        const TypeInfo* type = Registry::Find(typeName);
        // A type can be registered and still have no create function; such a type cannot be placed
        // on an object.
        if (!type || !type->create) {
            error = Where(fileName, path) + ": unknown component '" + typeName + "'";
            return false;
        }
        Component* c = nullptr;
        if (reuse) {
            const size_t at = pending.size() - pendingAtStart;
            if (at >= go.Components().size() || go.Components()[at]->TypeName() != typeName) {
                error = Where(fileName, path) + ": the tree to build into does not fit";
                return false;
            }
            pending.push_back({go.Components()[at].get(), &cdef});
            continue;
        }
        // The prefab's own fields are set by now, so an entry that names a type already present
        // overrides just the fields it lists. Two entries of one type both go to the first
        // component of that type.
        if (instance) {
            for (auto& existing : go.Components()) {
                if (existing->TypeName() == typeName) {
                    c = existing.get();
                    break;
                }
            }
        }
        if (!c) c = go.AddComponent(*type);
        pending.push_back({c, &cdef});
    }
    // Catches surplus components: two entries do not fit an object that has three.
    if (reuse && pending.size() - pendingAtStart != go.Components().size()) {
        error = Where(fileName, path) + ": the tree to build into does not fit";
        return false;
    }
    return true;
}

// Takes objects strictly in list order, so the tree must be stored in the parent-first order in
// which Build creates them. An object is accepted only as child number index of the given parent;
// otherwise the result is null and the tree does not fit.
GameObject* FileContext::Reuse(Transform* parent, size_t index, std::string_view name) {
    if (reused >= reuse->size()) return nullptr;
    GameObject* go = (*reuse)[reused].get();
    if (go->transform().parent() != parent) return nullptr;
    if (parent && (size_t(parent->childCount()) <= index || parent->GetChild(int(index)) != &go->transform())) {
        return nullptr;
    }
    // Set again from the definition, since the object may have been renamed.
    go->name = name;
    // Ownership moves to staged and leaves an empty slot behind in the tree.
    staged.push_back(std::move((*reuse)[reused++]));
    return go;
}

bool FileContext::Build(const nlohmann::json& def, Transform* parent, const PathRef* parentPath, std::string& error,
                        size_t index) {
    if (!def.is_object()) {
        error =
            fileName + ": an object entry under '" + (parentPath ? parentPath->Str() : "") + "' is not a JSON object";
        return false;
    }
    // Checked before the path is made, because the path takes its last part from the name.
    if (def.contains("name") && !def["name"].is_string()) {
        error = fileName + ": an object under '" + (parentPath ? parentPath->Str() : "/") +
                "': field 'name': expected a text";
        return false;
    }
    auto named = def.find("name");
    const std::string_view name =
        named != def.end() ? std::string_view(named->get_ref<const std::string&>()) : "GameObject";
    const PathRef path{parentPath, name};
    if (def.contains("prefab")) {
        if (reuse) {
            error = Where(fileName, path) + ": a tree with prefab instances is not built into";
            return false;
        }
        return BuildInstance(def, parent, path, error);
    }
    if (reuse) {
        GameObject* go = Reuse(parent, index, name);
        if (!go) {
            error = Where(fileName, path) + ": the tree to build into does not fit";
            return false;
        }
        return BuildBody(def, *go, path, error);
    }
    // Staged before its children are built, which gives the parent-first order that BuildInstance
    // and Reuse count on.
    staged.push_back(std::make_unique<GameObject>(std::string(name)));
    // Refers to the object on the heap, not to the list's slot, so it stays valid when children
    // make the list grow.
    GameObject& go = *staged.back();
    if (parent) go.transform().SetParent(parent, false);
    return BuildBody(def, go, path, error);
}

bool FileContext::BuildBody(const nlohmann::json& def, GameObject& go, const PathRef& path, std::string& error) {
    if (!ApplyCommon(def, go, path, error)) return false;
    if (def.contains("components") && !AddComponents(def["components"], go, path, false, error)) return false;
    size_t children = 0;
    if (def.contains("children")) {
        if (!def["children"].is_array()) {
            error = Where(fileName, path) + ": 'children': expected a list";
            return false;
        }
        for (auto& child : def["children"]) {
            // The counter gives each child its index for Reuse and ends as the number of children
            // listed.
            if (!Build(child, &go.transform(), &path, error, children++)) return false;
        }
    }
    const bool componentsListed = def.contains("components");
    // A reused object may have no components or children beyond the definition. When components
    // are listed, AddComponents has already compared their count.
    if (reuse && ((!componentsListed && !go.Components().empty()) || size_t(go.transform().childCount()) != children)) {
        error = Where(fileName, path) + ": the tree to build into does not fit";
        return false;
    }
    return true;
}

// The nested build sets the prefab's fields before returning, so paths inside the prefab resolve
// against its own root. The entry's name, common values and components come afterwards and
// therefore win; its component fields wait for the SetFields of this outer build.
bool FileContext::BuildInstance(const nlohmann::json& def, Transform* parent, const PathRef& path, std::string& error) {
    if (!def["prefab"].is_string()) {
        error = Where(fileName, path) + ": 'prefab': expected a prefab name";
        return false;
    }
    if (def.contains("children")) {
        error = Where(fileName, path) + ": a prefab instance cannot list children";
        return false;
    }
    std::string why;
    Prefab prefab = PrefabLibrary::Get(def["prefab"].get<std::string>(), &why);
    if (!prefab) {
        error = Where(fileName, path) + ": " + why;
        return false;
    }
    size_t first = staged.size();
    if (!SceneLoader::BuildPrefab(*prefab.get(), staged, error)) return false;
    // The nested build stages its root first, so it sits at the index noted before the call.
    GameObject& root = *staged[first];
    // Without a name the root keeps the prefab's own, although messages about this entry call it
    // "GameObject".
    if (def.contains("name")) root.name = def["name"].get<std::string>();
    if (parent) root.transform().SetParent(parent, false);
    if (!ApplyCommon(def, root, path, error)) return false;
    if (def.contains("components") && !AddComponents(def["components"], root, path, true, error)) return false;
    return true;
}

// Runs once the whole tree stands, so a field can refer to an object that comes later in the file.
// Entries are read in the order they were queued.
bool FileContext::SetFields(std::string& error) {
    for (auto& p : pending) {
        const TypeInfo* type = Registry::Find(std::type_index(typeid(*p.component)));
        // Built only for a message: a prefab instanced in play would pay for it per component.
        auto where = [&] {
            return Where(fileName, PathOf(p.component->gameObject())) + ": component '" + p.component->TypeName() + "'";
        };
        for (auto& [key, value] : p.def->items()) {
            // AddComponents has already used the type.
            if (key == "type") continue;
            // Handled here for components of any type, so a registered field called "enabled"
            // would not be reached from a file.
            if (key == "enabled") {
                if (!value.is_boolean()) {
                    error = where() + ": field 'enabled': expected true or false";
                    return false;
                }
                p.component->SetEnabled(value.get<bool>());
                continue;
            }
            const FieldInfo* field = type ? type->FindField(key) : nullptr;
            if (!field) {
                error = where() + ": unknown field '" + key + "'";
                return false;
            }
            // The codec gets this context to resolve references, and returns an empty text when
            // the value was read.
            if (std::string e = field->read(*p.component, value, *this); !e.empty()) {
                error = where() + ": field '" + key + "': " + e;
                return false;
            }
        }
    }
    pending.clear();
    return true;
}

}  // namespace

bool SceneLoader::ParseJsonText(const std::string& text, const std::string& file, nlohmann::json& out,
                                std::string& error) {
    return JsonReader::Parse(text, file, out, error);
}

bool SceneLoader::ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    std::string text;
    return JsonReader::ReadFile(path, text, error) && ParseJsonText(text, path, out, error);
}

bool SceneLoader::BuildScene(const nlohmann::json& doc, const std::string& file, Staged& out, std::string& error) {
    if (!doc.is_object()) {
        error = file + ": a scene file must hold a JSON object";
        return false;
    }
    for (auto& [key, value] : doc.items()) {
        // Only "objects" is read here; "settings" is accepted for SceneManagerState::Activate to
        // pick up.
        if (key != "name" && key != "settings" && key != "objects") {
            error = file + ": unknown key '" + key + "'";
            return false;
        }
    }
    // Built into a local list, so on failure out is untouched; on success its former content is
    // replaced, not added to.
    Staged staged;
    if (doc.contains("objects")) {
        if (!doc["objects"].is_array()) {
            error = file + ": 'objects': expected a list";
            return false;
        }
        FileContext ctx(file, staged, 0, false);
        for (auto& def : doc["objects"]) {
            if (!ctx.Build(def, nullptr, nullptr, error)) return false;
        }
        // One context serves the whole file and fields wait until all roots are built, so an
        // object may refer to a root listed after it.
        if (!ctx.SetFields(error)) return false;
    }
    out = std::move(staged);
    return true;
}

// Needs no cycle check, as a build into an existing tree refuses prefab entries and so cannot
// nest.
bool SceneLoader::BuildPrefabInto(const PrefabAsset& prefab, Staged& tree, Staged& out, std::string& error) {
    size_t first = out.size();
    FileContext ctx(prefab.path, out, first, true, &tree);
    ctx.KeepFor(prefab);
    // Fields are set only after the whole tree has matched, with no object of it left over.
    bool ok = ctx.Build(prefab.definition, nullptr, nullptr, error) && ctx.UsedAll() && ctx.SetFields(error);
    // Objects already taken from the tree are destroyed with the rest, so after a failure the tree
    // has empty slots.
    if (!ok) out.resize(first);
    return ok;
}

bool SceneLoader::BuildPrefab(const PrefabAsset& prefab, Staged& out, std::string& error) {
    // The prefabs being built on this thread, outermost first: a prefab that
    // instances itself, directly or through others, would never end.
    thread_local std::vector<std::string> building;
    // If A holds B and B holds A, the list is A, B when A comes up again, and the message reads "A
    // -> B -> A".
    if (std::find(building.begin(), building.end(), prefab.name) != building.end()) {
        std::string chain;
        for (const auto& name : building) chain += name + " -> ";
        error = prefab.path + ": prefab cycle: " + chain + prefab.name;
        return false;
    }
    building.push_back(prefab.name);
    size_t first = out.size();
    FileContext ctx(prefab.path, out, first, true);
    ctx.KeepFor(prefab);
    bool ok = ctx.Build(prefab.definition, nullptr, nullptr, error) && ctx.SetFields(error);
    // Removed on failure too; a name left behind would make the next build of this prefab on the
    // thread look like a cycle.
    building.pop_back();
    // Drops only what this build added and keeps what the caller had staged before.
    if (!ok) out.resize(first);
    return ok;
}

}  // namespace zv
