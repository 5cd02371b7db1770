#include "engine/core/json_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/core/prefs.h"
#include "engine/core/scripted_input.h"
#include "tests/support/test_scenes.h"

namespace engine {
namespace {

// A number beyond the double range ("1e400") is valid JSON grammar, but the parser refuses it with a
// different exception than a syntax error. Every JSON reader must turn it into a problem, not let
// the exception escape (found by fuzzing the preferences and scripted input readers).

TEST(JsonUtilTest, NumberBeyondDoubleRangeIsASyntaxProblemWithItsPlace) {
  std::vector<Problem> problems;
  const auto doc = json_util::Parse("{\"a\": 1,\n \"b\": 1e400}", "f.json", problems);
  EXPECT_FALSE(doc.has_value());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].id, ProblemId::JsonSyntax);
  EXPECT_EQ(problems[0].file, "f.json");
  EXPECT_NE(problems[0].message.find("line 2, column 7"), std::string::npos) << problems[0].message;
  EXPECT_NE(problems[0].message.find("1e400"), std::string::npos) << problems[0].message;
}

TEST(JsonUtilTest, SyntaxErrorStillNamesLineAndColumn) {
  std::vector<Problem> problems;
  EXPECT_FALSE(json_util::Parse("{\n  \"a\": }", "f.json", problems).has_value());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("line 2, column 8"), std::string::npos) << problems[0].message;
}

// The fuzzers' inputs, shortened.
TEST(JsonUtilTest, ReadersRefuseNumberOverflow) {
  std::string reason;
  EXPECT_FALSE(Prefs::CheckText(
      R"({"format": "cannon-prefs", "version": 1, "ints": {"A": 95999999999.9e99999999}})", &reason));
  EXPECT_NE(reason.find("number overflow"), std::string::npos) << reason;

  const auto input = ScriptedInput::Read(R"({"screen": [0, 99989], "events": [{"frames": [6, 5e100310]}]})",
                                         "replay.json", nullptr);
  ASSERT_EQ(input.size(), 1u);
  EXPECT_EQ(input[0].id, ProblemId::JsonSyntax);

  const auto scene = content::ContentLoader::CheckSceneText(R"({"objects": [{"layer": -1e999}]})",
                                                            "content/scenes/s.json");
  ASSERT_EQ(scene.size(), 1u);
  EXPECT_EQ(scene[0].id, ProblemId::JsonSyntax);
}

// A long string is shortened for messages; the cut must not split a UTF-8 character (found by fuzzing
// the preferences reader with a 40-byte key prefix ending inside a three-byte character).
TEST(JsonUtilTest, DescribeShortensLongStringsAtACharacterBoundary) {
  const std::string text = std::string(39, 'a') + "\xe2\x82\xac" + std::string(10, 'b');  // 39 a, euro sign, 10 b
  EXPECT_EQ(json_util::Describe(nlohmann::json(text)), "\"" + std::string(39, 'a') + "...\"");
  const std::string euros = "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"
                            "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac";
  EXPECT_EQ(json_util::Describe(nlohmann::json(euros)), "\"" + euros.substr(0, 39) + "...\"");
}

TEST(JsonUtilTest, PrefsValueThatIsALongNonAsciiStringIsRefused) {
  std::string reason;
  EXPECT_FALSE(Prefs::CheckText(
      "{\"format\": \"cannon-prefs\", \"version\": 1, \"ints\": {\"A\": \"" + std::string(38, 'x') +
          "\xed\x9f\x95\xed\x9f\x95\"}}",
      &reason));
  EXPECT_FALSE(reason.empty());
}

// Whole-file reads take regular files only, up to a size limit: a FIFO used to block for ever, and
// /dev/zero (or a huge file) grew memory until an uncaught bad_alloc.
TEST(JsonUtilTest, ReadWholeFileRefusesSpecialAndOversizeFilesWithTheReason) {
  test_support::TempDir dir;
  const std::string fifo = dir.path() + "/pipe.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir.path() + "/big.json";
  std::ofstream(big) << std::string(101, ' ');
  const std::string fits = dir.path() + "/fits.json";
  std::ofstream(fits) << std::string(100, ' ');
  struct Case {
    std::string path;
    std::string reason;  // empty: read
  };
  const std::vector<Case> cases = {
      {fifo, "not a regular file (a FIFO)"},
      {"/dev/zero", "not a regular file (a character device)"},
      {dir.path(), "is a directory"},
      {big, "file of 101 bytes is over the limit of 100 bytes"},
      {fits, ""},
      {dir.path() + "/missing.json", "No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    const auto text = json_util::ReadWholeFile(c.path, &error, 100);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.path;
    if (c.reason.empty()) {
      ASSERT_TRUE(text.has_value()) << c.path << ": " << error;
      EXPECT_EQ(text->size(), 100u);
    } else {
      EXPECT_FALSE(text.has_value()) << c.path;
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
  }
}

// The readers built on it refuse such files with an error naming the file, and throw nothing else.
TEST(JsonUtilTest, ReadersRefuseSpecialFilesNamingThem) {
  try {
    ScriptedInput::Load("/dev/zero");
    ADD_FAILURE() << "/dev/zero read as an input script";
  } catch (const DataError& e) {
    ASSERT_FALSE(e.problems().empty());
    EXPECT_EQ(e.problems()[0].file, "/dev/zero");
    EXPECT_NE(e.problems()[0].ToString().find("not a regular file"), std::string::npos) << e.problems()[0].ToString();
  }
  test_support::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() + "/prefs.json").c_str(), 0600), 0);
  const std::string previous = Prefs::DataDirectory();
  Prefs::SetDataDirectory(dir.path());
  EXPECT_EQ(Prefs::GetInt("anything", 7), 7);  // damaged: defaults, without waiting for a writer
  Prefs::SetDataDirectory(previous);
}

// Duplicate members are still found, with their path, inside arrays of objects.
// The streamed array's elements arrive one at a time, each as the plain parser builds it, and the
// document keeps everything else (an empty array in their place); false stops the handing over.
TEST(JsonUtilTest, StreamedArrayElementsArriveOneAtATimeAsThePlainParserBuildsThem) {
  const std::string text = R"({"screen": [1, 2], "events": [{"a": [1, {"b": null}], "c": "x"}, 5, [], {"d": {"e": [true]}}],
                               "nested": {"events": [9]}, "after": 1.5})";
  std::vector<Problem> problems;
  const nlohmann::json plain = *json_util::Parse(text, "f.json", problems);
  std::vector<nlohmann::json> seen;
  auto doc = json_util::ParseStreaming(text, "f.json", "events", [&](std::size_t i, nlohmann::json& e) {
    EXPECT_EQ(i, seen.size());
    seen.push_back(e);
    return true;
  }, problems);
  ASSERT_TRUE(doc);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(seen, plain["events"].get<std::vector<nlohmann::json>>());
  nlohmann::json rest = plain;
  rest["events"] = nlohmann::json::array();
  EXPECT_EQ(*doc, rest);  // "nested/events" is not the top-level member: kept

  int handed = 0;
  doc = json_util::ParseStreaming(text, "f.json", "events", [&](std::size_t, nlohmann::json&) { return ++handed < 2; }, problems);
  EXPECT_EQ(handed, 2);
  EXPECT_TRUE(json_util::ParseStreaming(R"({"events": [1, )", "f.json", "events", [](std::size_t, nlohmann::json&) { return true; },
                             problems) == std::nullopt);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].id, ProblemId::JsonSyntax);
}

TEST(JsonUtilTest, DuplicateMemberIsFoundWithItsPathInsideArrays) {
  std::vector<Problem> problems;
  const auto doc = json_util::Parse(R"({"events":[{"a":1},{"b":1,"c":[{"d":1,"d":2}]}]})", "f.json", problems);
  ASSERT_TRUE(doc.has_value());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].id, ProblemId::DuplicateMember);
  EXPECT_EQ(problems[0].path, "/events/1/c/0/d");
  EXPECT_EQ((*doc)["events"][1]["c"][0]["d"], 2);
}

}  // namespace
}  // namespace engine
