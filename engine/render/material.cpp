/*
 * Stores material properties by name and resolves them into the values used for one draw. Material
 * and MaterialOverrides both keep small lists that are searched linearly through FindIn, and their
 * setters replace an existing entry before adding a new one. Resolve starts from the material,
 * lets the renderer's overrides win where they hold a name, and only then derives the clamped
 * alpha and the transparent flag.
 */
#include "engine/render/material.h"

#include "engine/core/reflection.h"

namespace engine {

ENGINE_REGISTER_ENUM(MaterialShader)
    .Value("Lit",   MaterialShader::Lit)
    .Value("Unlit", MaterialShader::Unlit);

ENGINE_REGISTER_STRUCT(MaterialFloat)
    .Field("name",  &MaterialFloat::name)    // property name, e.g. "_Alpha"
    .Field("value", &MaterialFloat::value);

ENGINE_REGISTER_STRUCT(MaterialVector)
    .Field("name",  &MaterialVector::name)   // property name, e.g. "_EmissionColor"
    .Field("value", &MaterialVector::value);

ENGINE_REGISTER_STRUCT(Material)
    .Field("name",        &Material::name)         // for messages only
    .Field("shader",      &Material::shader)       // Lit (default) or Unlit
    .Field("color",       &Material::color)        // "_Color", white
    .Field("transparent", &Material::transparent)  // blended, drawn back to front; false
    .Field("renderQueue", &Material::renderQueue)  // sort key inside its group; 0
    .Field("floats",      &Material::floats)       // named floats, e.g. {"name": "_Alpha", "value": 1}
    .Field("vectors",     &Material::vectors);     // named vectors/colours

namespace {

// Returns the first match, or a null pointer of the same type, const for a const list. The pointer
// leads into the vector, so adding an entry may invalidate it.
template <class List>
auto* FindIn(List& list, std::string_view name) {
  for (auto& entry : list)
    if (entry.name == name) return &entry;
  return static_cast<decltype(&list[0])>(nullptr);
}

}  // namespace

bool operator==(const MaterialFloat& a, const MaterialFloat& b) { return a.name == b.name && a.value == b.value; }
bool operator==(const MaterialVector& a, const MaterialVector& b) { return a.name == b.name && a.value == b.value; }
// The property lists compare element by element in stored order, so two materials holding the same
// properties in a different order are unequal.
bool operator==(const Material& a, const Material& b) {
  return a.name == b.name && a.shader == b.shader && a.color == b.color && a.transparent == b.transparent &&
         a.renderQueue == b.renderQueue && a.floats == b.floats && a.vectors == b.vectors;
}

void MaterialOverrides::SetFloat(std::string_view name, float value) {
  if (auto* f = FindIn(floats_, name)) f->value = value;
  else floats_.push_back({std::string(name), value});
}

void MaterialOverrides::SetVector(std::string_view name, Vector4 value) {
  if (auto* v = FindIn(vectors_, name)) v->value = value;
  else vectors_.push_back({std::string(name), value});
}

float MaterialOverrides::GetFloat(std::string_view name, float fallback) const {
  const auto* f = FindIn(floats_, name);
  return f ? f->value : fallback;
}

Vector4 MaterialOverrides::GetVector(std::string_view name, Vector4 fallback) const {
  const auto* v = FindIn(vectors_, name);
  return v ? v->value : fallback;
}

Color MaterialOverrides::GetColor(std::string_view name, Color fallback) const {
  const auto* v = FindIn(vectors_, name);
  return v ? Color(v->value.x, v->value.y, v->value.z, v->value.w) : fallback;
}

bool MaterialOverrides::HasFloat(std::string_view name) const { return FindIn(floats_, name) != nullptr; }
bool MaterialOverrides::HasVector(std::string_view name) const { return FindIn(vectors_, name) != nullptr; }

void MaterialOverrides::Clear() {
  floats_.clear();
  vectors_.clear();
}

void Material::SetFloat(std::string_view property, float value) {
  if (auto* f = FindIn(floats, property)) f->value = value;
  else floats.push_back({std::string(property), value});
}

float Material::GetFloat(std::string_view property) const {
  if (const auto* f = FindIn(floats, property)) return f->value;
  // An absent "_Alpha" must read as 1, since Resolve would otherwise make every material without
  // that entry fully transparent.
  return property == "_Alpha" ? 1.0f : 0.0f;
}

void Material::SetVector(std::string_view property, Vector4 value) {
  // The base colour lives in the color field alone, so it never enters the vectors list; GetVector
  // makes the same detour, and SetColor and GetColor inherit it.
  if (property == "_Color") {
    color = Color(value.x, value.y, value.z, value.w);
    return;
  }
  if (auto* v = FindIn(vectors, property)) v->value = value;
  else vectors.push_back({std::string(property), value});
}

Vector4 Material::GetVector(std::string_view property) const {
  if (property == "_Color") return {color.r, color.g, color.b, color.a};
  const auto* v = FindIn(vectors, property);
  return v ? v->value : Vector4{};
}

void Material::SetColor(std::string_view property, Color value) { SetVector(property, {value.r, value.g, value.b, value.a}); }

Color Material::GetColor(std::string_view property) const {
  const Vector4 v = GetVector(property);
  return {v.x, v.y, v.z, v.w};
}

bool Material::HasProperty(std::string_view property) const {
  return property == "_Color" || property == "_Alpha" || FindIn(floats, property) || FindIn(vectors, property);
}

ResolvedMaterial Resolve(const Material& material, const MaterialOverrides* block) {
  ResolvedMaterial r;
  r.color = material.color;
  r.alpha = material.GetFloat("_Alpha");
  r.emission = material.GetColor("_EmissionColor");
  // Whatever alpha the material stored for its emission is replaced by 1; an override applied
  // below brings its own alpha.
  r.emission.a = 1;
  if (block) {
    // The values resolved so far serve as fallbacks, so a block that sets only "_Alpha" leaves
    // colour and emission as the material has them.
    r.color = block->GetColor("_Color", r.color);
    r.alpha = block->GetFloat("_Alpha", r.alpha);
    r.emission = block->GetColor("_EmissionColor", r.emission);
  }
  // Clamping follows the overrides so that it covers them too: an override of 1.5 ends as 1.
  r.alpha = Mathf::Clamp01(r.alpha);
  r.lit = material.shader == MaterialShader::Lit;
  // Uses the final values, so an override alone can move an opaque material to the blended pass:
  // colour alpha 1 times "_Alpha" 0.4 is 0.4, below 0.999. The margin below 1 keeps tiny rounding
  // differences from counting as transparency.
  r.transparent = material.transparent || r.color.a * r.alpha < 0.999f;
  return r;
}

}  // namespace engine
