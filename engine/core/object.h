#pragma once
// Base of everything the engine can destroy, and the weak reference that
// reads as none once its target is gone.

#include <memory>
#include <type_traits>

namespace zv {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : life(TakeLife()) {}
    virtual ~Object() { life->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return life->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return life; }

    // Storage reuse: the next Object made on this thread takes this dead
    // token instead of a new one, if nothing else holds it by then (so no
    // reference to the old object can read the new one).
    static void ReuseLifeForNext(std::shared_ptr<LifeToken> token) { PendingLife() = std::move(token); }

protected:
    // Marks the object dead before its memory goes, so that references
    // taken during its own teardown already read as none.
    void MarkDead() { life->alive = false; }
    // A dead object made anew in place: references taken before still
    // read as none.
    void Revive() {
        if (life.use_count() == 1) {
            life->alive = true;
        } else {
            life = std::make_shared<LifeToken>();
        }
    }

private:
    static std::shared_ptr<LifeToken>& PendingLife() {
        thread_local std::shared_ptr<LifeToken> pending;
        return pending;
    }
    static std::shared_ptr<LifeToken> TakeLife() {
        std::shared_ptr<LifeToken> token = std::move(PendingLife());
        PendingLife() = nullptr;
        if (token && token.use_count() == 1) {
            token->alive = true;
            return token;
        }
        return std::make_shared<LifeToken>();
    }

    std::shared_ptr<LifeToken> life;
};

// A weak reference to an engine object. Reads as none (false, nullptr) once
// the object has been destroyed; every stored reference to an object or a
// component should be one of these.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr(p), token(p ? p->Life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return token && token->alive ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr = nullptr;
    std::shared_ptr<LifeToken> token;
};

}  // namespace zv
