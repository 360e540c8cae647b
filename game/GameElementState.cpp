// GameElementState: the collided-element list and the pool the records come from. Elements are
// made and released on the main thread only, so the pool needs no lock.
#include "game/GameElementState.h"

#include <algorithm>
#include <memory>
#include <new>

#include "game/GameElement.h"

namespace noctelle {

// Two cache lines: what a solved contact needs in the first.
static_assert(sizeof(GameElementState) == 128, "a state record is two cache lines");
static_assert(alignof(GameElementState) > kAppleFixtureBit,
              "the fixtures' apple bit lies in a record's alignment");

uintptr_t fixtureUserDataFor(const GameElementState* s) {
    if (!s) return 0;
    return reinterpret_cast<uintptr_t>(s) | (s->type == GETypeProjectile ? kAppleFixtureBit : 0);
}

bool CollidedIndexList::containsMore(int i) const {
    return more_ && std::find(more_->begin(), more_->end(), i) != more_->end();
}

void CollidedIndexList::add(int i) {
    if (contains(i)) return;
    if (size_ < kInline) {
        inline_[size_] = i;
    } else {
        if (!more_) more_ = std::make_unique<std::vector<int>>();
        more_->push_back(i);
    }
    ++size_;
}

std::vector<int> CollidedIndexList::toVector() const {
    std::vector<int> out(inline_, inline_ + std::min(size_, kInline));
    if (size_ > kInline) out.insert(out.end(), more_->begin(), more_->end());
    return out;
}

namespace {

// Records are carved from blocks of this many, one after the other; a record given back is the
// next one handed out. The blocks stay for the life of the process (a level of 3000 elements
// keeps about 400 KB).
constexpr size_t kPerBlock = 512;

union Slot {
    Slot* next;
    alignas(GameElementState) unsigned char bytes[sizeof(GameElementState)];
};

struct Pool {
    std::vector<std::unique_ptr<Slot[]>> blocks;
    size_t usedInLast = kPerBlock;
    Slot* free = nullptr;

    void* take() {
        if (Slot* s = free) {
            free = s->next;
            return s;
        }
        if (usedInLast == kPerBlock) {
            blocks.emplace_back(new Slot[kPerBlock]);
            usedInLast = 0;
        }
        return &blocks.back()[usedInLast++];
    }

    void put(void* p) {
        Slot* s = static_cast<Slot*>(p);
        s->next = free;
        free = s;
    }
};

Pool& pool() {
    static Pool* p = new Pool(); // never destroyed: elements may outlive static destruction
    return *p;
}

} // namespace

GameElementState* GameElementState::make(GameElement* owner) {
    auto* s = new (pool().take()) GameElementState();
    s->element = owner;
    return s;
}

void GameElementState::giveBack(GameElementState* s) {
    if (!s) return;
    s->~GameElementState();
    pool().put(s);
}

} // namespace noctelle
