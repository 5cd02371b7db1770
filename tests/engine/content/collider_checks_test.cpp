// The colliders' surface materials in content: read into the collider, and a value outside its
// range is a rule problem at the value's place.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "tests/support/engine_test.h"

namespace engine::content {
namespace {

// One row of the table: `fields` is pasted unparsed after the type, so it must be valid JSON
// members without braces or a trailing comma. `problem` must not be null, since its first
// character is read to tell the two outcomes apart.
struct MaterialCase {
  const char* name;
  const char* collider;  // BoxCollider or SphereCollider
  const char* fields;    // the entry's material fields, JSON members
  const char* problem;   // the part of the one rule problem, "" for none
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MaterialCase; a failing case then prints its name.
void PrintTo(const MaterialCase& c, std::ostream* os) { *os << c.name; }

class ColliderMaterialRules : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(ColliderMaterialRules, RefuseValuesOutsideTheirRange) {
  const MaterialCase& c = GetParam();
  // With SphereCollider and `"friction": 11` this gives {"objects": [{"components": [{"type":
  // "SphereCollider", "friction": 11}]}]}, which is why the expected paths start with
  // /objects/0/components/0.
  const std::string text = std::string(R"({"objects": [{"components": [{"type": ")") + c.collider + "\", " +
                           c.fields + "}]}]}";
  std::vector<std::string> rules;
  // Problems with other ids are left out and do not affect the result.
  for (const Problem& p : ContentLoader::CheckSceneText(text, "a.json"))
    if (p.id == ProblemId::ComponentRule) rules.push_back(p.ToString());
  if (*c.problem == '\0') {
    // The message is evaluated only on failure, when rules[0] exists.
    EXPECT_TRUE(rules.empty()) << rules[0];
  } else {
    ASSERT_EQ(rules.size(), 1u);
    // A substring match lets a row leave out the file name and the upper limit.
    EXPECT_NE(rules[0].find(c.problem), std::string::npos) << rules[0];
  }
}

// Accepted rows sit on a limit (0 and 10 for friction, 1 for restitution); refused ones lie beyond
// it. The names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, ColliderMaterialRules,
    ::testing::Values(
        MaterialCase{"IceIsFine", "BoxCollider", R"("friction": 0)", ""},
        MaterialCase{"GripUpToTen", "SphereCollider", R"("friction": 10)", ""},
        MaterialCase{"FullBounce", "BoxCollider", R"("restitution": 1)", ""},
        MaterialCase{"NegativeFriction", "BoxCollider", R"("friction": -0.1)",
                     "a.json: /objects/0/components/0/friction: BoxCollider: friction must be between 0"},
        MaterialCase{"FrictionBeyondBulletsClamp", "SphereCollider", R"("friction": 11)",
                     "/objects/0/components/0/friction: SphereCollider: friction must be between 0"},
        MaterialCase{"BounceGainsSpeed", "BoxCollider", R"("restitution": 1.5)",
                     "/objects/0/components/0/restitution: BoxCollider: restitution must be between 0"},
        MaterialCase{"NegativeRestitution", "SphereCollider", R"("restitution": -0.5)",
                     "/objects/0/components/0/restitution: SphereCollider: restitution must be between 0"}),
    [](const ::testing::TestParamInfo<MaterialCase>& info) { return info.param.name; });

using ColliderMaterialContent = test_support::EngineTest;

TEST_F(ColliderMaterialContent, TheLoadedColliderCarriesTheFilesMaterialAndDefaultsElsewhere) {
  Scene* scene = SceneManager::CreateScene("MaterialScene", true);
  const auto problems = ContentLoader::LoadSceneText(R"({"objects": [
      {"name": "Ice", "components": [{"type": "BoxCollider", "friction": 0, "restitution": 0.25}]},
      {"name": "Plain", "components": [{"type": "SphereCollider"}]}]})",
                                                     "a.json", *scene);
  // Stops here on a failed load, before the lookups below are dereferenced.
  ASSERT_TRUE(problems.empty()) << problems[0].ToString();
  const auto* ice = GameObject::Find("Ice")->GetComponent<BoxCollider>();
  EXPECT_EQ(ice->friction(), 0.0f);
  // 0.25 is exact in binary, so comparing floats for equality holds.
  EXPECT_EQ(ice->restitution(), 0.25f);
  const auto* plain = GameObject::Find("Plain")->GetComponent<SphereCollider>();
  // Compared with the constants, so a changed default needs no edit here.
  EXPECT_EQ(plain->friction(), Collider::kDefaultFriction);
  EXPECT_EQ(plain->restitution(), Collider::kDefaultRestitution);
}

}  // namespace
}  // namespace engine::content
