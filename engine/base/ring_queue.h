#pragma once
// A first-in first-out queue on one reused buffer: unlike std::deque, which
// takes and frees a block as its ends move, it allocates only to grow past
// the most it has held, so a queue that a frame pushes to and pops from
// allocates nothing in steady play.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zv {

template <class T>
class RingQueue {
public:
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    void clear() {
        head = 0;
        count = 0;
    }

    T& operator[](size_t i) { return items[Slot(i)]; }
    const T& operator[](size_t i) const { return items[Slot(i)]; }
    T& front() { return items[head]; }
    const T& front() const { return items[head]; }
    T& back() { return items[Slot(count - 1)]; }
    const T& back() const { return items[Slot(count - 1)]; }

    // Room for n without growing.
    void reserve(size_t n) {
        if (n > items.size()) Resize(n);
    }

    void push_back(const T& value) {
        if (count == items.size()) Grow();
        items[Slot(count)] = value;
        ++count;
    }
    void pop_front() {
        head = head + 1 == items.size() ? 0 : head + 1;
        --count;
    }

private:
    size_t Slot(size_t i) const {
        size_t s = head + i;
        return s >= items.size() ? s - items.size() : s;
    }
    void Grow() { Resize(std::max<size_t>(8, items.size() * 2)); }
    void Resize(size_t n) {
        std::vector<T> bigger(n);
        for (size_t i = 0; i < count; ++i) bigger[i] = (*this)[i];
        items.swap(bigger);
        head = 0;
    }

    std::vector<T> items;
    size_t head = 0, count = 0;
};

}  // namespace zv
