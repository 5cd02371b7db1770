#pragma once
// The samples' unit of movement.

#include "engine/core/math.h"

namespace engine {
class Transform;
}

/// Moves `t`'s world position along the world axis `axis` by one unit per second of this frame's
/// (scaled) time.
void SampleStep(engine::Transform& t, engine::Vector3 axis);
