/*
 * Checks the rule that decides which web addresses may be opened, with a table of sample addresses
 * and one test of the length limit. Each row holds an address and the verdict expected for it; the
 * parameterized test asks IsSafeUrl for a verdict and a reason and requires the two to agree. The
 * row's name serves both as printed value and as suffix of the generated test name.
 */
#include "engine/core/platform.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace engine {
namespace {

struct UrlCase {
  const char* name;
  const char* url;
  bool safe;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class SafeUrl : public ::testing::TestWithParam<UrlCase> {};

// The platform's opener and the settings panel share this rule; the panel's table covers the
// shell characters one by one.
TEST_P(SafeUrl, OnlyWebAddressesWithAHostAndPlainCharacters) {
  std::string reason;
  EXPECT_EQ(IsSafeUrl(GetParam().url, &reason), GetParam().safe) << GetParam().url;
  // A refusal must give a reason and an acceptance must leave it empty, so a silent refusal fails
  // here even when the verdict is right.
  EXPECT_EQ(reason.empty(), GetParam().safe) << reason;
}

// The names become parts of test names, so they must be unique and hold only letters, digits and
// underscores. In RawNonAsciiHost the literal is split after \xa9 because the c of "cole" is a hex
// digit and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Table, SafeUrl,
    ::testing::Values(UrlCase{"Https", "https://example.org/privacy", true},
                      UrlCase{"Http", "http://example.org", true},
                      UrlCase{"UpperCaseScheme", "HTTP://example.org", true},
                      UrlCase{"Mailto", "mailto:team@example.org", false},
                      UrlCase{"File", "file:///etc/passwd", false},
                      UrlCase{"Javascript", "javascript:alert(1)", false},
                      UrlCase{"Space", "https://example.org/a b", false},
                      UrlCase{"NewlineAndOption", "https://example.org/\n--flag", false},
                      UrlCase{"Delete", "https://example.org/\x7f", false},
                      UrlCase{"HighByte", "https://example.org/\xc3\xa9", false},
                      UrlCase{"AmpersandInQuery", "https://example.com/p?a=1&b=2", true},
                      UrlCase{"Apostrophe", "https://example.com/o'neill", true},
                      UrlCase{"SubDelimiters", "https://example.com/a;b!c*(d)", true},
                      UrlCase{"PunycodeHost", "https://xn--caf-dma.example/menu", true},
                      UrlCase{"PercentEncodedHost", "https://%C3%A9cole.example/", true},
                      UrlCase{"RawNonAsciiHost", "https://\xc3\xa9" "cole.example/", false},
                      UrlCase{"Dollar", "https://example.com/$HOME", false},
                      UrlCase{"Backquote", "https://example.com/`id`", false},
                      UrlCase{"DoubleQuote", "https://example.com/\"x", false},
                      UrlCase{"Backslash", "https://example.com/a\\b", false},
                      UrlCase{"Tab", "https://example.com/\tx", false},
                      UrlCase{"OptionHost", "https://--help", false},
                      UrlCase{"Empty", "", false},
                      UrlCase{"NoScheme", "HTTPS-ish", false}),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

// The head is 20 characters long, so 2028 letters give an address of exactly 2048 and 2029 give
// 2049.
TEST(SafeUrl, AddressOfExactlyTheLimitPassesOneMoreIsRefused) {
  const std::string head = "https://example.org/";
  EXPECT_TRUE(IsSafeUrl(head + std::string(2048 - head.size(), 'a')));
  EXPECT_FALSE(IsSafeUrl(head + std::string(2049 - head.size(), 'a')));
}

}  // namespace
}  // namespace engine
