#pragma once
// Engine core: math, objects and components, transforms, scenes, time, routines, tweens, the
// component registry and the frame loop. Depends on the standard library and fmt only. Everything
// here runs on the main thread unless a declaration says otherwise.
//
// This header: vectors, quaternions, matrices, colours, gradients, rays, bounds and scalar helpers.
// All values are 32-bit floats. Conventions: +y is up, +z is forward, +x is right; angles are in
// degrees unless a name says radians. A rotation q turns a vector v into q * v; q1 * q2 applies q2
// first. Euler angles (x, y, z) apply z about the z axis first, then x about the x axis, then y about
// the y axis (all about fixed world axes), i.e. Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x,
// right) * AngleAxis(z, forward). A positive angle about an axis turns +z towards +x about +y, +y
// towards +z about +x and +x towards +y about +z.

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

/// Scalar helpers.
struct Mathf {
  ///@{
  /// Pi, and the factors from degrees to radians and back.
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  ///@}
  static constexpr float Epsilon = 1.401298e-45f;  ///< smallest positive float
  static constexpr float Infinity = INFINITY;  ///< positive infinity

  ///@{
  /// v limited to [lo, hi] (Clamp01: to [0, 1]).
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  ///@}
  /// a + (b - a) * t with t clamped to [0, 1].
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  /// a + (b - a) * t for any t.
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  /// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
  static float InverseLerp(float a, float b, float v);
  /// Moves current towards target by at most maxDelta (never past it).
  static float MoveTowards(float current, float target, float maxDelta);
  /// Nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
  static int RoundToInt(float v);
  static float Round(float v);  ///< nearest, halves to even
  ///@{
  /// The integer below / above v (std::floor / std::ceil).
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
  ///@}
  /// True when a and b differ by less than a tiny relative tolerance.
  static bool Approximately(float a, float b);
  /// 1 for v >= 0, else -1 (zero counts as positive).
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  /// v wrapped into [0, length).
  static float Repeat(float v, float length);
  /// v bounced back and forth in [0, length].
  static float PingPong(float v, float length);
  /// Shortest difference from current to target angle, in (-180, 180] degrees.
  static float DeltaAngle(float current, float target);
  ///@{
  /// std::fabs, the smaller / larger of two values, std::sqrt.
  static float Abs(float v) { return std::fabs(v); }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static float Sqrt(float v) { return std::sqrt(v); }
  ///@}
  /// Critically damped spring towards target; velocity is carried between calls (units/second).
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                          float maxSpeed = INFINITY);
};

/// A 2D vector of floats (screen points, UI sizes, texture coordinates). A plain value.
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  /// Unit vector, or zero when shorter than 0.00001.
  Vector2 normalized() const;
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  /// Unsigned angle in degrees, 0 when either is zero.
  static float Angle(Vector2 a, Vector2 b);

  /// (0, 0), (1, 1) and the unit vectors along +y, -y, -x, +x.
  static const Vector2 zero, one, up, down, left, right;

  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }
};
constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
/// Equal when closer than 0.00001 (as the usual game-engine vector comparison).
bool operator==(Vector2 a, Vector2 b);

/// A 3D vector of floats in world units (+x right, +y up, +z forward). A plain value; every operation
/// is component-wise unless its name says otherwise.
struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the 2D->3D widening games expect
  explicit constexpr operator Vector2() const { return {x, y}; }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  /// Unit vector, or zero when shorter than 0.00001 (a zero-length drag aims nowhere).
  Vector3 normalized() const { return Normalize(*this); }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b);
  /// a + (b - a) * t with t clamped to [0, 1].
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  /// Moves current towards target by at most maxDistance (never past it).
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
  /// Unit vector, or zero when shorter than 0.00001.
  static Vector3 Normalize(Vector3 v);
  /// Unsigned angle between the two directions in degrees [0, 180]; 0 when either is zero.
  static float Angle(Vector3 from, Vector3 to);
  /// Angle about axis in degrees (-180, 180], sign by the rotation sense of the axis.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  /// v shortened to maxLength when longer.
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  static Vector3 Reflect(Vector3 direction, Vector3 normal);
  static Vector3 Min(Vector3 a, Vector3 b);
  static Vector3 Max(Vector3 a, Vector3 b);
  /// Spring-damped approach; velocity is carried between calls.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = INFINITY);

  /// (0, 0, 0), (1, 1, 1) and the unit vectors along +y, -y, -x, +x, +z, -z.
  static const Vector3 zero, one, up, down, left, right, forward, back;

  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
/// Equal when closer than 0.00001.
bool operator==(Vector3 a, Vector3 b);

/// A 4D vector of floats (material vectors, homogeneous points). A plain value.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  explicit constexpr operator Vector3() const { return {x, y, z}; }

  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  Vector4 normalized() const;
  static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Vector4 Lerp(Vector4 a, Vector4 b, float t);

  /// (0, 0, 0, 0) and (1, 1, 1, 1).
  static const Vector4 zero, one;

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};
constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator*(float s, Vector4 a) { return a * s; }
bool operator==(Vector4 a, Vector4 b);

/// A rotation as a unit quaternion (x, y, z, w). The default value is the identity.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static const Quaternion identity;

  /// Rotation from Euler angles in degrees, applied z, then x, then y (see the file comment).
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  /// Euler angles in degrees, each in [0, 360), such that Euler(eulerAngles()) gives this rotation.
  Vector3 eulerAngles() const;
  /// Rotation of angleDeg degrees about axis (normalised here); identity for a zero axis.
  static Quaternion AngleAxis(float angleDeg, Vector3 axis);
  /// Rotation whose +z points along forward and +y as close to up as possible. A zero forward gives
  /// the identity; an up parallel to forward is replaced by a perpendicular axis.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
  /// Shortest rotation turning direction from onto direction to. Either zero gives the identity;
  /// opposite directions give a 180 degree turn about an axis perpendicular to from (from x right,
  /// or from x up when from is along x). Never NaN.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  /// Spherical interpolation along the shorter arc, t clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  /// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  /// Turns from towards to by at most maxDegrees (never past it).
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  static Quaternion Inverse(Quaternion q);
  /// Angle in degrees [0, 180] between two rotations.
  static float Angle(Quaternion a, Quaternion b);
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// Unit-length copy; the identity when the length is (near) zero.
  static Quaternion Normalize(Quaternion q);
  Quaternion normalized() const { return Normalize(*this); }
  /// Angle (degrees) and unit axis of this rotation.
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;
};
/// Rotation b followed by rotation a.
Quaternion operator*(Quaternion a, Quaternion b);
/// v turned by q.
Vector3 operator*(Quaternion q, Vector3 v);
/// Same rotation (q and -q are equal) within a tiny tolerance.
bool operator==(Quaternion a, Quaternion b);

/// 4x4 matrix, column-major (element (row r, column c) at m[c * 4 + r]), as OpenGL expects.
/// Points are columns: MultiplyPoint(p) = M * (p, 1).
struct Matrix4x4 {
  float m[16] = {0};

  static Matrix4x4 Identity();
  static const Matrix4x4 identity;
  static const Matrix4x4 zero;

  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }
  Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
  Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
  void SetColumn(int c, Vector4 v);

  /// Translation * rotation * scale.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4x4 Translate(Vector3 v);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 s);
  /// OpenGL-style projection (camera looks down -z, clip z in [-1, 1]); fov vertical, degrees.
  static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
  /// OpenGL-style orthographic projection.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  /// Object-to-world matrix of an object at eye whose +z faces target (like LookRotation).
  static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up);
  /// General inverse; the zero matrix when singular.
  static Matrix4x4 Inverse(const Matrix4x4& a);
  Matrix4x4 inverse() const { return Inverse(*this); }
  Matrix4x4 transpose() const;
  float determinant() const;

  /// Full projective transform of a point (divides by w).
  Vector3 MultiplyPoint(Vector3 p) const;
  /// Affine transform of a point (ignores the bottom row).
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  /// Transform of a direction (no translation).
  Vector3 MultiplyVector(Vector3 v) const;
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
};
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);

/// Linear RGBA colour, each channel nominally in [0, 1].
struct Color {
  float r = 0, g = 0, b = 0, a = 1;  ///< channels, usually 0..1; a is opacity
  constexpr Color() = default;
  /// From channels (opaque unless `a_` says otherwise).
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  /// Opaque named colours (gray and grey are 0.5), and clear: (0, 0, 0, 0).
  static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;
  /// Channel-wise interpolation, t clamped to [0, 1].
  static Color Lerp(Color x, Color y, float t);
  /// From 8-bit channels.
  static Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
};
constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
bool operator==(Color x, Color y);

/// A colour ramp over t in [0, 1]: colour keys and alpha keys, blended linearly between keys and
/// held flat before the first and after the last key. With no keys it evaluates to opaque white.
struct Gradient {
  struct ColorKey {
    Color color;
    float time = 0;  ///< position in [0, 1]
  };
  struct AlphaKey {
    float alpha = 1;
    float time = 0;  ///< position in [0, 1]
  };
  std::vector<ColorKey> colorKeys;  ///< sorted by time when evaluated (Evaluate sorts a copy if needed)
  std::vector<AlphaKey> alphaKeys;

  /// Colour at t (clamped to [0, 1]).
  Color Evaluate(float t) const;
  /// Two-key ramp from a to b (colour and alpha).
  static Gradient FromTo(Color a, Color b);
};
bool operator==(const Gradient& a, const Gradient& b);

/// A half-line from origin along direction (stored normalised).
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::forward;
  Ray() = default;
  Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Axis-aligned box given by centre and full size.
struct Bounds {
  Vector3 center;
  Vector3 size;
  Bounds() = default;
  Bounds(Vector3 center_, Vector3 size_) : center(center_), size(size_) {}
  Vector3 extents() const { return size * 0.5f; }
  Vector3 min() const { return center - extents(); }
  Vector3 max() const { return center + extents(); }
  void SetMinMax(Vector3 min, Vector3 max);
  /// True when p lies inside or on the surface.
  bool Contains(Vector3 p) const;
  /// True when the boxes overlap or touch.
  bool Intersects(const Bounds& other) const;
  /// Grows to include p.
  void Encapsulate(Vector3 p);
  void Encapsulate(const Bounds& other);
  /// Distance along the ray to the box (0 when starting inside); false when missed.
  bool IntersectRay(const Ray& ray, float& distance) const;
};

/// The engine's seeded pseudo-random source (xorshift128; same seed, same sequence on every
/// platform). Seeded with 0 at start-up unless InitState is called. Main thread only.
class Random {
 public:
  static void InitState(std::uint32_t seed);
  /// Integer in [min, max); min when max <= min.
  static int Range(int min, int max);
  /// Float in [min, max] (both ends reachable).
  static float Range(float min, float max);
  /// Float in [0, 1].
  static float value();
  /// Point inside the unit sphere.
  static Vector3 insideUnitSphere();
  /// Point on the unit circle's disc.
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  /// Raw 32 random bits.
  static std::uint32_t NextUInt();
};

}  // namespace engine
