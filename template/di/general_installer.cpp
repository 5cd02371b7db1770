/*
 * Fills a component's marked fields through the type descriptors in the registry's tables, without
 * knowing the field types at compile time. Inject gets the table from TableFor and sends each
 * marked field to one of two searches: TrySetFromList walks the container's list for In, while
 * FirstOn looks through one object's components for Get and, object by object, for GetChild. The
 * list search needs the exact type; the object search takes whatever the descriptor accepts.
 */
#include "template/di/general_installer.h"

#include <set>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "template/di/injected_mono.h"

using engine::FieldKind;
using engine::FieldInfo;
using engine::Object;
using engine::TypeDesc;

Injectable Injectable::Of(Object& obj) {
  Injectable i;
  i.object = &obj;
  // typeid on a polymorphic reference gives the derived class, not Object, and the exact match in
  // TrySetFromList relies on that.
  i.type = typeid(obj);
  return i;
}

namespace {

bool TrySetFromList(const TypeDesc& type, void* field, const InjectionList& injection) {
  for (const Injectable& service : injection) {
    if (service.value) {
      // Both types must agree: valueType makes the copy from the untyped pointer valid, and type
      // names the service the field asks for.
      if (service.valueType == type.type && service.type == type.target) {
        type.copy(service.value.get(), field);
        return true;
      }
      continue;
    }
    Object* obj = service.object.get();
    if (obj == nullptr) continue;
    // Exact run-time type only: a field declared with a base type or interface is not filled.
    if (type.kind == FieldKind::ObjectRef && service.type == type.target) {
      type.setRef(field, obj);
      return true;
    }
  }
  return false;
}

Object* FirstOn(const engine::GameObject& obj, const TypeDesc& type) {
  for (int i = 0; i < obj.componentCount(); ++i) {
    engine::Component* c = obj.GetComponentAt(i);
    if (c != nullptr && type.accepts(c)) return c;
  }
  return nullptr;
}

const engine::ClassInfo* TableFor(const InjectedMono& to) {
  if (const engine::ClassInfo* info = engine::Registry::ClassOf(to)) return info;
  // Falls back to the base's table so that at least the inherited services arrive.
  static std::set<std::type_index> reported;
  // insert reports true just the first time a type is added, so further instances of the same
  // class do not log again.
  if (reported.insert(typeid(to)).second) {
    engine::Log::Errorf(
        "DI: component type {} on \"{}\" is not registered: only the InjectedMono fields are injected. Register it "
        "with ENGINE_REGISTER in its .cpp.",
        to.TypeName(), to.name());
  }
  return engine::Registry::Get<InjectedMono>();
}

}  // namespace

void GeneralInstaller::Inject(InjectedMono& to, const InjectionList& injection) const {
  const engine::ClassInfo* info = TableFor(to);
  if (info == nullptr) return;
  for (const FieldInfo* field : info->AllFields()) {
    if (field == nullptr || field->type == nullptr) continue;
    const TypeDesc& type = *field->type;
    void* address = field->Address(to);
    if (field->Has(engine::In)) {
      TrySetFromList(type, address, injection);
      continue;  // In wins over Get and GetChild
    }
    // Get and GetChild search from the component's own object and can fill object references
    // alone, so other field kinds keep their value.
    if (!to.IsAlive() || type.kind != FieldKind::ObjectRef) continue;
    engine::GameObject& own = *to.gameObject();
    if (field->Has(engine::Get)) {
      type.setRef(address, FirstOn(own, type));
    } else if (field->Has(engine::GetChild)) {
      Object* found = nullptr;
      own.VisitTree(true, [&](engine::GameObject& o) {
        found = FirstOn(o, type);
        // Asks to go on just while nothing is found; a further visit would overwrite the match.
        return found == nullptr;
      });
      type.setRef(address, found);
    }
  }
}
