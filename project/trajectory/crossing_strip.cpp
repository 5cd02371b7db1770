/*
 * Turns a predicted line into highlighted stretches where it meets the space swept by moving
 * parts. Each late update reads the line's world points, resamples them finely and tests each
 * sample against the cached areas; consecutive samples inside become one polyline. Those polylines
 * are then drawn by a pool of child line renderers that grows on demand. The area search and the
 * splitting are static and keep no state, so only the cached areas, the pool and the shown count
 * last between frames.
 */
#include "project/trajectory/crossing_strip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "project/level/moving_platform_controller.h"
#include "project/level/moving_target_canon.h"
#include "project/level/rotating_obstacle.h"
#include "project/trajectory/trajectory_simulation.h"

using engine::Vector3;

namespace {

// The interval of t in [lo, hi] where |p - (a + t d)| <= e on one axis; false when empty.
bool Clip(float p, float a, float d, float e, float& lo, float& hi) {
  // The box does not travel on this axis, so dividing by d would blow up. The test is then all or
  // nothing, and lo and hi stay as the other axis left them.
  if (std::fabs(d) < 1e-9f) return std::fabs(p - a) <= e;
  float t0 = (p - e - a) / d, t1 = (p + e - a) / d;
  // A path running towards smaller coordinates has negative d, which yields the interval's ends in
  // reverse.
  if (t0 > t1) std::swap(t0, t1);
  lo = std::max(lo, t0);
  hi = std::min(hi, t1);
  return lo <= hi;
}

// The union of the world boxes of the object's solid colliders, or false when it has none.
bool SolidBounds(const engine::GameObject& object, engine::Bounds& out) {
  bool any = false;
  for (engine::Collider* c : object.GetComponentsInChildren<engine::Collider>()) {
    if (c->isTrigger()) continue;
    const engine::Bounds b = c->bounds();
    if (!any) {
      // The first box replaces out outright; merging it would drag in whatever the caller's box
      // held before.
      out = b;
    } else {
      out.SetMinMax(Vector3::Min(out.min(), b.min()), Vector3::Max(out.max(), b.max()));
    }
    any = true;
  }
  return any;
}

}  // namespace

bool SweptArea::Contains(Vector3 p, float margin) const {
  if (kind == Disc) return std::hypot(p.x - a.x, p.y - a.y) <= radius + margin;
  // Inside the box at some point t of its path: the two axes' intervals of t meet within [0, 1].
  float lo = 0, hi = 1;
  // With a.x = 0, b.x = 10, half size 1 and margin 0.45, p.x = 4 gives t from 0.255 to 0.545. The
  // y test narrows that same interval, so both axes must hold at one common moment of the path.
  return Clip(p.x, a.x, b.x - a.x, extents.x + margin, lo, hi) && Clip(p.y, a.y, b.y - a.y, extents.y + margin, lo, hi);
}

std::vector<SweptArea> CrossingStrip::FindAreas() {
  std::vector<SweptArea> areas;
  for (RotatingObstacle* r : engine::FindObjectsByType<RotatingObstacle>()) {
    SweptArea a;
    a.kind = SweptArea::Disc;
    a.a = r->Pivot();
    a.radius = r->SweptRadius();
    a.name = r->gameObject()->name();
    areas.push_back(a);
  }
  auto sweptBox = [&](const engine::GameObject& object, Vector3 from, Vector3 to) {
    engine::Bounds box;
    if (!SolidBounds(object, box)) return;
    // The path ends are object positions, but the collider box may be centred elsewhere, so its
    // present offset is carried to both ends.
    const Vector3 offset = box.center - object.transform()->position();
    SweptArea a;
    a.kind = SweptArea::SweptBox;
    a.a = from + offset;
    a.b = to + offset;
    a.extents = engine::Vector2(box.extents().x, box.extents().y);
    a.name = object.name();
    areas.push_back(a);
  };
  for (MovingPlatformController* m : engine::FindObjectsByType<MovingPlatformController>())
    if (!m->stoppedForShortPath()) sweptBox(*m->gameObject(), m->_startPos, m->_finalPos);
  for (MovingTargetCanon* m : engine::FindObjectsByType<MovingTargetCanon>())
    if (m->moving()) sweptBox(*m->gameObject(), m->origin(), m->origin() + m->_path);
  return areas;
}

std::vector<std::vector<Vector3>> CrossingStrip::Stretches(const std::vector<Vector3>& points,
                                                           const std::vector<SweptArea>& areas, float margin,
                                                           int samples) {
  std::vector<std::vector<Vector3>> stretches;
  if (points.size() < 2 || areas.empty()) return stretches;
  // At least one sample per segment keeps the division below from being by zero.
  samples = std::max(1, samples);
  auto inside = [&](Vector3 p) {
    for (const SweptArea& a : areas)
      if (a.Contains(p, margin)) return true;
    return false;
  };
  std::vector<Vector3> run;
  auto close = [&] {
    // A lone inside sample is dropped, since a polyline needs two points.
    if (run.size() >= 2) stretches.push_back(run);
    run.clear();
  };
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    for (int s = 0; s < samples; ++s) {
      // The fraction stays below 1, so a shared point is sampled once, as the start of the next
      // segment. Three points with 6 samples give 12 here, plus the final point added after the
      // loop.
      const Vector3 p = Vector3::Lerp(points[i], points[i + 1], static_cast<float>(s) / samples);
      if (inside(p))
        run.push_back(p);
      else
        close();
    }
  }
  if (inside(points.back())) run.push_back(points.back());
  close();
  return stretches;
}

engine::LineRenderer* CrossingStrip::Strip(std::size_t i) {
  // Strips are created up to index i and then reused, so a later frame with as many stretches
  // allocates no objects.
  while (_strips.size() <= i) {
    engine::GameObject* go = engine::GameObject::Create("Stretch " + std::to_string(_strips.size() + 1));
    go->transform()->SetParent(transform(), false);
    auto* line = go->AddComponent<engine::LineRenderer>();
    engine::Material m = _material;
    m.color = _color;
    m.transparent = true;
    m.renderQueue = std::max(m.renderQueue, 1);  // after the line
    line->SetMaterial(m);
    line->startWidth = line->endWidth = _width;
    _strips.emplace_back(line);
  }
  return _strips[i].get();
}

void CrossingStrip::LateUpdate() {
  std::vector<std::vector<Vector3>> stretches;
  TrajectorySimulation* sim = _simulation.get();
  const bool lineDrawn = sim != nullptr && sim->lineShown() && sim->line && sim->line->enabled() &&
                         sim->line->positionCount() >= 2;
  if (lineDrawn) {
    if (!_areasRead) {
      // A separate flag records the search, because an empty list is also a valid result and would
      // otherwise trigger a new search every frame.
      _areasRead = true;
      _areas = FindAreas();
      for (const SweptArea& a : _areas)
        engine::Log::Infof("TRAJECTORY: the line is marked where it crosses the sweep of \"{}\"", a.name);
    }
    // A level without moving parts has nothing to mark: no copy of the line per frame.
    if (!_areas.empty()) stretches = Stretches(sim->line->WorldPositions(), _areas, _margin, _samplesPerStep);
  }
  // Towards the camera: the camera looks along +z at the playing plane.
  const Vector3 lift(0, 0, -_towardCamera);
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    engine::LineRenderer* strip = Strip(i);
    // Only the local stretches are shifted; the predicted line keeps its own points.
    for (Vector3& p : stretches[i]) p = p + lift;
    strip->SetPositions(stretches[i]);
    strip->gameObject()->SetActive(true);
  }
  // Surplus strips are hidden for reuse. If three were drawn and one stretch remains, strips 1 and
  // 2 go inactive; with no line drawn, all do.
  for (std::size_t i = stretches.size(); i < _strips.size(); ++i)
    if (_strips[i]) _strips[i]->gameObject()->SetActive(false);
  _shown = stretches.size();
}

std::vector<std::vector<Vector3>> CrossingStrip::shownStretches() const {
  std::vector<std::vector<Vector3>> out;
  // Hidden strips still hold old positions, so _shown bounds the loop.
  for (std::size_t i = 0; i < _shown && i < _strips.size(); ++i)
    if (_strips[i]) out.push_back(_strips[i]->positions);
  return out;
}

ENGINE_REGISTER(CrossingStrip, InjectedMono)
    .Field("_simulation", &CrossingStrip::_simulation)          // the prediction
    .Field("_material", &CrossingStrip::_material)              // the strips' look
    .Field("_color", &CrossingStrip::_color)                    // translucent red
    .Field("_width", &CrossingStrip::_width)                    // 0.5
    .Field("_margin", &CrossingStrip::_margin)                  // 0.45, the character's radius
    .Field("_towardCamera", &CrossingStrip::_towardCamera)      // 0.1
    .Field("_samplesPerStep", &CrossingStrip::_samplesPerStep);  // 6
