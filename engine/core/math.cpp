/*
 * Does the engine's arithmetic: scalar helpers, vectors, quaternions, column-major 4x4 matrices,
 * colour gradients, boxes and random numbers. Nearly everything is a pure function of its
 * arguments; the random functions share one process-wide generator. Euler angles become a
 * quaternion through AngleAxis products and come back through the Rot3 matrix, which Rotate and
 * TRS also use, while LookRotation builds three axes and hands them to FromBasis. Angles are
 * degrees at the interface and radians inside. Degenerate input, such as a zero-length axis or a
 * singular matrix, mostly gives a fixed fallback (zero or identity) instead of NaN.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace engine {

namespace {
// Vectors no longer than this normalise to zero, not to a unit vector; AngleAxis and LookRotation
// test for that zero.
constexpr float kNormalizeEpsilon = 0.00001f;
// Squared so that the vector == operators can skip the root: vectors less than 1e-5 apart are
// equal. Such equality is not transitive, so it does not suit hashing or sorting.
constexpr float kCompareEpsilonSq = 1e-5f * 1e-5f;
}  // namespace

// ---- Mathf -----------------------------------------------------------------------------------

float Mathf::InverseLerp(float a, float b, float v) {
  // Equal ends would divide by zero. A reversed range works: a = 10, b = 0, v = 2.5 gives -7.5 /
  // -10 = 0.75.
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  // Checking the distance first prevents overshoot: 9 towards 10 with a step of 3 gives exactly
  // 10. A negative maxDelta moves away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::Round(float v) {
  // nearbyint honours the current rounding mode, which is round-half-to-even unless someone changed it;
  // do the tie-break by hand so the result never depends on that.
  float r = std::round(v);
  // std::round takes ties away from zero. Halving a tie leaves .25 or .75, which cannot tie again:
  // 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
  if (std::fabs(v - std::trunc(v)) == 0.5f) r = 2.0f * std::round(v * 0.5f);
  return r;
}

// The rounded value must fit in an int; the cast is undefined for NaN and for values out of range.
int Mathf::RoundToInt(float v) { return static_cast<int>(Round(v)); }

bool Mathf::Approximately(float a, float b) {
  // The tolerance is a millionth of the larger magnitude, so about 0.001 at 1000; the Epsilon term
  // takes over near zero, where a relative tolerance would vanish.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::Repeat(float v, float length) {
  if (length == 0.0f) return 0.0f;
  // floor, unlike fmod, brings negatives into range: Repeat(-1, 3) is -1 + 3 = 2. The clamp
  // catches rounding at the ends, so the result may equal length.
  return Clamp(v - std::floor(v / length) * length, 0.0f, length);
}

float Mathf::PingPong(float v, float length) {
  // Folds a period of twice the length: PingPong(5, 3) keeps 5 within 0..6, then gives 3 - |5 - 3|
  // = 1.
  v = Repeat(v, length * 2.0f);
  return length - std::fabs(v - length);
}

float Mathf::DeltaAngle(float current, float target) {
  // Gives the shorter way round, in -180..180: 350 to 10 repeats -340 into 20, and 10 to 350 gives
  // 340, then -20. Exactly opposite angles give +180.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// A critically damped spring stepped once per call. `velocity` is the spring's memory: the caller
// keeps it between calls and passes the same variable back.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // A rational approximation of e^-x that stays between 0 and 1 for x >= 0, so a long frame cannot
  // make the spring blow up.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limits speed by limiting the distance the spring sees; target is then moved to match, which is
  // why originalTo was saved for the overshoot test.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step passed the real target, or when the value started on it and did not rise
  // above it. The result snaps to the target and the velocity becomes 0; testing deltaTime avoids
  // 0/0 on a zero-length step.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}

// ---- Vector2 ---------------------------------------------------------------------------------

const Vector2 Vector2::zero{0, 0};
const Vector2 Vector2::one{1, 1};
const Vector2 Vector2::up{0, 1};
const Vector2 Vector2::down{0, -1};
const Vector2 Vector2::left{-1, 0};
const Vector2 Vector2::right{1, 0};

Vector2 Vector2::normalized() const {
  float m = magnitude();
  return m > kNormalizeEpsilon ? Vector2{x / m, y / m} : Vector2{};
}
float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
  Vector2 d = target - current;
  float m = d.magnitude();
  // Arrives exactly instead of overshooting. The zero test matters for a negative maxDistance,
  // where d / m would divide by zero. From (0,0) to (3,4) with a step of 1, m is 5 and the result
  // is (0.6, 0.8).
  if (m <= maxDistance || m == 0.0f) return target;
  return current + d / m * maxDistance;
}
Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  float m = v.magnitude();
  return m > maxLength && m > 0 ? v * (maxLength / m) : v;
}
float Vector2::Angle(Vector2 a, Vector2 b) {
  // One root of the product replaces two lengths. A zero-length input gives 0 degrees.
  float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  if (d < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN; hence
  // the clamp.
  return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < kCompareEpsilonSq; }

// ---- Vector3 ---------------------------------------------------------------------------------

const Vector3 Vector3::zero{0, 0, 0};
const Vector3 Vector3::one{1, 1, 1};
const Vector3 Vector3::up{0, 1, 0};
const Vector3 Vector3::down{0, -1, 0};
const Vector3 Vector3::left{-1, 0, 0};
const Vector3 Vector3::right{1, 0, 0};
// Forward is +z; with x right and y up this makes a left-handed frame. LookRotation turns this
// axis onto the requested direction.
const Vector3 Vector3::forward{0, 0, 1};
const Vector3 Vector3::back{0, 0, -1};

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
  Vector3 d = target - current;
  float m = d.magnitude();
  if (m <= maxDistance || m == 0.0f) return target;
  return current + d / m * maxDistance;
}
Vector3 Vector3::Normalize(Vector3 v) {
  float m = v.magnitude();
  return m > kNormalizeEpsilon ? v / m : Vector3{};
}
float Vector3::Angle(Vector3 from, Vector3 to) {
  float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (d < 1e-15f) return 0.0f;
  return std::acos(Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  float a = Angle(from, to);
  // The sign matches AngleAxis about the same axis: forward to right about up is +90, right to
  // forward is -90. A zero dot product, as for opposite vectors, counts as positive.
  return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
}
Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float m = v.magnitude();
  return m > maxLength && m > 0 ? v * (maxLength / m) : v;
}
Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  // Dividing by the squared length means onNormal need not be unit: (2,3,0) onto (0,2,0) gives 6/4
  // * (0,2,0) = (0,3,0).
  float s = onNormal.sqrMagnitude();
  if (s < 1e-15f) return {};
  return onNormal * (Dot(v, onNormal) / s);
}
// With a near-zero normal Project returns zero, so v comes back unchanged.
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
  // Unlike Project, this needs a unit normal: (1,-1,0) off (0,1,0) gives (1,1,0), but a normal of
  // length 2 would give (1,7,0).
  return direction - 2.0f * Dot(direction, normal) * normal;
}
Vector3 Vector3::Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Vector3::Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
// Each axis is damped on its own, so maxSpeed limits each component and not the length; a diagonal
// move can be faster than maxSpeed.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
  return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
          Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
          Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}
bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < kCompareEpsilonSq; }

// ---- Vector4 ---------------------------------------------------------------------------------

const Vector4 Vector4::zero{0, 0, 0, 0};
const Vector4 Vector4::one{1, 1, 1, 1};
Vector4 Vector4::normalized() const {
  float m = magnitude();
  return m > kNormalizeEpsilon ? *this * (1.0f / m) : Vector4{};
}
Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < kCompareEpsilonSq; }

// ---- Quaternion ------------------------------------------------------------------------------

const Quaternion Quaternion::identity{0, 0, 0, 1};

// The product applies b first and then a, so the order of operands matters.
Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Holds for a unit quaternion; q is not normalised here, so other lengths distort the vector.
Vector3 operator*(Quaternion q, Vector3 v) {
  // v + 2w(u x v) + 2 u x (u x v), u the vector part.
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = 2.0f * Vector3::Cross(u, v);
  return v + q.w * t + Vector3::Cross(u, t);
}

// q and -q are the same rotation, hence the absolute value. For unit inputs the threshold accepts
// rotations up to about 0.16 degrees apart.
bool operator==(Quaternion a, Quaternion b) { return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f; }

Quaternion Quaternion::Normalize(Quaternion q) {
  float m = std::sqrt(Dot(q, q));
  // A zero quaternion has no direction to keep, so callers receive a valid rotation instead of
  // NaN.
  if (m < 1e-12f) return identity;
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity;
  // A quaternion stores half the angle: 90 degrees about up gives (0, 0.707, 0, 0.707).
  float h = angleDeg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Read right to left: z turns first, then x, then y. eulerAngles inverts exactly this order, so
  // the two must change together.
  return AngleAxis(yDeg, Vector3::up) * AngleAxis(xDeg, Vector3::right) * AngleAxis(zDeg, Vector3::forward);
}

namespace {
float Wrap360(float deg) {
  // fmod keeps the sign, so -90 needs 360 added to give 270. A tiny negative plus 360 can round to
  // 360 itself, which the last test turns into 0.
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

// Rotation matrix element (row r, column c) of a unit quaternion.
struct Rot3 {
  float m[3][3];
  // Assumes a unit quaternion; its users normalise first.
  explicit Rot3(Quaternion q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m[0][0] = 1 - 2 * (yy + zz); m[0][1] = 2 * (xy - wz);     m[0][2] = 2 * (xz + wy);
    m[1][0] = 2 * (xy + wz);     m[1][1] = 1 - 2 * (xx + zz); m[1][2] = 2 * (yz - wx);
    m[2][0] = 2 * (xz - wy);     m[2][1] = 2 * (yz + wx);     m[2][2] = 1 - 2 * (xx + yy);
  }
};

Quaternion FromBasis(Vector3 x, Vector3 y, Vector3 z) {
  // Columns x, y, z of a rotation matrix to a quaternion (Shepperd's method).
  float m00 = x.x, m11 = y.y, m22 = z.z;
  // The axes must be perpendicular unit vectors with x cross y = z. Each branch takes the root for
  // a large component, so s, four times that component, is a sound divisor. A half turn about y
  // has diagonal (-1, 1, -1) and trace -1; the third branch gets s = 4, so q.y = 1 and q.w = 0.
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (y.z - z.y) / s;
    q.y = (z.x - x.z) / s;
    q.z = (x.y - y.x) / s;
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q.w = (y.z - z.y) / s;
    q.x = 0.25f * s;
    q.y = (y.x + x.y) / s;
    q.z = (z.x + x.z) / s;
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q.w = (z.x - x.z) / s;
    q.x = (y.x + x.y) / s;
    q.y = 0.25f * s;
    q.z = (z.y + y.z) / s;
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q.w = (x.y - y.x) / s;
    q.x = (z.x + x.z) / s;
    q.y = (z.y + y.z) / s;
    q.z = 0.25f * s;
  }
  return Quaternion::Normalize(q);
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
  // For q = Ry(y) Rx(x) Rz(z): m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x,
  // m10 = cos x sin z, m11 = cos x cos z.
  Rot3 r(Normalize(*this));
  // Rounding may leave the sine just outside -1..1, where asin gives NaN.
  float sx = Mathf::Clamp(-r.m[1][2], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Within about 0.26 degrees of straight up or down cos x nearly vanishes, and both atan2 calls
  // would work on rounding noise.
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(r.m[0][2], r.m[2][2]);
    z = std::atan2(r.m[1][0], r.m[1][1]);
  } else {
    // Gimbal lock: only y + z (or y - z) is defined; put it all in y.
    z = 0.0f;
    y = std::atan2(-r.m[2][0], r.m[0][0]);
  }
  // Wrapping means a pitch of -30 reads as 330, so compare results with DeltaAngle and not by
  // subtraction.
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 z = forward.normalized();
  if (z.sqrMagnitude() == 0.0f) return identity;
  // Only the part of up perpendicular to forward matters, so up need be neither unit nor square to
  // it.
  Vector3 x = Vector3::Cross(up, z);
  if (x.sqrMagnitude() < 1e-10f) {
    // Up parallel to forward: pick any axis not parallel to it.
    Vector3 alt = std::fabs(z.y) < 0.9f ? Vector3::up : Vector3::forward;
    // A zero up also ends here. Looking straight up has z.y = 1, so alt is (0,0,1), giving x =
    // (-1,0,0) and y = (0,0,1).
    x = Vector3::Cross(alt, z);
  }
  x = x.normalized();
  // z and x are already perpendicular unit vectors, so y needs no normalising.
  Vector3 y = Vector3::Cross(z, x);
  return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized();
  Vector3 b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity;
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity;
  // Opposite vectors have a zero cross product, so it gives no axis; any perpendicular one will
  // do. Crossing with right fails only when a lies along x, and then up serves.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(a, Vector3::right);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::up);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(angle) and 1 + d is 1 + cos(angle); normalising that pair
  // gives the half-angle sine and cosine without trigonometry. At 90 degrees it is (axis, 1),
  // scaled by 0.707.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  // Negating b keeps its rotation but puts it on the same side as a, so the blend takes the
  // shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Below about 3.6 degrees of rotation sin(theta) is too small to divide by well; a straight
  // blend, normalised, is nearly identical there.
  if (d > 0.9995f) {
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  }
  float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  // The weights give constant turning speed: at t = 0 they are 1 and 0, and at t = 0.5 they are
  // equal.
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  // Follows the same arc as Slerp without trigonometry, but the turning speed varies along it,
  // most visibly between distant rotations.
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::Inverse(Quaternion q) {
  // Dividing the conjugate by the squared length gives a true inverse for non-unit input too.
  float n = Dot(q, q);
  if (n < 1e-20f) return identity;
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value makes q and -q zero degrees apart and keeps the result in 0..180.
  float d = std::min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
  // Near-equal rotations report exactly 0, which RotateTowards relies on to avoid dividing by a
  // tiny angle.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // The share of the arc to cover: 30 of 90 degrees gives t = 1/3. The cap at 1 prevents
  // overshoot; a negative maxDegrees turns away from the target.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // Choosing the sign with w >= 0 reports the turn of at most 180 degrees.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  angleDeg = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
  // s is the sine of the half angle; with almost no rotation the axis is undefined, so right
  // stands in.
  axis = s < 1e-6f ? Vector3::right : Vector3{q.x / s, q.y / s, q.z / s};
}

// ---- Matrix4x4 -------------------------------------------------------------------------------

Matrix4x4 Matrix4x4::Identity() {
  Matrix4x4 r;
  // Sets only the diagonal and relies on a default Matrix4x4 being all zeros, as do Scale, TRS and
  // Perspective.
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
  return r;
}
const Matrix4x4 Matrix4x4::identity = Matrix4x4::Identity();
const Matrix4x4 Matrix4x4::zero{};

void Matrix4x4::SetColumn(int c, Vector4 v) {
  // Columns are contiguous: column 3 is m[12] to m[15], whose first three elements hold the
  // translation.
  m[c * 4] = v.x;
  m[c * 4 + 1] = v.y;
  m[c * 4 + 2] = v.z;
  m[c * 4 + 3] = v.w;
}

// As with quaternions, the product applies b to a vector first and then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, c);
      r(row, c) = s;
    }
  return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
  Matrix4x4 r = Identity();
  r.m[12] = v.x;
  r.m[13] = v.y;
  r.m[14] = v.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  Rot3 rot(Quaternion::Normalize(q));
  Matrix4x4 r = Identity();
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 3; ++c) r(row, c) = rot.m[row][c];
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  r.m[15] = 1.0f;
  return r;
}

// Equals Translate * Rotate * Scale without the two products: scaling first means multiplying each
// rotation column by its own factor.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  Rot3 rot(Quaternion::Normalize(rotation));
  Matrix4x4 r;
  for (int row = 0; row < 3; ++row) {
    r(row, 0) = rot.m[row][0] * scale.x;
    r(row, 1) = rot.m[row][1] * scale.y;
    r(row, 2) = rot.m[row][2] * scale.z;
  }
  r.m[12] = position.x;
  r.m[13] = position.y;
  r.m[14] = position.z;
  r.m[15] = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
  // fovDeg is the full vertical angle; aspect is width over height and narrows x only.
  float f = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // Depth runs along -z and maps to -1..1 after the divide by w = -z. With near 1 and far 3 the
  // entries are -2 and -3: z = -1 gives -1/1 = -1, and z = -3 gives 3/3 = 1.
  r(2, 2) = (zFar + zNear) / (zNear - zFar);
  r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
  r(3, 2) = -1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r = Identity();
  // Each axis is scaled and shifted onto -1..1: left 0 and right 10 give 0.2x - 1. Opposite planes
  // must differ, or this divides by zero.
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = -2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
  // Builds the placement of an object at eye with its +z towards target, not a view matrix. When
  // eye equals target the rotation is identity.
  return TRS(eye, Quaternion::LookRotation(target - eye, up), Vector3::one);
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r(row, c) = (*this)(c, row);
  return r;
}

namespace {
// Cofactor expansion shared by Inverse and determinant.
void Adjugate(const float* m, float* inv) {
  // Writes the transposed cofactors, not yet divided by the determinant. `inv` must not overlap
  // `m`, because later entries still read the whole input.
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
}
}  // namespace

float Matrix4x4::determinant() const {
  float inv[16];
  Adjugate(m, inv);
  // The first column times the first row of the adjugate; Inverse repeats this on its own result,
  // to avoid expanding twice.
  return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& a) {
  Matrix4x4 r;
  Adjugate(a.m, r.m);
  float det = a.m[0] * r.m[0] + a.m[1] * r.m[4] + a.m[2] * r.m[8] + a.m[3] * r.m[12];
  // The zero matrix marks a singular input. The limit is absolute, so a uniform scale of 1e-11
  // (determinant 1e-33) also counts as singular.
  if (std::fabs(det) < 1e-30f) return zero;
  float inv = 1.0f / det;
  for (float& v : r.m) v *= inv;
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 v = *this * Vector4{p, 1.0f};
  // Does the perspective divide; a point with w = 0 is returned undivided.
  float w = v.w == 0.0f ? 1.0f : v.w;
  return {v.x / w, v.y / w, v.z / w};
}

// Skips the bottom row and the divide, so it suits affine matrices such as those from TRS, not
// Perspective.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out the translation column: for directions and offsets, not positions.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

// ---- Color, Gradient -------------------------------------------------------------------------

const Color Color::white{1, 1, 1, 1};
const Color Color::black{0, 0, 0, 1};
const Color Color::red{1, 0, 0, 1};
const Color Color::green{0, 1, 0, 1};
const Color Color::blue{0, 0, 1, 1};
// Not pure (1,1,0): green is 235/255 and blue 4/255.
const Color Color::yellow{1, 0.92156863f, 0.015686275f, 1};
const Color Color::cyan{0, 1, 1, 1};
const Color Color::magenta{1, 0, 1, 1};
const Color Color::gray{0.5f, 0.5f, 0.5f, 1};
const Color Color::grey{0.5f, 0.5f, 0.5f, 1};
// The colour channels are black, so blending from clear to white passes through greys: halfway is
// 0.5 in every channel.
const Color Color::clear{0, 0, 0, 0};

Color Color::Lerp(Color x, Color y, float t) {
  t = Mathf::Clamp01(t);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
Color Color::FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
bool operator==(Color x, Color y) {
  // Tested per channel; the tolerance is far below one byte step (1/255, about 0.004), so
  // different byte colours stay different.
  return std::fabs(x.r - y.r) < 1e-5f && std::fabs(x.g - y.g) < 1e-5f && std::fabs(x.b - y.b) < 1e-5f &&
         std::fabs(x.a - y.a) < 1e-5f;
}

namespace {
// Linear interpolation between timed keys, holding the end values outside their range. `given`
// must not be empty, which Evaluate checks. For alpha 1 at 0.2 and 0 at 0.6, t = 0.3 gives f =
// 0.25 and 0.75.
template <class Key, class Get>
auto SampleKeys(const std::vector<Key>& given, float t, Get get) -> decltype(get(given[0])) {
  auto byTime = [](const Key& a, const Key& b) { return a.time < b.time; };
  std::vector<Key> sorted;
  const std::vector<Key>* use = &given;
  // Copies only when the keys are out of order. The stable sort keeps keys of equal time in their
  // given order, and together they form a hard step: the first holds at that time, the last just
  // after it.
  if (!std::is_sorted(given.begin(), given.end(), byTime)) {
    sorted = given;
    std::stable_sort(sorted.begin(), sorted.end(), byTime);
    use = &sorted;
  }
  const std::vector<Key>& keys = *use;
  if (t <= keys.front().time) return get(keys.front());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
      auto a = get(keys[i - 1]);
      auto b = get(keys[i]);
      return a + (b - a) * f;
    }
  }
  return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
  t = Mathf::Clamp01(t);
  Color c = Color::white;
  if (!colorKeys.empty()) {
    // The keys' own alpha is ignored; alpha comes from alphaKeys, or is 1 without them. Vector3
    // supplies the arithmetic SampleKeys needs.
    Vector3 rgb = SampleKeys(colorKeys, t, [](const ColorKey& k) { return Vector3{k.color.r, k.color.g, k.color.b}; });
    c = {rgb.x, rgb.y, rgb.z, 1.0f};
  }
  if (!alphaKeys.empty()) c.a = SampleKeys(alphaKeys, t, [](const AlphaKey& k) { return k.alpha; });
  return c;
}

Gradient Gradient::FromTo(Color a, Color b) {
  Gradient g;
  g.colorKeys = {{a, 0.0f}, {b, 1.0f}};
  g.alphaKeys = {{a.a, 0.0f}, {b.a, 1.0f}};
  return g;
}

bool operator==(const Gradient& a, const Gradient& b) {
  // Compares the key lists in order, not the resulting ramp, so the same keys in another order are
  // unequal. Times and alphas must match exactly, colours within tolerance.
  if (a.colorKeys.size() != b.colorKeys.size() || a.alphaKeys.size() != b.alphaKeys.size()) return false;
  for (std::size_t i = 0; i < a.colorKeys.size(); ++i)
    if (!(a.colorKeys[i].color == b.colorKeys[i].color) || a.colorKeys[i].time != b.colorKeys[i].time) return false;
  for (std::size_t i = 0; i < a.alphaKeys.size(); ++i)
    if (a.alphaKeys[i].alpha != b.alphaKeys[i].alpha || a.alphaKeys[i].time != b.alphaKeys[i].time) return false;
  return true;
}

// ---- Bounds ----------------------------------------------------------------------------------

void Bounds::SetMinMax(Vector3 mn, Vector3 mx) {
  // size is the full extent, not half of it. mn must not exceed mx on any axis, or size turns
  // negative.
  center = (mn + mx) * 0.5f;
  size = mx - mn;
}
bool Bounds::Contains(Vector3 p) const {
  Vector3 a = min(), b = max();
  return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}
bool Bounds::Intersects(const Bounds& o) const {
  Vector3 a = min(), b = max(), c = o.min(), d = o.max();
  // Boxes that only touch count as intersecting, just as Contains accepts points on a face.
  return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}
// The existing extent is kept, so to bound a set of points start from a box at the first one.
void Bounds::Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
void Bounds::Encapsulate(const Bounds& o) {
  Encapsulate(o.min());
  Encapsulate(o.max());
}
bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  Vector3 a = min(), b = max();
  // Narrows the ray to the stretch inside all three pairs of faces. Starting at 0 drops boxes
  // behind the origin and gives distance 0 when the origin is inside.
  float tmin = 0.0f, tmax = INFINITY;
  for (int i = 0; i < 3; ++i) {
    float o = ray.origin[i], d = ray.direction[i];
    // A ray parallel to these faces cannot cross them; it misses unless its origin lies between
    // them.
    if (std::fabs(d) < 1e-12f) {
      if (o < a[i] || o > b[i]) return false;
      continue;
    }
    float t1 = (a[i] - o) / d, t2 = (b[i] - o) / d;
    // A negative direction meets the far face first, so the pair is put in order.
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  // Measured in lengths of ray.direction, and written only on a hit. From x = -5 along +x, a box
  // over -1..1 gives 4.
  distance = tmin;
  return true;
}

// ---- Random ----------------------------------------------------------------------------------

namespace {
struct XorShift128 {
  std::uint32_t s[4];
  void Seed(std::uint32_t seed) {
    // Spread the seed with splitmix so that nearby seeds give unrelated sequences.
    std::uint64_t z = seed;
    for (auto& v : s) {
      z += 0x9E3779B97F4A7C15ull;
      std::uint64_t r = z;
      r = (r ^ (r >> 30)) * 0xBF58476D1CE4E5B9ull;
      r = (r ^ (r >> 27)) * 0x94D049BB133111EBull;
      v = static_cast<std::uint32_t>(r ^ (r >> 31));
    }
    // An all-zero state would yield zeros for ever, since Next only shifts and xors.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
  }
  std::uint32_t Next() {
    std::uint32_t t = s[3];
    std::uint32_t x = s[0];
    s[3] = s[2];
    s[2] = s[1];
    s[1] = x;
    t ^= t << 11;
    t ^= t >> 8;
    s[0] = t ^ x ^ (x >> 19);
    return s[0];
  }
};
XorShift128& Rng() {
  // Starts from seed 0 on first use, so a run that does not call InitState repeats the same
  // sequence. Drawing takes no lock, so calls must not overlap across threads.
  static XorShift128 rng = [] {
    XorShift128 r;
    r.Seed(0);
    return r;
  }();
  return rng;
}
}  // namespace

// All Random functions draw from this one stream, so an extra draw anywhere shifts every later
// result.
void Random::InitState(std::uint32_t seed) { Rng().Seed(seed); }
std::uint32_t Random::NextUInt() { return Rng().Next(); }
int Random::Range(int min, int max) {
  // max is excluded: Range(1, 7) gives 1 to 6. An empty or reversed range returns min without
  // drawing.
  if (max <= min) return min;
  // Widened first because the span can exceed an int: -2000000000 to 2000000000 is 4000000000.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(Rng().Next() % span));
}
// Dividing by the largest draw makes both 0 and 1 possible, so the float Range can return max,
// unlike the int one. Literals pick the overload: Range(0, 1) is always 0.
float Random::value() { return static_cast<float>(Rng().Next() / 4294967295.0); }
float Random::Range(float min, float max) { return min + (max - min) * value(); }
Vector3 Random::insideUnitSphere() {
  for (;;) {
    // Picks points in the cube until one falls in the sphere (about 52% do), which keeps them
    // even. The number of draws therefore varies from call to call.
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}
Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}
Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 p = insideUnitSphere();
    // Points within 0.01 of the centre are redrawn, which keeps lengths well above the limit where
    // normalized() returns zero.
    if (p.sqrMagnitude() > 1e-4f) return p.normalized();
  }
}

}  // namespace engine
