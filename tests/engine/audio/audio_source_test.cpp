/*
 * Checks how scene content that names audio clips is judged, using throwaway project folders
 * filled with small scenes and good or damaged clips. One test hands a scene file straight to the
 * validator and compares the problems it reports. The other drives a scene watch through a bad
 * edit and then a good one, reading the outcome of each poll. No sound is played in either.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/content/content_loader.h"
#include "engine/content/content_validator.h"
#include "engine/content/scene_watch.h"
#include "tests/support/test_scenes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The validator checks every AudioSource's clip: present, decodable, sensible volume and pitch.
TEST(AudioSourceContent, ValidatorNamesTheFileThePlaceAndTheClip) {
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  const fs::path dir = fs::temp_directory_path() / ("cannon_audio_content_" + std::to_string(::getpid()));
  fs::create_directories(dir / "content" / "audio");
  std::ofstream(dir / "content" / "audio" / "broken.ogg") << "not a sound";
  fs::copy_file(fs::path(CANNON_SOURCE_DIR) / "content/audio/coin.ogg", dir / "content/audio/coin.ogg");
  const fs::path scene = dir / "content" / "scene.json";
  // A names a file that is absent, B one that is not Ogg, and C a good clip with both volume and
  // pitch out of range. D is valid and E names no clip, so neither may add a problem: 1 + 1 + 2 =
  // 4.
  std::ofstream(scene) << R"({"objects": [
    {"name": "A", "components": [{"type": "AudioSource", "clip": "content/audio/missing.ogg"}]},
    {"name": "B", "components": [{"type": "AudioSource", "clip": "content/audio/broken.ogg"}]},
    {"name": "C", "components": [{"type": "AudioSource", "clip": "content/audio/coin.ogg", "volume": 2, "pitch": 0}]},
    {"name": "D", "components": [{"type": "AudioSource", "clip": "content/audio/coin.ogg"}]},
    {"name": "E", "components": [{"type": "AudioSource"}]}
  ]})";
  content::ContentValidator validator(dir.string());
  const auto report = validator.ValidateFiles({scene.string()});
  std::string all;
  for (const auto& p : report.problems) all += p.ToString() + "\n";
  // The exact count catches surplus problems, which the substring checks below would let through.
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

// A --watch session: a change that names a damaged clip (one that crashed the old decoder) is a
// problem naming the clip, the running scene stays; the clip mended, the next change reloads.
TEST(AudioSourceContent, AWatchedChangeToADamagedClipIsAProblemAndTheSceneStays) {
  test_support::TempDir temp;
  const fs::path root = temp.path();
  fs::create_directories(root / "content" / "audio");
  fs::create_directories(root / "content" / "scenes");
  int tick = 0;
  auto write = [&](const std::string& rel, const std::string& text) {
    std::ofstream(root / rel, std::ios::binary | std::ios::trunc) << text;
    // Each write is stamped one second further ahead (now + 1 s, now + 2 s, ...), so rewriting a
    // file moves its time even where the file system's clock is coarse.
    fs::last_write_time(root / rel, fs::file_time_type::clock::now() + std::chrono::seconds(++tick));
  };
  auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string oldRoot = content::ContentLoader::root();
  // The content root is shared by the whole process, so the old one is kept and put back at the
  // end.
  content::ContentLoader::SetRoot(root.string());
  write("content/audio/music.ogg", bytes(fs::path(CANNON_SOURCE_DIR) / "fuzz/corpus/clip/crash_whole02_coin.ogg"));
  write("content/scenes/a.json", R"({"objects": [{"name": "Quiet"}]})");
  write("content/build.json", R"({"scenes": ["content/scenes/a.json"]})");
  content::SceneWatch watch(root.string());
  // Watching starts on a scene that names no clip, so the damaged file already on disk is no
  // problem until the next write refers to it.
  watch.Watch("content/scenes/a.json");
  write("content/scenes/a.json",
        R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource", "clip": "content/audio/music.ogg"}]}]})");
  EXPECT_EQ(watch.Poll(), content::SceneWatch::Outcome::Broken);
  // Fatal on a mismatch, because the next check reads element 0.
  ASSERT_EQ(watch.problems().size(), 1u);
  EXPECT_NE(watch.problems()[0].ToString().find("/objects/0/components/0/clip: AudioSource: the clip "
                                                "content/audio/music.ogg cannot be played: "),
            std::string::npos)
      << watch.problems()[0].ToString();
  // The clip is mended before the scene is rewritten, and both come before the single poll.
  write("content/audio/music.ogg", bytes(fs::path(CANNON_SOURCE_DIR) / "content/audio/coin.ogg"));
  write("content/scenes/a.json",
        R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource", "clip": "content/audio/music.ogg", "volume": 0.5}]}]})");
  EXPECT_EQ(watch.Poll(), content::SceneWatch::Outcome::Reload);
  EXPECT_FALSE(watch.broken());
  // Drops clips cached under the temporary root before the old root returns.
  AudioClip::ClearCache();
  content::ContentLoader::SetRoot(oldRoot);
}

}  // namespace
}  // namespace engine
