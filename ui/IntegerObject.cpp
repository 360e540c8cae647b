#include "ui/IntegerObject.h"

#include <cmath>
#include <limits>

namespace noctelle {

namespace {

// A float outside the target's range has no truncated value; converting it anyway is undefined
// behaviour, so it stops at the nearest limit instead.
template <class T> T truncateSaturated(float f) {
    if (std::isnan(f)) return 0;
    constexpr T lo = std::numeric_limits<T>::min();
    constexpr T hi = std::numeric_limits<T>::max();
    if (f <= static_cast<float>(lo)) return lo;
    if (f >= static_cast<float>(hi)) return hi;
    return static_cast<T>(f);
}

} // namespace

IntegerObject* IntegerObject::IntegerObjectWithInt(int i) {
    auto* o = new IntegerObject;
    o->IntValue = i;
    o->FloatValue = static_cast<float>(i);
    o->LongLongValue = i;
    return eng::autoreleased(o);
}

IntegerObject* IntegerObject::IntegerObjectWithFloat(float f) {
    auto* o = new IntegerObject;
    o->IntValue = truncateSaturated<int>(f);
    o->FloatValue = f;
    o->LongLongValue = truncateSaturated<int64_t>(f);
    return eng::autoreleased(o);
}

IntegerObject* IntegerObject::IntegerObjectWithLongLong(int64_t v) {
    auto* o = new IntegerObject;
    o->IntValue = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    o->FloatValue = static_cast<float>(v);
    o->LongLongValue = v;
    return eng::autoreleased(o);
}

} // namespace noctelle
