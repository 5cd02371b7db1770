// Scene checks see a scene of the build list as the objects it would build: a template copy's
// tree with its overrides on top, references resolved in the file that wrote them, and every part
// of a copy reported at the copy's entry.
#include "engine/content/scene_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "engine/content/content_validator.h"
#include "tests/support/test_scenes.h"

namespace engine::content {
namespace {

namespace fs = std::filesystem;

// Describes the probe scene as issues: one per object, and one per reference it resolves.
ENGINE_SCENE_CHECK(ViewProbe, [](const SceneView& scene) {
  std::vector<SceneIssue> out;
  if (scene.file.find("probe") == std::string::npos) return out;
  scene.ForEach([&](const SceneObject& o) {
    const Vector3 p = o.WorldPoint(Vector3::zero);
    std::string line = fmt::format("{} index={} tag={} layer={} active={} at=({:g},{:g})", o.name, scene.buildIndex,
                                   o.tag, o.layer, o.ActiveInHierarchy(), p.x, p.y);
    if (const SceneComponent* s = o.Get("Spinner")) {
      line += fmt::format(" speed={:g}", s->GetFloat("_degreesPerSecond", 90));
      if (const SceneField* f = s->Find("_target"); f != nullptr && f->target != nullptr)
        line += " target=" + f->target->name + " at " + f->path;
    }
    out.push_back({o.path, line});
  });
  return out;
});

TEST(SceneChecks, SeeTemplatesExpandedOverriddenAndResolved) {
  test_support::TempDir temp;
  const fs::path root = temp.path();
  fs::create_directories(root / "content" / "scenes");
  fs::create_directories(root / "content" / "templates");
  auto write = [&](const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; };
  write("content/templates/wheel.json", R"({"name": "Wheel", "id": "w", "transform": {"scale": [2, 2, 2]},
      "components": [{"type": "Spinner", "_degreesPerSecond": 10, "_target": {"ref": "hub"}}],
      "children": [{"name": "Hub", "id": "hub", "tag": "Finish", "transform": {"position": [1, 0, 0]}}]})");
  write("content/scenes/first.json", R"({"objects": []})");
  write("content/scenes/probe.json", R"({"objects": [
      {"name": "Holder", "transform": {"position": [10, 0, 0]}, "active": false, "children": [
        {"template": "content/templates/wheel.json", "name": "Big wheel", "layer": 8,
         "overrides": [{"object": "", "component": "Spinner", "fields": {"_degreesPerSecond": 30}}]}]}]})");
  write("content/scenes/elsewhere_probe.json", R"({"objects": [{"name": "Not listed"}]})");
  write("content/build.json", R"({"scenes": ["content/scenes/first.json", "content/scenes/probe.json"]})");

  const ValidationReport report = ContentValidator(root.string()).ValidateAll();
  std::vector<std::string> lines;
  // Only the probe's own lines: the programs link the game, whose level rules run here too.
  for (const Problem& p : report.problems)
    if (p.message.find(" index=") != std::string::npos) lines.push_back(p.ToString());
  const std::vector<std::string> expected = {
      "content/scenes/probe.json: /objects/0: Holder index=1 tag=Untagged layer=0 active=false at=(10,0)",
      "content/scenes/probe.json: /objects/0/children/0: Big wheel index=1 tag=Untagged layer=8 active=false "
      "at=(10,0) speed=30 target=Hub at /objects/0/children/0",
      "content/scenes/probe.json: /objects/0/children/0: Hub index=1 tag=Finish layer=0 active=false at=(12,0)",
  };
  EXPECT_EQ(lines, expected);  // the scene outside the build list is not checked
}

}  // namespace
}  // namespace engine::content
