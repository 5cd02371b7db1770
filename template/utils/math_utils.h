#pragma once
// Angle helpers for game code.

/// Static angle operations; angles in degrees.
class MathUtils {
 public:
  MathUtils() = delete;

  /// The remainder of `angle` by 360 (sign of `angle`), minus 360 when above 180: the result lies in
  /// (-360, 180]. 270 gives -90, 180 gives 180, 540 gives 180, -270 stays -270 (negative angles are
  /// not brought above -180). NaN and the infinities give NaN.
  static float WrapAngle(float angle);
  /// A negative `angle` as the equivalent angle in (0, 360]: -90 gives 270, -360 gives 360. Angles from
  /// 0 up are returned unchanged, also above 360 (720 stays 720). -infinity gives NaN.
  static float UnwrapAngle(float angle);
};
