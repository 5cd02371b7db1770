#pragma once
// Conversion between a save store's record and the JSON text of savable-dump:
// {"ints":[{"id":7,"value":42}],"uints":[],"longs":[],"ulongs":[],"floats":[],"doubles":[],
//  "strings":[{"id":3,"value":"abc"}]}, tables and entries in file order.

#include <stdexcept>
#include <string>
#include <vector>

#include "template/savable/data_source.h"

namespace savable_json {

/// Bad JSON input: `place` is "byte N" for syntax errors or a JSON pointer ("/floats/2/value").
class JsonInputError : public std::runtime_error {
 public:
  JsonInputError(std::string place, const std::string& what)
      : std::runtime_error(what), Place(std::move(place)) {}
  std::string Place;
};

/// The record as one line of JSON. Floats and doubles in the shortest form that reads back to the
/// same value; NaN and infinities as the strings "NaN", "Infinity", "-Infinity". Ids of strings
/// that are not valid UTF-8 are added to `badUtf8Ids` and shown with U+FFFD replacements.
std::string ToJson(const DataSource& data, std::vector<std::uint16_t>* badUtf8Ids);

/// Parses the JSON form back into a record; throws JsonInputError on any fault.
DataSource FromJson(const std::string& text);

}  // namespace savable_json
