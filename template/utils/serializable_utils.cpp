/*
 * Renders the vector and rotation records as bracketed text and converts them to and from JSON
 * objects keyed by field name.
 */
#include "template/utils/serializable_utils.h"

#include <nlohmann/json.hpp>

#include "template/utils/number_text.h"

namespace {

// Widening a float to double is exact, so the 7-digit limit does the rounding: 0.1f, about
// 0.100000001 as a double, gives 0.1.
std::string Component(float v, char point) { return NumberText::General(static_cast<double>(v), 7, point); }

}  // namespace

std::string SerializableUtils::SerializableVector3::ToString() const {
  // Read once per call so that all fields share one separator; with a comma, 1.5, 2, 3 reads
  // "[1,5, 2, 3]".
  const char p = NumberText::CurrentDecimalSeparator();
  return "[" + Component(x, p) + ", " + Component(y, p) + ", " + Component(z, p) + "]";
}

std::string SerializableUtils::SerializableQuaternion::ToString() const {
  const char p = NumberText::CurrentDecimalSeparator();
  return "[" + Component(x, p) + ", " + Component(y, p) + ", " + Component(z, p) + ", " + Component(w, p) + "]";
}

void to_json(nlohmann::json& j, const SerializableUtils::SerializableVector3& v) {
  j = nlohmann::json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

// Read into a copy so that a failed read leaves the target as it was.
void from_json(const nlohmann::json& j, SerializableUtils::SerializableVector3& v) {
  SerializableUtils::SerializableVector3 r;
  j.at("x").get_to(r.x);
  j.at("y").get_to(r.y);
  j.at("z").get_to(r.z);
  v = r;
}

void to_json(nlohmann::json& j, const SerializableUtils::SerializableQuaternion& q) {
  j = nlohmann::json{{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
}

// If only w is missing, at() throws after x, y and z were read, and q still keeps its old value.
void from_json(const nlohmann::json& j, SerializableUtils::SerializableQuaternion& q) {
  SerializableUtils::SerializableQuaternion r;
  j.at("x").get_to(r.x);
  j.at("y").get_to(r.y);
  j.at("z").get_to(r.z);
  j.at("w").get_to(r.w);
  q = r;
}
