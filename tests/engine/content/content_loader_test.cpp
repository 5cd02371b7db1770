/*
 * Checks how JSON content becomes live scenes and templates, and which problem is reported when
 * the content is wrong. Most tests write small files under a private project root, install a build
 * list and load a scene through SceneManager, then inspect the resulting objects; the error tests
 * hand text straight to the checking functions and compare problem ids, files and JSON paths.
 * FieldZoo, NeedsService and AwakeProbe are registered with reflection, which ties the names in
 * the JSON to their members. The root is state shared through ContentLoader, so the fixture sets
 * it before a test body and puts it back afterwards.
 */
#include "engine/content/content_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <ostream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "template/samples/spinner.h"
#include "tests/support/engine_test.h"

// A component with one field of every kind content files can set.
enum class Mood { Calm, Angry };

// A nested struct field with its own defaults: content that gives just max has to leave min at 0.
// The defaulted comparison lets a test compare both values at once.
struct Range {
  float min = 0;
  float max = 1;
  bool operator==(const Range&) const = default;
};

// Several defaults differ from what the field test writes, such as 7 against -3 for _count and
// "none" against "hi" for _label, so a field the load skipped would fail its check.
class FieldZoo : public engine::Component {
 public:
  int _count = 7;
  float _speed = 1.5f;
  double _precise = 0;
  bool _flag = false;
  std::string _label = "none";
  engine::Vector2 _v2;
  engine::Vector3 _v3;
  engine::Vector4 _v4;
  engine::Quaternion _rotation;
  engine::Color _tint;
  engine::Gradient _ramp;
  Mood _mood = Mood::Calm;
  Range _range;
  std::vector<int> _numbers;
  std::vector<engine::Ref<engine::GameObject>> _objects;
  engine::Ref<engine::GameObject> _object;
  engine::Ref<engine::Transform> _transform;
  engine::Ref<::Spinner> _spinner;
  engine::PrefabRef _prefab;
};

// The strings are what content files write: "Angry" becomes Mood::Angry, and a name not listed
// here, such as "Sad", is reported as a FieldType problem.
ENGINE_REGISTER_ENUM(Mood).Value("Calm", Mood::Calm).Value("Angry", Mood::Angry);
// These names are the JSON keys inside the struct value. A misspelt key is reported one level
// below the field, as in /_range/mx.
ENGINE_REGISTER_STRUCT(Range).Field("min", &Range::min).Field("max", &Range::max);
// The strings are the JSON keys of a component entry, underscore included. A member added to the
// class needs a line here as well before content can set it.
ENGINE_REGISTER(FieldZoo, engine::Component)
    .Field("_count",     &FieldZoo::_count)
    .Field("_speed",     &FieldZoo::_speed)
    .Field("_precise",   &FieldZoo::_precise)
    .Field("_flag",      &FieldZoo::_flag)
    .Field("_label",     &FieldZoo::_label)
    .Field("_v2",        &FieldZoo::_v2)
    .Field("_v3",        &FieldZoo::_v3)
    .Field("_v4",        &FieldZoo::_v4)
    .Field("_rotation",  &FieldZoo::_rotation)
    .Field("_tint",      &FieldZoo::_tint)
    .Field("_ramp",      &FieldZoo::_ramp)
    .Field("_mood",      &FieldZoo::_mood)
    .Field("_range",     &FieldZoo::_range)
    .Field("_numbers",   &FieldZoo::_numbers)
    .Field("_objects",   &FieldZoo::_objects)
    .Field("_object",    &FieldZoo::_object)
    .Field("_transform", &FieldZoo::_transform)
    .Field("_spinner",   &FieldZoo::_spinner)
    .Field("_prefab",    &FieldZoo::_prefab);

// A component with a field the dependency container fills.
class NeedsService : public engine::Component {
 public:
  // Registered with engine::In below, so content may not set it: the InjectedField case gives it a
  // reference to an object that does have a Spinner and still expects a problem.
  engine::Ref<::Spinner> _service;
};
ENGINE_REGISTER(NeedsService, engine::Component)
    .Field("_service", &NeedsService::_service, engine::In);

namespace engine::content {
namespace {

namespace fs = std::filesystem;

// A throw-away project root with content files written by the test.
class ContentTest : public test_support::EngineTest {
 protected:
  // The base fixture goes first, then the directory is made, and the root is set last, when the
  // folders it points at exist.
  void SetUp() override {
    test_support::EngineTest::SetUp();
    // Process id and test name together keep test processes that run side by side out of each
    // other's files. A parameterised test has a slash in its name, which simply gives one more
    // directory level.
    root_ = fs::temp_directory_path() /
            ("cannon_content_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, so a directory left by an aborted run could hold old files that
    // would change what a test sees.
    fs::remove_all(root_);
    fs::create_directories(root_ / "content" / "scenes");
    fs::create_directories(root_ / "content" / "templates");
    // The tests name files relative to the project, such as content/scenes/a.json; this makes such
    // paths mean files below root_.
    ContentLoader::SetRoot(root_.string());
  }
  // The engine is torn down while its content files still exist. The root then goes back to the
  // working directory, so that nothing later points at the deleted folder.
  void TearDown() override {
    test_support::EngineTest::TearDown();
    ContentLoader::SetRoot(".");
    fs::remove_all(root_);
  }
  void Write(const std::string& rel, const std::string& text) {
    // Binary mode writes the text byte for byte, without newline translation, and trunc replaces
    // an earlier file of the same name. The stream does not create directories, so rel has to lie
    // in a folder made by SetUp.
    std::ofstream out(root_ / rel, std::ios::binary | std::ios::trunc);
    out << text;
  }
  // Installs a build list of the given scenes and loads index `first`.
  bool Open(const std::vector<std::string>& scenes, int first = 0) {
    std::string list = "{\"scenes\": [";
    // The separator is put before an entry from the second one on, so two scenes give ["a", "b"]
    // with no trailing comma. Paths are pasted in unescaped and must not contain quotes or
    // backslashes.
    for (std::size_t i = 0; i < scenes.size(); ++i) list += (i ? ", \"" : "\"") + scenes[i] + "\"";
    Write("content/build.json", list + "]}");
    std::vector<Problem> problems;
    // EXPECT rather than ASSERT, because the fatal macros return without a value and cannot be
    // used in a function returning bool. The first problem is printed to show why the install
    // failed.
    EXPECT_TRUE(ContentLoader::Install(root_.string(), problems)) << (problems.empty() ? "" : problems[0].ToString());
    return SceneManager::LoadSceneImmediate(first);
  }
  // Reads the active scene at the moment of the call, so pointers taken before another load belong
  // to the earlier scene.
  static GameObject* Root(int i) { return SceneManager::GetActiveScene()->GetRoot(i); }

  fs::path root_;
};

// One object sets nearly everything an entry can hold and the second sets nothing, so given values
// and defaults are both seen in a single load.
TEST_F(ContentTest, WalkthroughObjectsChildrenTransformsAndComponents) {
  Write("content/scenes/alpha.json", R"({
    "objects": [
      {"name": "Root", "tag": "Obstacle", "layer": 8,
       "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 2]},
       "components": [{"type": "Spinner", "_degreesPerSecond": 12.5, "enabled": false}],
       "children": [{"name": "Child", "active": false, "transform": {"position": [0, 1, 0]}}]},
      {"comment": "defaults only"}
    ]})");
  ASSERT_TRUE(Open({"content/scenes/alpha.json"}));
  Scene* scene = SceneManager::GetActiveScene();
  // The scene takes its name from the file, without folder or extension; the JSON does not give
  // one.
  EXPECT_EQ(scene->name(), "alpha");
  ASSERT_EQ(scene->rootCount(), 2);
  GameObject* root = Root(0);
  EXPECT_EQ(root->name(), "Root");
  EXPECT_EQ(root->tag(), "Obstacle");
  EXPECT_EQ(root->layer(), 8);
  EXPECT_FLOAT_EQ(root->transform()->localPosition().y, 2.0f);
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 2.0f);
  // Compares the angle between the rotations instead of their components, since a quaternion and
  // its negation are the same turn and would differ number by number.
  EXPECT_NEAR(Quaternion::Angle(root->transform()->localRotation(), Quaternion::Euler(0, 0, 90)), 0.0f, 0.01f);
  auto* spinner = root->GetComponent<Spinner>();
  ASSERT_NE(spinner, nullptr);
  EXPECT_FLOAT_EQ(spinner->_degreesPerSecond, 12.5f);
  // "enabled" belongs to the component base and is not registered by a field call here, yet it
  // sits in the entry beside the component's own fields.
  EXPECT_FALSE(spinner->enabled());
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(root->GetChild(0)->name(), "Child");
  EXPECT_FALSE(root->GetChild(0)->activeSelf());
  // (1, 2, 3) + the parent's turn of 90 degrees about z and scale 2 applied to (0, 1, 0).
  EXPECT_NEAR(root->GetChild(0)->transform()->position().x, -1.0f, 1e-5);
  // The second entry holds nothing but a "comment" member, which is accepted without a problem and
  // leaves the default name and tag.
  EXPECT_EQ(Root(1)->name(), "GameObject");
  EXPECT_EQ(Root(1)->tag(), "Untagged");
}

// References are written as {"ref": id}. The ids here are strings and a number, on objects and on
// a component, and the first object refers to ones further down the file.
TEST_F(ContentTest, EveryFieldKindIsReadAndReferencesResolveById) {
  Write("content/templates/bullet.json", R"({"name": "Bullet", "components": [{"type": "Spinner"}]})");
  Write("content/scenes/a.json", R"({"objects": [
    {"id": "zoo", "name": "Zoo", "components": [{"type": "FieldZoo",
      "_count": -3, "_speed": 2, "_precise": 1e300, "_flag": true, "_label": "hi",
      "_v2": [1, 2], "_v3": [1, 2, 3], "_v4": [1, 2, 3, 4],
      "_rotation": {"x": 0, "y": 0, "z": 0, "w": 3e20},
      "_tint": [1, 0, 0], "_ramp": [[0, 0, 0, 1], [1, 1, 1, 0]],
      "_mood": "Angry", "_range": {"max": 5}, "_numbers": [3, 1, 2],
      "_objects": [{"ref": "later"}, null, {"ref": 42}],
      "_object": {"ref": "later"}, "_transform": {"ref": "later"},
      "_spinner": {"ref": "spin"}, "_prefab": "content/templates/bullet.json"}]},
    {"id": "later", "name": "Later", "components": [{"type": "Spinner", "id": "spin"}]},
    {"id": 42, "name": "Numbered", "components": [{"type": "Spinner"}]}
  ]})");
  ASSERT_TRUE(Open({"content/scenes/a.json"}));
  auto* zoo = Root(0)->GetComponent<FieldZoo>();
  ASSERT_NE(zoo, nullptr);
  GameObject* later = Root(1);
  EXPECT_EQ(zoo->_count, -3);
  // The file writes the integer 2 for a float field, so whole numbers are accepted there. The
  // opposite, 1.5 for an int, is an error in the table below.
  EXPECT_FLOAT_EQ(zoo->_speed, 2.0f);
  EXPECT_DOUBLE_EQ(zoo->_precise, 1e300);  // beyond a float's range: doubles keep it
  EXPECT_TRUE(zoo->_flag);
  EXPECT_EQ(zoo->_label, "hi");
  EXPECT_FLOAT_EQ(zoo->_v2.y, 2.0f);
  EXPECT_FLOAT_EQ(zoo->_v3.z, 3.0f);
  EXPECT_FLOAT_EQ(zoo->_v4.w, 4.0f);
  EXPECT_FLOAT_EQ(zoo->_rotation.w, 1.0f);  // normalised (its square would overflow a float)
  EXPECT_FLOAT_EQ(zoo->_tint.r, 1.0f);
  // The file gives three numbers for the colour; a missing alpha counts as opaque.
  EXPECT_FLOAT_EQ(zoo->_tint.a, 1.0f);
  // The ramp is written as a plain list of two colours, and the last of them is in force at time
  // 1, with its alpha of 0.
  EXPECT_FLOAT_EQ(zoo->_ramp.Evaluate(1).a, 0.0f);
  EXPECT_EQ(zoo->_mood, Mood::Angry);
  // {"max": 5} changes one member and leaves min at its default, so a struct value is merged into
  // the existing one.
  EXPECT_EQ(zoo->_range, (Range{0, 5}));
  EXPECT_EQ(zoo->_numbers, (std::vector<int>{3, 1, 2}));
  ASSERT_EQ(zoo->_objects.size(), 3u);
  EXPECT_EQ(zoo->_objects[0].get(), later);
  // A null in a list keeps its slot as an empty reference. Dropping it would move the third entry
  // to index 1.
  EXPECT_EQ(zoo->_objects[1].get(), nullptr);
  EXPECT_EQ(zoo->_objects[2].get(), Root(2));
  EXPECT_EQ(zoo->_object.get(), later);  // a reference forward in the file
  // The id names an object but the field wants a Transform, so the reference resolves to that
  // object's transform.
  EXPECT_EQ(zoo->_transform.get(), later->transform());
  // Here the id "spin" sits on the component entry, so the reference reaches the Spinner directly
  // and not by way of its object.
  EXPECT_EQ(zoo->_spinner.get(), later->GetComponent<Spinner>());
  ASSERT_TRUE(zoo->_prefab);
  EXPECT_EQ(zoo->_prefab.path, "content/templates/bullet.json");
  EXPECT_EQ(zoo->_prefab->name(), "Bullet");
  // A prefab field refers to the template itself, which lives in the separate template scene and
  // not among the roots of the open one.
  EXPECT_EQ(zoo->_prefab->scene(), SceneManager::TemplateScene());
}

// The target lists a FieldZoo ahead of its Spinner, so taking the object's first component
// whatever its type would fail here.
TEST_F(ContentTest, ObjectIdGivesItsFirstComponentOfTheFieldsType) {
  Write("content/scenes/a.json", R"({"objects": [
    {"components": [{"type": "FieldZoo", "_spinner": {"ref": "s"}}]},
    {"id": "s", "components": [{"type": "FieldZoo"}, {"type": "Spinner", "_degreesPerSecond": 3}]}]})");
  ASSERT_TRUE(Open({"content/scenes/a.json"}));
  auto* zoo = Root(0)->GetComponent<FieldZoo>();
  ASSERT_TRUE(zoo->_spinner);
  EXPECT_FLOAT_EQ(zoo->_spinner->_degreesPerSecond, 3.0f);
}

// The robot template copies the arm template, and the scene copies the robot twice. Values are
// laid over each other in that order: arm, robot's entry, scene's entry, overrides.
TEST_F(ContentTest, TemplateCopiesTakeEntryValuesAndOverrides) {
  Write("content/templates/arm.json", R"({"name": "Arm", "tag": "Obstacle",
    "components": [{"type": "Spinner", "_degreesPerSecond": 5}],
    "children": [{"name": "Hand", "components": [{"type": "Spinner", "_degreesPerSecond": 6}]}]})");
  Write("content/templates/robot.json", R"({"name": "Robot",
    "children": [{"template": "content/templates/arm.json", "name": "LeftArm"}]})");
  Write("content/scenes/a.json", R"({"objects": [
    {"id": "r1", "template": "content/templates/robot.json", "transform": {"position": [5, 0, 0]},
     "overrides": [{"object": "LeftArm/Hand", "component": "Spinner", "fields": {"_target": {"ref": "other"}}},
                   {"object": "LeftArm", "component": "Spinner", "fields": {"_degreesPerSecond": 50}}]},
    {"template": "content/templates/robot.json", "name": "Robot2", "active": false},
    {"id": "other", "name": "Other"}]})");
  ASSERT_TRUE(Open({"content/scenes/a.json"}));
  GameObject* r1 = Root(0);
  // The entry has an id but no name, so the template's name stays; ids serve references and do not
  // rename the object.
  EXPECT_EQ(r1->name(), "Robot");
  EXPECT_FLOAT_EQ(r1->transform()->position().x, 5.0f);
  ASSERT_EQ(r1->childCount(), 1);
  GameObject* arm = r1->GetChild(0);
  // The robot's entry renames the copied arm, and the scene's override finds it as "LeftArm/Hand":
  // override paths use the names after renaming. The tag was not given again and stays "Obstacle".
  EXPECT_EQ(arm->name(), "LeftArm");
  EXPECT_EQ(arm->tag(), "Obstacle");
  EXPECT_FLOAT_EQ(arm->GetComponent<Spinner>()->_degreesPerSecond, 50.0f);
  auto* hand = arm->GetChild(0)->GetComponent<Spinner>();
  // The override on this Spinner sets _target alone, so the template's 6 has to survive beside it.
  EXPECT_FLOAT_EQ(hand->_degreesPerSecond, 6.0f);
  // The reference comes from the scene's override, so "other" is looked up among the ids of the
  // scene file, although the component itself comes from a template.
  EXPECT_EQ(hand->_target.get(), Root(2)->transform());
  // The second copy is separate and keeps the template's values.
  GameObject* r2 = Root(1);
  EXPECT_EQ(r2->name(), "Robot2");
  EXPECT_FALSE(r2->activeSelf());
  // The first copy was overridden to 50; finding 5 here shows that the override changed neither
  // the template nor its other copy.
  EXPECT_FLOAT_EQ(r2->GetChild(0)->GetComponent<Spinner>()->_degreesPerSecond, 5.0f);
  EXPECT_EQ(r2->GetChild(0)->GetChild(0)->GetComponent<Spinner>()->_target.get(), nullptr);
}

// Builds one object from three layers: the arm's Spinner, the variant's FieldZoo and the scene
// entry's own FieldZoo. The order matters because overrides pick by type and the first match wins.
TEST_F(ContentTest, TemplateCopyAddsComponentsAfterTheTemplatesOwn) {
  Write("content/templates/arm.json", R"({"name": "Arm", "components": [{"type": "Spinner", "_degreesPerSecond": 5}],
    "children": [{"name": "Hand"}]})");
  // A variant: a copy of the arm with one more component, whose reference names the copy itself.
  Write("content/templates/zoo_arm.json", R"({"template": "content/templates/arm.json", "id": "self", "name": "ZooArm",
    "components": [{"type": "FieldZoo", "id": "zoo", "_count": 3, "_spinner": {"ref": "self"}}]})");
  Write("content/scenes/a.json", R"({"objects": [
    {"template": "content/templates/zoo_arm.json", "id": "copy",
     "components": [{"type": "FieldZoo", "_count": 9, "_object": {"ref": "other"}}],
     "overrides": [{"component": "FieldZoo", "fields": {"_count": 4}},
                   {"component": "Spinner", "fields": {"_degreesPerSecond": 7}}]},
    {"id": "other", "name": "Other", "components": [{"type": "FieldZoo", "_spinner": {"ref": "copy"}}]}]})");
  ASSERT_TRUE(Open({"content/scenes/a.json"}));
  GameObject* copy = Root(0);
  EXPECT_EQ(copy->name(), "ZooArm");
  ASSERT_EQ(copy->componentCount(), 4);  // transform, the template's spinner, the variant's zoo, the entry's zoo
  // Index 0 is the transform, so the template's own component is at 1. The casts check type and
  // position together: a wrong order gives a null pointer and fails the assert below.
  auto* spinner = dynamic_cast<Spinner*>(copy->GetComponentAt(1));
  auto* variantZoo = dynamic_cast<FieldZoo*>(copy->GetComponentAt(2));
  auto* entryZoo = dynamic_cast<FieldZoo*>(copy->GetComponentAt(3));
  ASSERT_TRUE(spinner && variantZoo && entryZoo);
  EXPECT_FLOAT_EQ(spinner->_degreesPerSecond, 7.0f);
  // An override names the first component of the type: the variant's, whose reference stays its own.
  EXPECT_EQ(variantZoo->_count, 4);
  EXPECT_EQ(variantZoo->_spinner.get(), spinner);
  // The entry's added FieldZoo keeps the 9 it was written with; the override's 4 went to the
  // variant's FieldZoo at index 2.
  EXPECT_EQ(entryZoo->_count, 9);
  EXPECT_EQ(entryZoo->_object.get(), Root(1));
  // A reference to the copy finds the added components too.
  EXPECT_EQ(Root(1)->GetComponent<FieldZoo>()->_spinner.get(), spinner);
  // Adding components in the variant and in the scene entry leaves the arm's child Hand in place,
  // without losing or doubling it.
  EXPECT_EQ(copy->childCount(), 1);

  // Added components are checked like any other: a wrong value is reported at its own path.
  auto problems = ContentLoader::CheckSceneText(R"({"objects": [{"template": "content/templates/arm.json",
      "components": [{"type": "FieldZoo", "_count": "x"}]}]})", "content/scenes/b.json");
  ASSERT_EQ(problems.size(), 1u);
  // The path counts within the entry's own list, so the added component is number 0 there,
  // although on the finished object it comes after the template's components.
  EXPECT_EQ(problems[0].path, "/objects/0/components/0/_count");
}

// A second request for the same path must give the same object, which lets prefab fields in
// different places share one template.
TEST_F(ContentTest, TemplateLoadedOnceIntoTheTemplateStore) {
  Write("content/templates/coin.json", R"({"name": "Coin", "components": [{"type": "Spinner"}]})");
  std::vector<Problem> problems;
  GameObject* a = ContentLoader::LoadTemplate("content/templates/coin.json", problems);
  GameObject* b = ContentLoader::LoadTemplate("content/templates/coin.json", problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->scene(), SceneManager::TemplateScene());
  EXPECT_EQ(ContentLoader::LoadTemplate("content/templates/none.json", problems), nullptr);
  ASSERT_FALSE(problems.empty());
  // LoadTemplate adds to the caller's list. The list was checked to be empty after the two good
  // loads, so the first problem has to come from the missing file.
  EXPECT_EQ(problems[0].id, ProblemId::FileUnreadable);
}

// A template field is a reference and not a copy, so naming its own file is no cycle. Using a
// template as a child entry is different: that would expand without end and is refused as
// CyclicTemplate.
TEST_F(ContentTest, TemplateMayNameItselfInATemplateField) {
  Write("content/templates/spawner.json",
        R"({"name": "Spawner", "components": [{"type": "FieldZoo", "_prefab": "content/templates/spawner.json"}]})");
  Write("content/scenes/a.json", R"({"objects": [{"template": "content/templates/spawner.json"}]})");
  ASSERT_TRUE(Open({"content/scenes/a.json"}));
  auto* zoo = Root(0)->GetComponent<FieldZoo>();
  ASSERT_TRUE(zoo->_prefab);
  GameObject* tpl = zoo->_prefab.get();
  EXPECT_EQ(tpl->scene(), SceneManager::TemplateScene());
  // The original in the template scene points at itself, so the path was resolved to the template
  // already being loaded instead of starting a second load.
  EXPECT_EQ(tpl->GetComponent<FieldZoo>()->_prefab.get(), tpl);
}

// One wrong scene and where its first problem must be reported. An empty path means the document
// as a whole, used for broken syntax and a missing top-level member.
struct Bad {
  const char* name;
  const char* scene;
  ProblemId id;
  const char* file;  // the file the first problem names (empty: the scene)
  const char* path;
};
// GoogleTest finds this by argument lookup and prints the case name; without it a failing case
// would be shown as the raw bytes of the struct.
void PrintTo(const Bad& c, std::ostream* os) { *os << c.name; }

// The parameter interface is mixed in separately because ContentTest already derives from a
// fixture and plain TEST_F tests use it too.
class ContentErrors : public ContentTest, public ::testing::WithParamInterface<Bad> {};

TEST_P(ContentErrors, FirstProblemHasIdFileAndPath) {
  const Bad& c = GetParam();
  // The templates are written for each case, whether it uses them or not. One is good, a.json and
  // b.json use each other, and broken.json has a string where a vector belongs.
  Write("content/templates/good.json", R"({"name": "Good", "components": [{"type": "Spinner"}]})");
  Write("content/templates/a.json", R"({"children": [{"template": "content/templates/b.json"}]})");
  Write("content/templates/b.json", R"({"children": [{"template": "content/templates/a.json"}]})");
  Write("content/templates/broken.json", R"({"components": [{"type": "Spinner", "_axis": "up"}]})");
  auto problems = ContentLoader::CheckSceneText(c.scene, "content/scenes/bad.json");
  ASSERT_FALSE(problems.empty());
  // Further problems may follow; just the first is pinned down, so a case stays valid when one
  // mistake has several consequences.
  const Problem& p = problems[0];
  // Comparing the names instead of the enum values makes a mismatch readable in the test output.
  EXPECT_EQ(ProblemIdName(p.id), ProblemIdName(c.id)) << p.ToString();
  EXPECT_EQ(p.file, std::string(c.file).empty() ? "content/scenes/bad.json" : c.file) << p.ToString();
  EXPECT_EQ(p.path, c.path) << p.ToString();
}

// Numbers sit past a limit: layer 32, 1e39 against a float's roughly 3.4e38, 3000000000 against an
// int's 2147483647. A path names the member at fault, or its parent when the member is absent, as
// in MissingType. A mistake inside a template is reported under that template's file: in
// CyclicTemplate the scene uses a.json, which uses b.json, and the entry that closes the circle is
// b.json's child. A mistake in an override is reported in the scene.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentErrors,
    ::testing::Values(
        Bad{"Syntax", R"({"objects": [)", ProblemId::JsonSyntax, "", ""},
        Bad{"NoObjects", R"({"comment": "x"})", ProblemId::MissingMember, "", ""},
        Bad{"TopLevelTypo", R"({"objects": [], "objcts": []})", ProblemId::UnknownMember, "", "/objcts"},
        Bad{"ObjectTypo", R"({"objects": [{"nmae": "x"}]})", ProblemId::UnknownMember, "", "/objects/0/nmae"},
        Bad{"LayerRange", R"({"objects": [{"layer": 32}]})", ProblemId::OutOfRange, "", "/objects/0/layer"},
        Bad{"ActiveType", R"({"objects": [{"active": 1}]})", ProblemId::ExpectedType, "", "/objects/0/active"},
        Bad{"PositionShape", R"({"objects": [{"transform": {"position": [1, 2]}}]})", ProblemId::ExpectedType, "",
            "/objects/0/transform/position"},
        Bad{"ZeroQuaternion", R"({"objects": [{"transform": {"rotation": {"x":0,"y":0,"z":0,"w":0}}}]})",
            ProblemId::OutOfRange, "", "/objects/0/transform/rotation"},
        Bad{"UnknownType", R"({"objects": [{}, {"components": [{"type": "Spiner"}]}]})",
            ProblemId::UnknownComponentType, "", "/objects/1/components/0/type"},
        Bad{"TransformListed", R"({"objects": [{"components": [{"type": "Transform"}]}]})",
            ProblemId::UnknownComponentType, "", "/objects/0/components/0/type"},
        Bad{"MissingType", R"({"objects": [{"components": [{"_x": 1}]}]})", ProblemId::MissingMember, "",
            "/objects/0/components/0"},
        Bad{"UnknownField", R"({"objects": [{"components": [{"type": "Spinner", "_speed": 1}]}]})",
            ProblemId::UnknownField, "", "/objects/0/components/0/_speed"},
        Bad{"NumberGotString", R"({"objects": [{"components": [{"type": "Spinner", "_degreesPerSecond": "fast"}]}]})",
            ProblemId::FieldType, "", "/objects/0/components/0/_degreesPerSecond"},
        Bad{"FloatBeyondFloatRange", R"({"objects": [{"components": [{"type": "FieldZoo", "_speed": 1e39}]}]})",
            ProblemId::FieldType, "", "/objects/0/components/0/_speed"},
        Bad{"PositionBeyondFloatRange", R"({"objects": [{"transform": {"position": [0, -1e39, 0]}}]})",
            ProblemId::ExpectedType, "", "/objects/0/transform/position"},
        Bad{"GradientTimeBeyondFloatRange",
            R"({"objects": [{"components": [{"type": "FieldZoo", "_ramp": {"alphaKeys": [{"alpha": 1, "time": 1e39}]}}]}]})",
            ProblemId::FieldType, "", "/objects/0/components/0/_ramp"},
        Bad{"IntGotFraction", R"({"objects": [{"components": [{"type": "FieldZoo", "_count": 1.5}]}]})",
            ProblemId::FieldType, "", "/objects/0/components/0/_count"},
        Bad{"IntTooLarge", R"({"objects": [{"components": [{"type": "FieldZoo", "_count": 3000000000}]}]})",
            ProblemId::FieldType, "", "/objects/0/components/0/_count"},
        Bad{"UnknownEnumName", R"({"objects": [{"components": [{"type": "FieldZoo", "_mood": "Sad"}]}]})",
            ProblemId::FieldType, "", "/objects/0/components/0/_mood"},
        Bad{"StructTypo", R"({"objects": [{"components": [{"type": "FieldZoo", "_range": {"mx": 1}}]}]})",
            ProblemId::UnknownField, "", "/objects/0/components/0/_range/mx"},
        Bad{"ListElement", R"({"objects": [{"components": [{"type": "FieldZoo", "_numbers": [1, "2"]}]}]})",
            ProblemId::FieldType, "", "/objects/0/components/0/_numbers/1"},
        Bad{"DanglingRef", R"({"objects": [{"components": [{"type": "FieldZoo", "_object": {"ref": "nope"}}]}]})",
            ProblemId::DanglingReference, "", "/objects/0/components/0/_object/ref"},
        Bad{"RefShape", R"({"objects": [{"components": [{"type": "FieldZoo", "_object": "Later"}]}]})",
            ProblemId::FieldType, "", "/objects/0/components/0/_object"},
        Bad{"RefToComponentForObject",
            R"({"objects": [{"components": [{"type": "FieldZoo", "id": "z", "_object": {"ref": "z"}}]}]})",
            ProblemId::ReferenceKind, "", "/objects/0/components/0/_object/ref"},
        Bad{"RefToObjectWithoutComponent",
            R"({"objects": [{"id": "o", "components": [{"type": "FieldZoo", "_spinner": {"ref": "o"}}]}]})",
            ProblemId::ReferenceKind, "", "/objects/0/components/0/_spinner/ref"},
        Bad{"DuplicateId", R"({"objects": [{"id": "a"}, {"id": "a"}]})", ProblemId::DuplicateId, "",
            "/objects/1/id"},
        Bad{"DuplicateField",
            R"({"objects": [{}, {"components": [{"type": "Spinner", "_axis": [0, 1, 0], "_axis": [1, 0, 0]}]}]})",
            ProblemId::DuplicateMember, "", "/objects/1/components/0/_axis"},
        Bad{"InjectedField",
            R"({"objects": [{"id": "s", "components": [{"type": "Spinner"}, {"type": "NeedsService", "_service": {"ref": "s"}}]}]})",
            ProblemId::InjectedField, "", "/objects/0/components/1/_service"},
        Bad{"MissingTemplate", R"({"objects": [{"template": "content/templates/none.json"}]})",
            ProblemId::MissingTemplate, "", "/objects/0/template"},
        Bad{"TemplateLeavesRoot", R"({"objects": [{"template": "../outside.json"}]})", ProblemId::MissingTemplate,
            "", "/objects/0/template"},
        Bad{"TemplateWithChildren",
            R"({"objects": [{"template": "content/templates/good.json", "children": []}]})",
            ProblemId::ConflictingMembers, "", "/objects/0/children"},
        Bad{"CyclicTemplate", R"({"objects": [{"template": "content/templates/a.json"}]})",
            ProblemId::CyclicTemplate, "content/templates/b.json", "/children/0/template"},
        Bad{"BrokenTemplate", R"({"objects": [{"template": "content/templates/broken.json"}]})",
            ProblemId::FieldType, "content/templates/broken.json", "/components/0/_axis"},
        Bad{"OverrideUnknownObject",
            R"({"objects": [{"template": "content/templates/good.json",
                "overrides": [{"object": "Nope", "component": "Spinner", "fields": {}}]}]})",
            ProblemId::BadOverride, "", "/objects/0/overrides/0/object"},
        Bad{"OverrideUnknownComponent",
            R"({"objects": [{"template": "content/templates/good.json",
                "overrides": [{"component": "FieldZoo", "fields": {}}]}]})",
            ProblemId::BadOverride, "", "/objects/0/overrides/0/component"},
        Bad{"OverrideFieldType",
            R"({"objects": [{"template": "content/templates/good.json",
                "overrides": [{"component": "Spinner", "fields": {"_degreesPerSecond": true}}]}]})",
            ProblemId::FieldType, "", "/objects/0/overrides/0/fields/_degreesPerSecond"},
        Bad{"PrefabMissing", R"({"objects": [{"components": [{"type": "FieldZoo", "_prefab": "content/templates/x.json"}]}]})",
            ProblemId::MissingTemplate, "", "/objects/0/components/0/_prefab"}),
    [](const ::testing::TestParamInfo<Bad>& info) { return info.param.name; });

// The file argument is the label put in front of each message; the text is passed in directly and
// no such file is written here.
TEST_F(ContentTest, MessagesNameTheFilePathAndOffendingValue) {
  auto problems = ContentLoader::CheckSceneText(
      R"({"objects": [{"components": [{"type": "Spinner", "_degreesPerSecond": "fast"}, {"type": "Spiner"}]}]})",
      "content/levels/level3.json");
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].ToString(),
            "content/levels/level3.json: /objects/0/components/0/_degreesPerSecond: expected a number, got \"fast\"");
  // "Spiner" is one letter short of a registered type, close enough for the message to suggest it.
  EXPECT_NE(problems[1].message.find("did you mean \"Spinner\""), std::string::npos) << problems[1].message;

  problems = ContentLoader::CheckSceneText(
      R"({"objects": [{"components": [{"type": "Spinner", "_degreesPerSecnd": 1, "_zzz": 2}]}]})", "s.json");
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].message.find("did you mean \"_degreesPerSecond\"?"), std::string::npos) << problems[0].message;
  // "_zzz" resembles no field, so the message lists the valid ones instead of making a suggestion.
  EXPECT_NE(problems[1].message.find("valid fields are \"_axis\", \"_degreesPerSecond\" or \"_target\""),
            std::string::npos)
      << problems[1].message;
}

// Four mistakes are spread over two objects, a component and a child. The check has to carry on
// after each one and report them in the order they stand in the file, going down into children.
TEST_F(ContentTest, EveryProblemIsReportedNotJustTheFirst) {
  auto problems = ContentLoader::CheckSceneText(R"({"objects": [
      {"layer": -1, "components": [{"type": "Spinner", "_axis": 3, "_bogus": 1}]},
      {"children": [{"components": [{"type": "Nope"}]}]}]})", "content/scenes/s.json");
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[0].path, "/objects/0/layer");
  EXPECT_EQ(problems[1].path, "/objects/0/components/0/_axis");
  EXPECT_EQ(problems[2].path, "/objects/0/components/0/_bogus");
  EXPECT_EQ(problems[3].path, "/objects/1/children/0/components/0/type");
}

TEST_F(ContentTest, FailingLoadLeavesTheOpenSceneUntouched) {
  Write("content/scenes/good.json", R"({"objects": [{"name": "Keep",
      "components": [{"type": "Spinner", "_degreesPerSecond": 1}]}]})");
  // The failure is in the last field of the last object: nothing may be created before it is found.
  Write("content/scenes/bad.json", R"({"objects": [{"name": "A"}, {"name": "B",
      "components": [{"type": "Spinner", "_degreesPerSecond": "x"}]}]})");
  // Index 0 is the good scene, opened now; index 1 is the broken one, which is in the build list
  // but not loaded yet.
  ASSERT_TRUE(Open({"content/scenes/good.json", "content/scenes/bad.json"}));
  Scene* before = SceneManager::GetActiveScene();
  GameObject* keep = Root(0);
  // Capturing starts before the failing load, since the reason for the failure is read from the
  // log and not from a return value.
  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadSceneImmediate(1));
  EXPECT_EQ(SceneManager::GetActiveScene(), before);
  EXPECT_EQ(before->name(), "good");
  ASSERT_EQ(before->rootCount(), 1);
  // The same pointer, still alive, shows that the object was kept and not destroyed and built
  // again under the same name.
  EXPECT_EQ(Root(0), keep);
  EXPECT_TRUE(keep->IsAlive());
  // A count of 1 rules out a half-built second scene left behind by the failed load.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_GE(log.Count(LogLevel::Error, "/objects/1/components/0/_degreesPerSecond"), 1);
}

// An unusable build list must yield no scenes, together with a problem that points at the entry at
// fault.
TEST_F(ContentTest, BuildListErrors) {
  Write("content/scenes/a.json", R"({"objects": []})");
  struct Case {
    const char* text;
    ProblemId id;
    const char* path;
  };
  // In the second case the first scene exists and the second does not, so the path is /scenes/1.
  // An absolute path is refused as a missing scene, whatever lies at that place on the machine.
  for (const Case& c : {Case{R"({"scenes": []})", ProblemId::EmptyBuildList, "/scenes"},
                        Case{R"({"scenes": ["content/scenes/a.json", "content/scenes/zz.json"]})",
                             ProblemId::MissingScene, "/scenes/1"},
                        Case{R"({"scenes": ["/etc/passwd"]})", ProblemId::MissingScene, "/scenes/0"},
                        Case{R"({"scenes": [3]})", ProblemId::ExpectedType, "/scenes/0"},
                        Case{R"({"levels": []})", ProblemId::UnknownMember, "/levels"}}) {
    // Both lists are new in each round; otherwise problems[0] would still be the one from the case
    // before.
    std::vector<std::string> scenes;
    std::vector<Problem> problems;
    ContentLoader::ReadBuildList(c.text, "content/build.json", scenes, problems);
    ASSERT_FALSE(problems.empty()) << c.text;
    EXPECT_EQ(problems[0].id, c.id) << c.text;
    EXPECT_EQ(problems[0].path, c.path) << c.text;
    // This holds for the second case too, where one of two scenes is good: the list is taken whole
    // or not at all.
    EXPECT_TRUE(scenes.empty());
  }
}

// Templates that use templates are bounded across files, in the check and the load alike: a long
// chain (which overflowed the stack), templates that each use the one before twice (which made
// 2^30 objects from 31 small files), and deep children in every template of a chain. Each fails
// with a problem naming the file, the JSON path of the entry that goes over, and the bound.
TEST_F(ContentTest, TemplateExpansionIsBoundedAcrossFilesInCheckAndLoad) {
  // Gives the path of one numbered file in a series, for example content/templates/chain3.json.
  auto tpl = [](const std::string& name, int i) { return "content/templates/" + name + std::to_string(i) + ".json"; };
  // The raw strings supply the JSON quotes around the path, giving {"template":
  // "content/templates/chain3.json"}, an entry that copies that template.
  auto use = [](const std::string& path) { return R"({"template": ")" + path + R"("})"; };
  struct Case {
    const char* name;
    int files;
    // The functions capture tpl and use by reference, so those two have to outlive the list of
    // cases.
    std::function<std::string(int)> text;  // of template i; i - 1 is the one before
    std::string file;                      // where the problem is reported
    std::string path;
    std::string bound;
  };
  // The JSON path down through 60 nested children, matching the 60 wrappers that the "deep"
  // templates put around their content.
  std::string deepPath;
  for (int d = 0; d < 60; ++d) deepPath += "/children/0";
  const std::vector<Case> cases = {
      {"chain", 200,
       [&](int i) {
         // The scene copies chain199, which is level 1, so chain168 is level 32. Its child entry,
         // which names chain167, would be level 33 and is the one reported.
         return i == 0 ? std::string(R"({"name": "c"})")
                       : R"({"name": "c", "children": [)" + use(tpl("chain", i - 1)) + "]}";
       },
       tpl("chain", 199 - 31), "/children/0/template", "templates inside templates at most 32 deep"},
      {"double", 25,
       [&](int i) {
         // Each file holds one object and two copies of the file before, so file i makes 2^(i+1) -
         // 1 objects. double18 makes 524287; in double19 the second copy brings the total to
         // 1048575, past the million, hence /children/1. With 25 files the limit of 32 nested
         // templates is not reached first.
         return i == 0 ? std::string(R"({"name": "d"})")
                       : R"({"name": "d", "children": [)" + use(tpl("double", i - 1)) + ", " +
                             use(tpl("double", i - 1)) + "]}";
       },
       tpl("double", 19), "/children/1/template", "at most 1000000 objects in a scene or template"},
      {"deep", 8,
       [&](int i) {
         // The innermost node is a leaf or the previous template, and the loop wraps 60 objects
         // around it. deep0 is 61 levels high and each later file adds 60: deep3 has 241 levels,
         // deep4 would have 301, so the entry in deep4 goes over 256.
         std::string node = i == 0 ? std::string(R"({"name": "leaf"})") : use(tpl("deep", i - 1));
         for (int d = 0; d < 60; ++d) node = R"({"name": "n", "children": [)" + node + "]}";
         return node;
       },
       tpl("deep", 4), deepPath + "/template", "at most 256 levels of objects"},
  };
  for (const auto& c : cases) {
    // The whole series is on disk before the first check, because the scene names just the last
    // file and the others are reached through it.
    for (int i = 0; i < c.files; ++i) Write(tpl(c.name, i), c.text(i));
    const std::string scene = R"({"objects": [)" + use(tpl(c.name, c.files - 1)) + "]}";
    // Check and load must agree on the same problem, so a scene that passes the check does not
    // fail a bound later on.
    for (bool load : {false, true}) {
      // Each round starts without the scenes of the round before and gets a new, empty target.
      SceneManager::UnloadAll();
      Scene& target = *SceneManager::CreateScene("bounded");
      const auto problems = load ? ContentLoader::LoadSceneText(scene, "content/scenes/s.json", target)
                                 : ContentLoader::CheckSceneText(scene, "content/scenes/s.json");
      // Looks for the bound's problem by id, since its place in the list is not part of what is
      // tested. A missing one stops the test, because the iterator is dereferenced below.
      const auto bound = std::find_if(problems.begin(), problems.end(),
                                      [](const Problem& p) { return p.id == ProblemId::OutOfRange; });
      ASSERT_NE(bound, problems.end()) << c.name << (load ? " load" : " check");
      EXPECT_EQ(bound->file, c.file) << c.name;
      EXPECT_EQ(bound->path, c.path) << c.name;
      EXPECT_NE(bound->message.find(c.bound), std::string::npos) << c.name << ": " << bound->message;
      // The bound has to be found before any object is put into the target; for the check, which
      // is not given the target, this holds anyway.
      EXPECT_EQ(target.rootCount(), 0) << c.name;
    }
  }
  // Just under the object bound is fine: 2^19 - 1 objects from one copy.
  EXPECT_TRUE(ContentLoader::CheckSceneText(R"({"objects": [)" + use(tpl("double", 18)) + "]}", "s.json").empty());
}

// The input that begins with a zero byte is built with an explicit length of 12, since a string
// made from the literal alone would end at that byte and be empty.
TEST_F(ContentTest, ArbitraryBytesNeverCrashTheReaders) {
  // A small deterministic sample of what a fuzz target would feed the byte-buffer entry points.
  std::vector<std::string> inputs = {"", "{", "null", "[]", "\"x\"", R"({"objects": {}})",
                                     R"({"objects": [{"children": [{"children": 5}]}]})",
                                     std::string("\0\xff{\"objects\"", 12)};
  // Nests 200 objects, which makes 402 levels of JSON: an object and an array for each, plus the
  // outer two. That is fewer than the 256 object levels allowed above, yet a problem is expected.
  std::string deep = "{\"objects\": [";
  for (int i = 0; i < 200; ++i) deep += "{\"children\": [";
  for (int i = 0; i < 200; ++i) deep += "]}";
  deep += "]}";
  inputs.push_back(deep);
  for (const auto& in : inputs) {
    // Surviving the input is not enough: both readers must also report a problem, so none of these
    // texts passes as an empty scene or template.
    EXPECT_FALSE(ContentLoader::CheckSceneText(in, "f.json").empty());
    EXPECT_FALSE(ContentLoader::CheckTemplateText(in, "f.json").empty());
  }
}

}  // namespace
}  // namespace engine::content

// Records what its Awake saw, to show that every field is written before any Awake runs.
class AwakeProbe : public engine::Component {
 public:
  // Copies what the fields hold at this moment. The test looks after the load, when the fields
  // would be filled in either way, so reading them directly could not show the order.
  void Awake() override {
    sawCount = _count;
    sawPeer = _peer.get() != nullptr;
    order().push_back(gameObject()->name());
  }
  // One list shared by all probes in the process. It outlives scenes and tests, so a test has to
  // clear it before loading.
  static std::vector<std::string>& order() {
    static std::vector<std::string> o;
    return o;
  }
  int _count = 0;
  engine::Ref<AwakeProbe> _peer;
  // -1 means that Awake has not run. It differs from _count's default of 0, so an Awake that saw
  // an unset field can be told apart from no Awake at all.
  int sawCount = -1;
  bool sawPeer = false;
};
// The saw members are left out, so content cannot set them and their values come from the
// initialisers or from Awake.
ENGINE_REGISTER(AwakeProbe, engine::Component)
    .Field("_count", &AwakeProbe::_count)
    .Field("_peer",  &AwakeProbe::_peer);

namespace engine::content {
namespace {

// The objects cover a parent with a child, a reference forward, an inactive object and a template
// copy with an override, all in one file.
TEST_F(ContentTest, FieldsAreSetBeforeAwakeAndAwakesRunInFileOrderDepthFirst) {
  Write("content/templates/probe.json", R"({"name": "T", "components": [{"type": "AwakeProbe", "_count": 1}]})");
  Write("content/scenes/a.json", R"({"objects": [
    {"name": "A", "components": [{"type": "AwakeProbe", "_count": 5, "_peer": {"ref": "c"}}],
     "children": [{"name": "B", "components": [{"type": "AwakeProbe"}]}]},
    {"id": "c", "name": "C", "components": [{"type": "AwakeProbe", "_count": 9}]},
    {"name": "Off", "active": false, "components": [{"type": "AwakeProbe"}]},
    {"template": "content/templates/probe.json", "name": "D",
     "overrides": [{"component": "AwakeProbe", "fields": {"_count": 4}}]}]})");
  // Has to come before Open, because the Awakes run during the load.
  AwakeProbe::order().clear();
  ASSERT_TRUE(Open({"content/scenes/a.json"}));
  // B follows its parent A before the next root C. "Off" is missing because it is inactive, and
  // "T" is missing too: the original in the template store does not wake, just its copy D.
  EXPECT_EQ(AwakeProbe::order(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(Root(0)->GetComponent<AwakeProbe>()->sawCount, 5);
  EXPECT_TRUE(Root(0)->GetComponent<AwakeProbe>()->sawPeer);  // a reference forward in the file
  EXPECT_EQ(Root(3)->GetComponent<AwakeProbe>()->sawCount, 4);  // the copy's override, not the template's 1
  EXPECT_EQ(Root(2)->GetComponent<AwakeProbe>()->sawCount, -1);  // inactive: no Awake yet
}

}  // namespace
}  // namespace engine::content
