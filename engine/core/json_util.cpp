#include "engine/core/json_util.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace engine::json_util {

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    if (error) *error = "read error";
    return std::nullopt;
  }
  return buffer.str();
}

namespace {

// Tracks where the parser is, so that a member given twice in one object (which JSON parsers
// silently resolve to the last value) can be reported with its path.
class DuplicateFinder {
 public:
  DuplicateFinder(const std::string& file, std::vector<Problem>& problems) : file_(file), problems_(problems) {}

  bool operator()(int /*depth*/, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using E = nlohmann::json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        Element();
        frames_.push_back(Frame{event == E::array_start, 0, false, {}, {}});
        break;
      case E::object_end:
      case E::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case E::key:
        if (!frames_.empty() && parsed.is_string()) {
          Frame& f = frames_.back();
          f.key = parsed.get<std::string>();
          if (!f.keys.insert(f.key).second)
            problems_.push_back(MakeProblem(ProblemId::DuplicateMember, file_, Path(), f.key));
        }
        break;
      case E::value:
        Element();
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool isArray;
    std::size_t index;
    bool started;
    std::string key;
    std::set<std::string> keys;
  };

  // A value inside an array moves the array's index on.
  void Element() {
    if (frames_.empty() || !frames_.back().isArray) return;
    Frame& f = frames_.back();
    if (f.started) ++f.index;
    f.started = true;
  }

  std::string Path() const {
    std::string path;
    for (const auto& f : frames_) path = f.isArray ? JsonPointerJoin(path, f.index) : JsonPointerJoin(path, f.key);
    return path;
  }

  const std::string& file_;
  std::vector<Problem>& problems_;
  std::vector<Frame> frames_;
};

}  // namespace

std::optional<nlohmann::json> Parse(std::string_view text, const std::string& file,
                                    std::vector<Problem>& problems) {
  // Turns a byte offset into a line and column, which is what an editor shows.
  auto syntaxProblem = [&](std::size_t offset, std::string what) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    // nlohmann prefixes "[json.exception.parse_error.101] parse error at line 1, column 2: " (or
    // "[json.exception.out_of_range.406] ").
    if (auto colon = what.find(": "); colon != std::string::npos) {
      what = what.substr(colon + 2);
    } else if (auto bracket = what.find("] "); bracket != std::string::npos) {
      what = what.substr(bracket + 2);
    }
    problems.push_back(MakeProblem(ProblemId::JsonSyntax, file, "",
                                   fmt::format("line {}, column {}: {}", line, column, what)));
  };
  std::vector<Problem> duplicates;
  try {
    DuplicateFinder finder(file, duplicates);
    auto doc = nlohmann::json::parse(text.begin(), text.end(), std::ref(finder));
    problems.insert(problems.end(), duplicates.begin(), duplicates.end());
    return doc;
  } catch (const nlohmann::json::parse_error& e) {
    syntaxProblem(e.byte == 0 ? 0 : e.byte - 1, e.what());
    return std::nullopt;
  } catch (const nlohmann::json::out_of_range& e) {
    // A number too large for a double ("1e400") carries no offset; the message quotes the number,
    // so its first occurrence in the text is the place.
    std::string what = e.what();
    std::size_t offset = 0;
    if (auto open = what.find('\''), close = what.rfind('\''); open != std::string::npos && close > open) {
      if (auto at = text.find(what.substr(open + 1, close - open - 1)); at != std::string_view::npos) offset = at;
    }
    syntaxProblem(offset, what);
    return std::nullopt;
  } catch (const nlohmann::json::exception& e) {
    syntaxProblem(0, e.what());
    return std::nullopt;
  }
}

bool IsFloat(const nlohmann::json& value) {
  if (!value.is_number()) return false;
  const double d = value.get<double>();
  return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

std::string Describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::string: {
      const auto& s = value.get_ref<const std::string&>();
      if (s.size() <= 40) return value.dump();
      // Cut at a character boundary: half a UTF-8 sequence would make the text unprintable as JSON.
      std::size_t cut = 40;
      while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
      return nlohmann::json(s.substr(0, cut) + "...").dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    default: return value.dump();
  }
}

std::string QuoteList(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += (i + 1 == names.size()) ? " or " : ", ";
    out += '"';
    out += names[i];
    out += '"';
  }
  return out.empty() ? "(none)" : out;
}

}  // namespace engine::json_util
