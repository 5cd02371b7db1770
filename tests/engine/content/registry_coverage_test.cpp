// Every designer field any module registers must be settable from a content file: a field whose
// type the loader cannot read would make the component impossible to configure by hand. Injected
// fields (markers In, Get, GetChild) are filled by the container and never read from files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace engine {
namespace {

// Why a field type cannot be written in a content file, or empty when it can.
std::string Unsupported(const TypeDesc& t) {
  switch (t.kind) {
    case FieldKind::Enum: return t.enumInfo() ? "" : "enum without registered value names";
    case FieldKind::Struct: return t.structInfo() ? "" : "struct that is not registered";
    case FieldKind::List: return t.element ? Unsupported(*t.element) : "list without an element type";
    default: return "";
  }
}

TEST(RegistryCoverage, EveryRegisteredFieldHasATypeContentFilesCanSet) {
  std::vector<std::string> problems;
  for (const ClassInfo* c : Registry::Classes())
    for (const FieldInfo& f : c->fields)
      if (std::string why = f.markers == FieldMarker::None ? Unsupported(*f.type) : ""; !why.empty())
        problems.push_back(c->name + "." + f.name + " (" + f.type->displayName() + "): " + why);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace engine
