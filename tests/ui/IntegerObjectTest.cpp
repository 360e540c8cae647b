/*
 * Checks the int, float and 64-bit fields of an IntegerObject: a factory fills all three from one
 * input, while a setter touches one. Each test drains the autorelease pool last, after the final
 * read of its objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/AutoreleasePool.h"
#include "ui/IntegerObject.h"

namespace noctelle {
namespace {

struct Expect {
    int i;
    float f;
    int64_t ll;
};

void check(IntegerObject* o, const Expect& e) {
    EXPECT_EQ(o->getIntValue(), e.i);
    EXPECT_FLOAT_EQ(o->getFloatValue(), e.f);
    EXPECT_EQ(o->getLongLongValue(), e.ll);
}

TEST(IntegerObject, FactoriesFillAllThreeFields) {
    const float inf = std::numeric_limits<float>::infinity();
    struct IntCase {
        int in;
        Expect out;
    } ints[] = {{-1, {-1, -1.f, -1}}, {7, {7, 7.f, 7}}, {INT32_MIN, {INT32_MIN, -2147483648.f, INT32_MIN}}};
    for (const auto& c : ints) {
        SCOPED_TRACE(c.in);
        check(IntegerObject::IntegerObjectWithInt(c.in), c.out);
    }
    // The fields are limited separately: 5e9 is too big for the int, which stops at 2147483647,
    // but fits the 64-bit field unchanged.
    struct FloatCase {
        float in;
        Expect out;
    } floats[] = {
        {2.7f, {2, 2.7f, 2}},
        {-2.7f, {-2, -2.7f, -2}}, // toward zero
        {5e9f, {INT32_MAX, 5e9f, 5000000000LL}},
        // Out of every range: the nearest limit rather than an undefined conversion.
        {1e30f, {INT32_MAX, 1e30f, INT64_MAX}},
        {-inf, {INT32_MIN, -inf, INT64_MIN}},
    };
    for (const auto& c : floats) {
        SCOPED_TRACE(c.in);
        check(IntegerObject::IntegerObjectWithFloat(c.in), c.out);
    }
    // NaN is unequal even to itself, so check() cannot be used here.
    IntegerObject* nan = IntegerObject::IntegerObjectWithFloat(std::nanf(""));
    EXPECT_EQ(nan->getIntValue(), 0);
    EXPECT_EQ(nan->getLongLongValue(), 0);
    EXPECT_TRUE(std::isnan(nan->getFloatValue()));

    // Wide integers are cut, not clamped as floats are: 2^32 + 5 leaves 5, and 2^31 leaves just
    // the sign bit, which reads as INT32_MIN.
    struct LongCase {
        int64_t in;
        Expect out;
    } longs[] = {
        {(int64_t(1) << 32) + 5, {5, 4294967301.f, (int64_t(1) << 32) + 5}}, // low 32 bits
        {int64_t(1) << 31, {INT32_MIN, 2147483648.f, int64_t(1) << 31}},
        {-3, {-3, -3.f, -3}},
    };
    for (const auto& c : longs) {
        SCOPED_TRACE(c.in);
        check(IntegerObject::IntegerObjectWithLongLong(c.in), c.out);
    }
    eng::AutoreleasePool::instance().drain();
}

// The fields drift apart to 9, 1.5 and -8, so a value must be read through the getter that matches
// its setter.
TEST(IntegerObject, SettersChangeOnlyTheirOwnField) {
    IntegerObject* o = IntegerObject::IntegerObjectWithInt(4);
    o->setIntValue(9);
    check(o, {9, 4.f, 4});
    o->setFloatValue(1.5f);
    check(o, {9, 1.5f, 4});
    o->setLongLongValue(-8);
    check(o, {9, 1.5f, -8});
    eng::AutoreleasePool::instance().drain();
}

} // namespace
} // namespace noctelle
