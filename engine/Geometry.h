// Convenience include for the engine's value types (point, size, rect, transform, colours).
#pragma once
#include "engine/AffineTransform.h"
#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Size.h"
#include "engine/Vec2.h"
