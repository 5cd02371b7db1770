// Where the finish snap leaves the character: standing on the finish platform's top surface, for
// the template's default size, the widths levels may use and every shipped level, from both sides.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "project/controllers/projectile_controller.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

constexpr const char* kTemplate = "content/templates/finish_platform.json";
// How far the character's lowest point may be from the top surface (the snap has three landing
// heights: left, right and "already above it"; the template puts the top between them).
constexpr float kHeightTolerance = 0.1f;

// The platform's top surface and half width in world units, read from its own collider.
struct Top {
  float y = 0;
  float halfWidth = 0;
  float bottom = 0;
};

Top TopOf(engine::GameObject& platform) {
  auto* box = platform.GetComponent<engine::BoxCollider>();
  EXPECT_NE(box, nullptr) << "the platform root carries the collider the projectile touches";
  const Vector3 s = platform.transform()->lossyScale();
  const Vector3 p = platform.transform()->position();
  Top t;
  t.y = p.y + (box->center().y + box->size().y * 0.5f) * s.y;
  t.bottom = p.y + (box->center().y - box->size().y * 0.5f) * s.y;
  t.halfWidth = box->size().x * 0.5f * s.x;
  return t;
}

enum class Approach { OnTopNearTheCentre, OnTopNearTheEdge, IntoTheSide, OverTheCorner, FromBelow };

const char* Name(Approach a) {
  switch (a) {
    case Approach::OnTopNearTheCentre: return "OnTopNearTheCentre";
    case Approach::OnTopNearTheEdge: return "OnTopNearTheEdge";
    case Approach::IntoTheSide: return "IntoTheSide";
    case Approach::OverTheCorner: return "OverTheCorner";
    case Approach::FromBelow: return "FromBelow";
  }
  return "?";
}

// Where the projectile's centre is when it first touches the platform from that approach.
Vector3 ContactPoint(const Top& t, Vector3 centre, float side, float r, Approach a) {
  switch (a) {
    case Approach::OnTopNearTheCentre: return {centre.x + side * 0.6f, t.y + r, 0};
    case Approach::OnTopNearTheEdge: return {centre.x + side * (t.halfWidth - 0.15f), t.y + r, 0};
    case Approach::IntoTheSide: return {centre.x + side * (t.halfWidth + r), (t.y + t.bottom) * 0.5f, 0};
    case Approach::OverTheCorner: return {centre.x + side * (t.halfWidth + r * 0.7f), t.y + r * 0.7f, 0};
    case Approach::FromBelow: return {centre.x + side * 1.0f, t.bottom - r, 0};
  }
  return centre;
}

// Snaps the level's projectile from every approach on both sides and checks that it stands on the
// top surface: its lowest point within kHeightTolerance of the top and its centre over the top,
// at least a quarter unit inside the edge.
void ExpectStandsOnTop(engine::GameObject& platform, const std::string& what) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  ASSERT_NE(projectile, nullptr);
  // The finish keeps the flight size.
  projectile->transform()->SetLocalScale(projectile->StartingScale() * projectile->_projectileConfig.ShootingScale);
  const float r = 0.5f * projectile->transform()->lossyScale().x;
  const Top t = TopOf(platform);
  const Vector3 centre = platform.transform()->position();
  for (float side : {-1.0f, 1.0f}) {
    for (Approach a : {Approach::OnTopNearTheCentre, Approach::OnTopNearTheEdge, Approach::IntoTheSide,
                       Approach::OverTheCorner, Approach::FromBelow}) {
      projectile->_rigidbody->SetIsKinematic(false);
      projectile->_rigidbody->SetPosition(ContactPoint(t, centre, side, r, a));
      projectile->SetPosition(centre, platform.transform()->localScale());
      const Vector3 p = projectile->_rigidbody->position();
      const std::string where = what + ", " + (side < 0 ? "from the left, " : "from the right, ") + Name(a);
      EXPECT_NEAR(p.y - r, t.y, kHeightTolerance) << where << ": lowest point " << (p.y - r) << ", top " << t.y;
      EXPECT_LE(std::fabs(p.x - centre.x), t.halfWidth - 0.25f)
          << where << ": centre " << p.x << " is not over the top (" << centre.x - t.halfWidth << " to "
          << centre.x + t.halfWidth << ")";
    }
  }
}

struct Size {
  const char* name;
  bool templateDefault;
  Vector3 scale;
};
void PrintTo(const Size& c, std::ostream* os) { *os << c.name; }

class FinishPlacement : public testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
  }
  level_run::LevelRun run;
};

TEST_P(FinishPlacement, TheCharacterStandsOnTheTopSurfaceFromEitherSide) {
  std::vector<engine::Problem> problems;
  engine::GameObject* original = engine::content::ContentLoader::LoadTemplate(kTemplate, problems);
  ASSERT_NE(original, nullptr) << (problems.empty() ? "" : problems[0].ToString());
  engine::GameObject* platform = engine::Instantiate(*original);
  platform->SetActive(true);
  platform->transform()->SetPosition({2, 40, 0});
  if (!GetParam().templateDefault) platform->transform()->SetLocalScale(GetParam().scale);
  ExpectStandsOnTop(*platform, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Table, FinishPlacement,
                         testing::Values(Size{"TemplateDefault", true, {}},
                                         Size{"Narrow3", false, {3, 0.05f, 2}},
                                         Size{"Wide5", false, {5, 0.05f, 2}},
                                         Size{"Wide6", false, {6, 0.05f, 3}},
                                         Size{"Wide8", false, {8, 0.05f, 2}}),
                         [](const testing::TestParamInfo<Size>& i) { return std::string(i.param.name); });

// Every shipped level's finish platform, at the size and place the level gives it.
TEST(FinishPlacementInLevels, EveryShippedLevelsPlatformHoldsTheCharacterOnTop) {
  level_run::LevelRun run;
  const int count = engine::SceneManager::sceneCountInBuildSettings();
  ASSERT_GT(count, 1);
  for (int i = 1; i < count; ++i) {
    ASSERT_TRUE(run.LoadLevel(i)) << "build index " << i;
    run.RunFrames(1);
    engine::GameObject* platform = engine::FindWithTag("FinishPlatform");
    ASSERT_NE(platform, nullptr) << "build index " << i;
    ExpectStandsOnTop(*platform, "build index " + std::to_string(i));
  }
}

// A real flight onto level 1's platform from each side ends standing on it.
TEST(FinishPlacementInLevels, AFlightFromEitherSideEndsOnTheTop) {
  for (float side : {-1.0f, 1.0f}) {
    level_run::LevelRun run;
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
    engine::GameObject* platform = engine::FindWithTag("FinishPlatform");
    ASSERT_NE(platform, nullptr);
    auto* projectile = engine::FindObjectOfType<ProjectileController>();
    const Top t = TopOf(*platform);
    const Vector3 c = platform->transform()->position();
    projectile->OnShootProjectile({-side * 0.6f, 0.8f, 0}, 8.0f, {c.x + side * (t.halfWidth + 2.5f), t.y - 1.5f, 0});
    run.RunFrames(240);
    ASSERT_GE(run.FrameOf("FinishPlat"), 0) << "the flight from side " << side << " never reached the platform";
    const float r = 0.5f * projectile->transform()->lossyScale().x;
    const Vector3 p = projectile->_rigidbody->position();
    EXPECT_NEAR(p.y - r, t.y, kHeightTolerance) << "side " << side;
    EXPECT_LE(std::fabs(p.x - c.x), t.halfWidth - 0.25f) << "side " << side;
  }
}

}  // namespace
