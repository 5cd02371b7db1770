#pragma once
// "did you mean ...?" hints for unknown names in content files.

#include <string>
#include <string_view>
#include <vector>

namespace engine::content {

/// "did you mean \"Spinner\"?" when some names are close to `name` (edit distance, case ignored),
/// else "valid <what> are \"A\", \"B\" or \"C\"".
std::string NameHint(std::string_view name, const std::vector<std::string>& valid, std::string_view what);

}  // namespace engine::content
