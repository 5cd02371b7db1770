/*
 * Keeps a table from format name to check function and puts each JSON text through it: parse, look
 * up the top-level "format", then run the check stored for that name. Load (from a path) and
 * CheckText (from text) both end in Read, which hands out a document only when no step added a
 * problem. A kind has to be registered before its files are read, since an unknown format is
 * itself a problem.
 */
#include "engine/content/data_files.h"

#include <filesystem>
#include <map>

#include "engine/content/content_loader.h"
#include "engine/core/json_util.h"

namespace fs = std::filesystem;

namespace engine::content {

namespace {

// Built on first use, so file-scope registrations in other source files find a ready table
// whatever order static initialisation takes.
std::map<std::string, DataFileCheck, std::less<>>& Table() {
  static std::map<std::string, DataFileCheck, std::less<>> table;
  return table;
}

std::string KnownFormats() {
  std::vector<std::string> names;
  for (const auto& [name, check] : Table()) names.push_back(name);
  return names.empty() ? std::string("none registered") : json_util::QuoteList(names);
}

// The document's kind, checked against `want` (empty: any registered kind); appends why not.
const DataFileCheck* KindOf(const nlohmann::json& doc, const std::string& file, std::string_view want,
                            std::vector<Problem>& problems) {
  if (!doc.is_object()) {
    problems.push_back(MakeProblem(ProblemId::ExpectedType, file, "", "an object", json_util::Describe(doc)));
    return nullptr;
  }
  auto it = doc.find("format");
  if (it == doc.end()) {
    problems.push_back(MakeProblem(ProblemId::MissingMember, file, "", "format"));
    return nullptr;
  }
  if (!it->is_string()) {
    problems.push_back(MakeProblem(ProblemId::ExpectedType, file, "/format", "a string", json_util::Describe(*it)));
    return nullptr;
  }
  const std::string format = it->get<std::string>();
  auto known = Table().find(format);
  // Being registered is not enough when the caller wants one kind: with `want` "shop", a file
  // whose format is "stars" is refused. An empty `want` accepts every registered kind.
  if (known == Table().end() || (!want.empty() && format != want)) {
    problems.push_back(MakeProblem(ProblemId::OutOfRange, file, "/format", json_util::Describe(*it),
                                   want.empty() ? KnownFormats() : json_util::QuoteList({std::string(want)})));
    return nullptr;
  }
  return &known->second;
}

}  // namespace

bool DataFiles::Add(std::string format, DataFileCheck check) {
  // Registering a format again replaces its earlier check.
  Table()[std::move(format)] = std::move(check);
  return true;
}

bool DataFiles::IsDataFile(const std::string& file) {
  // Folders count at any depth, the file's own name does not: content/data/shop.json matches,
  // content/data.json does not.
  for (const auto& part : fs::path(file).parent_path())
    if (part == "data") return true;
  return false;
}

std::optional<nlohmann::json> DataFiles::Read(std::string_view text, const std::string& file, std::string_view format,
                                              std::vector<Problem>& problems) {
  // The list may arrive holding other files' problems, so success means it did not grow, not that
  // it is empty.
  const std::size_t before = problems.size();
  std::optional<nlohmann::json> doc = json_util::Parse(text, file, problems);
  if (!doc || problems.size() != before) return std::nullopt;
  const DataFileCheck* check = KindOf(*doc, file, format, problems);
  if (!check) return std::nullopt;
  (*check)(*doc, file, problems);
  if (problems.size() != before) return std::nullopt;
  return doc;
}

std::vector<Problem> DataFiles::CheckText(std::string_view text, const std::string& file) {
  std::vector<Problem> problems;
  Read(text, file, "", problems);
  return problems;
}

std::optional<nlohmann::json> DataFiles::Load(const std::string& path, std::string_view format,
                                              std::vector<Problem>& problems) {
  std::string error;
  std::optional<std::string> text;
  if (ContentLoader::IsUnderRoot(path, &error))
    text = json_util::ReadWholeFile((fs::path(ContentLoader::root()) / path).string(), &error);
  if (!text) {
    problems.push_back(MakeProblem(ProblemId::FileUnreadable, path, "", error));
    return std::nullopt;
  }
  return Read(*text, path, format, problems);
}

}  // namespace engine::content
