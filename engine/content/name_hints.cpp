/*
 * Builds the hint for an unknown name by measuring its edit distance to each valid name, then
 * offering the close ones, or the whole sorted list when none is close.
 */
#include "engine/content/name_hints.h"

#include <algorithm>
#include <cctype>

#include "engine/core/json_util.h"

namespace engine::content {
namespace {

// Edit distance in a single row: after pass i, row[j] is the cost of turning the first i letters
// of a into the first j of b. "Spiner" to "Spinner" costs 1.
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    // diag keeps the previous pass's row[j - 1], which this pass has already overwritten.
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t up = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string NameHint(std::string_view name, const std::vector<std::string>& valid, std::string_view what) {
  std::vector<std::string> near;
  // A name of 6 letters allows 2 edits, one of 12 allows 4.
  std::size_t limit = std::max<std::size_t>(2, name.size() / 3);
  for (const auto& v : valid)
    if (Distance(name, v) <= limit) near.push_back(v);
  if (!near.empty()) return "did you mean " + json_util::QuoteList(near) + "?";
  std::vector<std::string> sorted = valid;
  std::sort(sorted.begin(), sorted.end());
  return "valid " + std::string(what) + " are " + json_util::QuoteList(sorted);
}

}  // namespace engine::content
