#pragma once
// The autoplay player's aim: for the cannon that holds the projectile, which drag direction (and,
// when something in the level moves, which release moment) sends the projectile to a cannon it has
// not been in yet or to the finish platform.
//
// The search flies the level's own prediction ball (the hidden copy of the reference ball in the
// prediction scene, with the level's geometry and wind) for every direction of a fine sweep, with
// enough steps to cover the flight time limit whatever the level's visible line length. The game's
// rules the prediction cannot know are applied to each path: lava, the level border and obstacles
// end it, the finish zone slows it down, a cannon's suction volume carries it in. Parts that move
// (moving platforms, rotating obstacles, moving target cannons) are not in the prediction's copy;
// their positions are predicted (moving platforms frame by frame as their routines move them, the
// others by the physics clock they follow) and tested against the path for each release delay.
// The cannon is never turned and the reference ball never moved; the hidden ball is put back as it
// was.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "project/managers/canon_manager.h"

class CanonController;

namespace autoplay {

/// A solid or trigger shape in world space: an oriented box or a sphere.
struct Shape {
  bool sphere = false;
  engine::Vector3 center;
  engine::Quaternion rotation;  ///< box only
  engine::Vector3 half;         ///< box half extents
  float radius = 0.0f;          ///< sphere only

  /// True when a sphere at p of radius r overlaps the shape grown by pad.
  bool Touches(engine::Vector3 p, float r, float pad = 0.0f) const;
  /// The shape turned by q about pivot, then moved by shift.
  Shape Moved(engine::Vector3 pivot, engine::Quaternion q, engine::Vector3 shift) const;
};

/// Something that moves while the projectile flies: its shapes now, and its pose at sample j, that is
/// j x sampleSeconds of game time from now (world' = pivot + turn * (world - pivot) + shift).
struct Mover {
  std::string name;
  std::vector<Shape> shapes;
  engine::Vector3 pivot;
  std::vector<engine::Quaternion> turn;  ///< per sample from now; empty: no turning
  std::vector<engine::Vector3> shift;    ///< per sample from now; empty: no moving
  float sampleSeconds = 1.0f / 60.0f;    ///< game time between samples
  bool target = false;  ///< a cannon to reach (its suction sphere is shapes[0]); else an obstacle

  Shape ShapeAt(std::size_t shape, std::size_t sample) const;
  /// The shape `seconds` of game time from now (the nearest sample; the last one beyond them).
  Shape ShapeAtTime(std::size_t shape, float seconds) const;
};

/// A cannon the path may reach: its suction sphere.
struct CannonVolume {
  std::string name;
  Shape suction;
  bool visited = false;  ///< the projectile has been in it this attempt (reaching it again is a loss)
  bool current = false;  ///< the cannon that fires
  /// The firing cannon's pulse (CanonController::Animate) grows it, suction volume included, up to
  /// this factor and back during the first pulseSeconds of the flight: a path that leaves the
  /// volume and is caught up by its growth goes back into the cannon.
  float pulseScale = 1.0f;
  float pulseSeconds = 0.0f;
};

/// The level as the search sees it.
struct LevelModel {
  std::vector<Shape> deadly;      ///< lava, border, obstacles: the flight ends (a loss)
  std::vector<Shape> finishZone;  ///< slow-down zones in front of the finish
  std::vector<Shape> finish;      ///< the finish platform: a win
  std::vector<CannonVolume> cannons;
  std::vector<Mover> movers;      ///< moving obstacles and moving target cannons
  float lowestY = -50.0f;         ///< a path below this has fallen out of the level
};

struct PlanOptions {
  float stepDegrees = 0.5f;    ///< fine sweep of the drag direction
  /// A path is followed this long: the cannon manager's flight limit (its waits, a frame each
  /// headless) less 0.2 s: 4.8 s.
  float flightSeconds = static_cast<float>(CanonManager::FlightLimitWaits()) / 60.0f - 0.2f;
  int maxSteps = 600;          ///< and for at most this many prediction steps
  int minDelayFrames = 10;     ///< frames from the press to the earliest release
  int maxDelayFrames = 250;    ///< latest release considered when something moves
  int delayStepFrames = 2;
  float moverPad = 0.25f;      ///< safety distance kept from moving obstacles
  int minWindow = 6;           ///< a target whose widest run of reaching directions is narrower is a last resort
};

/// What the search chose.
struct ShotPlan {
  bool found = false;
  engine::Vector3 direction;   ///< unit drag direction (x, y, 0)
  float degrees = 0.0f;        ///< its angle from +x, counter-clockwise
  int delayFrames = 0;         ///< frames from the press to the release
  int reaching = 0;            ///< directions of the sweep that reach the chosen target at that delay
  int swept = 0;               ///< directions swept
  int windowDirections = 0;    ///< width of the chosen run of reaching directions
  std::string target;          ///< cannon name or "finish"
  int arrivalStep = 0;         ///< prediction step of the arrival
  double margin() const { return swept > 0 ? static_cast<double>(reaching) / swept : 0.0; }
};

/// Outcome of one path for one release delay.
enum class PathEnd : std::uint8_t { None, Cannon, Finish, Loss };

/// Reads the active level scene into a model: the fixed parts by their tag's contact in the level
/// vocabulary (a loss or an obstacle's broken flight: deadly; a slow-down; the win), the lowest
/// solid; the cannons and their suction volumes; moving platforms
/// and the other moving parts, predicted `seconds` of game time ahead. `visited` names the cannons the
/// projectile has been in during this attempt.
LevelModel ReadLevel(const CanonController& current, const std::vector<std::string>& visited, float seconds);

/// Searches the drag direction and release delay for `current` in the active level scene. Null
/// plan (found false) when the scene has no prediction or nothing reaches a target.
ShotPlan PlanShot(const CanonController& current, const LevelModel& level, const PlanOptions& options = {});

/// The muzzle position the cannon would have if turned to direction d (without turning it).
engine::Vector3 MuzzleFor(const CanonController& canon, engine::Vector3 d);

}  // namespace autoplay
