/*
 * Keeps, for each component type asked for, a vector of entries sorted by a key built from object
 * and component order, and files components into those vectors by a bit mask. TypedLists::Add and
 * Remove pass a component to each list whose bit is set in its mask. While a walk runs, the entry
 * vector neither grows nor shrinks: a removal empties its entry, and an addition fills a gap with
 * the same key or waits in a side vector until the last walk ends.
 */
#include "engine/core/typed_lists.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace zv {

namespace {
auto KeyBelow = [](const auto& entry, uint64_t key) { return entry.key < key; };
}  // namespace

bool TypedListBase::Usable(const Component& c) { return c.IsAlive() && !c.owner->destroyPending; }

// The mask stays as it was after a component is taken out, so it counts only while the component
// is listed.
int TypedListBase::Membership(const Component& c) const {
    if (!c.listed) return -1;
    return (c.listMask & bit) ? 1 : 0;
}

void TypedListBase::Insert(uint64_t key, Component* c) {
    auto at = std::lower_bound(entries.begin(), entries.end(), key, KeyBelow);
    if (at != entries.end() && at->key == key) {
        // The gap it left when its object was switched off; filling it moves
        // nothing, so a walk under way meets it in its place.
        at->item = c;
        --gaps;
    } else if (walking) {
        added.push_back({key, c});
    } else {
        entries.insert(at, {key, c});
    }
}

void TypedListBase::Remove(uint64_t key, Component* c) {
    if (walking) {
        // Something added during this walk has no entry yet, so taking it back leaves no gap.
        auto it = std::find_if(added.begin(), added.end(), [c](const Entry& e) { return e.item == c; });
        if (it != added.end()) {
            added.erase(it);
            return;
        }
    }
    auto at = std::lower_bound(entries.begin(), entries.end(), key, KeyBelow);
    if (at == entries.end() || at->item != c) return;
    at->item = nullptr;
    // Outside a walk, 20 entries are closed up at the 17th gap and 40 entries at the 21st.
    ++gaps;
    // A list nobody walks still must not grow without end.
    if (!walking && gaps > 16 && gaps * 2 > entries.size()) Compact();
}

// Only the outermost walk may close gaps: doing so in a nested one would shift entries under the
// outer loop's index.
void TypedListBase::BeginWalk() {
    if (walking++ == 0 && gaps) Compact();
}

void TypedListBase::EndWalk() {
    if (--walking > 0 || added.empty()) return;
    // The walk count is 0 by now, so Insert puts these into the entries and not back into the
    // vector being looped over.
    for (const Entry& e : added) Insert(e.key, e.item);
    added.clear();
}

void TypedListBase::Compact() {
    std::erase_if(entries, [](const Entry& e) { return !e.item; });
    gaps = 0;
}

TypedLists::TypedLists() = default;
TypedLists::~TypedLists() = default;

size_t TypedLists::NextSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The object's order fills the high half, so component 5 of object 1 sorts before component 0 of
// object 2.
uint64_t TypedLists::KeyOf(const Component& c) { return (uint64_t(c.owner->order) << 32) | c.order; }

TypedListBase& TypedLists::Make(size_t slot, std::unique_ptr<TypedListBase> list, const Objects& objects) {
    // Each list owns one bit of a 64-bit mask.
    if (lists.size() >= 64) throw std::logic_error("more than 64 typed component lists");
    TypedListBase& l = *list;
    l.bit = uint64_t(1) << lists.size();
    lists.push_back(std::move(list));
    if (bySlot.size() <= slot) bySlot.resize(slot + 1, nullptr);
    bySlot[slot] = &l;
    masks.clear();  // they lack the new list
    // Objects are in creation order and their components in attachment
    // order: the entries come out sorted.
    for (const auto& go : objects) {
        for (const auto& c : go->components) {
            // Add returns early for components already listed, so they get the new bit here; the
            // others get it from MaskOf when they are added.
            if (!c->listed || !l.match(*c)) continue;
            c->listMask |= l.bit;
            l.entries.push_back({KeyOf(*c), c.get()});
        }
    }
    return l;
}

uint64_t TypedLists::MaskOf(const Component& c) {
    const std::type_index type(typeid(c));
    const size_t hash = type.hash_code();
    for (const TypeMask& m : masks) {
        // Different types may share a hash, so the type itself settles a match.
        if (m.hash == hash && m.type == type) return m.mask;
    }
    uint64_t mask = 0;
    for (const auto& l : lists) {
        if (l->match(c)) mask |= l->bit;
    }
    if (masks.capacity() == 0) masks.reserve(256);
    masks.push_back({hash, type, mask});
    return mask;
}

void TypedLists::Add(Component& c) {
    if (c.listed) return;
    c.listed = true;
    c.listMask = MaskOf(c);
    // Each step clears the lowest set bit: a mask of binary 101 visits list 0, then list 2.
    for (uint64_t m = c.listMask; m; m &= m - 1) {
        lists[size_t(__builtin_ctzll(m))]->Insert(KeyOf(c), &c);
    }
}

void TypedLists::Remove(Component& c) {
    if (!c.listed) return;
    c.listed = false;
    for (uint64_t m = c.listMask; m; m &= m - 1) {
        lists[size_t(__builtin_ctzll(m))]->Remove(KeyOf(c), &c);
    }
}

}  // namespace zv
