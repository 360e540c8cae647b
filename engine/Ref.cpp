#include "engine/Ref.h"

#include <cstdio>
#include <cstdlib>

#include "engine/AutoreleasePool.h"

namespace eng {

namespace {
long g_live = 0;
}

Ref::Ref() {
    ++g_live;
}
Ref::~Ref() {
    --g_live;
}

long Ref::liveCount() {
    return g_live;
}

void Ref::retain() {
    ++refs_;
}

void Ref::release() {
    if (refs_ == 0) {
        // A release too many is a bookkeeping bug; dying here points at it instead of at a later crash.
        std::fprintf(stderr, "eng::Ref: release of an object with no reference left\n");
        std::abort();
    }
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* obj) {
    if (obj) objects_.push_back(obj);
}

void AutoreleasePool::drain() {
    // Destructors may autorelease more objects: keep going until the pool stays empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* r : batch)
            r->release();
    }
}

bool AutoreleasePool::contains(const Ref* obj) const {
    for (const Ref* r : objects_)
        if (r == obj) return true;
    return false;
}

} // namespace eng
