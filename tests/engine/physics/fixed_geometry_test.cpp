// A world's static solids that never moved share one compound body: contacts and ray hits must
// still name the collider itself after children join, leave (Bullet moves the last child into the
// freed place), move out of the compound, grow, or change scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

constexpr int kBoxes = 8;

class FixedGeometryTest : public PhysicsTest {
 protected:
  // A row of unit boxes along x, 2 units apart, tops at y = 0.5.
  void MakeRow() {
    for (int i = 0; i < kBoxes; ++i) row.push_back(Box("Box" + std::to_string(i), {2.0f * i, 0, 0}, {1, 1, 1}));
  }
  // Drops a ball over x and returns the names of what it landed on (CollisionEnter events).
  std::vector<std::string> LandingsAt(float x, Scene* in = nullptr) {
    GameObject* ball = Ball("Ball", {x, 1.5f, 0}, 0.25f, in);
    auto* recorder = ball->AddComponent<ContactRecorder>();
    PhysicsWorld& w = Physics::GetWorld(*ball->scene());
    for (int i = 0; i < 40; ++i) w.Simulate(0.02f);
    std::vector<std::string> names;
    for (Collision& c : recorder->collisions) names.push_back(c.collider()->name());
    DestroyImmediate(ball);
    return names;
  }
  std::vector<GameObject*> row;
};

struct Removal {
  const char* label;
  std::vector<int> removed;  // indices of the row's boxes taken out, in this order
};
void PrintTo(const Removal& c, std::ostream* os) { *os << c.label; }

class FixedGeometryRemoval : public FixedGeometryTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(FixedGeometryRemoval, EveryRemainingBoxIsStillNamedByItsContactsAndRays) {
  MakeRow();
  for (int i : GetParam().removed) row[i]->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(world->staticColliderCount(), kBoxes - static_cast<int>(GetParam().removed.size()));
  for (int i = 0; i < kBoxes; ++i) {
    const bool gone = std::find(GetParam().removed.begin(), GetParam().removed.end(), i) != GetParam().removed.end();
    const std::string name = "Box" + std::to_string(i);
    RaycastHit hit;
    const bool hitSomething = world->Raycast({2.0f * i, 5, 0}, Vector3::down, hit, 10.0f);
    if (gone) {
      EXPECT_FALSE(hitSomething) << name;
      EXPECT_TRUE(LandingsAt(2.0f * i).empty()) << name;
      continue;
    }
    ASSERT_TRUE(hitSomething) << name;
    EXPECT_EQ(hit.collider, row[i]->GetComponent<BoxCollider>()) << name;
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f) << name;
    EXPECT_EQ(LandingsAt(2.0f * i), std::vector<std::string>{name});
  }
}

INSTANTIATE_TEST_SUITE_P(Patterns, FixedGeometryRemoval,
                         ::testing::Values(Removal{"None", {}}, Removal{"First", {0}}, Removal{"Last", {kBoxes - 1}},
                                           Removal{"MiddleThenFirst", {3, 0}}, Removal{"All", {0, 1, 2, 3, 4, 5, 6, 7}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FixedGeometryTest, BoxEnabledAgainAfterOthersLeftIsFoundAgain) {
  MakeRow();
  auto* box2 = row[2]->GetComponent<BoxCollider>();
  box2->SetEnabled(false);
  row[7]->GetComponent<BoxCollider>()->SetEnabled(false);
  box2->SetEnabled(true);
  EXPECT_EQ(LandingsAt(4.0f), std::vector<std::string>{"Box2"});
  EXPECT_EQ(LandingsAt(12.0f), std::vector<std::string>{"Box6"});
}

TEST_F(FixedGeometryTest, BoxMovedByCodeCollidesWhereItIsNowAndTheOthersStay) {
  MakeRow();
  Step(1);
  row[3]->transform()->SetPosition({30, 0, 0});
  EXPECT_EQ(LandingsAt(30.0f), std::vector<std::string>{"Box3"});
  EXPECT_TRUE(LandingsAt(6.0f).empty());
  EXPECT_EQ(LandingsAt(14.0f), std::vector<std::string>{"Box7"});
  // It keeps following its transform.
  row[3]->transform()->SetPosition({40, 0, 0});
  EXPECT_EQ(LandingsAt(40.0f), std::vector<std::string>{"Box3"});
  EXPECT_EQ(world->staticColliderCount(), kBoxes);
}

TEST_F(FixedGeometryTest, ParentMovedTakesItsFixedChildrenAlong) {
  GameObject* field = GameObject::Create("Field", scene);
  for (int i = 0; i < 3; ++i) {
    GameObject* b = Box("Part" + std::to_string(i), {2.0f * i, 0, 0}, {1, 1, 1});
    b->transform()->SetParent(field->transform(), true);
  }
  Step(1);
  field->transform()->SetPosition({0, 0, 10});
  EXPECT_EQ(LandingsAt(2.0f), std::vector<std::string>{});
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({2, 5, 10}, Vector3::down, hit, 10.0f));
  EXPECT_EQ(hit.collider->name(), "Part1");
}

TEST_F(FixedGeometryTest, GrownBoxIsHitAtItsNewSize) {
  MakeRow();
  Step(1);
  row[4]->GetComponent<BoxCollider>()->SetSize({1, 3, 1});  // top now at y = 1.5
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({8, 5, 0}, Vector3::down, hit, 10.0f));
  EXPECT_EQ(hit.collider, row[4]->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
  // Beyond the compound's bounds as they were before: the box grew them.
  row[5]->GetComponent<BoxCollider>()->SetSize({1, 40, 1});
  ASSERT_TRUE(world->Raycast({10, 30, 0}, Vector3::down, hit, 20.0f));
  EXPECT_EQ(hit.collider, row[5]->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.point.y, 20.0f, 0.05f);  // the ray test's tolerance grows with the box
}

TEST_F(FixedGeometryTest, BoxReparentedIntoAnotherScenesObjectLeavesForThatWorld) {
  MakeRow();
  Scene* other = SceneManager::CreateScene("Other", true);
  GameObject* anchor = GameObject::Create("Anchor", other);
  row[1]->transform()->SetParent(anchor->transform(), true);
  RaycastHit hit;
  EXPECT_FALSE(world->Raycast({2, 5, 0}, Vector3::down, hit, 10.0f));
  ASSERT_TRUE(Physics::GetWorld(*other).Raycast({2, 5, 0}, Vector3::down, hit, 10.0f));
  EXPECT_EQ(hit.collider->name(), "Box1");
  EXPECT_EQ(world->staticColliderCount(), kBoxes - 1);
  EXPECT_EQ(LandingsAt(2.0f, other), std::vector<std::string>{"Box1"});
}

TEST_F(FixedGeometryTest, TriggersStaySeparateAndStillReportOverlaps) {
  MakeRow();
  Box("Zone", {20, 0, 0}, {2, 2, 2}, nullptr, true);
  GameObject* ball = Ball("Ball", {20, 0, 0});
  auto* recorder = ball->AddComponent<ContactRecorder>();
  Step(1);
  EXPECT_EQ(recorder->Count("TriggerEnter Zone"), 1);
  EXPECT_EQ(world->staticColliderCount(), kBoxes + 1);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Contact events reach only the components whose class overrides the handler; a handler inherited
// from a base class counts, and a component attached already built hears everything.
struct LandingCounter : Component {
  int enters = 0;
  void OnCollisionEnter(Collision&) override { ++enters; }
};
struct InheritedCounter : LandingCounter {};
static_assert((Component::CallsOf<InheritedCounter>() & Component::kCollisionEnterCall) != 0);
static_assert((Component::CallsOf<InheritedCounter>() & Component::kTriggerEnterCall) == 0);

TEST_F(FixedGeometryTest, ContactHandlersReachInheritedAndPrebuiltComponents) {
  MakeRow();
  GameObject* ball = Ball("Ball", {0, 1.5f, 0});
  auto* inherited = ball->AddComponent<InheritedCounter>();
  auto* prebuilt = static_cast<LandingCounter*>(ball->AttachComponent(std::make_unique<LandingCounter>()));
  auto* onBox = row[0]->AddComponent<InheritedCounter>();
  Step(40);
  EXPECT_EQ(inherited->enters, 1);
  EXPECT_EQ(prebuilt->enters, 1);
  EXPECT_EQ(onBox->enters, 1);
}

}  // namespace
}  // namespace engine::testing
