#include "engine/audio/wav_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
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

// The header as a reader other than ours sees it: Python's wave module (which most players'
// parsers resemble) for the format and the frame count, and the fields it ignores (byte rate,
// block align, the RIFF size) unpacked from the fixed 44-byte layout.
struct Header {
  int channels = 0, sampleWidth = 0, sampleRate = 0;
  long long frames = 0, byteRate = 0, blockAlign = 0, riffSize = 0, fileSize = 0;
  std::string error;
};
Header ReadIndependently(const std::string& path) {
  const std::string script =
      "import os, struct, sys, wave\n"
      "p = sys.argv[1]\n"
      "w = wave.open(p, 'rb')\n"
      "raw = open(p, 'rb').read(44)\n"
      "riff, = struct.unpack('<I', raw[4:8])\n"
      "byte_rate, align = struct.unpack('<IH', raw[28:34])\n"
      "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), byte_rate, align, riff,"
      " os.path.getsize(p))\n";
  const std::string cmd = "python3 -c \"" + script + "\" '" + path + "' 2>&1";
  Header h;
  std::string out;
  if (FILE* pipe = popen(cmd.c_str(), "r")) {
    char buf[512];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    if (pclose(pipe) != 0) h.error = out.empty() ? "python3 failed" : out;
  } else {
    h.error = "cannot run python3";
  }
  std::istringstream in(out);
  if (h.error.empty() &&
      !(in >> h.channels >> h.sampleWidth >> h.sampleRate >> h.frames >> h.byteRate >> h.blockAlign >> h.riffSize >> h.fileSize))
    h.error = "unexpected output: " + out;
  return h;
}

struct Format {
  const char* name;
  int channels;
  int sampleRate;
};
void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

class WavHeaderTest : public WavFileTest, public ::testing::WithParamInterface<Format> {};

TEST_P(WavHeaderTest, AClosedFilesHeaderIsWhatAnotherReaderExpects) {
  const Format& f = GetParam();
  const std::string path = (dir_ / "closed.wav").string();
  const int frames = f.sampleRate + 321;  // one header update on the way, and the final one
  std::vector<std::int16_t> samples(std::size_t(frames) * f.channels, 1234);
  WavWriter w;
  ASSERT_TRUE(w.Open(path, f.channels, f.sampleRate, nullptr));
  w.Write(samples.data(), frames);
  ASSERT_TRUE(w.Close());
  const Header h = ReadIndependently(path);
  ASSERT_EQ(h.error, "");
  EXPECT_EQ(h.channels, f.channels);
  EXPECT_EQ(h.sampleWidth, 2);
  EXPECT_EQ(h.sampleRate, f.sampleRate);
  EXPECT_EQ(h.frames, frames);
  EXPECT_EQ(h.byteRate, static_cast<long long>(f.sampleRate) * f.channels * 2);
  EXPECT_EQ(h.blockAlign, f.channels * 2);
  EXPECT_EQ(h.riffSize, h.fileSize - 8);
  EXPECT_EQ(h.fileSize, 44 + static_cast<long long>(frames) * f.channels * 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, WavHeaderTest,
                         ::testing::Values(Format{"StereoAt44100", 2, 44100}, Format{"MonoAt22050", 1, 22050},
                                           Format{"StereoAt8000", 2, 8000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WavFileTest, AnUnclosedFileIsPlayableUpToItsLastFullSecond) {
  // A run killed before its end still leaves a file that other programs play: its header was
  // brought up to date after the last full second of audio, and counts exactly that much.
  const std::string path = (dir_ / "killed.wav").string();
  const auto samples = Ramp(44100 + 100);
  WavWriter w;
  ASSERT_TRUE(w.Open(path, 2, 44100, nullptr));
  w.Write(samples.data(), 44100);        // the first full second: the header is updated
  w.Write(samples.data() + 88200, 100);  // a part of the next second: it is not
  const Header h = ReadIndependently(path);
  ASSERT_EQ(h.error, "");
  EXPECT_EQ(h.frames, 44100);
  EXPECT_EQ(h.riffSize, 36 + 44100 * 4);
  auto wav = ReadWav(path, nullptr);
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->frames(), 44100);
  EXPECT_EQ(std::vector<std::int16_t>(samples.begin(), samples.begin() + 88200), wav->samples);
  ASSERT_TRUE(w.Close());
  EXPECT_EQ(ReadIndependently(path).frames, 44100 + 100) << "Close counts the rest";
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
