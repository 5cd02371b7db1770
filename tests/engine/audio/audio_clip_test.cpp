// AudioClip over libvorbisfile: damaged clips are one clear error each, long clips stream, the cap
// on length holds, and the content check decodes a file once per change.
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/detail/vorbis_stream.h"
#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "tests/support/engine_test.h"
#include "tests/support/test_scenes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// Every sample of a clip, whole or streamed.
std::vector<std::int16_t> AllSamples(const AudioClip& clip) {
  if (!clip.streamed()) return clip.samples();
  std::vector<std::int16_t> all;
  auto stream = clip.OpenStream();
  std::vector<std::int16_t> buf(std::size_t(4096) * clip.channels());
  std::string error;
  for (int n; stream && (n = stream->Read(buf.data(), 4096, &error)) > 0;)
    all.insert(all.end(), buf.begin(), buf.begin() + std::ptrdiff_t(n) * clip.channels());
  return all;
}

// Ogg's page checksum (polynomial 0x04c11db7, no reflection), over the page with its checksum
// field zeroed.
std::uint32_t OggCrc(const std::string& page) {
  std::uint32_t crc = 0;
  for (unsigned char c : page) {
    crc ^= std::uint32_t(c) << 24;
    for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// The clip with its last page's granule position (its declared length) set to `frames`.
std::string WithDeclaredLength(std::string b, std::int64_t frames) {
  const std::size_t last = b.rfind("OggS");
  for (int i = 0; i < 8; ++i) b[last + 6 + i] = char((frames >> (8 * i)) & 0xff);
  for (int i = 0; i < 4; ++i) b[last + 22 + i] = 0;
  const std::uint32_t crc = OggCrc(b.substr(last));
  for (int i = 0; i < 4; ++i) b[last + 22 + i] = char((crc >> (8 * i)) & 0xff);
  return b;
}

// A project root of its own, with content/audio/ for the clips a test writes.
class ClipRoot : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    fs::create_directories(root() / "content" / "audio");
    oldRoot_ = content::ContentLoader::root();
    content::ContentLoader::SetRoot(temp_.path());
    AudioClip::ClearCache();
  }
  void TearDown() override {
    Audio::Close();
    Audio::SetRenderSink(nullptr);
    test_support::EngineTest::TearDown();
    AudioClip::ClearCache();
    content::ContentLoader::SetRoot(oldRoot_);
  }
  fs::path root() const { return temp_.path(); }
  void OpenLoopback() {
    AudioOptions o;
    o.loopback = true;
    ASSERT_TRUE(Audio::Open(o));
    Audio::SetRenderSink([this](const std::int16_t* s, int frames) { rendered_.insert(rendered_.end(), s, s + 2 * frames); });
  }
  AudioSource* Play(const std::string& clip, bool loop = false) {
    auto* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    src->clip = clip;
    src->loop = loop;
    src->Play();
    return src;
  }
  int Peak(std::size_t fromFrame, std::size_t toFrame) const {
    int peak = 0;
    for (std::size_t i = fromFrame * 2; i < toFrame * 2 && i < rendered_.size(); ++i)
      peak = std::max(peak, std::abs(int(rendered_[i])));
    return peak;
  }

  test_support::TempDir temp_;
  std::string oldRoot_;
  std::vector<std::int16_t> rendered_;  // stereo sample frames, as rendered
};

// ---- Damaged clips: the crash inputs of the old decoder and other cut or flipped files, all
// seeds of fuzz/clip.cpp. Each is one error naming the file, the sound stays silent, the game goes
// on; the content check refuses it with the same reason.

std::vector<std::string> DamagedClipNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(CANNON_SOURCE_DIR) / "fuzz/corpus/clip"))
    if (e.path().filename().string().rfind("intact_", 0) != 0) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DamagedClip : public ClipRoot, public ::testing::WithParamInterface<std::string> {};

TEST_P(DamagedClip, IsOneErrorNamingTheFileAndStaysSilent) {
  const std::string rel = "content/audio/" + GetParam();
  fs::copy_file(fs::path(CANNON_SOURCE_DIR) / "fuzz/corpus/clip" / GetParam(), root() / rel);
  OpenLoopback();
  LogCapture log;
  AudioSource* src = Play(rel);
  Engine::RunFrames(30);
  src->Play();  // asked again: no second line
  Engine::RunFrames(5);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(Peak(0, rendered_.size() / 2), 0);
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "AUDIO: [" + rel + "] the clip cannot be played: "), 1);

  std::string fromLoad = log.Entries().front().text, fromCheck;
  EXPECT_FALSE(AudioClip::Check((root() / rel).string(), &fromCheck));
  EXPECT_FALSE(fromCheck.empty());
  EXPECT_NE(fromLoad.find(fromCheck), std::string::npos) << fromLoad << " / " << fromCheck;
}

INSTANTIATE_TEST_SUITE_P(Corpus, DamagedClip, ::testing::ValuesIn(DamagedClipNames()), [](const auto& info) {
  std::string name = info.param.substr(0, info.param.size() - 4);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// ---- The shipped clips

TEST(AudioClip, DecodesTheShippedClipsShortAndUnclipped) {
  for (const auto& entry : fs::directory_iterator(fs::path(CANNON_SOURCE_DIR) / "content/audio")) {
    if (entry.path().extension() != ".ogg") continue;
    std::string error;
    auto clip = AudioClip::Decode(entry.path().string(), &error);
    ASSERT_NE(clip, nullptr) << entry.path() << ": " << error;
    EXPECT_EQ(clip->channels(), 1) << entry.path();
    EXPECT_EQ(clip->sampleRate(), 44100) << entry.path();
    EXPECT_LE(clip->length(), 10.0) << entry.path();
    const std::vector<std::int16_t> samples = AllSamples(*clip);
    EXPECT_EQ(std::int64_t(samples.size()), clip->frames()) << entry.path();
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, 32000) << entry.path() << " clips";
  }
}

// ---- Long clips

TEST_F(ClipRoot, ALongClipStreamsTheSamplesOfAWholeDecodeAndLoopsWithoutASeam) {
  const fs::path music = fs::path(CANNON_SOURCE_DIR) / "content/audio/music_loop.ogg";
  std::string error;
  auto clip = AudioClip::Decode(music.string(), &error);
  ASSERT_NE(clip, nullptr) << error;
  ASSERT_TRUE(clip->streamed()) << "9.6 s is above the whole-decode limit";
  EXPECT_TRUE(clip->samples().empty());
  const std::vector<std::int16_t> reference = AllSamples(*clip);
  ASSERT_EQ(std::int64_t(reference.size()), clip->frames());

  fs::copy_file(music, root() / "content/audio/music.ogg");
  OpenLoopback();
  Play("content/audio/music.ogg", true);
  const int frames = int(std::ceil((clip->length() * 1.3) * 60));  // past the seam
  Engine::RunFrames(frames);
  // The source plays centred: each channel is the clip at one gain, from the frame it started
  // in (found as the offset that matches best), then compared sample for sample across the seam.
  auto correlation = [&](std::size_t offset, std::size_t count) {
    double dot = 0, ref2 = 0, out2 = 0;
    for (std::size_t i = offset; i < offset + count && i < rendered_.size() / 2; ++i) {
      const double r = reference[(i - offset) % reference.size()], o = rendered_[i * 2];
      dot += r * o;
      ref2 += r * r;
      out2 += o * o;
    }
    return ref2 > 0 && out2 > 0 ? dot / std::sqrt(ref2 * out2) : 0.0;
  };
  std::size_t offset = 0;
  for (std::size_t o = 0; o <= 2 * 735; ++o)
    if (correlation(o, 44100) > correlation(offset, 44100)) offset = o;
  const std::size_t compared = rendered_.size() / 2 - offset;
  ASSERT_GT(compared, reference.size() + 44100u) << "the rendering goes past the loop's seam";
  EXPECT_GT(correlation(offset, compared), 0.9999) << "the stream is the clip, sample for sample, looped";
}

TEST_F(ClipRoot, AClipDeclaringMoreThanTwentyMinutesIsRefused) {
  const std::string music = FileBytes(fs::path(CANNON_SOURCE_DIR) / "content/audio/music_loop.ogg");
  std::string error;
  EXPECT_EQ(AudioClip::FromBytes(WithDeclaredLength(music, std::int64_t(21) * 60 * 44100), &error), nullptr);
  EXPECT_NE(error.find("longer than 20 minutes"), std::string::npos) << error;
  // Just under the cap it is a long clip, streamed; its stream ends where the data does.
  auto clip = AudioClip::FromBytes(WithDeclaredLength(music, std::int64_t(19) * 60 * 44100), &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_TRUE(clip->streamed());
  EXPECT_EQ(clip->frames(), std::int64_t(19) * 60 * 44100);
  EXPECT_LT(AllSamples(*clip).size(), std::size_t(44100) * 20);
}

TEST_F(ClipRoot, DamageInsideAStreamedClipIsOneErrorAndItsSoundStopsThere) {
  std::string music = FileBytes(fs::path(CANNON_SOURCE_DIR) / "content/audio/music_loop.ogg");
  music[music.size() / 2] ^= 0x20;  // a page in the middle fails its checksum
  WriteBytes(root() / "content/audio/music.ogg", music);
  std::string error;
  EXPECT_FALSE(AudioClip::Check((root() / "content/audio/music.ogg").string(), &error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;

  OpenLoopback();
  LogCapture log;
  AudioSource* src = Play("content/audio/music.ogg", true);
  Engine::RunFrames(12 * 60);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "AUDIO: [content/audio/music.ogg] the clip is damaged "), 1);
  EXPECT_FALSE(src->isPlaying()) << "the loop ends at the damage";
  EXPECT_GT(Peak(0, 44100 * 3), 1000) << "what comes before the damage is heard";
  EXPECT_EQ(Peak(rendered_.size() / 2 - 44100, rendered_.size() / 2), 0);
}

// ---- The content check

TEST_F(ClipRoot, TheCheckDecodesAFileOncePerChange) {
  const fs::path clip = root() / "content/audio/coin.ogg";
  fs::copy_file(fs::path(CANNON_SOURCE_DIR) / "content/audio/coin.ogg", clip);
  std::string error;
  ASSERT_TRUE(AudioClip::Check(clip.string(), &error)) << error;
  // Spoiled behind the check's back (same size, same time): the answer it has is kept, so the
  // file was not read again.
  const auto when = fs::last_write_time(clip);
  WriteBytes(clip, std::string(fs::file_size(clip), 'x'));
  fs::last_write_time(clip, when);
  EXPECT_TRUE(AudioClip::Check(clip.string(), &error));
  // A change of time is a change: decoded again and refused.
  fs::last_write_time(clip, when + std::chrono::seconds(2));
  EXPECT_FALSE(AudioClip::Check(clip.string(), &error));
  EXPECT_EQ(error, "not an Ogg file");
}

}  // namespace
}  // namespace engine
