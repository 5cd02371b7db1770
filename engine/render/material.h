#pragma once
// Materials: how a renderer is shaded. A Material is a value (copied into each renderer that uses
// it, as scene files write it inline); per-renderer overrides go through a MaterialOverrides so
// that one renderer can fade without touching the others.
//
// Named properties the built-in shaders read: "_Color" (the base colour; same as `color`),
// "_Alpha" (float opacity factor, 1 = opaque; multiplied into the colour's alpha), "_EmissionColor"
// (added light, vector/colour). Any other name is stored and readable but not drawn.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// Which built-in shader draws the material.
enum class MaterialShader {
  Lit,    ///< one directional light plus ambient (RenderDevice::lighting)
  Unlit,  ///< flat colour
};

/// A named float property value.
struct MaterialFloat {
  std::string name;
  float value = 0;
};

/// A named vector (or colour, as r g b a) property value.
struct MaterialVector {
  std::string name;
  Vector4 value;
};

/// Per-renderer overrides of material properties (floats and vectors by name). Values set here win
/// over the material's own. Cheap to copy.
class MaterialOverrides {
 public:
  void SetFloat(std::string_view name, float value);
  void SetVector(std::string_view name, Vector4 value);
  void SetColor(std::string_view name, Color value) { SetVector(name, {value.r, value.g, value.b, value.a}); }
  /// The override's value, or `fallback` when the block does not hold that name.
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  Vector4 GetVector(std::string_view name, Vector4 fallback = {}) const;
  Color GetColor(std::string_view name, Color fallback = Color::white) const;
  bool HasFloat(std::string_view name) const;
  bool HasVector(std::string_view name) const;
  /// Removes every override.
  void Clear();
  bool isEmpty() const { return floats_.empty() && vectors_.empty(); }

 private:
  std::vector<MaterialFloat> floats_;
  std::vector<MaterialVector> vectors_;
};

/// How a renderer is shaded: shader, colour and named properties. A value: each renderer holds its
/// own copy.
struct Material {
  std::string name = "Default";
  MaterialShader shader = MaterialShader::Lit;
  Color color = Color::white;        ///< "_Color"
  bool transparent = false;          ///< blended and drawn after opaque renderers, back to front
  int renderQueue = 0;               ///< extra sort key within the opaque or transparent group
  std::vector<MaterialFloat> floats;    ///< named float properties ("_Alpha", ...)
  std::vector<MaterialVector> vectors;  ///< named vector/colour properties

  void SetFloat(std::string_view property, float value);
  /// The float's value; 0 when absent (and 1 for "_Alpha", which every material has).
  float GetFloat(std::string_view property) const;
  void SetVector(std::string_view property, Vector4 value);
  Vector4 GetVector(std::string_view property) const;
  /// "_Color" is the base colour; other names are vector properties.
  void SetColor(std::string_view property, Color value);
  Color GetColor(std::string_view property) const;
  /// True for "_Color", "_Alpha" and every stored property.
  bool HasProperty(std::string_view property) const;

  friend bool operator==(const Material& a, const Material& b);
};
bool operator==(const MaterialFloat& a, const MaterialFloat& b);
bool operator==(const MaterialVector& a, const MaterialVector& b);

/// What the shaders get for one draw: the material resolved with a renderer's overrides.
struct ResolvedMaterial {
  Color color = Color::white;   ///< base colour with its alpha
  float alpha = 1.0f;           ///< "_Alpha"
  Color emission = Color::black;
  bool lit = true;
  bool transparent = false;     ///< blended: the material says so, or the final alpha is below 1
};
ResolvedMaterial Resolve(const Material& material, const MaterialOverrides* block);

}  // namespace engine
