/*
 * Brings degree angles into signed or non-negative form with fmod, whose result keeps the
 * dividend's sign.
 */
#include "template/utils/math_utils.h"

#include <cmath>

float MathUtils::WrapAngle(float angle) {
  float a = std::fmod(angle, 360.0f);
  return a > 180.0f ? a - 360.0f : a;
}

float MathUtils::UnwrapAngle(float angle) {
  if (angle >= 0.0f) return angle;
  return 360.0f - std::fmod(-angle, 360.0f);
}
