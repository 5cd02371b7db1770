#pragma once
// Marks where the predicted line crosses the space a turning or moving part sweeps.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "template/di/injected_mono.h"

namespace engine {
class LineRenderer;
}
class TrajectorySimulation;

/// The space one moving part of the level sweeps, in the playing plane (x-y): a disc (a turning
/// bar or cross: its pivot and reach) or a box carried along a segment (a moving platform or a
/// moving target cannon: its collider box at each point of its path).
struct SweptArea {
  enum Kind { Disc, SweptBox } kind = Disc;
  engine::Vector3 a;        ///< disc: the centre; swept box: the box centre at one end of the path
  engine::Vector3 b;        ///< swept box: the box centre at the other end
  engine::Vector2 extents;  ///< swept box: the box's half sizes on x and y
  float radius = 0;         ///< disc: the reach
  std::string name;         ///< the part's object, for the log

  /// True when `p` (x and y) lies in the area grown by `margin` on every side.
  bool Contains(engine::Vector3 p, float margin) const;
};

/// On the Prediction object. The prediction leaves turning bars and moving parts out (its copy of
/// the level is the static geometry), so the line flies through them. Wherever the line's points
/// pass through the space such a part sweeps (grown by the character's radius), this component
/// lays a separate strip over that stretch of the line, one child LineRenderer per stretch, drawn a
/// little nearer the camera: the player sees where the timing matters. The line itself, its points
/// and its colours are not touched. The areas are read once, on the first frame the line shows
/// (the parts have started by then): every RotatingObstacle, MovingPlatformController and
/// MovingTargetCanon of the level.
class CrossingStrip : public InjectedMono {
 public:
  engine::Ref<TrajectorySimulation> _simulation;  ///< the prediction whose line is marked
  engine::Material _material;                     ///< the strips' look
  engine::Color _color = engine::Color(1.0f, 0.25f, 0.2f, 0.7f);  ///< the strips' colour
  float _width = 0.5f;       ///< the strips' width, world units
  float _margin = 0.45f;     ///< the character's radius in flight: how far the areas are grown
  float _towardCamera = 0.1f;  ///< how far in front of the line (towards the camera) the strips lie
  int _samplesPerStep = 6;   ///< samples between two points of the line

  void LateUpdate() override;

  /// The stretches of `points` (sampled `samples` times between two points) inside any of `areas`
  /// grown by `margin`: each a polyline from where it enters to where it leaves.
  static std::vector<std::vector<engine::Vector3>> Stretches(const std::vector<engine::Vector3>& points,
                                                             const std::vector<SweptArea>& areas, float margin,
                                                             int samples);
  /// The swept areas of the moving parts of the loaded level.
  static std::vector<SweptArea> FindAreas();

  const std::vector<SweptArea>& areas() const { return _areas; }
  /// The strips drawn this frame (their points, in world space).
  std::vector<std::vector<engine::Vector3>> shownStretches() const;

 private:
  engine::LineRenderer* Strip(std::size_t i);
  std::vector<SweptArea> _areas;
  bool _areasRead = false;
  std::vector<engine::Ref<engine::LineRenderer>> _strips;
  std::size_t _shown = 0;
};
