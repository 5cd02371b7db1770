/*
 * Registers a few sample types with the reflection registry and checks that the resulting
 * descriptors describe and reach the real members. The tests look a class up by type, by name or
 * from a live object, find a field in it, and then read or write through the address the
 * descriptor computes for that object. Results are compared with the plain C++ members, so a wrong
 * offset or type shows up at once. Component tests run in the fixture that gives each one a fresh
 * engine.
 */
#include "engine/core/reflection.h"

#include <gtest/gtest.h>
#include <ostream>

#include "engine/core/transform.h"
#include "tests/engine/core/recorder.h"

namespace engine {

enum class Mode { Idle, Aim, Fly };

// Used both as a single nested field and as a list element. It is no component, so its fields are
// reached with AddressInStruct.
struct Settings {
  float strength = 1;
  Mode mode = Mode::Idle;
};

// Gives Service a registered base, so that lookups, copies and reference checks can be tested
// across inheritance.
class BaseService : public Component {
 public:
  Ref<Transform> baseRef;
  int baseValue = 0;
};

// Holds 18 fields that between them cover the kinds in the table below. Adding one changes the
// total of 20 and the index 18 expected in ClassTableListsOwnFieldsThenBases.
class Service : public BaseService {
 public:
  Ref<BaseService> injected;
  Ref<Transform> own;
  bool flag = false;
  int count = 0;
  float f = 0;
  double d = 0;
  std::string text;
  Vector2 v2;
  Vector3 v3;
  Vector4 v4;
  Quaternion q;
  Color c;
  Gradient g;
  Mode mode = Mode::Idle;
  PrefabRef prefab;
  std::vector<int> ints;
  std::vector<Settings> settings;
  Settings one;
};

// The pure virtual method makes it impossible to create, so its registration must succeed without
// a factory.
class AbstractThing : public Component {
 public:
  virtual void Do() = 0;
};

// Registered fields that are private and protected, reached through ENGINE_FIELD_ACCESS only.
class Guarded : public Component {
 public:
  // These accessors let the test see the fields without reflection, so that a write through a
  // descriptor is confirmed independently.
  int Secret() const { return _secret; }
  float Shield() const { return _shield; }

 protected:
  float _shield = 1.5f;

 private:
  // Lets the registration outside the class name &Guarded::_secret; without access that expression
  // would not compile.
  ENGINE_FIELD_ACCESS(Guarded);
  int _secret = 3;
};

// ValueOf and NameOf translate between these strings and the enumerators.
ENGINE_REGISTER_ENUM(Mode)
    .Value("Idle", Mode::Idle)
    .Value("Aim",  Mode::Aim)
    .Value("Fly",  Mode::Fly);

ENGINE_REGISTER_STRUCT(Settings)
    .Field("strength", &Settings::strength)
    .Field("mode",     &Settings::mode);

ENGINE_REGISTER(BaseService, Component)
    .Field("baseRef",   &BaseService::baseRef, GetChild)
    .Field("baseValue", &BaseService::baseValue);

// Lists only the members Service declares itself; baseRef and baseValue are found through the
// registered base. In and Get are combined into one set of flags, and Has tests each of them
// separately.
ENGINE_REGISTER(Service, BaseService)
    .Field("injected", &Service::injected, In | Get)
    .Field("own",      &Service::own, Get)
    .Field("flag",     &Service::flag)
    .Field("count",    &Service::count)
    .Field("f",        &Service::f)
    .Field("d",        &Service::d)
    .Field("text",     &Service::text)
    .Field("v2",       &Service::v2)
    .Field("v3",       &Service::v3)
    .Field("v4",       &Service::v4)
    .Field("q",        &Service::q)
    .Field("c",        &Service::c)
    .Field("g",        &Service::g)
    .Field("mode",     &Service::mode)
    .Field("prefab",   &Service::prefab)
    .Field("ints",     &Service::ints)
    .Field("settings", &Service::settings)
    .Field("one",      &Service::one);

ENGINE_REGISTER(AbstractThing, Component);

ENGINE_REGISTER(Guarded, Component)
    .Field("_secret", &Guarded::_secret)
    .Field("_shield", &Guarded::_shield);

namespace {

using RegistryTest = ::engine::testing::EngineTest;

TEST_F(RegistryTest, PrivateAndProtectedFieldsRegisterLikePublicOnes) {
  const ClassInfo* info = Registry::Get<Guarded>();
  ASSERT_NE(info, nullptr);
  // Only the two fields of the class itself are counted here. FindField results are used unchecked
  // below, so this assertion stops the test early if registration is incomplete.
  ASSERT_EQ(info->fields.size(), 2u);
  GameObject* o = GameObject::Create("Guarded");
  auto* g = o->AddComponent<Guarded>();
  *static_cast<int*>(info->FindField("_secret")->Address(*g)) = 7;
  *static_cast<float*>(info->FindField("_shield")->Address(*g)) = 2.5f;
  EXPECT_EQ(g->Secret(), 7);
  EXPECT_FLOAT_EQ(g->Shield(), 2.5f);
  auto* copy = o->AddComponent<Guarded>();
  // The new component starts with 3, so reading 7 proves that the copy reached the private member.
  Registry::CopyFields(*g, *copy);
  EXPECT_EQ(copy->Secret(), 7);
}

TEST_F(RegistryTest, ClassTableListsOwnFieldsThenBases) {
  const ClassInfo* info = Registry::Find("Service");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info, Registry::Get<Service>());
  EXPECT_EQ(info->base(), Registry::Get<BaseService>());
  EXPECT_TRUE(info->IsA(*Registry::Get<Component>()));
  auto fields = info->AllFields();
  // 18 fields from Service plus 2 from BaseService. Own fields take indices 0 to 17, which puts
  // baseRef at 18.
  ASSERT_EQ(fields.size(), 20u);
  EXPECT_EQ(fields.front()->name, "injected");
  EXPECT_EQ(fields[18]->name, "baseRef");  // bases after the class
  EXPECT_TRUE(fields[0]->Has(In));
  EXPECT_TRUE(fields[0]->Has(Get));
  EXPECT_FALSE(fields[0]->Has(GetChild));
  // An inherited field is found through the derived class but keeps the class that declared it as
  // owner.
  EXPECT_EQ(info->FindField("baseValue")->owner, Registry::Get<BaseService>());
  EXPECT_EQ(info->FindField("nope"), nullptr);
  // The factory pointer is set for a class that can be created and null for an abstract one, so
  // callers have to test it before the call.
  EXPECT_NE(info->addTo, nullptr);
  EXPECT_EQ(Registry::Get<AbstractThing>()->addTo, nullptr);
  EXPECT_TRUE(Registry::Get<AbstractThing>()->isAbstract);
}

struct KindCase {
  const char* field;
  FieldKind kind;
  const char* display;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.field; }
class FieldKinds : public RegistryTest, public ::testing::WithParamInterface<KindCase> {};
TEST_P(FieldKinds, DescribeTheDeclaredType) {
  const FieldInfo* f = Registry::Get<Service>()->FindField(GetParam().field);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->type->kind, GetParam().kind);
  EXPECT_EQ(f->type->displayName(), GetParam().display);
}
// Display names differ from C++ in places: std::string shows as string, PrefabRef as Prefab and
// std::vector<int> as List<int>. Lists and references include the name of their element or target.
INSTANTIATE_TEST_SUITE_P(
    Registry, FieldKinds,
    ::testing::Values(KindCase{"flag", FieldKind::Bool, "bool"}, KindCase{"count", FieldKind::Int, "int"},
                      KindCase{"f", FieldKind::Float, "float"}, KindCase{"d", FieldKind::Double, "double"},
                      KindCase{"text", FieldKind::String, "string"}, KindCase{"v2", FieldKind::Vector2, "Vector2"},
                      KindCase{"v3", FieldKind::Vector3, "Vector3"}, KindCase{"v4", FieldKind::Vector4, "Vector4"},
                      KindCase{"q", FieldKind::Quaternion, "Quaternion"}, KindCase{"c", FieldKind::Color, "Color"},
                      KindCase{"g", FieldKind::Gradient, "Gradient"}, KindCase{"mode", FieldKind::Enum, "Mode"},
                      KindCase{"prefab", FieldKind::Prefab, "Prefab"},
                      KindCase{"injected", FieldKind::ObjectRef, "Ref<BaseService>"},
                      KindCase{"own", FieldKind::ObjectRef, "Ref<Transform>"},
                      KindCase{"ints", FieldKind::List, "List<int>"},
                      KindCase{"settings", FieldKind::List, "List<Settings>"},
                      KindCase{"one", FieldKind::Struct, "Settings"}),
    [](const auto& info) { return std::string(info.param.field); });

TEST_F(RegistryTest, DescriptorsReadAndWriteThroughAddresses) {
  GameObject* obj = GameObject::Create("S");
  Service* s = obj->AddComponent<Service>();
  const ClassInfo* info = Registry::ClassOf(*s);
  ASSERT_EQ(info, Registry::Get<Service>());

  *static_cast<float*>(info->FindField("f")->Address(*s)) = 2.5f;
  EXPECT_FLOAT_EQ(s->f, 2.5f);
  *static_cast<int*>(info->FindField("baseValue")->Address(*s)) = 4;
  EXPECT_EQ(s->baseValue, 4);

  const FieldInfo* mode = info->FindField("mode");
  std::int64_t v = 0;
  // Enum values pass through a 64-bit integer, so callers need not know the enum's type. Fly is
  // the third enumerator, so v becomes 2 and enumWrite stores it as Mode::Fly.
  ASSERT_TRUE(mode->type->enumInfo()->ValueOf("Fly", v));
  mode->type->enumWrite(mode->Address(*s), v);
  EXPECT_EQ(s->mode, Mode::Fly);
  EXPECT_EQ(*mode->type->enumInfo()->NameOf(mode->type->enumRead(mode->Address(*s))), "Fly");
  EXPECT_FALSE(mode->type->enumInfo()->ValueOf("Flying", v));

  const FieldInfo* list = info->FindField("settings");
  // The resize has to come first, since index 1 exists only once the list has two elements. The
  // address taken next points into the vector's storage, and a later resize could leave it
  // dangling.
  list->type->listResize(list->Address(*s), 2);
  void* second = list->type->listAt(list->Address(*s), 1);
  const ClassInfo* st = list->type->element->structInfo();
  ASSERT_NE(st, nullptr);
  *static_cast<float*>(st->FindField("strength")->AddressInStruct(second)) = 9;
  ASSERT_EQ(s->settings.size(), 2u);
  EXPECT_FLOAT_EQ(s->settings[1].strength, 9);

  // References accept only their declared type (or derived ones).
  const FieldInfo* injected = info->FindField("injected");
  EXPECT_TRUE(injected->type->setRef(injected->Address(*s), s));  // a Service is a BaseService
  EXPECT_EQ(s->injected.get(), s);
  // A Transform is no BaseService, so the call returns false and the earlier target must remain,
  // as the next line checks. Null is accepted and clears the reference.
  EXPECT_FALSE(injected->type->setRef(injected->Address(*s), obj->transform()));
  EXPECT_EQ(s->injected.get(), s);
  EXPECT_TRUE(injected->type->setRef(injected->Address(*s), nullptr));
  EXPECT_FALSE(s->injected);
}

TEST_F(RegistryTest, ExactTypeIdentifiesTheRunTimeClassOnly) {
  GameObject* obj = GameObject::Create("S");
  Service* s = obj->AddComponent<Service>();
  BaseService* b = obj->AddComponent<BaseService>();
  // The descriptor's target stands for the declared type BaseService, which IsExactly compares
  // with the object's own class without following bases.
  const TypeDesc& field = *Registry::Get<Service>()->FindField("injected")->type;  // Ref<BaseService>
  // The In marker matches exact types: a Service is not a BaseService for injection.
  EXPECT_FALSE(Registry::IsExactly(*s, field.target));
  EXPECT_TRUE(Registry::IsExactly(*b, field.target));
  EXPECT_NE(Registry::Get<Service>()->id, Registry::Get<BaseService>()->id);
}

TEST_F(RegistryTest, FactoryAddsComponentAndCopyFieldsCopiesAll) {
  GameObject* obj = GameObject::Create("S");
  Service* a = obj->AddComponent<Service>();
  a->count = 5;
  a->text = "hello";
  a->settings = {{2, Mode::Aim}};
  a->baseValue = 8;
  Component* made = Registry::Get<Service>()->addTo(*obj);
  // The factory returns a plain Component pointer; the cast confirms that the object really is a
  // Service.
  auto* b = dynamic_cast<Service*>(made);
  ASSERT_NE(b, nullptr);
  // The object's Transform counts too, next to the two Service components.
  EXPECT_EQ(obj->componentCount(), 3);
  Registry::CopyFields(*a, *b);
  EXPECT_EQ(b->count, 5);
  EXPECT_EQ(b->text, "hello");
  EXPECT_EQ(b->settings.size(), 1u);
  // baseValue belongs to BaseService, so the copy has to include inherited fields.
  EXPECT_EQ(b->baseValue, 8);
}

}  // namespace
}  // namespace engine
