#include "engine/core/json_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <unordered_set>
#include <sstream>

namespace engine::json_util {

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error, std::uint64_t maxBytes) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one for ever. The type is
  // checked on the open descriptor, so a file swapped after a check cannot slip through.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("is a directory, not a file");
  if (!S_ISREG(st.st_mode)) {
    const char* kind = S_ISFIFO(st.st_mode)   ? "a FIFO"
                       : S_ISCHR(st.st_mode)  ? "a character device"
                       : S_ISBLK(st.st_mode)  ? "a block device"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "a special file";
    return fail(fmt::format("not a regular file ({})", kind));
  }
  auto overLimit = [&](std::uint64_t size) {
    return fmt::format("file of {} bytes is over the limit of {} bytes", size, maxBytes);
  };
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return fail(overLimit(static_cast<std::uint64_t>(st.st_size)));
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("read error: ") + std::strerror(errno));
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) return fail(overLimit(data.size() + static_cast<std::size_t>(n)));
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

namespace {

// A SAX reader that finds a member given twice in one object (which JSON parsers silently resolve
// to the last value), with its path. It builds nothing, and each event costs the same however
// large the document: the DOM parser's callback form rescans the enclosing array after every
// object, which made a million-event file take minutes.
class DuplicateFinder : public nlohmann::json_sax<nlohmann::json> {
 public:
  DuplicateFinder(const std::string& file, std::vector<Problem>& problems) : file_(file), problems_(problems) {}

  bool null() override { return Element(); }
  bool boolean(bool) override { return Element(); }
  bool number_integer(number_integer_t) override { return Element(); }
  bool number_unsigned(number_unsigned_t) override { return Element(); }
  bool number_float(number_float_t, const string_t&) override { return Element(); }
  bool string(string_t&) override { return Element(); }
  bool binary(binary_t&) override { return Element(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    if (frames_.empty()) return true;
    Frame& f = frames_.back();
    f.key = name;
    if (!f.keys.insert(name).second) problems_.push_back(MakeProblem(ProblemId::DuplicateMember, file_, Path(), name));
    return true;
  }
  // The parser's own exception, rethrown so that Parse reports it with its place.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    if (const auto* p = dynamic_cast<const nlohmann::json::parse_error*>(&ex)) throw *p;
    if (const auto* o = dynamic_cast<const nlohmann::json::out_of_range*>(&ex)) throw *o;
    throw nlohmann::json::other_error::create(0, ex.what(), nullptr);
  }

 private:
  struct Frame {
    bool isArray;
    std::size_t index;
    bool started;
    std::string key;
    std::unordered_set<std::string> keys;
  };

  bool Open(bool isArray) {
    Element();
    frames_.push_back(Frame{isArray, 0, false, {}, {}});
    return true;
  }
  bool Close() {
    if (!frames_.empty()) frames_.pop_back();
    return true;
  }
  // A value inside an array moves the array's index on.
  bool Element() {
    if (frames_.empty() || !frames_.back().isArray) return true;
    Frame& f = frames_.back();
    if (f.started) ++f.index;
    f.started = true;
    return true;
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

// Builds the document like the plain parser, except for the elements of the top-level member
// `key` (an array): each is built on its own, handed to `element` and dropped, so that the
// document never holds more than one of them.
class StreamingBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  using Element = std::function<bool(std::size_t, nlohmann::json&)>;
  StreamingBuilder(std::string_view key, const Element& element) : key_(key), element_(element) {}

  nlohmann::json Take() { return std::move(doc_); }

  bool null() override { return Value(nullptr); }
  bool boolean(bool v) override { return Value(v); }
  bool number_integer(number_integer_t v) override { return Value(v); }
  bool number_unsigned(number_unsigned_t v) override { return Value(v); }
  bool number_float(number_float_t v, const string_t&) override { return Value(v); }
  bool string(string_t& v) override { return Value(std::move(v)); }
  bool binary(binary_t& v) override { return Value(nlohmann::json::binary(std::move(v))); }
  bool start_object(std::size_t) override { return Open(nlohmann::json::object()); }
  bool start_array(std::size_t) override { return Open(nlohmann::json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    (element_stack_.empty() ? keys_ : element_keys_).back() = name;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    if (const auto* p = dynamic_cast<const nlohmann::json::parse_error*>(&ex)) throw *p;
    throw nlohmann::json::other_error::create(0, ex.what(), nullptr);
  }

 private:
  // True while the next value is an element of the streamed array.
  bool AtStreamedElement() const { return stack_.size() == 2 && streaming_; }

  // Places a finished value: into its parent, or hands it over when it is a streamed element.
  bool Place(nlohmann::json&& v) {
    if (stack_.empty()) {
      doc_ = std::move(v);
      return true;
    }
    if (AtStreamedElement()) {
      if (!stopped_) stopped_ = !element_(index_, v);
      ++index_;
      return true;
    }
    nlohmann::json& parent = *stack_.back();
    if (parent.is_array()) parent.push_back(std::move(v));
    else parent[keys_.back()] = std::move(v);
    return true;
  }
  bool Value(nlohmann::json&& v) {
    if (element_stack_.empty()) return Place(std::move(v));
    nlohmann::json& parent = *element_stack_.back();
    if (parent.is_array()) parent.push_back(std::move(v));
    else parent[element_keys_.back()] = std::move(v);
    return true;
  }
  bool Open(nlohmann::json&& v) {
    if (!element_stack_.empty() || AtStreamedElement()) {
      // Inside a streamed element: built apart, on a stack of its own.
      if (element_stack_.empty()) {
        current_ = std::move(v);
        element_stack_.push_back(&current_);
      } else {
        nlohmann::json& parent = *element_stack_.back();
        nlohmann::json* child = parent.is_array() ? &parent.emplace_back(std::move(v)) : &(parent[element_keys_.back()] = std::move(v));
        element_stack_.push_back(child);
      }
      element_keys_.emplace_back();
      return true;
    }
    nlohmann::json* at = nullptr;
    if (stack_.empty()) {
      doc_ = std::move(v);
      at = &doc_;
    } else {
      nlohmann::json& parent = *stack_.back();
      at = parent.is_array() ? &parent.emplace_back(std::move(v)) : &(parent[keys_.back()] = std::move(v));
    }
    streaming_ = stack_.size() == 1 && keys_.back() == key_ && at->is_array();
    stack_.push_back(at);
    keys_.emplace_back();
    return true;
  }
  bool Close() {
    if (!element_stack_.empty()) {
      element_stack_.pop_back();
      element_keys_.pop_back();
      if (element_stack_.empty()) {
        nlohmann::json done = std::move(current_);
        current_ = nullptr;
        return Place(std::move(done));
      }
      return true;
    }
    stack_.pop_back();
    keys_.pop_back();
    if (stack_.size() == 1) streaming_ = false;
    return true;
  }

  std::string key_;
  const Element& element_;
  nlohmann::json doc_;
  std::vector<nlohmann::json*> stack_;
  std::vector<std::string> keys_;
  bool streaming_ = false;  // the open array at depth 2 is the streamed one
  nlohmann::json current_;  // the streamed element being built
  std::vector<nlohmann::json*> element_stack_;
  std::vector<std::string> element_keys_;
  std::size_t index_ = 0;
  bool stopped_ = false;
};

}  // namespace

std::optional<nlohmann::json> Parse(std::string_view text, const std::string& file,
                                    std::vector<Problem>& problems) {
  return ParseStreaming(text, file, {}, nullptr, problems);
}

std::optional<nlohmann::json> ParseStreaming(std::string_view text, const std::string& file,
                                             std::string_view streamedKey,
                                             const std::function<bool(std::size_t, nlohmann::json&)>& element,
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
    // Two linear passes: the finder checks the syntax and the members, then the plain parser
    // builds the document.
    DuplicateFinder finder(file, duplicates);
    nlohmann::json::sax_parse(text.begin(), text.end(), &finder);
    nlohmann::json doc;
    if (element) {
      StreamingBuilder builder(streamedKey, element);
      nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
      doc = builder.Take();
    } else {
      doc = nlohmann::json::parse(text.begin(), text.end());
    }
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

std::string Printable(std::string_view text) {
  const std::string quoted =
      nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return quoted.substr(1, quoted.size() - 2);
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
