#pragma once
// Problems found in data files (scenes, templates, the build list, scripted input, preferences).
//
// Every message comes from one table of stable ids with fixed texts (ProblemId below), so tests and
// tools assert on the id and the JSON path while the wording can improve. A problem prints as
// `file: path: message`, the path being a JSON pointer into the file ("/objects/4/components/1").

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

/// Stable ids of data-file problems. The text of each is in data_problem.cpp's table.
enum class ProblemId {
  FileUnreadable,         ///< {0}: reason
  JsonSyntax,             ///< {0}: parser message
  ExpectedType,           ///< {0}: what was expected ("a number"), {1}: what was found
  MissingMember,          ///< {0}: member name
  UnknownMember,          ///< {0}: member name, {1}: valid members
  OutOfRange,             ///< {0}: value, {1}: allowed range
  ConflictingMembers,     ///< {0}: the members that exclude each other
  UnknownKey,             ///< {0}: key name, {1}: valid keys
  UnknownAxis,            ///< {0}: axis name, {1}: valid axes
  UnknownAction,          ///< {0}: action, {1}: valid actions
  BadFrameRange,          ///< {0}: first frame, {1}: last frame
  UnknownComponentType,   ///< {0}: type name, {1}: hint (near matches or the valid list)
  UnknownField,           ///< {0}: field name, {1}: component type, {2}: hint (near matches or the valid list)
  FieldType,              ///< {0}: expected, {1}: found
  DuplicateId,            ///< {0}: id, {1}: path of the first use
  DanglingReference,      ///< {0}: id
  ReferenceKind,          ///< {0}: id, {1}: what the field needs, {2}: what the id names
  MissingTemplate,        ///< {0}: template path, {1}: reason
  CyclicTemplate,         ///< {0}: the chain of templates
  UnsupportedFieldType,   ///< {0}: field, {1}: declared type
  EmptyBuildList,         ///< no arguments
  MissingScene,           ///< {0}: scene path, {1}: reason
  DuplicateComponent,     ///< {0}: component type
  BadOverride,            ///< {0}: override target, {1}: reason
  DuplicateMember,        ///< {0}: member name
  InjectedField,          ///< {0}: field name, {1}: its marker
  ComponentRule,          ///< {0}: component type, {1}: the rule's message
  SceneRule,              ///< {0}: the rule's message
  Count
};

/// The id's stable name, e.g. "unknown-field" (used in tests and by tools).
std::string_view ProblemIdName(ProblemId id);
/// The id's fixed text, a format string over the arguments listed at the enumerator.
std::string_view ProblemText(ProblemId id);

/// One problem in one data file.
struct Problem {
  ProblemId id = ProblemId::FileUnreadable;  ///< the stable id tests assert on (ProblemIdName)
  std::string file;     ///< as given to the reader, e.g. "content/scenes/level1.json"
  std::string path;     ///< JSON pointer; empty for the file as a whole
  std::string message;  ///< the filled-in text
  std::string rule;     ///< a scene rule's own stable id ("one-finish"); empty for other problems

  /// "file: path: message" (or "file: message" when the path is empty).
  std::string ToString() const;
};

/// Builds a problem from its id's fixed text and arguments.
template <class... A>
Problem MakeProblem(ProblemId id, std::string file, std::string path, A&&... args) {
  return Problem{id, std::move(file), std::move(path),
                 fmt::format(fmt::runtime(ProblemText(id)), std::forward<A>(args)...)};
}

/// Thrown by readers that stop at the first problem; carries every problem found so far.
class DataError : public std::runtime_error {
 public:
  /// The what() text lists every problem, one ToString() a line.
  explicit DataError(std::vector<Problem> problems);
  /// Every problem found, in the order found.
  const std::vector<Problem>& problems() const { return problems_; }

 private:
  std::vector<Problem> problems_;
};

/// Appends `/name` to a JSON pointer, escaping '~' and '/' as JSON pointers require.
std::string JsonPointerJoin(std::string_view base, std::string_view name);
/// Appends `/index` to a JSON pointer.
std::string JsonPointerJoin(std::string_view base, std::size_t index);

}  // namespace engine
