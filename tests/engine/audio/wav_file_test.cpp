/*
 * Checks 16-bit WAV output by writing a known ramp of stereo samples with WavWriter and reading it
 * back with ReadWav. The tests share a temporary directory, and failures are judged by the text
 * left in the error string.
 */
#include "engine/audio/wav_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/test_scenes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class WavFileTest : public ::testing::Test {
 protected:
  test_support::TempDir temp_;
  // Members are initialised in declaration order, so temp_ has to stay above this line: its path
  // is read here.
  fs::path dir_ = temp_.path();
};

std::vector<std::int16_t> Ramp(int frames) {
  std::vector<std::int16_t> s(std::size_t(frames) * 2);
  // Sample 0 is -32768 and sample 1 is -32731; the modulo wraps near sample 1772. Neighbours
  // differ, so swapped channels or a shifted block would show.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(int(i * 37 % 65536) - 32768);
  return s;
}

TEST_F(WavFileTest, WritesWhatItReadsBack) {
  const std::string path = (dir_ / "a.wav").string();
  const auto samples = Ramp(1000);
  WavWriter w;
  ASSERT_TRUE(w.Open(path, 2, 44100, nullptr));
  w.Write(samples.data(), 600);
  // Write counts frames but the pointer counts samples: 600 stereo frames are 1200 values.
  w.Write(samples.data() + 1200, 400);
  ASSERT_TRUE(w.Close());
  std::string error;
  auto wav = ReadWav(path, &error);
  ASSERT_TRUE(wav) << error;
  EXPECT_EQ(wav->channels, 2);
  EXPECT_EQ(wav->sampleRate, 44100);
  EXPECT_EQ(wav->samples, samples);
}

TEST_F(WavFileTest, AnUnclosedFileIsPlayableUpToItsLastFullSecond) {
  // A run killed before its end still leaves a file whose header matches most of its data.
  const std::string path = (dir_ / "killed.wav").string();
  const auto samples = Ramp(44100 + 100);
  WavWriter w;
  ASSERT_TRUE(w.Open(path, 2, 44100, nullptr));
  w.Write(samples.data(), 44100 + 100);
  auto wav = ReadWav(path, nullptr);
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->frames(), 44100 + 100);
  w.Close();
}

TEST_F(WavFileTest, RefusesWhatIsNotSixteenBitPcm) {
  std::ofstream(dir_ / "text.wav") << "hello";
  std::string error;
  EXPECT_FALSE(ReadWav((dir_ / "text.wav").string(), &error));
  EXPECT_NE(error.find("not a WAV file"), std::string::npos) << error;
  EXPECT_FALSE(ReadWav((dir_ / "none.wav").string(), &error));
  EXPECT_NE(error.find("cannot open it"), std::string::npos) << error;
  WavWriter w;
  EXPECT_FALSE(w.Open((dir_ / "no" / "such" / "dir.wav").string(), 2, 44100, &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
