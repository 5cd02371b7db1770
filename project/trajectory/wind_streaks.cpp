/*
 * Draws moving line segments that show where a wind zone lies and which way it blows. Start makes
 * the lines and fixes a lane and a phase for each; Update advances the clock and asks StreakAt for
 * the two ends of every line. StreakAt reads the zone afresh each time and cuts the lane with
 * Clip, so a zone that moves or changes size is followed without rebuilding the lines.
 */
#include "project/trajectory/wind_streaks.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "project/trajectory/wind_area.h"

using engine::Vector3;

namespace {
// An object without a mesh renderer counts as on, so such a zone still shows its streaks.
bool OwnRendererOn(const engine::GameObject& o) {
  auto* r = o.GetComponent<engine::MeshRenderer>();
  return r == nullptr || r->enabled();
}
}  // namespace

// Gives the zone as a world-space box and a unit wind direction, ignoring rotation. Without a box
// collider, a unit cube scaled by the object is used. The absolute values keep `half` positive
// under mirrored scales: size (2, 1, 1) with scale (3, -4, 1) gives (3, 2, 0.5).
bool WindStreaks::Zone(Vector3& centre, Vector3& half, Vector3& dir) const {
  auto* area = GetComponent<WindArea>();
  auto* box = GetComponent<engine::BoxCollider>();
  if (area == nullptr) return false;
  // Streaks run in the playing plane; a wind with no part in it has nothing to show.
  const Vector3 wind = area->Direction();
  dir = Vector3::Normalize(Vector3(wind.x, wind.y, 0));
  if (dir == Vector3::zero) return false;
  const Vector3 s = transform()->lossyScale();
  const Vector3 size = box != nullptr ? box->size() : Vector3::one;
  const Vector3 c = box != nullptr ? box->center() : Vector3::zero;
  centre = transform()->position() + Vector3::Scale(c, s);
  half = Vector3(std::fabs(size.x * s.x), std::fabs(size.y * s.y), std::fabs(size.z * s.z)) * 0.5f;
  return true;
}

bool WindStreaks::Clip(Vector3 q, Vector3 d, Vector3 centre, Vector3 half, float& tmin, float& tmax) {
  tmin = -1e9f;
  tmax = 1e9f;
  for (int a = 0; a < 2; ++a) {
    // A lane parallel to this pair of faces has no crossing to divide for: it lies between them
    // along its whole length or misses the box.
    if (std::fabs(d[a]) < 1e-6f) {
      if (std::fabs(q[a] - centre[a]) > half[a]) return false;
      continue;
    }
    const float t1 = (centre[a] - half[a] - q[a]) / d[a], t2 = (centre[a] + half[a] - q[a]) / d[a];
    // The lane is inside from the last entry to the first exit over both axes. From q (0, 0) along
    // (1, 0), a box at (2, 0) with half (3, 1) gives -1 to 5.
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
  }
  return tmax > tmin;
}

void WindStreaks::Start() {
  if (!OwnRendererOn(*gameObject())) return;
  Vector3 centre, half, dir;
  if (!Zone(centre, half, dir)) return;
  // Lanes spread evenly across the zone, visited with a stride that shares no factor with the
  // count, so that every lane gets exactly one streak and neighbours are out of step.
  int stride = 5;
  while (_count > 0 && std::gcd(stride, _count) != 1) ++stride;
  for (int i = 0; i < _count; ++i) {
    engine::GameObject* o = engine::GameObject::Create("Streak " + std::to_string(i), gameObject()->scene());
    o->transform()->SetParent(transform(), false);
    auto* line = o->AddComponent<engine::LineRenderer>();
    // World-space points keep the zone's scale, inherited through the parent, from stretching the
    // streak.
    line->useWorldSpace = true;
    line->startWidth = line->endWidth = _width;
    line->colorGradient = engine::Gradient::FromTo(engine::Color(_color.r, _color.g, _color.b, 0), _color);
    _lines.push_back(line);
    // Lanes are fractions of the zone's half width, within +-0.85 to stay off the edges. With 8
    // streaks and stride 5, streak 1 takes slot 5: 5.5 / 8 x 1.7 - 0.85 = 0.319.
    _lane.push_back((static_cast<float>((i * stride) % _count) + 0.5f) / static_cast<float>(_count) * 1.7f - 0.85f);
    // Counted in periods; whole periods drop out in StreakAt's fmod, so the value may grow past 1.
    _phase.push_back(static_cast<float>(i) * 0.618034f);
  }
}

bool WindStreaks::StreakAt(int i, float seconds, Vector3& tail, Vector3& head) const {
  Vector3 centre, half, dir;
  if (i < 0 || i >= static_cast<int>(_lane.size()) || !Zone(centre, half, dir)) return false;
  const Vector3 across(-dir.y, dir.x, 0);
  // Half the box's width as seen along the wind: direction (0.6, 0.8) and half (3, 2) give 0.8 x 3
  // + 0.6 x 2 = 3.6.
  const float reach = std::fabs(across.x) * half.x + std::fabs(across.y) * half.y;
  // In front of the zone's middle, towards the camera, so the streaks are not hidden in it.
  const Vector3 q = Vector3(centre.x, centre.y, centre.z - half.z * 0.5f) + across * (_lane[i] * reach);
  float tmin = 0, tmax = 0;
  if (!Clip(q, dir, centre, half, tmin, tmax)) return false;
  // The added length lets the tail leave before the head enters again. For a crossing of 6 and
  // length 1.4 the period is 7.4; with the head at 7 the cuts below leave the piece from 5.6 to 6.
  const float period = (tmax - tmin) + _length;
  const float span = period * _phase[i] + seconds * _speed;
  const float h = tmin + std::fmod(span, period);
  const float a = std::max(tmin, h - _length), b = std::min(tmax, h);
  if (b - a < 0.05f) return false;
  tail = q + dir * a;
  head = q + dir * b;
  return true;
}

void WindStreaks::Update() {
  if (_lines.empty() || !OwnRendererOn(*gameObject())) return;
  _time += engine::Time::deltaTime();
  for (int i = 0; i < static_cast<int>(_lines.size()); ++i) {
    if (!_lines[i]) continue;
    Vector3 tail, head;
    if (StreakAt(i, _time, tail, head)) {
      _lines[i]->SetPositions({tail, head});
    } else {
      // Without this the last segment drawn would stay on screen between crossings.
      _lines[i]->SetPositionCount(0);
    }
  }
}

ENGINE_REGISTER(WindStreaks, engine::Component)
    .Field("_count",  &WindStreaks::_count)   // streaks, 8
    .Field("_length", &WindStreaks::_length)  // world units, 1.4
    .Field("_speed",  &WindStreaks::_speed)   // world units per second, 4
    .Field("_width",  &WindStreaks::_width)   // world units, 0.07
    .Field("_color",  &WindStreaks::_color);  // head colour, tail fades
