#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/detail/vorbis_stream.h"
#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// 44100 / 60 = 735. The output is interleaved stereo, so one game frame takes 735 * 2 = 1470
// values in samples_.
constexpr int kFrame = 735;  // samples per 1/60 s frame at 44.1 kHz

// Opens the loopback renderer and keeps every rendered sample; the frame loop runs headless.
class AudioTest : public test_support::EngineTest {
 protected:
  // The content root and the group switches are global, so the old values are kept for TearDown.
  // The switches are cleared so that one left by other code cannot mute a test.
  void SetUp() override {
    test_support::EngineTest::SetUp();
    oldRoot_ = content::ContentLoader::root();
    content::ContentLoader::SetRoot(CANNON_SOURCE_DIR);
    for (AudioGroup g : {AudioGroup::Sound, AudioGroup::Music}) {
      // The comparison serves as the index: Sound goes to slot 0 and Music to slot 1, the order
      // TearDown reads them in.
      savedSwitch_[g == AudioGroup::Music] = Audio::groupSwitch(g);
      Audio::SetGroupSwitch(g, nullptr);
    }
    Open();
  }
  // The render sink captures this fixture, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override {
    Audio::Close();
    Audio::SetRenderSink(nullptr);
    test_support::EngineTest::TearDown();
    AudioClip::ClearCache();
    Audio::SetGroupSwitch(AudioGroup::Sound, savedSwitch_[0]);
    Audio::SetGroupSwitch(AudioGroup::Music, savedSwitch_[1]);
    content::ContentLoader::SetRoot(oldRoot_);
  }
  // Starts a fresh output with the given number of voices. It also empties samples_, so the frame
  // numbers passed to Peak and Rms count from the last Open, not from the start of the test.
  void Open(int voices = 24) {
    Audio::Close();
    samples_.clear();
    AudioOptions o;
    o.loopback = true;
    o.voices = voices;
    ASSERT_TRUE(Audio::Open(o));
    // `frames` counts left/right pairs, hence 2 * frames values.
    Audio::SetRenderSink([this](const std::int16_t* s, int frames) { samples_.insert(samples_.end(), s, s + 2 * frames); });
  }
  static AudioSource* Source(const std::string& clip, const std::string& name = "Speaker") {
    auto* src = GameObject::Create(name)->AddComponent<AudioSource>();
    src->clip = "content/audio/" + clip;
    return src;
  }
  // Largest absolute sample of game frame `frame` (1-based, as Time::frameCount counts), one channel
  // (0 left, 1 right) or both (-1).
  int Peak(int frame, int channel = -1) const {
    int peak = 0;
    // Frame 1 covers indices 0 to 1469 and frame 2 starts at 1470. Even indices are left and odd
    // ones right. Frames that were not rendered give 0, just like silence.
    for (std::size_t i = std::size_t(frame - 1) * kFrame * 2; i < std::size_t(frame) * kFrame * 2 && i < samples_.size(); ++i)
      if (channel < 0 || int(i % 2) == channel) peak = std::max(peak, std::abs(int(samples_[i])));
    return peak;
  }
  // Root mean square over firstFrame to lastFrame, both included: Rms(1, 10) reads indices 0 to
  // 14699. The result is exactly 0.0 only if each sample read is zero or there are none.
  double Rms(int firstFrame, int lastFrame, int channel = -1) const {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = std::size_t(firstFrame - 1) * kFrame * 2; i < std::size_t(lastFrame) * kFrame * 2 && i < samples_.size(); ++i)
      if (channel < 0 || int(i % 2) == channel) sum += double(samples_[i]) * samples_[i], ++n;
    return n ? std::sqrt(sum / n) : 0.0;
  }

  std::vector<std::int16_t> samples_;
  std::string oldRoot_;
  std::function<bool()> savedSwitch_[2];
};

TEST_F(AudioTest, SoundAskedForInFrameNStartsAtNSixtiethsOfASecond) {
  AudioSource* coin = Source("coin.ogg");
  Engine::RunFrames(3);
  coin->Play();  // between frames 3 and 4: asked for in frame 4, heard from 4/60 s
  EXPECT_TRUE(coin->isPlaying());
  Engine::RunFrames(5);
  // 3 + 5 frames give 8 * 735 * 2 = 11760 values.
  ASSERT_EQ(samples_.size(), std::size_t(8) * kFrame * 2) << "one frame's time step of samples per frame";
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(Peak(f), 0) << "samples of frame " << f;
  // Samples of frame 5 are [4/60 s, 5/60 s): the coin starts at their very beginning.
  int first = -1;
  // Frame 5 starts at index 4 * 1470 = 5880. Dividing by 2 turns an index into a sample frame, so
  // a sound at 5880 gives first = 0. If nothing is heard, first stays -1 and the check for >= 0
  // fails.
  for (std::size_t i = std::size_t(4) * kFrame * 2; i < samples_.size() && first < 0; ++i)
    if (samples_[i] != 0) first = int(i / 2) - 4 * kFrame;
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 10) << "sample frames into 4/60 s";
  EXPECT_GT(Peak(5), 2000);
  // 2D: both channels alike.
  EXPECT_NEAR(Rms(4, 8, 0), Rms(4, 8, 1), 1.0);
}

// Stop has to cancel a start that no frame has rendered yet, and the voice has to be free again.
TEST_F(AudioTest, PlayThenStopInOneFrameIsNeverHeard) {
  AudioSource* shot = Source("shot.ogg");
  shot->Play();
  shot->Stop();
  EXPECT_FALSE(shot->isPlaying());
  Engine::RunFrames(10);
  EXPECT_EQ(Rms(1, 10), 0.0);
  EXPECT_EQ(Audio::voicesInUse(), 0);
}

TEST_F(AudioTest, AFullPoolDropsTheSoundWithOneLineAndPlayGoesOn) {
  // Replaces the output from SetUp with one of two voices, so the third one-shot finds none free.
  Open(2);
  LogCapture log;
  AudioSource* shot = Source("shot.ogg", "Cannon");
  shot->PlayOneShot();
  shot->PlayOneShot();
  shot->PlayOneShot();
  EXPECT_EQ(Audio::voicesInUse(), 2);
  EXPECT_EQ(Audio::droppedCount(), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "content/audio/shot.ogg of \"Cannon\" is dropped"), 1);
  // Finished sounds give their sources back: the 0.32 s clip is over after 25 frames.
  Engine::RunFrames(25);
  // 0.32 s is about 19 frames, so 25 leave some margin.
  EXPECT_EQ(Audio::voicesInUse(), 0);
  shot->PlayOneShot();
  EXPECT_EQ(Audio::voicesInUse(), 1);
}

// PlayOneShot outlives its AudioSource, while a sound started with Play ends with it. Both objects
// are destroyed in the same frame, so the one voice left must be the one-shot.
TEST_F(AudioTest, OneShotsRingOutAfterTheirObjectGoesButPlayStops) {
  AudioSource* coin = Source("coin.ogg", "Coin");
  AudioSource* loop = Source("wind_loop.ogg", "Wind");
  loop->loop = true;
  coin->PlayOneShot();
  loop->Play();
  Engine::RunFrames(2);
  Destroy(coin->gameObject());
  Destroy(loop->gameObject());
  Engine::RunFrame();  // both objects go at the end of frame 3; the loop fades out in that frame's mix
  Engine::RunFrame();
  EXPECT_EQ(Audio::voicesInUse(), 1) << "the coin's one-shot still plays, the loop stopped";
  Engine::RunFrames(30);  // the coin clip (0.39 s) ends
  EXPECT_EQ(Audio::voicesInUse(), 0);
  // 2 + 1 + 1 + 30 = 34 frames have run. The coin started in frame 1 and lasts about 24 frames, so
  // frame 33 lies well past its end.
  EXPECT_EQ(Peak(33), 0);
}

// The switch is flipped while the loop is already playing, so it has to be consulted during
// playback and not just in Play. The muted loop keeps its playing state and is heard again without
// a new Play.
TEST_F(AudioTest, GroupSwitchedOffIsExactlySilentAndLoopsComeBack) {
  bool musicOn = false;
  Audio::SetGroupSwitch(AudioGroup::Music, [&] { return musicOn; });
  AudioSource* music = Source("music_loop.ogg", "Music");
  music->group = AudioGroup::Music;
  music->loop = true;
  music->Play();
  Engine::RunFrames(60);
  EXPECT_EQ(Rms(1, 60), 0.0) << "silence must be exact zeros (no dither)";
  musicOn = true;
  Engine::RunFrames(60);
  EXPECT_TRUE(music->isPlaying());
  // The switch goes on after frame 60. Measuring from frame 80 leaves out the first frames of the
  // return, whose level may still be changing.
  EXPECT_GT(Rms(80, 120), 300.0);
}

TEST_F(AudioTest, MusicDucksWhileADuckingSoundPlays) {
  // The same music twice, once with a (silent) ducking sound started at frame 30.
  auto run = [&](bool duck) {
    // Reopening empties samples_, so both runs measure the same frame numbers from the same
    // starting point.
    Open();
    AudioSource* music = Source("music_loop.ogg", "Music");
    music->group = AudioGroup::Music;
    music->loop = true;
    music->Play();
    AudioSource* sting = Source("sting_win.ogg", "Sting");
    sting->group = AudioGroup::Music;
    sting->duckMusic = true;
    // At zero volume the sting adds nothing to the mix, so a difference between the runs comes
    // from the ducking alone.
    sting->volume = 0.0f;
    Engine::RunFrames(30);
    if (duck) sting->Play();
    Engine::RunFrames(60);
    // The sting starts after frame 30, so the window opens about 20 frames into the ducking, when
    // the level should have settled.
    const double rms = Rms(50, 80);
    // Removes this run's sources, with one frame for the destruction to take effect, so the first
    // music loop cannot sound in the second run.
    Destroy(music->gameObject());
    Destroy(sting->gameObject());
    Engine::RunFrame();
    return rms;
  };
  const double plain = run(false), ducked = run(true);
  ASSERT_GT(plain, 100.0);
  // Ducked music plays at about a quarter of its level; a ratio from 0.20 to 0.30 passes.
  EXPECT_NEAR(ducked / plain, 0.25, 0.05);
}

TEST_F(AudioTest, SpatialSourceIsHeardFromItsSideOfTheListener) {
  GameObject* ear = GameObject::Create("Camera");
  ear->AddComponent<AudioListener>();
  // The listener looks along +z with +y up, so +x is its right.
  AudioSource* right = Source("bounce.ogg", "Right");
  right->spatial = true;
  right->transform()->SetPosition(Vector3(5, 0, 1));
  right->Play();
  Engine::RunFrames(10);
  EXPECT_GT(Rms(1, 10, 1), 2.0 * Rms(1, 10, 0)) << "right channel louder";
  // The listener turns round: now the source is on its left.
  ear->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
  // Played again because the check needs sound in frames 11 to 20, after the listener has turned.
  right->Play();
  Engine::RunFrames(10);
  EXPECT_GT(Rms(11, 20, 0), 2.0 * Rms(11, 20, 1)) << "left channel louder";
}

// Covers two ways to end a sound: Stop called between frames, and Destroy, which acts at the end
// of a frame.
TEST_F(AudioTest, StoppingAPlayingSoundFadesWithoutAClick) {
  // A loud low tone cut in the middle: the samples after the stop must fall to zero gradually.
  AudioSource* shot = Source("tank_shell.ogg");
  shot->Play();
  Engine::RunFrames(5);
  shot->Stop();  // asked for in frame 6: the samples of frame 7 fade to zero
  Engine::RunFrames(3);
  // Makes sure the sound is still loud just before the fade; on a quiet passage the step check
  // would prove little.
  ASSERT_GT(Peak(6), 5000);
  int biggestStep = 0;
  // Index i - 2 is the previous sample of the same channel. Starting 2 values into frame 6 keeps
  // the first comparison inside that frame, and the loop runs through the end of frame 8.
  for (std::size_t i = 5 * kFrame * 2 + 2; i < 8 * kFrame * 2; ++i)
    biggestStep = std::max(biggestStep, std::abs(int(samples_[i]) - int(samples_[i - 2])));
  EXPECT_LT(biggestStep, 3000) << "no jump between neighbouring samples";
  EXPECT_EQ(Peak(8), 0);
  EXPECT_EQ(Audio::voicesInUse(), 0);
  // Again on the same (reused) source slot, stopped from the end of a frame as a destroy is.
  shot->Play();
  // Frames 9 to 13 play the sound. The destroy takes effect at the end of frame 14, so frames 14
  // to 16 are examined as 6 to 8 were above.
  Engine::RunFrames(5);
  Destroy(shot->gameObject());
  Engine::RunFrames(3);
  ASSERT_GT(Peak(14), 5000);
  biggestStep = 0;
  for (std::size_t i = 13 * kFrame * 2 + 2; i < 16 * kFrame * 2; ++i)
    biggestStep = std::max(biggestStep, std::abs(int(samples_[i]) - int(samples_[i - 2])));
  EXPECT_LT(biggestStep, 3000) << "no jump between neighbouring samples";
  EXPECT_EQ(Audio::voicesInUse(), 0);
}

// Play requests on a closed output take no voice and leave isPlaying false. TearDown closes once
// more, so Close must also accept being called twice.
TEST_F(AudioTest, ClosedAudioIsAQuietNoOp) {
  Audio::Close();
  AudioSource* shot = Source("shot.ogg");
  shot->Play();
  shot->PlayOneShot();
  EXPECT_FALSE(shot->isPlaying());
  Engine::RunFrames(3);
  EXPECT_EQ(Audio::voicesInUse(), 0);
}

// ---- Music across scene loads

// Every sample of a clip, whole or streamed.
std::vector<std::int16_t> ClipSamples(const std::string& clip) {
  std::string error;
  auto c = AudioClip::Decode(std::string(CANNON_SOURCE_DIR) + "/content/audio/" + clip, &error);
  if (!c || !c->streamed()) return c ? c->samples() : std::vector<std::int16_t>{};
  std::vector<std::int16_t> all(std::size_t(c->frames()) * c->channels());
  auto stream = c->OpenStream();
  std::int64_t at = 0;
  for (int n; (n = stream->Read(all.data() + at * c->channels(), 4096, &error)) > 0;) at += n;
  all.resize(std::size_t(at) * c->channels());
  return all;
}

class MusicAcrossScenes : public AudioTest {
 protected:
  // A scene of its own holding a playing music source of `clip`, made the active one; `replaces`
  // is unloaded first, as a scene load does.
  AudioSource* SceneWithMusic(const std::string& clip, bool acrossScenes, Scene* replaces = nullptr, float fade = 0) {
    Scene* scene = SceneManager::CreateScene("Scene " + std::to_string(++scenes_));
    if (replaces) SceneManager::UnloadScene(replaces);
    SceneManager::SetActiveScene(scene);
    AudioSource* music = Source(clip, "Music");
    music->group = AudioGroup::Music;
    music->loop = true;
    music->acrossScenes = acrossScenes;
    music->fade = fade;
    music->Play();
    return music;
  }
  // What a scene load does between two frame ends: the old scene goes, the new one comes.
  AudioSource* LoadSceneWithMusic(const std::string& clip, bool acrossScenes, float fade = 0) {
    return SceneWithMusic(clip, acrossScenes, SceneManager::GetActiveScene(), fade);
  }
  // Correlation of the left channel from sample frame `from` on, `count` frames, with the clip's
  // samples from its sample `clipAt` on (looped).
  double Match(const std::vector<std::int16_t>& clip, std::size_t from, std::size_t count, std::size_t clipAt) const {
    double dot = 0, a2 = 0, b2 = 0;
    for (std::size_t i = 0; i < count && (from + i) * 2 < samples_.size(); ++i) {
      const double a = samples_[(from + i) * 2], b = clip[(clipAt + i) % clip.size()];
      dot += a * b;
      a2 += a * a;
      b2 += b * b;
    }
    return a2 > 0 && b2 > 0 ? dot / std::sqrt(a2 * b2) : 0.0;
  }
  // Where the clip's first sample lies in the rendering (it starts within the first two frames).
  std::size_t StartOf(const std::vector<std::int16_t>& clip) const {
    std::size_t best = 0;
    for (std::size_t o = 0; o <= 2 * kFrame; ++o)
      if (Match(clip, o, 44100, 0) > Match(clip, best, 44100, 0)) best = o;
    return best;
  }
  int scenes_ = 0;
};

TEST_F(MusicAcrossScenes, TheNextScenesSourceOfTheSameClipTakesTheSoundOverWhereItIs) {
  const std::vector<std::int16_t> music = ClipSamples("music_loop.ogg");
  ASSERT_FALSE(music.empty());
  SceneWithMusic("music_loop.ogg", true);
  Engine::RunFrames(150);  // 2.5 s in
  AudioSource* next = LoadSceneWithMusic("music_loop.ogg", true);
  Engine::RunFrames(150);
  EXPECT_TRUE(next->isPlaying());
  EXPECT_EQ(Audio::voicesInUse(), 1) << "one stream, taken over";
  const std::size_t start = StartOf(music), load = 150 * kFrame;
  EXPECT_GT(Match(music, start, load, 0), 0.9999) << "the first scene's music";
  EXPECT_GT(Match(music, load, 150 * kFrame, load - start), 0.9999) << "the same stream goes on across the load";
  EXPECT_LT(Match(music, load, 150 * kFrame, 0), 0.5) << "not the loop's start again";
}

TEST_F(MusicAcrossScenes, WithoutItTheNextScenesSourceStartsTheClipAgain) {
  const std::vector<std::int16_t> music = ClipSamples("music_loop.ogg");
  SceneWithMusic("music_loop.ogg", false);
  Engine::RunFrames(150);
  LoadSceneWithMusic("music_loop.ogg", false);
  Engine::RunFrames(150);
  const std::size_t start = StartOf(music), load = 150 * kFrame;
  EXPECT_LT(Match(music, load + 2 * kFrame, 140 * kFrame, load + 2 * kFrame - start), 0.5);
}

TEST_F(MusicAcrossScenes, ASceneWithOtherMusicOrNoneEndsTheHeldSound) {
  const std::vector<std::int16_t> wind = ClipSamples("wind_loop.ogg");
  SceneWithMusic("music_loop.ogg", true);
  Engine::RunFrames(60);
  AudioSource* other = LoadSceneWithMusic("wind_loop.ogg", true);
  Engine::RunFrames(60);
  EXPECT_TRUE(other->isPlaying());
  EXPECT_EQ(Audio::voicesInUse(), 1) << "the held music made way";
  // The other clip from its start (asked for in frame 61, heard from 61/60 s), alone once the
  // held music's fade is over.
  EXPECT_GT(Match(wind, 63 * kFrame, 50 * kFrame, 2 * kFrame), 0.99);

  Scene* last = SceneManager::GetActiveScene();
  SceneManager::SetActiveScene(SceneManager::CreateScene("Silent"));
  SceneManager::UnloadScene(last);
  Engine::RunFrames(3);
  EXPECT_EQ(Audio::voicesInUse(), 0) << "no source took it over: it stopped";
  const std::size_t end = samples_.size() / 2;
  EXPECT_EQ(Rms(int(end / kFrame), int(end / kFrame)), 0.0);
}

TEST_F(MusicAcrossScenes, AFadeTheScenesAskForCrossfadesOrFadesTheHeldSoundOut) {
  const std::vector<std::int16_t> wind = ClipSamples("wind_loop.ogg");
  // The wind's gain over frames first..last: the left channel projected on the clip there, which
  // leaves out the uncorrelated music (asked for between frames 120 and 121, the wind's sample 0
  // is heard at 121/60 s).
  auto windGain = [&](int first, int last) {
    double dot = 0, clip2 = 0;
    for (std::size_t i = std::size_t(first - 1) * kFrame; i < std::size_t(last) * kFrame; ++i) {
      const double w = wind[(i - 121 * kFrame) % wind.size()];
      dot += w * samples_[i * 2];
      clip2 += w * w;
    }
    return dot / clip2;
  };
  SceneWithMusic("music_loop.ogg", true);
  Engine::RunFrames(120);
  // The next scene's other music, with a 1 s fade: it rises while the held music falls.
  LoadSceneWithMusic("wind_loop.ogg", true, 1.0f);
  Engine::RunFrames(30);
  EXPECT_EQ(Audio::voicesInUse(), 2) << "half way through the crossfade both are heard";
  Engine::RunFrames(40);
  EXPECT_EQ(Audio::voicesInUse(), 1);
  EXPECT_GT(Match(wind, 182 * kFrame, 8 * kFrame, 61 * kFrame), 0.99) << "the other music alone";
  const double full = windGain(182, 190);
  EXPECT_LT(windGain(123, 128), 0.2 * full) << "it faded in";

  // A scene without music: the held sound fades out over its own 1 s.
  Scene* last = SceneManager::GetActiveScene();
  SceneManager::SetActiveScene(SceneManager::CreateScene("Silent"));
  SceneManager::UnloadScene(last);
  Engine::RunFrames(30);
  EXPECT_EQ(Audio::voicesInUse(), 1) << "still fading";
  EXPECT_GT(windGain(193, 198), 0.85 * full);
  EXPECT_LT(windGain(215, 220), 0.7 * full);
  EXPECT_GT(windGain(215, 220), 0.4 * full);
  Engine::RunFrames(35);
  EXPECT_EQ(Audio::voicesInUse(), 0);
}

// ---- Clips

struct BadClip {
  // Becomes the suffix of the test name, so it may hold only characters that gtest allows there.
  const char* name;
  // Puts the faulty clip at the given path, or leaves the path empty for the missing-file case.
  std::function<void(const fs::path&)> make;
  // Text that the single error line must contain.
  const char* reason;
};
void PrintTo(const BadClip& c, std::ostream* os) { *os << c.name; }

// Gives each case its own temporary content root. The clip cache is cleared before and after,
// since a result remembered for the same relative path would otherwise carry over to the next
// case.
class AudioClipErrors : public ::testing::TestWithParam<BadClip> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cannon_clip_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "content" / "audio");
    oldRoot_ = content::ContentLoader::root();
    content::ContentLoader::SetRoot(dir_.string());
    AudioClip::ClearCache();
  }
  void TearDown() override {
    AudioClip::ClearCache();
    content::ContentLoader::SetRoot(oldRoot_);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string oldRoot_;
};

// A failed load is remembered: the second Load returns null again without another error line.
TEST_P(AudioClipErrors, FailsWithOneErrorNamingTheFileAndTheReason) {
  const std::string rel = "content/audio/bad.ogg";
  GetParam().make(dir_ / rel);
  LogCapture log;
  EXPECT_EQ(AudioClip::Load(rel), nullptr);
  EXPECT_EQ(AudioClip::Load(rel), nullptr);  // asked again: no second line
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "AUDIO: [content/audio/bad.ogg] the clip cannot be played: "), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, GetParam().reason), 1) << log.Entries().front().text;
}

// Reads the file in binary mode, so the bytes can be cut and written back unchanged.
std::vector<char> FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

INSTANTIATE_TEST_SUITE_P(
    Clips, AudioClipErrors,
    ::testing::Values(
        BadClip{"Missing", [](const fs::path&) {}, "no such file"},
        BadClip{"Folder", [](const fs::path& p) { fs::create_directories(p); }, "not a regular file"},
        BadClip{"Text", [](const fs::path& p) { std::ofstream(p) << "this is not a sound"; }, "not an Ogg file"},
        BadClip{"Truncated",
                [](const fs::path& p) {
                  std::vector<char> b = FileBytes(fs::path(CANNON_SOURCE_DIR) / "content/audio/music_loop.ogg");
                  // Keeping the first third leaves the Ogg start intact, so the decoder gets past
                  // the "not an Ogg file" check and has to notice the early end.
                  std::ofstream(p, std::ios::binary).write(b.data(), std::streamsize(b.size() / 3));
                },
                "truncated"},
        BadClip{"HeaderOnly",
                [](const fs::path& p) {
                  std::vector<char> b = FileBytes(fs::path(CANNON_SOURCE_DIR) / "content/audio/coin.ogg");
                  // Only the first 200 bytes are kept, so coin.ogg must be at least that long.
                  std::ofstream(p, std::ios::binary).write(b.data(), 200);
                },
                ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
