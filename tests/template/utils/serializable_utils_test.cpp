/*
 * Checks the serializable vector and quaternion: implicit conversion from and to the engine types,
 * the text form, and JSON. Values are copied as they are, the text depends on the global locale,
 * and a JSON read that fails leaves its target alone.
 */
#include "template/utils/serializable_utils.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using Vec = SerializableUtils::SerializableVector3;
using Rot = SerializableUtils::SerializableQuaternion;

TEST(SerializableUtils, ConvertsToAndFromEngineTypesFieldByField) {
  Vec v = engine::Vector3(1.5f, -2.0f, 3.25f);
  EXPECT_EQ(v.x, 1.5f);
  EXPECT_EQ(v.y, -2.0f);
  EXPECT_EQ(v.z, 3.25f);
  engine::Vector3 back = Vec(4, 5, 6);
  EXPECT_EQ(back.x, 4.0f);
  EXPECT_EQ(back.z, 6.0f);

  // A rotation that is not of unit length stays as it is.
  Rot q = engine::Quaternion(1, 2, 3, 4);
  engine::Quaternion qb = q;
  EXPECT_EQ(qb.x, 1.0f);
  EXPECT_EQ(qb.y, 2.0f);
  EXPECT_EQ(qb.z, 3.0f);
  EXPECT_EQ(qb.w, 4.0f);
}

struct TextCase {
  const char* name;
  // Filled by ToString while the table is built, before the first test runs, so the locale change
  // further down cannot affect it.
  std::string text;
  std::string expected;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class SerializableText : public testing::TestWithParam<TextCase> {};

TEST_P(SerializableText, WritesGeneralFormWithSevenDigits) { EXPECT_EQ(GetParam().text, GetParam().expected); }

// Seven significant digits turn 123456789 into 1.234568E+08. 0.0001 is still written out, while
// 0.00001 switches to 1E-05.
INSTANTIATE_TEST_SUITE_P(
    Records, SerializableText,
    testing::Values(TextCase{"Vector", Vec(1, 2.5f, -3).ToString(), "[1, 2.5, -3]"},
                    TextCase{"Quaternion", Rot(0, 0, 0, 1).ToString(), "[0, 0, 0, 1]"},
                    TextCase{"SevenDigits", Vec(0.1f, 1.0f / 3.0f, 123456789.0f).ToString(),
                             "[0.1, 0.3333333, 1.234568E+08]"},
                    TextCase{"SmallValuesScientific", Vec(0.0001f, 0.00001f, 0).ToString(), "[0.0001, 1E-05, 0]"},
                    TextCase{"NonFinite",
                             Vec(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity())
                                 .ToString(),
                             "[NaN, Infinity, -Infinity]"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(SerializableUtils, ToStringUsesTheDeviceDecimalSeparator) {
  // The new locale owns the facet and frees it with its last copy, so no delete is needed here.
  std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  std::string text = Rot(0.5f, 0, 0, 1).ToString();
  // Restored right after the call, as the global locale would otherwise reach later tests.
  std::locale::global(previous);
  EXPECT_EQ(text, "[0,5, 0, 0, 1]");
}

TEST(SerializableUtils, JsonRoundTripAndFailedReadLeavesTargetUnchanged) {
  nlohmann::json j = Rot(0.25f, -1, 2, 0.5f);
  // nlohmann::json keeps object keys sorted, so "w" comes first.
  EXPECT_EQ(j.dump(), R"({"w":0.5,"x":0.25,"y":-1.0,"z":2.0})");
  Rot r = j.get<Rot>();
  EXPECT_EQ(r.x, 0.25f);
  EXPECT_EQ(r.w, 0.5f);

  Vec v(1, 2, 3);
  // "z" is missing although "x" is readable: v.x staying 1 shows that "x" is not stored before the
  // rest has been read.
  EXPECT_THROW(nlohmann::json::parse(R"({"x": 9, "y": 9})").get_to(v), nlohmann::json::exception);
  EXPECT_EQ(v.x, 1.0f);
  // Here the fields are all present, but "y" has the wrong type.
  EXPECT_THROW(nlohmann::json::parse(R"({"x": 9, "y": "high", "z": 9})").get_to(v), nlohmann::json::exception);
  EXPECT_EQ(v.x, 1.0f);
}

}  // namespace
