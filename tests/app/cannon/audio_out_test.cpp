// Runs build/bin/cannon with --audio-out and listens to the file: sound where the game's events
// are, silence where nothing plays, one clear error for a broken clip.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/vorbis_stream.h"
#include "engine/audio/wav_file.h"
#include "tests/support/run_cannon.h"
#include "tests/support/test_scenes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrameSamples = 735;  // one 1/60 s headless frame at 44.1 kHz
constexpr int kFrames = 700;        // the winning run of level 1 shows its win view at about frame 586

using Result = test_support::CannonRun;
using test_support::RunCannon;

// Frame numbers of the log lines that contain `text`.
std::vector<int> FramesOf(const std::string& log, const std::string& text) {
  std::vector<int> frames;
  static const std::regex line(R"(\[frame (\d+)\] \[\w+\] ([^\n]*))");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    if ((*it)[2].str().find(text) != std::string::npos) frames.push_back(std::stoi((*it)[1].str()));
  return frames;
}

// Per game frame: the RMS level of the samples rendered at that frame's end (frame 1 is index 0).
std::vector<double> FrameLevels(const engine::WavData& wav) {
  std::vector<double> levels;
  for (std::size_t at = 0; at + kFrameSamples * 2 <= wav.samples.size(); at += kFrameSamples * 2) {
    double sum = 0;
    for (std::size_t i = at; i < at + kFrameSamples * 2; ++i) sum += double(wav.samples[i]) * wav.samples[i];
    levels.push_back(std::sqrt(sum / (kFrameSamples * 2)));
  }
  return levels;
}

// True when a sound starts within two frames of `frame`: the loudest of frames frame..frame+2 is
// clearly audible and at least twice the loudest of the three frames before.
bool SoundStartsAt(const std::vector<double>& levels, int frame) {
  auto maxOf = [&](int first, int last) {
    double m = 0;
    for (int f = std::max(1, first); f <= last && f <= int(levels.size()); ++f) m = std::max(m, levels[f - 1]);
    return m;
  };
  const double after = maxOf(frame, frame + 2), before = maxOf(frame - 3, frame - 1);
  return after >= 1000.0 && after >= 2.0 * before;
}

class AudioOut : public ::testing::Test {
 protected:

  // Plays level 1 to the win with the given stored settings; returns the log, reads the file.
  Result PlayWin(const std::string& prefsInts, engine::WavData& wav, const std::string& extra = "",
                 const std::string& input = "tests/data/levels/level1_win.json") {
    std::ofstream(dir_ / "prefs.json") << R"({"format": "cannon-prefs", "version": 1, "ints": {)" << prefsInts << "}}";
    const fs::path out = dir_ / "session.wav";
    Result r = RunCannon("--headless --level 1 --frames " + std::to_string(kFrames) +
                         " --input " + input + " --data-dir '" + dir_.string() + "' --audio-out '" +
                         out.string() + "' " + extra);
    std::string error;
    auto read = engine::ReadWav(out.string(), &error);
    EXPECT_TRUE(read) << error;
    if (read) wav = std::move(*read);
    return r;
  }
  test_support::TempDir temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(AudioOut, EveryShotCatchLandingAndTheWinViewIsHeardWithinTwoFrames) {
  engine::WavData wav;
  Result r = PlayWin(R"("Music": 1)", wav);  // music off: the effects alone
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_EQ(wav.frames(), std::int64_t(kFrames) * kFrameSamples) << "the file follows game time";
  ASSERT_EQ(wav.channels, 2);
  const std::vector<double> levels = FrameLevels(wav);

  struct Event {
    const char* text;
    std::size_t atLeast;
  };
  for (Event e : {Event{"GAME: shot from", 3}, Event{"caught the projectile", 3}, Event{"FinishPlat", 1},
                  Event{"UI: the win view appears", 1}}) {
    const std::vector<int> frames = FramesOf(r.out, e.text);
    EXPECT_GE(frames.size(), e.atLeast) << e.text << "\n" << r.out;
    for (int f : frames) EXPECT_TRUE(SoundStartsAt(levels, f)) << e.text << " at frame " << f;
  }
  // Nothing sounds before the character is first seated, nor after the win sound has died away.
  EXPECT_EQ(levels.front(), 0.0);
  for (int f = kFrames - 30; f <= kFrames; ++f) EXPECT_EQ(levels[f - 1], 0.0) << "frame " << f;
  // And a frame with no event is not mistaken for one.
  EXPECT_FALSE(SoundStartsAt(levels, 400));
}

// A loss through the level border is heard at the contact, as lava is; the MISSED hint is heard
// where it shows.
TEST_F(AudioOut, ABorderLossAndTheMissedHintAreHeardWhenTheyHappen) {
  struct Case {
    const char* input;
    const char* line;
  };
  for (Case c : {Case{"tests/data/levels/level1_border.json", "laval"},
                 Case{"tests/data/levels/level1_ledge.json", "GAME: MISSED hint:"}}) {
    engine::WavData wav;
    Result r = PlayWin(R"("Music": 1)", wav, "", c.input);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<int> frames = FramesOf(r.out, c.line);
    ASSERT_EQ(frames.size(), 1u) << c.input << "\n" << r.out;
    EXPECT_TRUE(SoundStartsAt(FrameLevels(wav), frames[0])) << c.line << " at frame " << frames[0];
  }
}

TEST_F(AudioOut, SoundAndMusicOffInTheSettingsGiveASilentFile) {
  engine::WavData wav;
  Result r = PlayWin(R"("Sound": 1, "Music": 1)", wav);
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_EQ(wav.frames(), std::int64_t(kFrames) * kFrameSamples);
  std::size_t loud = 0;
  for (std::int16_t s : wav.samples) loud += s != 0;
  EXPECT_EQ(loud, 0u);
}

TEST_F(AudioOut, MusicAloneFillsTheLevel) {
  engine::WavData wav;
  Result r = PlayWin(R"("Sound": 1)", wav);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::vector<double> levels = FrameLevels(wav);
  int heard = 0;
  for (double l : levels) heard += l > 100.0;
  EXPECT_GT(heard, kFrames * 9 / 10) << "the calm loop plays throughout";
}

// Asking for the output device headless: on a machine without one (CI) the game says so in one
// line and runs; with one it says where it plays. Either way one AUDIO line and nothing from the
// sound libraries themselves.
TEST_F(AudioOut, TheOutputDeviceIsOneInfoLineWhetherOrNotThereIsOne) {
  Result r = RunCannon("--headless --audio --level 1 --frames 30 --data-dir '" + dir_.string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(FramesOf(r.out, "AUDIO:").size(), 1u) << r.out;
  EXPECT_EQ(r.out.find("ALSA lib"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("AL lib"), std::string::npos) << r.out;
  EXPECT_FALSE(FramesOf(r.out, "caught the projectile").empty()) << r.out;
  // Headless without --audio or --audio-out touches no device at all.
  Result quiet = RunCannon("--headless --level 1 --frames 5 --data-dir '" + dir_.string() + "'");
  EXPECT_EQ(FramesOf(quiet.out, "AUDIO:").size(), 0u) << quiet.out;
}

TEST_F(AudioOut, AnUnwritableFileIsAClearError) {
  Result r = RunCannon("--headless --level 1 --frames 5 --data-dir '" + dir_.string() + "' --audio-out '" +
                       (dir_ / "no" / "such" / "x.wav").string() + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("cannon: --audio-out " + (dir_ / "no" / "such" / "x.wav").string() + ": --audio-out: cannot create"),
            std::string::npos)
      << r.out;
}

// A copy of the project's content with broken clips: each is reported once, by name, and the level
// is still played to its finish.
TEST_F(AudioOut, BrokenClipsAreOneClearErrorEachAndTheGameRunsOn) {
  const fs::path root = dir_ / "root";
  fs::create_directories(root);
  fs::copy(fs::path(CANNON_SOURCE_DIR) / "content", root / "content", fs::copy_options::recursive);
  const fs::path audio = root / "content" / "audio";
  std::ofstream(audio / "shot.ogg", std::ios::trunc) << "this is not a sound";
  fs::remove(audio / "catch.ogg");
  {
    std::ifstream in(fs::path(CANNON_SOURCE_DIR) / "content/audio/land.ogg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(audio / "land.ogg", std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
  }
  engine::WavData wav;
  Result r = PlayWin("", wav, "--root '" + root.string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(FramesOf(r.out, "FinishPlat").empty()) << r.out;
  EXPECT_FALSE(FramesOf(r.out, "UI: the win view appears").empty()) << r.out;
  for (const char* name : {"shot.ogg", "catch.ogg", "land.ogg"}) {
    const std::string tag = std::string("[error] AUDIO: [content/audio/") + name + "] the clip cannot be played: ";
    std::size_t count = 0;
    for (std::size_t at = r.out.find(tag); at != std::string::npos; at = r.out.find(tag, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << name << "\n" << r.out;
  }
  std::size_t errors = 0;
  for (std::size_t at = r.out.find("[error]"); at != std::string::npos; at = r.out.find("[error]", at + 1)) ++errors;
  EXPECT_EQ(errors, 3u) << r.out;

  // The validator names the same three files.
  Result v = RunCannon("--validate --root '" + root.string() + "'");
  EXPECT_EQ(v.code, 1) << v.out;
  EXPECT_NE(v.out.find("the clip content/audio/shot.ogg cannot be played: not an Ogg file"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("the clip content/audio/catch.ogg cannot be played: no such file"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("the clip content/audio/land.ogg cannot be played: "), std::string::npos) << v.out;
}

// The level's music goes on across the retry (R, a reload of the level) and into the next level:
// one stream, never its loop's start again at a scene load. Heard with the Sound switch off and
// the views' stings silenced in a copy of the content, so the file holds the music alone; every
// stretch of it must then be the music clip at the one position a continuous stream has there.
TEST_F(AudioOut, TheMusicIsOneStreamThroughARetryAndIntoTheNextLevel) {
  const fs::path root = dir_ / "root";
  fs::create_directories(root);
  fs::copy(fs::path(CANNON_SOURCE_DIR) / "content", root / "content", fs::copy_options::recursive);
  {
    const fs::path hud = root / "content/templates/ui/hud.json";
    std::ifstream in(hud);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string sting : {"\"content/audio/sting_win.ogg\"", "\"content/audio/sting_lose.ogg\""})
      for (std::size_t at; (at = text.find(sting)) != std::string::npos;) text.replace(at, sting.size(), "\"\"");
    std::ofstream(hud, std::ios::trunc) << text;
  }
  // Levels 1 and 2 won by the autoplay, recorded; replayed after an R press at frame 60 (the
  // level reloads as that frame ends, so every recorded event comes 60 frames later).
  const fs::path recorded = dir_ / "won.json", replay = dir_ / "retry.json";
  Result rec = RunCannon("--headless --autoplay --levels 1-2 --root '" + root.string() + "' --data-dir '" +
                         (dir_ / "rec").string() + "' --record '" + recorded.string() + "'");
  ASSERT_EQ(rec.code, 0) << rec.out;
  nlohmann::json timeline = nlohmann::json::parse(std::ifstream(recorded));
  nlohmann::json events = nlohmann::json::array({{{"frame", 60}, {"key", "R"}, {"action", "tap"}}});
  for (nlohmann::json e : timeline["events"]) {
    e["frame"] = e["frame"].get<int>() + 60;
    events.push_back(e);
  }
  timeline["events"] = events;
  std::ofstream(replay) << timeline.dump();

  const int frames = 1200;
  std::ofstream(dir_ / "prefs.json") << R"({"format": "cannon-prefs", "version": 1, "ints": {"Sound": 1}})";
  const fs::path out = dir_ / "music.wav";
  Result r = RunCannon("--headless --level 1 --frames " + std::to_string(frames) + " --input '" + replay.string() +
                       "' --root '" + root.string() + "' --data-dir '" + dir_.string() + "' --audio-out '" +
                       out.string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::vector<int> level1 = FramesOf(r.out, "loaded scene \"level1\""),
                         level2 = FramesOf(r.out, "loaded scene \"level2\"");
  ASSERT_EQ(level1.size(), 2u) << "the start and the retry\n" << r.out;
  ASSERT_EQ(level2.size(), 1u) << r.out;
  ASSERT_LT(level2[0], frames - 120) << "the next level plays a while";
  std::string error;
  auto wav = engine::ReadWav(out.string(), &error);
  ASSERT_TRUE(wav) << error;

  auto clip = engine::AudioClip::Decode((fs::path(CANNON_SOURCE_DIR) / "content/audio/music_loop.ogg").string(), &error);
  ASSERT_TRUE(clip && clip->streamed()) << error;
  std::vector<std::int16_t> music(std::size_t(clip->frames()));
  auto stream = clip->OpenStream();
  std::size_t decoded = 0;
  for (int n; (n = stream->Read(music.data() + decoded, 4096, &error)) > 0;) decoded += std::size_t(n);
  music.resize(decoded);

  // Correlation of the left channel over [from, from + count) with the clip from clipAt (looped).
  auto match = [&](std::size_t from, std::size_t count, std::size_t clipAt) {
    double dot = 0, a2 = 0, b2 = 0;
    for (std::size_t i = 0; i < count && (from + i) * 2 < wav->samples.size(); ++i) {
      const double a = wav->samples[(from + i) * 2], b = music[(clipAt + i) % music.size()];
      dot += a * b, a2 += a * a, b2 += b * b;
    }
    return a2 > 0 && b2 > 0 ? dot / std::sqrt(a2 * b2) : 0.0;
  };
  std::size_t start = 0;  // the clip's first sample in the file: within the first two frames
  for (std::size_t o = 0; o <= 2 * kFrameSamples; ++o)
    if (match(o, 44100, 0) > match(start, 44100, 0)) start = o;
  const std::size_t window = 44100 / 4;
  int checked = 0;
  for (std::size_t from = start; (from + window) * 2 <= wav->samples.size(); from += window) {
    double energy = 0;
    for (std::size_t i = from; i < from + window; ++i) energy += double(wav->samples[i * 2]) * wav->samples[i * 2];
    if (std::sqrt(energy / window) < 100) continue;  // the chords' quiet fades
    ++checked;
    EXPECT_GT(match(from, window, from - start), 0.999) << "the music at " << double(from) / 44100 << " s is not the "
                                                          << "continuing stream";
  }
  EXPECT_GT(checked, frames / 15 * 3 / 4) << "most of the run is heard";
  // At each load the loop's start would be the other reading: it is not there.
  for (int load : {level1[1], level2[0]}) {
    const std::size_t at = std::size_t(load + 2) * kFrameSamples;
    EXPECT_LT(match(at, window, 0), 0.5) << "the music starts again at frame " << load;
  }
}

}  // namespace
