// A reference-counted number box (an int, a float and a 64-bit int) for the engine's object
// arrays and node user objects: screens keep level indexes and scores in them.
#pragma once
#include <cstdint>

#include "engine/Ref.h"

namespace noctelle {

class IntegerObject : public eng::Ref {
  public:
    // float = i, 64-bit = i.
    static IntegerObject* IntegerObjectWithInt(int i);
    // int and 64-bit = f truncated toward zero (saturated at the type's limits, 0 for NaN).
    static IntegerObject* IntegerObjectWithFloat(float f);
    // int = the low 32 bits of v, float = v.
    static IntegerObject* IntegerObjectWithLongLong(int64_t v);

    // Each setter changes only its own field.
    virtual int getIntValue() const { return IntValue; }
    virtual void setIntValue(int v) { IntValue = v; }
    virtual float getFloatValue() const { return FloatValue; }
    virtual void setFloatValue(float v) { FloatValue = v; }
    virtual int64_t getLongLongValue() const { return LongLongValue; }
    virtual void setLongLongValue(int64_t v) { LongLongValue = v; }

  protected:
    IntegerObject() = default;

    int IntValue = 0;
    float FloatValue = 0.f;
    int64_t LongLongValue = 0;
};

} // namespace noctelle
