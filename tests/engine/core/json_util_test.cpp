#include "engine/core/json_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/core/prefs.h"
#include "engine/core/scripted_input.h"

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

}  // namespace
}  // namespace engine
