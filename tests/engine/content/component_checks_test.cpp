// Component rules registered next to a component type run in the content checks of the validator
// for every entry of that type, with the values the file (and the templates it copies) gives it.
#include "engine/content/component_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/content/content_loader.h"
#include "engine/content/content_validator.h"

namespace engine::content {
namespace {

namespace fs = std::filesystem;

// A rule for the sample component: a spinner that does not turn is a mistake in this test's world.
ENGINE_COMPONENT_CHECK(Spinner, [](const ComponentFields& f) {
  std::vector<ComponentIssue> issues;
  if (f.GetFloat("_degreesPerSecond", 90.0f) == 0.0f) issues.push_back({"_degreesPerSecond", "does not turn"});
  if (auto types = f.ReferencedComponents("_target"); types && types->empty())
    issues.push_back({"_target", "names an object without components"});
  return issues;
});

struct RuleCase {
  const char* name;
  const char* scene;     // content/scenes/a.json
  const char* expected;  // the one problem, "" for none
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class ComponentRules : public ::testing::TestWithParam<RuleCase> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("cannon_rules_" + std::to_string(::getpid()) + "_" + GetParam().name);
    fs::remove_all(root_);
    fs::create_directories(root_ / "content" / "scenes");
    fs::create_directories(root_ / "content" / "templates");
    Write("content/templates/still.json", R"({"name": "Still", "components": [{"type": "Spinner", "_degreesPerSecond": 0}]})");
    Write("content/templates/turning.json", R"({"name": "Turning", "components": [{"type": "Spinner"}]})");
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
  fs::path root_;
};

TEST_P(ComponentRules, ReportTheFileAndTheValuesPath) {
  Write("content/scenes/a.json", GetParam().scene);
  ValidationReport report = ContentValidator(root_.string()).ValidateFiles({(root_ / "content/scenes/a.json").string()});
  // The templates' own rule problems are reported under their files; only the scene's count here.
  const std::string file = (root_ / "content/scenes/a.json").string();
  std::vector<std::string> lines;
  for (const Problem& p : report.problems)
    if (p.id == ProblemId::ComponentRule && p.file == file) lines.push_back(p.ToString());
  if (*GetParam().expected == '\0') {
    EXPECT_TRUE(lines.empty()) << lines[0];
  } else {
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "no rule problem" : lines[1]);
    EXPECT_EQ(lines[0], file + ": " + GetParam().expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ComponentRules,
    ::testing::Values(
        RuleCase{"OwnEntry", R"({"objects": [{"components": [{"type": "Spinner", "_degreesPerSecond": 0}]}]})",
                 "/objects/0/components/0/_degreesPerSecond: Spinner: does not turn"},
        RuleCase{"DefaultsPass", R"({"objects": [{"components": [{"type": "Spinner"}]}]})", ""},
        RuleCase{"OverrideBreaksIt", R"({"objects": [{"template": "content/templates/turning.json", "overrides": [
                   {"component": "Spinner", "fields": {"_degreesPerSecond": 0}}]}]})",
                 "/objects/0/overrides/0/fields/_degreesPerSecond: Spinner: does not turn"},
        RuleCase{"OverrideMendsIt", R"({"objects": [{"template": "content/templates/still.json", "overrides": [
                   {"component": "Spinner", "fields": {"_degreesPerSecond": 45}}]}]})",
                 ""},
        RuleCase{"TemplateValueKeptByAnOverride", R"({"objects": [{"template": "content/templates/still.json", "overrides": [
                   {"component": "Spinner", "fields": {"_axis": [1, 0, 0]}}]}]})",
                 "/objects/0/overrides/0: Spinner: does not turn"},
        RuleCase{"ReferenceResolved", R"({"objects": [{"id": "empty"},
                   {"components": [{"type": "Spinner", "_target": {"ref": "empty"}}]}]})",
                 "/objects/1/components/0/_target: Spinner: names an object without components"}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::content
