/*
 * Turns problem ids into names and message texts, and problems into printable lines and one
 * exception. The table is indexed directly by the id's numeric value, an order checked at compile
 * time. MakeProblem in the header fetches a text through ProblemText and fills it in; ToString
 * later puts the file and path in front, and DataError joins those lines into its what() text. The
 * JsonPointerJoin overloads build the paths, one step per call.
 */
#include "engine/core/data_problem.h"

#include <array>

namespace engine {
namespace {

// The views point at string literals, so what ProblemIdName and ProblemText return stays valid for
// the whole run.
struct Entry {
  ProblemId id;
  std::string_view name;
  // Placeholders are numbered, so a text may use its arguments in another order than they are
  // passed: "reference-kind" prints {2} before {1}. MakeProblem parses the text at run time, so a
  // placeholder without an argument throws fmt::format_error instead of failing to compile.
  std::string_view text;
};

// One line per id: stable name, fixed text. Keep the order of the enumeration.
constexpr std::array<Entry, static_cast<std::size_t>(ProblemId::Count)> kTable = {{
    {ProblemId::FileUnreadable,       "file-unreadable",       "cannot read the file: {0}"},
    {ProblemId::JsonSyntax,           "json-syntax",           "not valid JSON: {0}"},
    {ProblemId::ExpectedType,         "expected-type",         "expected {0}, got {1}"},
    {ProblemId::MissingMember,        "missing-member",        "missing required member \"{0}\""},
    {ProblemId::UnknownMember,        "unknown-member",        "unknown member \"{0}\"; valid members are {1}"},
    {ProblemId::OutOfRange,           "out-of-range",          "{0} is out of range; allowed: {1}"},
    {ProblemId::ConflictingMembers,   "conflicting-members",   "give exactly one of {0}"},
    {ProblemId::UnknownKey,           "unknown-key",           "unknown key \"{0}\"; valid keys are {1}"},
    {ProblemId::UnknownAxis,          "unknown-axis",          "unknown axis \"{0}\"; valid axes are {1}"},
    {ProblemId::UnknownAction,        "unknown-action",        "unknown action \"{0}\"; valid actions are {1}"},
    {ProblemId::BadFrameRange,        "bad-frame-range",       "frame range [{0}, {1}] must be two frames, the first not after the second"},
    {ProblemId::UnknownComponentType, "unknown-component-type","unknown component type \"{0}\"; {1}"},
    {ProblemId::UnknownField,         "unknown-field",         "unknown field \"{0}\" of {1}; {2}"},
    {ProblemId::FieldType,            "field-type",            "expected {0}, got {1}"},
    {ProblemId::DuplicateId,          "duplicate-id",          "id {0} is already used at {1}; ids must be unique within the file"},
    {ProblemId::DanglingReference,    "dangling-reference",    "reference to id {0}, but no object or component in the file has that id"},
    {ProblemId::ReferenceKind,        "reference-kind",        "id {0} names {2}, but the field needs {1}"},
    {ProblemId::MissingTemplate,      "missing-template",      "template \"{0}\" cannot be used: {1}"},
    {ProblemId::CyclicTemplate,       "cyclic-template",       "templates include each other: {0}"},
    {ProblemId::UnsupportedFieldType, "unsupported-field-type","field \"{0}\" has type {1}, which content files cannot set"},
    {ProblemId::EmptyBuildList,       "empty-build-list",      "the build list names no scenes; list at least the first scene"},
    {ProblemId::MissingScene,         "missing-scene",         "scene \"{0}\" cannot be used: {1}"},
    {ProblemId::DuplicateComponent,   "duplicate-component",   "a second {0} on the same object; this component type allows only one"},
    {ProblemId::BadOverride,          "bad-override",          "override of \"{0}\" cannot be applied: {1}"},
    {ProblemId::DuplicateMember,      "duplicate-member",      "member \"{0}\" is given twice in this object; keep one"},
    {ProblemId::InjectedField,        "injected-field",        "field \"{0}\" is filled by injection ({1}) when the scene starts; remove it from the file"},
    {ProblemId::ComponentRule,        "component-rule",        "{0}: {1}"},
    {ProblemId::SceneRule,            "scene-rule",            "{0}"},
}};

// Also catches a forgotten row: the array is sized by Count, so a missing last row is zero-filled,
// its id reads as FileUnreadable (0), and that differs from its index.
constexpr bool TableInOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i)
    if (static_cast<std::size_t>(kTable[i].id) != i) return false;
  return true;
}
static_assert(TableInOrder(), "kTable must list the ids in enumeration order");

// An id outside the table, Count included, gets the first row instead of reading past the end.
const Entry& Find(ProblemId id) {
  auto i = static_cast<std::size_t>(id);
  return i < kTable.size() ? kTable[i] : kTable[0];
}

std::string JoinAll(const std::vector<Problem>& problems) {
  std::string out;
  for (const auto& p : problems) {
    // ToString always yields at least its ": " separators, so out is empty only before the first
    // problem; lines are parted by newlines with none at the end.
    if (!out.empty()) out += '\n';
    out += p.ToString();
  }
  return out;
}

}  // namespace

std::string_view ProblemIdName(ProblemId id) { return Find(id).name; }
std::string_view ProblemText(ProblemId id) { return Find(id).text; }

std::string Problem::ToString() const {
  if (path.empty()) return fmt::format("{}: {}", file, message);
  return fmt::format("{}: {}: {}", file, path, message);
}

// The base class is initialized before the member, so JoinAll reads the list before it is moved
// from.
DataError::DataError(std::vector<Problem> problems)
    : std::runtime_error(JoinAll(problems)), problems_(std::move(problems)) {}

// Only name is escaped; base must already be a pointer. Going character by character keeps the
// added '~' from being escaped again: "/objects" and "a/b~c" give "/objects/a~1b~0c".
std::string JsonPointerJoin(std::string_view base, std::string_view name) {
  std::string out(base);
  out += '/';
  for (char c : name) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Digits need no escaping: "/objects" and 4 give "/objects/4".
std::string JsonPointerJoin(std::string_view base, std::size_t index) {
  return fmt::format("{}/{}", base, index);
}

}  // namespace engine
