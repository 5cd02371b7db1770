#pragma once

#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"

class InjectedMono;

/// One element of a container's injection list: either an engine object (a component offered as a
/// service) or a plain value such as the scene's signal bus handle.
struct Injectable {
  /// The offered object; reads empty once it is destroyed (the entry is then skipped).
  engine::Ref<engine::Object> object;
  /// Exact run-time type of the service: what a field marked In must declare to receive it.
  std::type_index type = typeid(void);
  /// Value services only: the value, of C++ type valueType, copied into the field.
  std::shared_ptr<void> value;
  std::type_index valueType = typeid(void);

  /// An object service; its exact run-time type is taken now.
  static Injectable Of(engine::Object& obj);
  /// A value service: a field of C++ type T whose descriptor names `service` as its target.
  template <class T>
  static Injectable Value(T v, std::type_index service) {
    Injectable i;
    i.type = service;
    i.value = std::make_shared<T>(std::move(v));
    i.valueType = typeid(T);
    return i;
  }
};

/// The ordered list a container offers to its scene's components.
using InjectionList = std::vector<Injectable>;

/// Fills the marked fields of an injected component from the registry's field tables. No state.
class GeneralInstaller {
 public:
  /// Walks every registered field of to's run-time class and its bases (own class first):
  /// In -> the first list element whose exact run-time type is the field's declared type (a field
  /// with no match keeps its value); else Get -> the component of that type on to's own object;
  /// else GetChild -> the first one on to's object or its descendants, inactive ones included
  /// (Get and GetChild clear the field when there is none). Unmarked fields are not touched.
  void Inject(InjectedMono& to, const InjectionList& injection) const;
};
