/*
 * Turns a save record into one line of JSON and back. ToJson sends each table through AppendTable
 * with a formatter for its value type; FromJson parses the text, refuses unknown tables, then runs
 * ReadTable for each known one with a matching reader. Faults in the input leave through Fail as a
 * JsonInputError carrying the place, so a caller gets a whole record or none. The number helpers
 * on both sides are paired: what Shortest writes, ReadFloat and ReadDouble read back.
 */
#include "app/savable-dump/savable_json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/json_util.h"

namespace savable_json {
namespace {

using nlohmann::json;

// FromJson checks the root's keys against this list; a table added to the record needs an entry
// here as well as its own AppendTable and ReadTable calls.
const char* const kTables[] = {"ints", "uints", "longs", "ulongs", "floats", "doubles", "strings"};

// Must be called with the value's own type: 0.1f gives "0.1", but widened to double first it would
// give "0.10000000149011612".
template <class F>
std::string Shortest(F v) {
  if (std::isnan(v)) return "\"NaN\"";
  if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  if (v == 0 && std::signbit(v)) return "-0.0";  // "-0" would read back as the integer 0
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the end pointer sets the length.
  return std::string(buf, result.ptr);
}

template <class T, class Format>
void AppendTable(std::string& out, const char* name, std::uint16_t count, const SavableArray<T>& values,
                 const SavableArray<std::uint16_t>& ids, Format format) {
  out += fmt::format("\"{}\":[", name);
  // The count and both arrays may disagree, and the shortest wins: count 5 with 4 values and 3 ids
  // writes 3 entries. A null array counts as 0 and gives "[]".
  std::size_t n = count;
  n = std::min(n, values ? values->size() : 0);
  n = std::min(n, ids ? ids->size() : 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (i != 0) out += ',';
    out += fmt::format("{{\"id\":{},\"value\":{}}}", (*ids)[i], format((*values)[i], (*ids)[i]));
  }
  out += ']';
}

std::string Pointer(const std::string& table, std::size_t index, const char* field) {
  return fmt::format("/{}/{}/{}", table, index, field);
}

[[noreturn]] void Fail(const std::string& place, const std::string& what) { throw JsonInputError(place, what); }

// The engine's description of a value for "got ..." messages (strings quoted and cut, "an object").
std::string Shown(const json& j) { return engine::json_util::Describe(j); }

// A JSON number (or one of the three special strings) as a double, exactly as written for any
// number of up to 15 significant digits.
double ReadDouble(const json& v, const std::string& place, const char* what) {
  // The match is exact; any other string, such as "nan", falls through to the error below.
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
  }
  if (!v.is_number()) Fail(place, fmt::format("expected {} (a number, \"NaN\", \"Infinity\" or \"-Infinity\"), got {}", what, Shown(v)));
  return v.get<double>();
}

float ReadFloat(const json& v, const std::string& place) {
  // Integers go to float in one rounding. 2^60 + 2^36 + 1 rounds up to 2^60 + 2^37; through a
  // double the 1 would be lost and the tie would round down to 2^60.
  if (v.is_number_integer()) {
    return v.is_number_unsigned() ? static_cast<float>(v.get<std::uint64_t>()) : static_cast<float>(v.get<std::int64_t>());
  }
  const double d = ReadDouble(v, place, "a 32-bit float");
  if (!std::isfinite(d)) return static_cast<float>(d);
  // Round the decimal text to a float directly, not through the double: the shortest text of the
  // double is the number as written (for up to 15 digits), which from_chars rounds once.
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, d);
  float f = 0;
  const auto parsed = std::from_chars(buf, written.ptr, f);
  if (parsed.ec == std::errc::result_out_of_range || std::isinf(f)) {
    // from_chars reports too large and too small with the same code, so the size of d tells them
    // apart: -1e-50 becomes -0.0f, while 1e39 fails.
    if (std::fabs(d) < 1.0) return std::signbit(d) ? -0.0f : 0.0f;  // underflow rounds to zero
    Fail(place, fmt::format("{} is out of range for a 32-bit float", Shown(v)));
  }
  return f;
}

template <class T>
T ReadInteger(const json& v, const std::string& place, const char* what) {
  bool ok = false;
  T out{};
  // is_number_integer is also true for unsigned values, so this test comes first. The parser
  // stores a number with a minus sign as signed and other integers as unsigned; 1.0 is neither, so
  // it is refused.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    ok = u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    out = static_cast<T>(u);
  } else if (v.is_number_integer()) {
    const auto s = v.get<std::int64_t>();
    // An unsigned T is compared with 0 only, because casting the largest uint64_t to int64_t would
    // give -1 as the upper limit. For an id, -1 is refused here and 65536 in the branch above.
    ok = std::numeric_limits<T>::is_signed ? (s >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                                              s <= static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                                           : s >= 0;
    out = static_cast<T>(s);
  }
  if (!ok) Fail(place, fmt::format("expected {}, got {}", what, Shown(v)));
  return out;
}

template <class T, class Read>
void ReadTable(const json& root, const char* name, std::uint16_t& count, SavableArray<std::uint16_t>& ids,
               SavableArray<T>& values, Read read) {
  // The arrays are created before the lookup, so a table left out of the JSON comes back empty and
  // not null.
  ids = std::make_shared<std::vector<std::uint16_t>>();
  values = std::make_shared<std::vector<T>>();
  count = 0;
  const auto it = root.find(name);
  if (it == root.end()) return;
  const std::string table = name;
  if (!it->is_array()) Fail("/" + table, fmt::format("expected an array of {{\"id\", \"value\"}} objects, got {}", Shown(*it)));
  if (it->size() > kMaxTableEntries) {
    Fail("/" + table, fmt::format("{} entries; a table holds at most {}", it->size(), kMaxTableEntries));
  }
  // Built in bulk: ids are checked to be distinct here, so each entry is appended (the store's own
  // Update, which copies the table on every new id, made a full table take minutes).
  std::vector<bool> seen(std::size_t{1} << 16, false);
  ids->reserve(it->size());
  values->reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& entry = (*it)[i];
    const std::string place = fmt::format("/{}/{}", table, i);
    if (!entry.is_object()) Fail(place, fmt::format("expected an object with \"id\" and \"value\", got {}", Shown(entry)));
    for (const auto& [key, unused] : entry.items()) {
      if (key != "id" && key != "value") Fail(place + "/" + key, "unknown field; an entry has only \"id\" and \"value\"");
    }
    // Both checks must precede the indexing below: operator[] on a const json object has undefined
    // behaviour for a missing key.
    if (!entry.contains("id")) Fail(place, "missing \"id\"");
    if (!entry.contains("value")) Fail(place, "missing \"value\"");
    const auto id = ReadInteger<std::uint16_t>(entry["id"], Pointer(table, i, "id"), "an id from 0 to 65535");
    // `seen` belongs to one table, so the same id may occur in two different tables.
    if (seen[id]) Fail(Pointer(table, i, "id"), fmt::format("id {} occurs twice in the table", id));
    seen[id] = true;
    values->push_back(read(entry["value"], Pointer(table, i, "value")));
    ids->push_back(id);
  }
  // The count has 16 bits, so this cast relies on kMaxTableEntries being at most 65535; 65536
  // entries would wrap to 0.
  count = static_cast<std::uint16_t>(ids->size());
}

}  // namespace

std::string ToJson(const DataSource& d, std::vector<std::uint16_t>* badUtf8Ids) {
  std::string out = "{";
  auto integer = [](auto v, std::uint16_t) { return fmt::format("{}", v); };
  auto real = [](auto v, std::uint16_t) { return Shortest(v); };
  AppendTable(out, "ints", d.CountInts, d.Ints, d.IntIds, integer);
  out += ',';
  AppendTable(out, "uints", d.CountUInts, d.UInts, d.UIntIds, integer);
  out += ',';
  AppendTable(out, "longs", d.CountLong, d.Longs, d.LongIds, integer);
  out += ',';
  AppendTable(out, "ulongs", d.CountULong, d.ULongs, d.ULongIds, integer);
  out += ',';
  AppendTable(out, "floats", d.CountFloat, d.Floats, d.FloatIds, real);
  out += ',';
  AppendTable(out, "doubles", d.CountDouble, d.Doubles, d.DoubleIds, real);
  out += ',';
  AppendTable(out, "strings", d.CountString, d.Strings, d.StringIds, [&](const std::string& s, std::uint16_t id) {
    try {
      // dump throws on invalid UTF-8. The second attempt replaces the bad bytes, which loses them:
      // reading that JSON back gives U+FFFD, so the id is reported to the caller.
      return json(s).dump();
    } catch (const json::exception&) {
      if (badUtf8Ids) badUtf8Ids->push_back(id);
      return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
    }
  });
  out += '}';
  return out;
}

DataSource FromJson(const std::string& text) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> the part after the
    // position, which the place already says.
    if (const auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    Fail(fmt::format("byte {}", e.byte), what);
  } catch (const json::out_of_range& e) {
    // A number beyond the double range ("1e400") is refused without a position; the message quotes
    // the number, so its first occurrence is the place.
    std::string what = e.what();
    // Stays 0 when the number cannot be found in the text; otherwise the place counts from 1, so
    // "[1e400]" reports byte 2.
    std::size_t byte = 0;
    if (const auto open = what.find('\''), close = what.rfind('\''); open != std::string::npos && close > open) {
      if (const auto at = text.find(what.substr(open + 1, close - open - 1)); at != std::string::npos) byte = at + 1;
    }
    if (const auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
    Fail(fmt::format("byte {}", byte), what);
  }
  if (!root.is_object()) Fail("/", fmt::format("expected an object with the seven tables, got {}", Shown(root)));
  for (const auto& [key, unused] : root.items()) {
    bool known = false;
    for (const char* t : kTables) known = known || key == t;
    if (!known) {
      Fail("/" + key, "unknown table; the tables are ints, uints, longs, ulongs, floats, doubles, strings");
    }
  }
  // The order of these calls decides which fault is reported when several tables have one.
  DataSource d;
  ReadTable<std::int32_t>(root, "ints", d.CountInts, d.IntIds, d.Ints, [](const json& v, const std::string& p) {
    return ReadInteger<std::int32_t>(v, p, "a signed 32-bit integer");
  });
  ReadTable<std::uint32_t>(root, "uints", d.CountUInts, d.UIntIds, d.UInts, [](const json& v, const std::string& p) {
    return ReadInteger<std::uint32_t>(v, p, "an unsigned 32-bit integer");
  });
  ReadTable<std::int64_t>(root, "longs", d.CountLong, d.LongIds, d.Longs, [](const json& v, const std::string& p) {
    return ReadInteger<std::int64_t>(v, p, "a signed 64-bit integer");
  });
  ReadTable<std::uint64_t>(root, "ulongs", d.CountULong, d.ULongIds, d.ULongs, [](const json& v, const std::string& p) {
    return ReadInteger<std::uint64_t>(v, p, "an unsigned 64-bit integer");
  });
  ReadTable<float>(root, "floats", d.CountFloat, d.FloatIds, d.Floats, ReadFloat);
  ReadTable<double>(root, "doubles", d.CountDouble, d.DoubleIds, d.Doubles, [](const json& v, const std::string& p) {
    return ReadDouble(v, p, "a 64-bit float");
  });
  ReadTable<std::string>(root, "strings", d.CountString, d.StringIds, d.Strings, [](const json& v, const std::string& p) {
    // Nothing is converted to text: the number 5 is refused where "5" is accepted.
    if (!v.is_string()) Fail(p, fmt::format("expected a string, got {}", Shown(v)));
    return v.get<std::string>();
  });
  return d;
}

}  // namespace savable_json
