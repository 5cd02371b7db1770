/*
 * Lets UI events saved as data call C++ operations by name. Operations are registered per type in
 * one static table; a PersistentCall names a target object, an optional component type, a method
 * and an argument. Invoke passes each wired call to UiOperations::Call, which resolves the target,
 * looks up the operation and checks the argument mode before running it, and then runs the
 * listeners added in code. A call that cannot run is logged and skipped.
 */
#include "engine/ui/ui_event.h"

#include <algorithm>
#include <exception>
#include <map>

#include "engine/core/log.h"

namespace engine {

ENGINE_REGISTER_ENUM(UiArgumentMode)
    .Value("Void",   UiArgumentMode::Void)
    .Value("Bool",   UiArgumentMode::Bool)
    .Value("Int",    UiArgumentMode::Int)
    .Value("Float",  UiArgumentMode::Float)
    .Value("String", UiArgumentMode::String);

ENGINE_REGISTER_STRUCT(PersistentCall)
    .Field("target",         &PersistentCall::target)          // object id in the file
    .Field("component",      &PersistentCall::component)       // type name on it; empty = the object
    .Field("method",         &PersistentCall::method)          // registered operation name
    .Field("mode",           &PersistentCall::mode)            // Void | Bool | Int | Float | String
    .Field("boolArgument",   &PersistentCall::boolArgument)
    .Field("intArgument",    &PersistentCall::intArgument)
    .Field("floatArgument",  &PersistentCall::floatArgument)
    .Field("stringArgument", &PersistentCall::stringArgument);

ENGINE_REGISTER_STRUCT(UiEvent)
    .Field("calls", &UiEvent::calls);  // wired calls, run in order

namespace {

std::multimap<std::type_index, UiOperations::Entry>& Table() {
  // Created on first use, so registrations made during static initialisation find a constructed
  // table whatever order the source files are initialised in.
  static std::multimap<std::type_index, UiOperations::Entry> table;
  return table;
}

// Matches the exact type only; base classes are Find's job. If a name was added twice for a type,
// the first one added wins, because a multimap keeps equal keys in insertion order. The returned
// pointer stays valid when more entries are added, as multimap nodes do not move.
const UiOperations::Entry* FindOwn(std::type_index type, std::string_view name) {
  auto [lo, hi] = Table().equal_range(type);
  for (auto it = lo; it != hi; ++it)
    if (it->second.name == name) return &it->second;
  return nullptr;
}

std::string_view ModeName(UiArgumentMode m) {
  switch (m) {
    case UiArgumentMode::Void: return "no argument";
    case UiArgumentMode::Bool: return "a bool";
    case UiArgumentMode::Int: return "an int";
    case UiArgumentMode::Float: return "a float";
    case UiArgumentMode::String: return "a string";
  }
  // Reached only when m holds a value outside the enumerators, for example one cast from a number.
  return "?";
}

void SetActiveOp(GameObject& o, const PersistentCall& c) { o.SetActive(c.boolArgument); }

}  // namespace

ENGINE_UI_OPERATIONS(GameObject)
    .Custom("SetActive", UiArgumentMode::Bool, SetActiveOp);

int UiEvent::AddListener(std::function<void()> fn) { return listeners_.Add(std::move(fn)); }

void UiEvent::RemoveListener(int id) { listeners_.Remove(id); }

void UiEvent::RemoveAllListeners() { listeners_.Clear(); }

void UiEvent::Invoke(std::string_view context) const {
  // The result of Call is ignored on purpose of order: a skipped or failed call does not stop the
  // ones after it, nor the listeners.
  for (const PersistentCall& call : calls) UiOperations::Call(call, context);
  listeners_.Run(fmt::format("[{}]", context));
}

void UiOperations::Add(std::type_index type, std::string name, UiArgumentMode mode, Fn fn) {
  Table().emplace(type, Entry{std::move(name), mode, std::move(fn)});
}

const UiOperations::Entry* UiOperations::Find(std::type_index type, std::string_view name) {
  // The direct lookup also serves a type for which Registry::Find returns null. The loop then
  // climbs from the class to its bases, so an operation on a derived class hides one of the same
  // name on a base.
  if (const Entry* e = FindOwn(type, name)) return e;
  for (const ClassInfo* c = Registry::Find(type); c; c = c->base()) {
    if (const Entry* e = FindOwn(c->type, name)) return e;
  }
  return nullptr;
}

const UiOperations::Entry* UiOperations::Find(std::string_view className, std::string_view name) {
  // GameObject is matched by its typeid here, without asking the Registry for the name.
  if (className == "GameObject") return FindOwn(typeid(GameObject), name);
  const ClassInfo* c = Registry::Find(className);
  return c ? Find(c->type, name) : nullptr;
}

std::vector<std::string> UiOperations::Names(std::string_view className) {
  std::vector<std::string> names;
  auto addOwn = [&](std::type_index t) {
    auto [lo, hi] = Table().equal_range(t);
    for (auto it = lo; it != hi; ++it) names.push_back(it->second.name);
  };
  if (className == "GameObject") {
    addOwn(typeid(GameObject));
  } else {
    // An unknown class name gives a null start and so an empty list. Inherited operations are
    // included, and a name present on both a class and its base is listed twice.
    for (const ClassInfo* c = Registry::Find(className); c; c = c->base()) addOwn(c->type);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool UiOperations::Call(const PersistentCall& call, std::string_view context) {
  GameObject* go = call.target.get();
  if (!go) {
    Log::Errorf("UI: [{}] event call {}.{}: the target object is missing or destroyed; call skipped", context,
                call.component.empty() ? "GameObject" : call.component, call.method);
    return false;
  }
  // With an empty component name these two values stand, and the operation runs on the object
  // itself.
  Object* target = go;
  std::type_index type = typeid(GameObject);
  if (!call.component.empty()) {
    const ClassInfo* wanted = Registry::Find(call.component);
    if (!wanted) {
      Log::Errorf("UI: [{}] event call on \"{}\": unknown component type \"{}\"; call skipped", context, go->name(),
                  call.component);
      return false;
    }
    target = nullptr;
    // Stops at the first component that is of the wanted type or derives from it, so with several
    // matches the lowest index gets the call.
    for (int i = 0; i < go->componentCount() && !target; ++i) {
      Component* c = go->GetComponentAt(i);
      const ClassInfo* info = c ? Registry::ClassOf(*c) : nullptr;
      if (info && info->IsA(*wanted)) {
        target = c;
        // Keeps the component's actual class rather than the wanted one, so the lookup starts at
        // the most derived type. A call naming Graphic on an object with an Image searches Image
        // first, then Graphic, then Component.
        type = info->type;
      }
    }
    if (!target) {
      Log::Errorf("UI: [{}] event call {}.{}: \"{}\" has no {} component; call skipped", context, call.component,
                  call.method, go->name(), call.component);
      return false;
    }
  }
  const Entry* op = Find(type, call.method);
  if (!op) {
    std::string known;
    for (const std::string& n : Names(call.component.empty() ? "GameObject" : call.component))
      known += (known.empty() ? "" : ", ") + n;
    Log::Errorf("UI: [{}] event call on \"{}\": {} has no operation \"{}\" (known: {}); call skipped", context,
                go->name(), call.component.empty() ? "GameObject" : call.component, call.method,
                known.empty() ? "none" : known);
    return false;
  }
  // An operation without an argument accepts a call of any mode and the argument goes unused.
  // Otherwise the modes must be equal, with no conversion: an Int call to a Float operation is
  // rejected.
  if (op->mode != UiArgumentMode::Void && op->mode != call.mode) {
    Log::Errorf("UI: [{}] event call {}.{} on \"{}\" needs {} but the call gives {}; call skipped", context,
                call.component.empty() ? "GameObject" : call.component, call.method, go->name(), ModeName(op->mode),
                ModeName(call.mode));
    return false;
  }
  // Exceptions end here, so one failing operation cannot unwind through Invoke and cut off the
  // remaining calls. The second handler takes thrown values that do not derive from
  // std::exception.
  try {
    op->fn(*target, call);
  } catch (const std::exception& e) {
    Log::Errorf("UI: [{}] event call {}.{} on \"{}\" failed: {}", context,
                call.component.empty() ? "GameObject" : call.component, call.method, go->name(), e.what());
    return false;
  } catch (...) {
    Log::Errorf("UI: [{}] event call {}.{} on \"{}\" failed with an unknown exception", context,
                call.component.empty() ? "GameObject" : call.component, call.method, go->name());
    return false;
  }
  // Reached only when the operation ran and returned without throwing.
  return true;
}

}  // namespace engine
