#pragma once
// The component registry: for every registered component type its name, base type, factory and a
// table of its designer fields; the same for plain structs nested in fields, and names for enums.
// Serves the content loader (read/write by descriptor), Instantiate (field copy and reference
// remapping), the dependency container (markers In / Get / GetChild) and the validator.
//
// Registration, at file scope in the component's .cpp right after the class, one field per line:
//
//   ENGINE_REGISTER(CanonController, InjectedMono)
//       .Field("_shootingForce", &CanonController::_shootingForce)            // impulse, default 10
//       .Field("_shootingPoint", &CanonController::_shootingPoint)            // muzzle transform
//       .Field("_dataHandler",   &CanonController::_dataHandler, engine::In); // scene service
//
//   ENGINE_REGISTER_STRUCT(WindSettings)
//       .Field("strength", &WindSettings::strength);
//
//   ENGINE_REGISTER_ENUM(CameraStatus)
//       .Value("LookAtProjectile", CameraStatus::LookAtProjectile)
//       .Value("LookAtCanon",      CameraStatus::LookAtCanon);
//
// Field types the descriptors understand: bool, int, float, double, std::string, Vector2/3/4,
// Quaternion, Color, Gradient, registered enums (by name), references to game objects, components
// and transforms written as Ref<T> fields (raw pointer fields are not registrable), references to
// templates (PrefabRef), std::vector of any of these (not of bool) and registered structs. A
// class's table holds its own fields; the bases' fields come from the bases' registrations.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

/// Markers on a field, combinable with |.
enum class FieldMarker : std::uint8_t { None = 0, In = 1, Get = 2, GetChild = 4 };
constexpr FieldMarker operator|(FieldMarker a, FieldMarker b) {
  return static_cast<FieldMarker>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasMarker(FieldMarker set, FieldMarker m) {
  return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(m)) != 0;
}
/// Filled from the container's injection list by exact run-time type.
inline constexpr FieldMarker In = FieldMarker::In;
/// Filled with the component of the field's type on the component's own object.
inline constexpr FieldMarker Get = FieldMarker::Get;
/// Filled with the first component of the field's type on the own object or descendants.
inline constexpr FieldMarker GetChild = FieldMarker::GetChild;

enum class FieldKind : std::uint8_t {
  Bool, Int, Float, Double, String,
  Vector2, Vector3, Vector4, Quaternion, Color, Gradient,
  Enum,      ///< registered enum; read and written by value name
  ObjectRef, ///< Ref<T> to a GameObject, Transform, component or other Object
  Prefab,    ///< PrefabRef: path of a template file and its loaded object
  List,      ///< std::vector<element>
  Struct,    ///< registered plain struct with its own field table
};

struct ClassInfo;
struct EnumInfo;

/// How to handle a value of one declared field type, given the address of the value.
struct TypeDesc {
  FieldKind kind = FieldKind::Int;
  /// Readable type name for messages: "float", "Vector3", "Ref<Transform>", "List<int>", the enum
  /// or struct's registered name (resolved lazily; see displayName()).
  std::string name;
  std::type_index type = typeid(void);    ///< the C++ type of the value
  std::type_index target = typeid(void);  ///< Enum/Struct: the type itself; ObjectRef: T of Ref<T>
  const TypeDesc* element = nullptr;      ///< List: the element type

  /// *to = *from for two values of this type.
  void (*copy)(const void* from, void* to) = nullptr;
  /// Value equality (== of the C++ type; refs compare targets).
  bool (*equals)(const void* a, const void* b) = nullptr;

  // List
  std::size_t (*listSize)(const void* list) = nullptr;
  void (*listResize)(void* list, std::size_t n) = nullptr;
  void* (*listAt)(void* list, std::size_t i) = nullptr;
  const void* (*listAtConst)(const void* list, std::size_t i) = nullptr;

  // ObjectRef
  /// The referenced object, nullptr when empty or destroyed.
  Object* (*getRef)(const void* ref) = nullptr;
  /// Sets the reference; false (and unchanged) when obj is not a T. nullptr clears it.
  bool (*setRef)(void* ref, Object* obj) = nullptr;
  /// True when obj is a T (or derived from it).
  bool (*accepts)(const Object* obj) = nullptr;
  /// True when T is GameObject (references resolve to objects, not components).
  bool refIsGameObject = false;

  // Enum
  std::int64_t (*enumRead)(const void* value) = nullptr;
  void (*enumWrite)(void* value, std::int64_t v) = nullptr;

  /// The enum's registration (kind Enum), or nullptr when the enum was never registered.
  const EnumInfo* enumInfo() const;
  /// The struct's registration (kind Struct), or nullptr when never registered.
  const ClassInfo* structInfo() const;
  /// The referenced type's registration (kind ObjectRef), or nullptr (GameObject, unregistered).
  const ClassInfo* refClass() const;
  /// name, with enum/struct names taken from their registrations.
  std::string displayName() const;
};

template <class T>
const TypeDesc& TypeOf();

/// One registered field.
struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  FieldMarker markers = FieldMarker::None;
  const ClassInfo* owner = nullptr;  ///< the class or struct that registered it

  /// Address of the field's value inside obj (an instance of owner or a class derived from it).
  void* Address(Object& obj) const { return access_(static_cast<void*>(&obj)); }
  const void* Address(const Object& obj) const { return access_(const_cast<void*>(static_cast<const void*>(&obj))); }
  /// Address of the field inside a struct value of owner's type.
  void* AddressInStruct(void* structValue) const { return access_(structValue); }
  const void* AddressInStruct(const void* structValue) const { return access_(const_cast<void*>(structValue)); }
  bool Has(FieldMarker m) const { return HasMarker(markers, m); }

  /// Type-erased accessor: receives an Object* (as void*) for classes, the struct for structs.
  std::function<void*(void*)> access_;
};

/// Registration of a component (or other Object) class, or of a plain struct.
struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  int id = 0;                                ///< small unique id, 1.. in registration order
  std::type_index baseType = typeid(void);   ///< typeid(void) for roots and structs
  bool isStruct = false;
  bool isAbstract = false;
  /// Own fields in registration order.
  std::vector<FieldInfo> fields;
  /// Adds a new default instance to obj (Awake/OnEnable as AddComponent); null when abstract,
  /// not default-constructible, not a component, or a struct.
  Component* (*addTo)(GameObject& obj) = nullptr;
  /// Structs: makes a default value / destroys it (for tools that hold values).
  void* (*makeStruct)() = nullptr;
  void (*freeStruct)(void*) = nullptr;

  /// The base's registration, or nullptr (root, struct, or base not registered).
  const ClassInfo* base() const;
  /// This class's fields, then its base's, then the base's base (the injection walk order).
  std::vector<const FieldInfo*> AllFields() const;
  /// A field of this class or a base by name, or nullptr.
  const FieldInfo* FindField(std::string_view fieldName) const;
  /// True when this is other or derives from it.
  bool IsA(const ClassInfo& other) const;
};

/// A registered enum: its value names.
struct EnumInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::vector<std::pair<std::string, std::int64_t>> values;  ///< in registration order
  /// Name of a value, or nullptr.
  const std::string* NameOf(std::int64_t value) const;
  /// Value of a name; false when unknown.
  bool ValueOf(std::string_view valueName, std::int64_t& out) const;
};

template <class T>
class ClassBuilder;
template <class E>
class EnumBuilder;

/// The process-wide registry. Filled during static initialisation; read-only afterwards.
class Registry {
 public:
  static const ClassInfo* Find(std::string_view name);
  static const ClassInfo* Find(std::type_index type);
  template <class T>
  static const ClassInfo* Get() {
    return Find(std::type_index(typeid(T)));
  }
  /// Registration of obj's exact run-time type, or nullptr when that type is unregistered.
  static const ClassInfo* ClassOf(const Object& obj);
  /// True when obj's exact run-time type is type.
  static bool IsExactly(const Object& obj, std::type_index type) { return std::type_index(typeid(obj)) == type; }
  /// Every registered class and struct, sorted by name.
  static std::vector<const ClassInfo*> Classes();
  static const EnumInfo* FindEnum(std::type_index type);
  static const EnumInfo* FindEnum(std::string_view name);
  /// Copies every registered field (own and inherited) from one object to another of the same
  /// exact type. References are copied as they are (Instantiate remaps them afterwards).
  static void CopyFields(const Object& from, Object& to);

  template <class T, class Base>
  static ClassBuilder<T> Register(std::string name);
  template <class T>
  static ClassBuilder<T> RegisterStruct(std::string name);
  template <class E>
  static EnumBuilder<E> RegisterEnum(std::string name);

  // Used by the builders.
  static ClassInfo& AddClass(std::string name, std::type_index type, std::type_index base, bool isStruct);
  static EnumInfo& AddEnum(std::string name, std::type_index type);
};

namespace detail {
/// What a registration macro leaves behind: nothing but the side effect of registering.
struct Registration {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};

template <class T>
void CopyValue(const void* from, void* to) {
  *static_cast<T*>(to) = *static_cast<const T*>(from);
}
template <class T>
bool EqualValues(const void* a, const void* b) {
  if constexpr (!IsVector<T>::value && requires(const T& x, const T& y) { x == y; }) {
    return *static_cast<const T*>(a) == *static_cast<const T*>(b);
  } else {
    return false;
  }
}
/// Field-by-field equality of two registered struct values (false when unregistered).
bool EqualStructs(std::type_index type, const void* a, const void* b);

template <class T>
TypeDesc MakeTypeDesc() {
  TypeDesc d;
  d.type = typeid(T);
  d.target = typeid(T);
  d.copy = &CopyValue<T>;
  d.equals = &EqualValues<T>;
  if constexpr (std::is_same_v<T, bool>) {
    d.kind = FieldKind::Bool, d.name = "bool";
  } else if constexpr (std::is_same_v<T, int>) {
    d.kind = FieldKind::Int, d.name = "int";
  } else if constexpr (std::is_same_v<T, float>) {
    d.kind = FieldKind::Float, d.name = "float";
  } else if constexpr (std::is_same_v<T, double>) {
    d.kind = FieldKind::Double, d.name = "double";
  } else if constexpr (std::is_same_v<T, std::string>) {
    d.kind = FieldKind::String, d.name = "string";
  } else if constexpr (std::is_same_v<T, Vector2>) {
    d.kind = FieldKind::Vector2, d.name = "Vector2";
  } else if constexpr (std::is_same_v<T, Vector3>) {
    d.kind = FieldKind::Vector3, d.name = "Vector3";
  } else if constexpr (std::is_same_v<T, Vector4>) {
    d.kind = FieldKind::Vector4, d.name = "Vector4";
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    d.kind = FieldKind::Quaternion, d.name = "Quaternion";
  } else if constexpr (std::is_same_v<T, Color>) {
    d.kind = FieldKind::Color, d.name = "Color";
  } else if constexpr (std::is_same_v<T, Gradient>) {
    d.kind = FieldKind::Gradient, d.name = "Gradient";
  } else if constexpr (std::is_same_v<T, PrefabRef>) {
    d.kind = FieldKind::Prefab, d.name = "Prefab";
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    d.kind = FieldKind::Enum;
    d.name = "enum";
    d.enumRead = [](const void* v) { return static_cast<std::int64_t>(static_cast<U>(*static_cast<const T*>(v))); };
    d.enumWrite = [](void* v, std::int64_t x) { *static_cast<T*>(v) = static_cast<T>(static_cast<U>(x)); };
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    static_assert(std::is_base_of_v<Object, Target>, "Ref<T> fields need T derived from engine::Object");
    d.kind = FieldKind::ObjectRef;
    d.target = typeid(Target);
    d.name = "Ref";
    d.refIsGameObject = std::is_same_v<Target, GameObject>;
    d.getRef = [](const void* r) -> Object* { return static_cast<const T*>(r)->get(); };
    d.setRef = [](void* r, Object* o) -> bool {
      if (o == nullptr) {
        static_cast<T*>(r)->Reset();
        return true;
      }
      auto* t = dynamic_cast<Target*>(o);
      if (t == nullptr) return false;
      static_cast<T*>(r)->Reset(t);
      return true;
    };
    d.accepts = [](const Object* o) { return dynamic_cast<const Target*>(o) != nullptr; };
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    static_assert(!std::is_same_v<E, bool>, "std::vector<bool> fields are not supported; use std::vector<int>");
    d.kind = FieldKind::List;
    d.name = "List";
    d.element = &TypeOf<E>();
    d.listSize = [](const void* l) { return static_cast<const T*>(l)->size(); };
    d.listResize = [](void* l, std::size_t n) { static_cast<T*>(l)->resize(n); };
    d.listAt = [](void* l, std::size_t i) -> void* { return &(*static_cast<T*>(l))[i]; };
    d.listAtConst = [](const void* l, std::size_t i) -> const void* { return &(*static_cast<const T*>(l))[i]; };
    d.equals = [](const void* a, const void* b) {
      const T& x = *static_cast<const T*>(a);
      const T& y = *static_cast<const T*>(b);
      if (x.size() != y.size()) return false;
      const TypeDesc& e = TypeOf<E>();
      for (std::size_t i = 0; i < x.size(); ++i)
        if (!e.equals(&x[i], &y[i])) return false;
      return true;
    };
  } else if constexpr (std::is_class_v<T> && std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>) {
    static_assert(!std::is_base_of_v<Object, T>, "objects and components are referenced with Ref<T>");
    d.kind = FieldKind::Struct;
    d.name = "struct";
    d.equals = [](const void* a, const void* b) { return EqualStructs(typeid(T), a, b); };
  } else {
    static_assert(sizeof(T) == 0, "field type not supported by the registry (see reflection.h)");
  }
  return d;
}
}  // namespace detail

/// The descriptor of a field type (one per type, created on first use).
template <class T>
const TypeDesc& TypeOf() {
  static const TypeDesc desc = detail::MakeTypeDesc<T>();
  return desc;
}

/// Chain of .Field(...) calls after ENGINE_REGISTER / ENGINE_REGISTER_STRUCT.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(&info) {}
  /// Registers a field: its name as written in content files, the member, and markers.
  template <class M, class C>
  ClassBuilder& Field(std::string name, M C::*member, FieldMarker markers = FieldMarker::None) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered class or a base");
    FieldInfo f;
    f.name = std::move(name);
    f.type = &TypeOf<M>();
    f.markers = markers;
    f.owner = info_;
    if constexpr (std::is_base_of_v<Object, T>) {
      f.access_ = [member](void* obj) -> void* {
        return &(static_cast<C*>(static_cast<T*>(static_cast<Object*>(obj)))->*member);
      };
    } else {
      f.access_ = [member](void* s) -> void* { return &(static_cast<C*>(static_cast<T*>(s))->*member); };
    }
    info_->fields.push_back(std::move(f));
    return *this;
  }
  operator detail::Registration() const { return {}; }  // NOLINT: lets the macro end the chain

 private:
  ClassInfo* info_;
};

/// Chain of .Value(...) calls after ENGINE_REGISTER_ENUM.
template <class E>
class EnumBuilder {
 public:
  explicit EnumBuilder(EnumInfo& info) : info_(&info) {}
  EnumBuilder& Value(std::string name, E value) {
    info_->values.emplace_back(std::move(name), static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)));
    return *this;
  }
  operator detail::Registration() const { return {}; }  // NOLINT

 private:
  EnumInfo* info_;
};

template <class T, class Base>
ClassBuilder<T> Registry::Register(std::string name) {
  static_assert(std::is_base_of_v<Object, T>, "ENGINE_REGISTER is for Object classes; use ENGINE_REGISTER_STRUCT");
  static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>, "Base must be a base class of T");
  ClassInfo& info = AddClass(std::move(name), typeid(T), std::is_void_v<Base> ? std::type_index(typeid(void)) : std::type_index(typeid(Base)), false);
  info.isAbstract = std::is_abstract_v<T>;
  if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                !std::is_same_v<T, Transform>) {
    info.addTo = [](GameObject& obj) -> Component* { return obj.AddComponent<T>(); };
  }
  return ClassBuilder<T>(info);
}

template <class T>
ClassBuilder<T> Registry::RegisterStruct(std::string name) {
  static_assert(!std::is_base_of_v<Object, T>, "ENGINE_REGISTER_STRUCT is for plain structs");
  ClassInfo& info = AddClass(std::move(name), typeid(T), typeid(void), true);
  info.makeStruct = []() -> void* { return new T(); };
  info.freeStruct = [](void* p) { delete static_cast<T*>(p); };
  return ClassBuilder<T>(info);
}

template <class E>
EnumBuilder<E> Registry::RegisterEnum(std::string name) {
  static_assert(std::is_enum_v<E>, "ENGINE_REGISTER_ENUM needs an enum");
  return EnumBuilder<E>(AddEnum(std::move(name), typeid(E)));
}

}  // namespace engine

#define ENGINE_REGISTRATION_CAT2(a, b) a##b
#define ENGINE_REGISTRATION_CAT(a, b) ENGINE_REGISTRATION_CAT2(a, b)
#define ENGINE_REGISTRATION_NAME ENGINE_REGISTRATION_CAT(engine_registration_, __COUNTER__)

// The registration is the initialiser of a static member of `<Type>Fields`, a struct declared by
// the macro in the current namespace. A class whose registered fields are private or protected
// grants that struct access with ENGINE_FIELD_ACCESS(Type) in its body (engine/core/component.h);
// public fields need nothing. Use the macros in the namespace that declares Type, with its plain
// (unqualified) name.

/// Registers a component class Type derived from Base (use `void` for a root). Follow with
/// .Field(...) lines and a semicolon.
#define ENGINE_REGISTER(Type, Base) ENGINE_REGISTER_NAMED(Type, Base, #Type)
/// As ENGINE_REGISTER with an explicit registered name.
#define ENGINE_REGISTER_NAMED(Type, Base, Name)                        \
  struct Type##Fields {                                                \
    static const ::engine::detail::Registration registration;         \
  };                                                                   \
  const ::engine::detail::Registration Type##Fields::registration =    \
      ::engine::Registry::Register<Type, Base>(Name)
/// Registers a plain struct used as a field value. Follow with .Field(...) lines.
#define ENGINE_REGISTER_STRUCT(Type)                                   \
  struct Type##Fields {                                                \
    static const ::engine::detail::Registration registration;         \
  };                                                                   \
  const ::engine::detail::Registration Type##Fields::registration =    \
      ::engine::Registry::RegisterStruct<Type>(#Type)
/// A Ref<T> field registered where T is only declared (`class T;`), so that the registering code
/// needs no header of T: ENGINE_DECLARE_REF_TYPE(T); there and in T's own header (after the
/// class), and ENGINE_DEFINE_REF_TYPE(T); once in T's .cpp, where T is complete. Use at global
/// scope.
#define ENGINE_DECLARE_REF_TYPE(T) \
  template <>                      \
  const ::engine::TypeDesc& ::engine::TypeOf<::engine::Ref<T>>()
#define ENGINE_DEFINE_REF_TYPE(T)                                                         \
  template <>                                                                             \
  const ::engine::TypeDesc& ::engine::TypeOf<::engine::Ref<T>>() {                        \
    static const ::engine::TypeDesc desc = ::engine::detail::MakeTypeDesc<::engine::Ref<T>>(); \
    return desc;                                                                          \
  }
/// Registers an enum's value names. Follow with .Value("Name", Enum::Name) lines.
#define ENGINE_REGISTER_ENUM(Type)                                                         \
  [[maybe_unused]] static const ::engine::detail::Registration ENGINE_REGISTRATION_NAME = \
      ::engine::Registry::RegisterEnum<Type>(#Type)
