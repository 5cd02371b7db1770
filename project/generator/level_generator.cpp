#include "project/generator/level_generator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/content_loader.h"
#include "engine/content/content_validator.h"
#include "engine/content/scene_checks.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "project/autoplay/shot_planner.h"
#include "project/controllers/canon_controller.h"
#include "project/generator/prng.h"
#include "project/trajectory/ball_actor.h"
#include "project/trajectory/trajectory_simulation.h"

namespace generator {

namespace {

using Json = nlohmann::ordered_json;
using engine::Vector3;

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kLabFile = "content/levels/generator_lab.json";
constexpr double kHalfWidth = 5.0;        // cannons stay within |x| <= this (portrait: in view)
constexpr double kFinishHalfWidth = 3.5;  // the finish's middle (the platform is 4.8 wide)
constexpr double kBallRadius = 0.45;
constexpr double kSuction = 1.5;     // the cannon template's suction radius
constexpr int kFlightSteps = 288;    // 4.8 s of prediction steps, as the planner follows a path
constexpr int kPlaceAttempts = 16;   // directions tried from a cannon before the try is dropped

double Snap(double v) { return std::round(v * 4.0) / 4.0; }

struct Point {
  double x = 0, y = 0;
};
double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Cannon {
  Point at;
  double force = 12;
  int rotation = 60;  // degrees about z: the way it faces at the start
};
struct Block {  // a box in the plane: centre, full size, turn about z in whole degrees
  Point at;
  double w = 1, h = 1;
  int degrees = 0;
};
struct Wind {
  Block box;
  int strength = 60;
  int dx = 1, dy = 0;
};

// Everything a try places, in document order.
struct Layout {
  int pointsCount = 100;
  std::vector<Cannon> cannons;
  Point finish;
  std::vector<Wind> winds;
  std::vector<Block> stones;
  std::vector<Block> lava;
  std::vector<Point> coins;
  std::vector<std::vector<Point>> paths;  // each shot's solved flight, muzzle to arrival
};

Json Vec(double x, double y, double z) { return Json::array({x, y, z}); }

std::string CannonId(std::size_t i) { return std::string(1, static_cast<char>('A' + i)); }

// The level document, in the shape the hand-made levels have: the shared parts from
// content/templates/level/, the geometry the prediction copies, the cannons, the border.
Json Document(const Layout& l, const std::string& comment, bool withFinish) {
  Json objects = Json::array();
  objects.push_back({{"template", "content/templates/level/system_root.json"},
                     {"id", "root"},
                     {"name", "SystemRoot"},
                     {"overrides",
                      Json::array({{{"object", ""},
                                    {"component", "CanonManager"},
                                    {"fields", {{"_currectCanonController", {{"ref", "A"}}}}}},
                                   {{"object", ""},
                                    {"component", "DataHandler"},
                                    {"fields", {{"_pointsCount", l.pointsCount}}}}})}});
  const Point a = l.cannons.front().at;
  objects.push_back({{"template", "content/templates/level/main_camera.json"},
                     {"name", "Main Camera"},
                     {"transform", {{"position", Vec(0.0, a.y + 10.0, -22.0)}}},
                     {"overrides", Json::array({{{"object", ""},
                                                 {"component", "CameraController"},
                                                 {"fields",
                                                  {{"_projectile", {{"ref", "projectile"}}},
                                                   {"_projectileRoot", {{"ref", "projectile"}}}}}}})}});
  objects.push_back({{"template", "content/templates/projectile.json"}, {"id", "projectile"}, {"name", "Projectile"}});
  objects.push_back({{"template", "content/templates/reference_ball.json"}, {"id", "refBall"}, {"name", "ReferenceBall"}});
  objects.push_back({{"template", "content/templates/level/prediction.json"},
                     {"name", "Prediction"},
                     {"overrides", Json::array({{{"object", ""},
                                                 {"component", "TrajectorySimulation"},
                                                 {"fields",
                                                  {{"_dataHandler", {{"ref", "root"}}},
                                                   {"ball", {{"ref", "refBall"}}},
                                                   {"field", {{"ref", "geometry"}}},
                                                   {"_ProjectileController", {{"ref", "projectile"}}}}}}})}});
  Json geometry = Json::array();
  if (withFinish)
    geometry.push_back({{"template", "content/templates/finish_platform.json"},
                        {"name", "FinishPlatform"},
                        {"transform", {{"position", Vec(l.finish.x, l.finish.y, 0.0)}}}});
  for (std::size_t i = 0; i < l.lava.size(); ++i)
    geometry.push_back({{"template", "content/templates/lava.json"},
                        {"name", fmt::format("Lava {}", i + 1)},
                        {"transform",
                         {{"position", Vec(l.lava[i].at.x, l.lava[i].at.y, 0.0)},
                          {"scale", Vec(l.lava[i].w, l.lava[i].h, 3.0)}}}});
  for (std::size_t i = 0; i < l.stones.size(); ++i)
    geometry.push_back(
        {{"name", fmt::format("Stone {}", i + 1)},
         {"transform",
          {{"position", Vec(l.stones[i].at.x, l.stones[i].at.y, 0.0)},
           {"rotation", Json::array({0, 0, l.stones[i].degrees})},
           {"scale", Vec(l.stones[i].w, l.stones[i].h, 2.0)}}},
         {"components", Json::array({{{"type", "MeshFilter"}, {"mesh", "Cube"}},
                                     {{"type", "MeshRenderer"}, {"material", {{"color", Json::array({0.55, 0.45, 0.35, 1.0})}}}},
                                     {{"type", "BoxCollider"}}})}});
  for (std::size_t i = 0; i < l.winds.size(); ++i) {
    const Wind& w = l.winds[i];
    geometry.push_back({{"template", "content/templates/wind_zone.json"},
                        {"id", fmt::format("W{}", i + 1)},
                        {"name", fmt::format("Wind W{}", i + 1)},
                        {"transform", {{"position", Vec(w.box.at.x, w.box.at.y, 0.0)}, {"scale", Vec(w.box.w, w.box.h, 2.0)}}},
                        {"overrides", Json::array({{{"object", ""},
                                                    {"component", "WindArea"},
                                                    {"fields",
                                                     {{"strenght", w.strength},
                                                      {"_direction", Json::array({w.dx, w.dy, 0})}}}}})}});
  }
  objects.push_back({{"id", "geometry"}, {"name", "Geometry"}, {"children", geometry}});
  for (std::size_t i = 0; i < l.cannons.size(); ++i) {
    const Cannon& c = l.cannons[i];
    // The camera looks up the level from below each cannon, centred on the chain.
    const double above = i == 0 ? -10.0 : -5.0;
    objects.push_back({{"template", "content/templates/cannon.json"},
                       {"id", CannonId(i)},
                       {"name", "Cannon " + CannonId(i)},
                       {"transform", {{"position", Vec(c.at.x, c.at.y, 0.0)}, {"rotation", Json::array({0, 0, c.rotation})}}},
                       {"overrides", Json::array({{{"object", ""},
                                                   {"component", "CanonController"},
                                                   {"fields",
                                                    {{"_shootingForce", c.force},
                                                     {"_cameraOffset", Vec(c.at.x, above, 22.0)}}}}})}});
  }
  for (std::size_t i = 0; i < l.coins.size(); ++i)
    objects.push_back({{"template", "content/templates/coin.json"},
                       {"name", fmt::format("Coin {}", i + 1)},
                       {"transform",
                        {{"position", Vec(l.coins[i].x, l.coins[i].y, 0.0)},
                         {"rotation", Json::array({90, 0, 0})},
                         {"scale", Json::array({0.8, 0.12, 0.8})}}}});
  for (std::size_t i = 0; i < l.winds.size(); ++i)
    objects.push_back({{"name", fmt::format("WindSetup W{}", i + 1)},
                       {"transform", {{"scale", Vec(l.winds[i].box.w, l.winds[i].box.h, 2.0)}}},
                       {"components", Json::array({{{"type", "WindZoneSetup"},
                                                    {"_dataHandler", {{"ref", "root"}}},
                                                    {"_transform", {{"ref", fmt::format("W{}", i + 1)}}}}})}});
  objects.push_back({{"template", "content/templates/level_border.json"}, {"name", "LevelBorder"}});
  objects.push_back({{"template", "content/templates/pointer_surface.json"}, {"name", "PointerSurface"}});
  objects.push_back({{"template", "content/templates/ui/hud.json"}, {"name", "HUD"}});
  Json doc;
  doc["comment"] = comment;
  doc["objects"] = objects;
  return doc;
}

// Flies the prediction's hidden ball in the loaded lab scene from a cannon at `at` along `degrees`
// with `force`, as the planner flies a shot; the points after each physics step.
class Lab {
 public:
  bool Find() {
    sim_ = engine::FindObjectOfType<TrajectorySimulation>();
    canon_ = engine::FindObjectOfType<CanonController>();
    return sim_ != nullptr && canon_ != nullptr && sim_->_hiddenBallActor && sim_->_subPhysicsScene != nullptr &&
           canon_->ShootingPoint() != nullptr;
  }
  std::vector<Point> Fly(Point at, double degrees, double force) {
    canon_->transform()->SetPosition(Vector3(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f));
    const float a = static_cast<float>(degrees * kPi / 180.0);
    const Vector3 d(std::cos(a), std::sin(a), 0.0f);
    const Vector3 muzzle = autoplay::MuzzleFor(*canon_, d);
    BallActor* actor = sim_->_hiddenBallActor.get();
    actor->SetOriginAndVelocity(muzzle, d * static_cast<float>(force));
    actor->Warp(muzzle);
    actor->Play(sim_->ballPotential);
    const float dt = engine::Time::fixedDeltaTime();
    std::vector<Point> out;
    out.reserve(kFlightSteps + 1);
    out.push_back({muzzle.x, muzzle.y});
    for (int k = 1; k <= kFlightSteps; ++k) {
      sim_->_subPhysicsScene->Simulate(dt);
      actor->Simulate(dt);
      const Vector3 p = actor->position();
      out.push_back({p.x, p.y});
      if (p.y < -6.0f) break;  // below the level
    }
    return out;
  }

 private:
  TrajectorySimulation* sim_ = nullptr;
  CanonController* canon_ = nullptr;
};

bool Touches(const Block& b, Point p, double r) {
  const double a = -b.degrees * kPi / 180.0;
  const double lx = (p.x - b.at.x) * std::cos(a) - (p.y - b.at.y) * std::sin(a);
  const double ly = (p.x - b.at.x) * std::sin(a) + (p.y - b.at.y) * std::cos(a);
  const double dx = std::max(std::fabs(lx) - b.w / 2, 0.0);
  const double dy = std::max(std::fabs(ly) - b.h / 2, 0.0);
  return dx * dx + dy * dy < r * r;
}

std::optional<Layout> BuildLayout(Rng& rng, const Settings& s, autoplay::ProofSession& session, std::string& why) {
  Layout l;
  l.pointsCount = s.pointsCount;
  // Wind first: the flights that place the cannons go through it.
  if (rng.Chance(s.windPercent)) {
    Wind w;
    w.box.at = {rng.Grid(-3, 3, 4), rng.Grid(3, 9, 4)};
    w.box.w = rng.Grid(3, 6, 4);
    w.box.h = rng.Grid(3, 5, 4);
    w.strength = 10 * rng.Range(4, 8 + s.difficulty / 2);
    const int kind = rng.Range(0, 2);
    w.dx = kind == 0 ? 1 : kind == 1 ? -1 : 0;
    w.dy = kind == 2 ? 1 : 0;
    l.winds.push_back(w);
  }
  // The lab: the level so far without its cannons' places, to fly shots through its wind.
  {
    Layout lab = l;
    lab.cannons.push_back({});
    std::string error;
    if (!session.LoadText(Document(lab, "generator lab", false).dump(), kLabFile, error)) {
      why = "the lab scene does not load: " + error;
      return std::nullopt;
    }
  }
  Lab lab;
  if (!lab.Find()) {
    why = "the lab scene has no prediction or cannon";
    return std::nullopt;
  }

  l.cannons.push_back({{rng.Grid(-4, 4, 4), 0.0}, 12, 60});
  for (int i = 1; i <= s.cannons; ++i) {
    const bool finish = i == s.cannons;
    Cannon& from = l.cannons.back();
    bool placed = false;
    for (int attempt = 0; attempt < kPlaceAttempts && !placed; ++attempt) {
      const bool right = from.at.x < -2.5 ? true : from.at.x > 2.5 ? false : rng.Chance(50);
      const int degrees = right ? rng.Range(48, 82) : rng.Range(98, 132);
      const double force = rng.Grid(10, 13, 4);
      const std::vector<Point> path = lab.Fly(from.at, degrees, force);
      std::vector<std::size_t> candidates;
      for (std::size_t k = 20; k < path.size(); ++k) {
        const Point p = path[k];
        const double hop = Distance(p, from.at);
        if (std::fabs(p.x) > (finish ? kFinishHalfWidth : kHalfWidth) || p.y < from.at.y + 2.5 || p.y > from.at.y + 7.0)
          continue;
        if (hop < s.hopMin || hop > s.hopMax) continue;
        // The finish is met coming down, and not straight above a cannon within a shot's height
        // (force^2 / 2g, under 9 units at force 13, plus the muzzle): that one would reach it from
        // below, the platform's underside grazed at the top of a vertical shot, which the planner
        // counts as a win and the game does not.
        if (finish && path[k].y >= path[k - 1].y) continue;
        if (finish && std::any_of(l.cannons.begin(), l.cannons.end(), [&](const Cannon& c) {
              return std::fabs(p.x - c.at.x) < 3.5 && p.y - 2.0 > c.at.y && p.y - 2.0 < c.at.y + 12.0;
            }))
          continue;
        bool clear = true;
        for (std::size_t c = 0; c + 1 < l.cannons.size() && clear; ++c) {
          if (Distance(p, l.cannons[c].at) < 4.0) clear = false;
          for (std::size_t j = 0; j <= k && clear; ++j)
            if (Distance(path[j], l.cannons[c].at) < kSuction + kBallRadius + 0.6) clear = false;
        }
        if (clear) candidates.push_back(k);
      }
      if (candidates.empty()) continue;
      const std::size_t k = candidates[rng.Below(candidates.size())];
      from.force = force;
      from.rotation = degrees;
      l.paths.emplace_back(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(k) + 1);
      const Point at{Snap(path[k].x), Snap(path[k].y)};
      if (finish) {
        l.finish = {at.x, Snap(at.y - 2.0)};
      } else {
        l.cannons.push_back({at, 12, right ? 120 : 60});
      }
      placed = true;
    }
    if (!placed) {
      why = fmt::format("no shot from cannon {} finds a place for the {}", CannonId(l.cannons.size() - 1),
                        finish ? "finish" : "next cannon");
      return std::nullopt;
    }
  }

  // Hazards and coins around the solved path.
  double lowest = 0, highest = l.finish.y;
  for (const Cannon& c : l.cannons) lowest = std::min(lowest, c.at.y), highest = std::max(highest, c.at.y);
  if (s.lavaFloor) l.lava.push_back({{0.0, lowest - 3.5}, 18.0, 1.5});
  auto clearOfPaths = [&](const Block& b, double clearance) {
    for (const auto& path : l.paths)
      for (const Point& p : path)
        if (Touches(b, p, kBallRadius + clearance)) return false;
    for (const Cannon& c : l.cannons)
      if (Touches(b, c.at, kSuction + 0.5)) return false;
    return !Touches(b, {l.finish.x, l.finish.y + 1.5}, 3.0);
  };
  for (int i = 0; i < s.stones; ++i) {
    for (int attempt = 0; attempt < 24; ++attempt) {
      Block b{{rng.Grid(-kHalfWidth, kHalfWidth, 4), rng.Grid(lowest + 1.0, highest + 1.0, 4)}, rng.Grid(1, 3, 4),
              rng.Grid(0.5, 1, 4)};
      // Harder levels put stone closer to the flights, narrowing the window around them.
      if (clearOfPaths(b, 1.6 - 0.1 * s.difficulty)) {
        l.stones.push_back(b);
        break;
      }
    }
  }
  for (int i = 0; i < s.coins; ++i) {
    const auto& path = l.paths[rng.Below(l.paths.size())];
    const std::size_t k = path.size() * static_cast<std::size_t>(rng.Range(30, 75)) / 100;
    const Point c{Snap(path[k].x), Snap(path[k].y)};
    if (std::none_of(l.coins.begin(), l.coins.end(), [&](Point o) { return Distance(o, c) < 0.9; })) l.coins.push_back(c);
  }
  return l;
}

// A gate across shot `shot`'s solved flight: two stone blocks either side of a point in its middle,
// square to the flight, `gap` apart; it narrows the window of directions that reach. False when
// no place keeps it clear of every flight, cannon and the finish.
bool AddGate(Layout& l, std::size_t shot, double gap, Rng& rng) {
  const auto& path = l.paths[shot];
  if (path.size() < 12) return false;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::size_t k = path.size() * static_cast<std::size_t>(rng.Range(35, 65)) / 100;
    const Point a = path[k - 2], b = path[k + 2];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len <= 0) continue;
    const double tx = (b.x - a.x) / len, ty = (b.y - a.y) / len;  // along the flight
    const int degrees = static_cast<int>(std::lround(std::atan2(ty, tx) * 180.0 / kPi));
    const double blockLength = 2.0;
    std::vector<Block> gate;
    for (const double side : {1.0, -1.0}) {
      // The normal (-ty, tx): the block's long side lies across the flight.
      const double off = side * (gap / 2 + blockLength / 2);
      gate.push_back({{Snap(path[k].x - ty * off), Snap(path[k].y + tx * off)}, 0.5, blockLength, degrees});
    }
    bool clear = true;
    for (const Block& g : gate) {
      for (const auto& p2 : l.paths)
        for (const Point& p : p2)
          if (Touches(g, p, kBallRadius + 0.1)) clear = false;
      for (const Cannon& c : l.cannons)
        if (Touches(g, c.at, kSuction + 0.3)) clear = false;
      if (Touches(g, {l.finish.x, l.finish.y + 1.5}, 3.0)) clear = false;
      if (std::fabs(g.at.x) > kHalfWidth + 2.0) clear = false;
    }
    if (!clear) continue;
    l.stones.insert(l.stones.end(), gate.begin(), gate.end());
    return true;
  }
  return false;
}

std::string Text(const Layout& l, const Settings& s, std::uint64_t subSeed) {
  const std::string comment = fmt::format(
      "Generated level: difficulty {}, {} cannons, line {} steps (cannon --generate; sub-seed {:#018x}).", s.difficulty,
      l.cannons.size(), l.pointsCount, subSeed);
  return Document(l, comment, true).dump(2) + "\n";
}

}  // namespace

Settings SettingsFor(int difficulty) {
  Settings s;
  const int d = std::clamp(difficulty, 1, 10);
  s.difficulty = d;
  s.cannons = 3 + (d - 1) / 3;  // 3, 3, 3, 4, 4, 4, 5, 5, 5, 6
  // 100 steps of line at 1-2, 35 at 10, in steps of 5.
  s.pointsCount = std::clamp(100 - ((d - 2) * 8 + 4) / 5 * 5, 35, 100);
  // The hand-made levels' tightest margins: about 7-10 % in levels 1-5, 1-3 % in 26-30.
  s.targetMargin = 0.09 * std::pow(1.6 / 9.0, (d - 1) / 9.0);
  s.hopMin = 4.5 + 0.4 * (d - 1);
  s.hopMax = s.hopMin + 2.5;
  s.stones = d / 2;
  s.lavaFloor = d >= 4;
  s.windPercent = d >= 3 ? 20 + 5 * d : 0;
  s.coins = 3 + d % 3;
  s.maxGates = d >= 3 ? 1 + (d - 3) / 3 : 0;  // 0, 0, 1, 1, 1, 2, 2, 2, 3, 3
  s.gateGap = 2.6 - 0.15 * (d - 1);  // 2.6 units (a 1.7 unit window for the ball) down to 1.25
  return s;
}

std::uint64_t Fnv1a64(const std::string& text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

LevelGenerator::LevelGenerator(const std::string& root, std::vector<engine::Problem>& problems)
    : session_(root, problems) {}

autoplay::LevelProof LevelGenerator::Prove(const std::string& document, std::string& refusal) {
  refusal.clear();
  std::vector<engine::Problem> problems = engine::content::ContentValidator::CheckText(document, kFile);
  if (problems.empty()) {
    // The level contract, as for a level of the build list.
    engine::content::SceneView view;
    if (engine::content::ContentLoader::ReadSceneView(document, kFile, view, problems)) {
      view.buildIndex = 1;
      for (const auto& issue : engine::content::SceneChecks::Run(view))
        problems.push_back(engine::MakeProblem(engine::ProblemId::SceneRule, kFile, issue.path, issue.message));
    }
  }
  autoplay::LevelProof proof;
  if (!problems.empty()) {
    for (const auto& p : problems) refusal += (refusal.empty() ? "" : "; ") + p.ToString();
    proof.reason = "refused by the checks: " + refusal;
    return proof;
  }
  return session_.ProveText(document, kFile);
}

Result LevelGenerator::Generate(std::uint64_t seed, int difficulty) {
  Result r;
  if (!ready()) {
    r.failure = "the generator could not be set up";
    return r;
  }
  const Settings s = SettingsFor(difficulty);
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  // Sub-seed k: the seed, the difficulty and k mixed by splitmix64.
  std::uint64_t mix = seed ^ (static_cast<std::uint64_t>(s.difficulty) << 56);
  std::optional<Result> closest;  // the winnable try nearest the margin band, if none falls in it
  for (int k = 0; k < kMaxTries && r.tries < kMaxTries; ++k) {
    const std::uint64_t subSeed = SplitMix64(mix);
    ++r.tries;
    auto t0 = Clock::now();
    std::string why;
    Rng rng(subSeed);
    std::optional<Layout> layout = BuildLayout(rng, s, session_, why);
    r.generateSeconds += seconds(Clock::now() - t0);
    if (!layout) {
      r.failure = why;
      ++r.unbuilt;
      continue;
    }
    // Prove it; while its tightest margin is above the band, gate the tightest shot and prove again.
    for (int gates = 0;; ++gates) {
      t0 = Clock::now();
      const std::string doc = Text(*layout, s, subSeed);
      const auto t1 = Clock::now();
      r.generateSeconds += seconds(t1 - t0);
      std::string refusal;
      autoplay::LevelProof proof = Prove(doc, refusal);
      r.proveSeconds += seconds(Clock::now() - t1);
      if (!proof.winnable) {
        r.failure = proof.reason;
        ++(refusal.empty() ? r.unwinnable : r.refused);
        break;
      }
      // The chain that was built, or nearly: a shortcut past more than one cannon makes another level.
      if (static_cast<int>(proof.shots.size()) < std::max(2, s.cannons - 1)) {
        r.failure = fmt::format("the planner wins it in {} shots instead of {}", proof.shots.size(), s.cannons);
        ++r.shortcut;
        break;
      }
      const double m = proof.tightestMargin();
      const double off = std::fabs(std::log(m / s.targetMargin));
      // Well above the target with gates left: gate first (narrower), even inside the band.
      const bool gateFirst = m > s.targetMargin * s.gateAbove && gates < s.maxGates;
      if (off <= std::log(s.marginBand) && !gateFirst) {
        r.ok = true;
        r.document = doc;
        r.proof = std::move(proof);
        return r;
      }
      if (m > s.targetMargin && gates < s.maxGates) {
        // The tightest of the shots that fly the built chain (cannon i to cannon i + 1 or the finish).
        std::optional<std::size_t> pick;
        double pickMargin = 2.0;
        for (const autoplay::ProofShot& shot : proof.shots) {
          const std::size_t i = static_cast<std::size_t>(shot.from.back() - 'A');
          const std::string built = i + 1 < layout->cannons.size() ? "Cannon " + CannonId(i + 1) : "finish";
          if (i < layout->paths.size() && shot.to == built && shot.margin < pickMargin) {
            pick = i;
            pickMargin = shot.margin;
          }
        }
        t0 = Clock::now();
        const bool gated = pick && AddGate(*layout, *pick, s.gateGap, rng);
        r.generateSeconds += seconds(Clock::now() - t0);
        if (gated) continue;
      }
      ++r.outOfBand;
      r.failure = fmt::format("tightest margin {:.1f} % is outside {:.1f}..{:.1f} %", m * 100,
                              s.targetMargin / s.marginBand * 100, s.targetMargin * s.marginBand * 100);
      if (!closest || off < std::fabs(std::log(closest->proof.tightestMargin() / s.targetMargin))) {
        closest = Result{};
        closest->ok = true;
        closest->document = doc;
        closest->proof = std::move(proof);
      }
      break;
    }
    if (r.tries >= kBandTries && closest) break;
  }
  if (closest) {
    // No try fell in the band: the proven one nearest to it.
    closest->tries = r.tries;
    closest->unbuilt = r.unbuilt, closest->refused = r.refused, closest->unwinnable = r.unwinnable;
    closest->shortcut = r.shortcut, closest->outOfBand = r.outOfBand;
    closest->generateSeconds = r.generateSeconds;
    closest->proveSeconds = r.proveSeconds;
    return *closest;
  }
  return r;
}

}  // namespace generator
