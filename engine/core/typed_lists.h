#pragma once
// Typed component lists: for one component type, its live components on
// objects active in the scene. The engine keeps them as components come and
// go and objects switch on and off, so that a system finds what it draws or
// asks for without walking every component every frame.
//
// Entries are in the order a walk of the engine's objects (in creation
// order) and of each object's components would meet them, so that code
// walking a list sees what a walk of the scene would, in the same order.

#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

namespace zv {

class Component;
class GameObject;

class TypedListBase {
public:
    using Match = bool (*)(const Component&);
    // Room for a scene's worth from the start, so that objects switched on
    // in play (a result panel) do not grow the list.
    explicit TypedListBase(Match m) : match(m) {
        entries.reserve(64);
        added.reserve(16);
    }
    virtual ~TypedListBase() = default;
    TypedListBase(const TypedListBase&) = delete;
    TypedListBase& operator=(const TypedListBase&) = delete;

    // Entries, gaps left by removals not yet closed included.
    size_t slotsUsed() const { return entries.size(); }

protected:
    friend class TypedLists;
    struct Entry {
        uint64_t key;
        Component* item;  // none: removed
    };
    // Usable: alive, on an object that is not going away.
    static bool Usable(const Component& c);
    // 1: c is listed here, 0: listed but not here, -1: not listed at all.
    int Membership(const Component& c) const;
    void Insert(uint64_t key, Component* c);
    void Remove(uint64_t key, Component* c);
    // Walks may nest; what is added during one joins when the last ends,
    // and removals leave gaps, so indices stay put while a walk runs.
    void BeginWalk();
    void EndWalk();
    void Compact();
    struct Walk {
        explicit Walk(TypedListBase& l) : list(l) { list.BeginWalk(); }
        ~Walk() { list.EndWalk(); }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        TypedListBase& list;
    };

    std::vector<Entry> entries;  // sorted by key
    std::vector<Entry> added;    // during a walk
    size_t gaps = 0;
    int walking = 0;
    Match match;
    uint64_t bit = 0;
};

template <class T>
class TypedList : public TypedListBase {
public:
    TypedList() : TypedListBase([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }) {}

    // Calls f(T*) for each usable entry, in scene order. f may add, remove,
    // activate and destroy: an entry removed meanwhile is not visited, one
    // switched off and on again keeps its place, a new one is visited from
    // the next walk.
    template <class F>
    void ForEach(F&& f) {
        Walk w(*this);
        for (size_t i = 0; i < entries.size(); ++i) {
            Component* c = entries[i].item;
            if (c && Usable(*c)) f(static_cast<T*>(c));
        }
    }
    // c as a T: a bit test for a listed component, a type check otherwise.
    T* Cast(Component& c) const {
        int m = Membership(c);
        if (m < 0) return dynamic_cast<T*>(&c);
        return m ? static_cast<T*>(&c) : nullptr;
    }
    // The first usable entry, or none.
    T* First() {
        for (const Entry& e : entries) {
            if (e.item && Usable(*e.item)) return static_cast<T*>(e.item);
        }
        return nullptr;
    }
};

// The engine's set of typed lists, each made on first use.
class TypedLists {
public:
    using Objects = std::vector<std::unique_ptr<GameObject>>;
    TypedLists();
    ~TypedLists();

    template <class T>
    TypedList<T>& Of(const Objects& objects) {
        static const size_t slot = NextSlot();
        if (slot < bySlot.size() && bySlot[slot]) return static_cast<TypedList<T>&>(*bySlot[slot]);
        return static_cast<TypedList<T>&>(Make(slot, std::make_unique<TypedList<T>>(), objects));
    }

    // c's object is active (or became so) and alive: into its type's lists.
    void Add(Component& c);
    // c goes, or its object is no longer active.
    void Remove(Component& c);

private:
    static size_t NextSlot();
    TypedListBase& Make(size_t slot, std::unique_ptr<TypedListBase> list, const Objects& objects);
    uint64_t MaskOf(const Component& c);
    static uint64_t KeyOf(const Component& c);

    std::vector<std::unique_ptr<TypedListBase>> lists;  // list i has bit i
    std::vector<TypedListBase*> bySlot;                 // by the type's process-wide slot
    // Masks by concrete type, searched in place: a flat table keeps its
    // storage when a new list clears it, so that activation allocates nothing.
    struct TypeMask {
        size_t hash;
        std::type_index type;
        uint64_t mask;
    };
    std::vector<TypeMask> masks;
};

}  // namespace zv
