// RAII holder of one reference to a Ref object, for members and containers:
// `Ptr<Sprite> icon_ = Sprite::create(...)` retains, reassigning or destroying releases.
#pragma once
#include <cstddef>
#include <utility>

namespace eng {

template <class T> class Ptr {
  public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    Ptr(const Ptr& o) : p_(o.p_) {
        if (p_) p_->retain();
    }
    Ptr(Ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U> Ptr(const Ptr<U>& o) : p_(o.get()) {
        if (p_) p_->retain();
    }
    ~Ptr() {
        if (p_) p_->release();
    }

    Ptr& operator=(const Ptr& o) {
        reset(o.p_);
        return *this;
    }
    Ptr& operator=(Ptr&& o) noexcept {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    Ptr& operator=(T* p) {
        reset(p);
        return *this;
    }

    // Retains the new object before releasing the old one, so self-assignment is safe.
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    operator T*() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

} // namespace eng
