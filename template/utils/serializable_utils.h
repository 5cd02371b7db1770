#pragma once
// Plain value records that carry a vector or a rotation in a form serializers can store (JSON here),
// with implicit conversions to and from the engine's Vector3 and Quaternion.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

/// Holder of the serializable vector and rotation records.
class SerializableUtils {
 public:
  SerializableUtils() = delete;

  /// x, y, z in this order; converts to and from engine::Vector3 field by field.
  struct SerializableVector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    SerializableVector3() = default;
    SerializableVector3(float rX, float rY, float rZ) : x(rX), y(rY), z(rZ) {}
    SerializableVector3(const engine::Vector3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT: implicit by design
    operator engine::Vector3() const { return {x, y, z}; }                     // NOLINT: implicit by design

    /// "[x, y, z]", each in the device culture's general form (up to 7 significant digits).
    std::string ToString() const;
  };

  /// x, y, z, w in this order; converts to and from engine::Quaternion field by field, without
  /// normalising.
  struct SerializableQuaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    SerializableQuaternion() = default;
    SerializableQuaternion(float rX, float rY, float rZ, float rW) : x(rX), y(rY), z(rZ), w(rW) {}
    SerializableQuaternion(const engine::Quaternion& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}  // NOLINT: implicit
    operator engine::Quaternion() const { return {x, y, z, w}; }                              // NOLINT: implicit

    /// "[x, y, z, w]", each in the device culture's general form (up to 7 significant digits).
    std::string ToString() const;
  };
};

/// JSON form: an object with the fields by name ({"x":1,"y":2,"z":3}). Reading requires every field
/// as a number and throws nlohmann::json::exception naming the missing one; the target is then left
/// unchanged.
void to_json(nlohmann::json& j, const SerializableUtils::SerializableVector3& v);
void from_json(const nlohmann::json& j, SerializableUtils::SerializableVector3& v);
void to_json(nlohmann::json& j, const SerializableUtils::SerializableQuaternion& q);
void from_json(const nlohmann::json& j, SerializableUtils::SerializableQuaternion& q);
