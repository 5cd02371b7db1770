/*
 * Builds a small content tree in the temp directory, runs ContentValidator over its one scene and
 * checks the reported problems. The scene mixes faulty and acceptable AudioSource components, so
 * the report has to be both complete and free of extra entries. Each expected text joins a JSON
 * pointer to the faulty field with the reason.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/content_validator.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The validator checks every AudioSource's clip: present, decodable, sensible volume and pitch.
TEST(AudioSourceContent, ValidatorNamesTheFileThePlaceAndTheClip) {
  const fs::path dir = fs::temp_directory_path() / ("cannon_audio_content_" + std::to_string(::getpid()));
  fs::create_directories(dir / "content" / "audio");
  std::ofstream(dir / "content" / "audio" / "broken.ogg") << "not a sound";
  fs::copy_file(fs::path(CANNON_SOURCE_DIR) / "content/audio/coin.ogg", dir / "content/audio/coin.ogg");
  const fs::path scene = dir / "content" / "scene.json";
  // A names a file that does not exist, B one that is not Ogg data, and C breaks two ranges at
  // once. D is valid, and E has no clip at all, which is accepted.
  std::ofstream(scene) << R"({"objects": [
    {"name": "A", "components": [{"type": "AudioSource", "clip": "content/audio/missing.ogg"}]},
    {"name": "B", "components": [{"type": "AudioSource", "clip": "content/audio/broken.ogg"}]},
    {"name": "C", "components": [{"type": "AudioSource", "clip": "content/audio/coin.ogg", "volume": 2, "pitch": 0}]},
    {"name": "D", "components": [{"type": "AudioSource", "clip": "content/audio/coin.ogg"}]},
    {"name": "E", "components": [{"type": "AudioSource"}]}
  ]})";
  // The temp directory is the validator's root, so the clip paths in the scene resolve inside it.
  content::ContentValidator validator(dir.string());
  const auto report = validator.ValidateFiles({scene.string()});
  std::string all;
  // Joined into one string, so the checks below do not depend on the order of the problems.
  for (const auto& p : report.problems) all += p.ToString() + "\n";
  // A and B give one problem each and C gives two: 1 + 1 + 2 = 4. The exact count also shows that
  // D and E add none.
  EXPECT_EQ(report.problems.size(), 4u) << all;
  auto has = [&](const std::string& text) { return all.find(text) != std::string::npos; };
  EXPECT_TRUE(has(scene.string() + ": /objects/0/components/0/clip: AudioSource: the clip content/audio/missing.ogg "
                                   "cannot be played: no such file"))
      << all;
  EXPECT_TRUE(has("/objects/1/components/0/clip: AudioSource: the clip content/audio/broken.ogg cannot be played: "
                  "not an Ogg file"))
      << all;
  EXPECT_TRUE(has("/objects/2/components/0/volume: AudioSource: volume must be between 0 and 1")) << all;
  EXPECT_TRUE(has("/objects/2/components/0/pitch: AudioSource: pitch must be above 0")) << all;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
