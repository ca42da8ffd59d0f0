#pragma once
// Identity of engine objects and the weak references that read as absent once their target is gone.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace eng {

// Reaching through an absent reference. The main loop catches it per callback, logs it and goes on.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

namespace detail {
// Shared between an object and the references to it; the object clears `alive` when it dies.
// Single-threaded by design: the whole game runs on the frame thread.
struct LifeBlock {
    uint32_t refs = 1;
    bool alive = true;
};
inline void Retain(LifeBlock* b) {
    if (b) ++b->refs;
}
inline void Release(LifeBlock* b) {
    if (b && --b->refs == 0) delete b;
}
}  // namespace detail

// Base of scene objects and components.
class Object {
public:
    Object() : life_(new detail::LifeBlock) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        life_->alive = false;
        detail::Release(life_);
    }
    detail::LifeBlock* lifeBlock() const { return life_; }
    // False once destruction has been requested (the object still exists until the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }

protected:
    bool destroyRequested_ = false;

private:
    detail::LifeBlock* life_;
};

// Weak, typed reference to an Object-derived instance.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? static_cast<const Object*>(p)->lifeBlock() : nullptr) {
        detail::Retain(life_);
    }
    Ref(T& r) : Ref(&r) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(o.get()) {}
    Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) { detail::Retain(life_); }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), life_(o.life_) {
        o.ptr_ = nullptr;
        o.life_ = nullptr;
    }
    Ref& operator=(const Ref& o) {
        if (this != &o) {
            detail::Retain(o.life_);
            detail::Release(life_);
            ptr_ = o.ptr_;
            life_ = o.life_;
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            detail::Release(life_);
            ptr_ = o.ptr_;
            life_ = o.life_;
            o.ptr_ = nullptr;
            o.life_ = nullptr;
        }
        return *this;
    }
    ~Ref() { detail::Release(life_); }

    // The target, or nullptr when it was never set or has been destroyed.
    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T& Deref() const {
        T* p = get();
        if (!p)
            throw MissingReference(std::string("missing reference: the ") + TypeLabel() +
                                   " has been destroyed or was never set");
        return *p;
    }
    static const char* TypeLabel() { return "object"; }
    T* ptr_ = nullptr;
    detail::LifeBlock* life_ = nullptr;
};

}  // namespace eng
