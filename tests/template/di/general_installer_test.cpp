/*
 * Checks how GeneralInstaller fills the reference fields of a component, steered by the marker
 * each field is registered with. In fields are matched against the container's injection list,
 * while Get and GetChild fields are looked up on the component's own object and below it. The
 * first test lets the scene load do the injection and compares the fields with components captured
 * by the scene builder. The second calls Inject again on a loaded client, to show what happens to
 * fields that already hold a value.
 */
#include "template/di/general_installer.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "template/di/injected_mono.h"
#include "template/di/mono_di.h"
#include "template/levels/scene_progression.h"
#include "tests/support/test_scenes.h"
#include "tests/support/engine_test.h"

namespace {

class Service : public InjectedMono {};
class DerivedService : public Service {};
class Part : public engine::Component {};

// Asks for services in every way the container knows.
class Client : public InjectedMono {
 public:
  engine::Ref<Service> exact;              // In
  engine::Ref<InjectedMono> baseTyped;     // In: never filled, only exact types match
  engine::Ref<Service> inAndGet;           // In | Get: treated as In
  engine::Ref<Part> own;                   // Get
  engine::Ref<Part> child;                 // GetChild
  engine::Ref<Part> unmarked;              // not touched
  // Opens the inherited _signalBus to the test. Client declares no field for the bus.
  SignalBus* bus() const { return _signalBus.get(); }
};

}  // namespace

ENGINE_REGISTER(Service, InjectedMono);
ENGINE_REGISTER(DerivedService, Service);
ENGINE_REGISTER(Part, engine::Component);
ENGINE_REGISTER(Client, InjectedMono)
    .Field("exact",     &Client::exact,     engine::In)
    .Field("baseTyped", &Client::baseTyped, engine::In)
    .Field("inAndGet",  &Client::inAndGet,  engine::In | engine::Get)
    .Field("own",       &Client::own,       engine::Get)
    .Field("child",     &Client::child,     engine::GetChild)
    .Field("unmarked",  &Client::unmarked);

namespace {

using test_support::MakeObject;

class GeneralInstallerTest : public test_support::EngineTest {};

TEST_F(GeneralInstallerTest, FillsFieldsByMarker) {
  Service* first = nullptr;
  Service* second = nullptr;
  Client* client = nullptr;
  Part* inactiveChildPart = nullptr;
  // The builder runs inside LoadSceneImmediate, so the captured pointers are still null until that
  // call.
  test_support::UseScenes({[&](engine::Scene& s) {
    engine::GameObject* root = MakeObject(s, "System");
    root->AddComponent<MonoDI>();
    root->AddComponent<SceneProgression>();
    engine::GameObject* sub = MakeObject(s, "sub", root);
    // It sits on the root, which is listed before sub, so a match by base type would put it into
    // exact ahead of first.
    root->AddComponent<DerivedService>();  // a derived type does not answer for its base
    first = sub->AddComponent<Service>();
    second = MakeObject(s, "sub2", root)->AddComponent<Service>();
    engine::GameObject* clientObj = MakeObject(s, "client");
    client = clientObj->AddComponent<Client>();
    client->inAndGet = nullptr;
    clientObj->AddComponent<Service>();  // what Get would have found for inAndGet
    engine::GameObject* hidden = MakeObject(s, "hidden", clientObj);
    // The only Part of this scene sits on an inactive child, so own must stay null while child has
    // to search an inactive object to find it.
    hidden->SetActive(false);
    inactiveChildPart = hidden->AddComponent<Part>();
  }});
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(0));

  EXPECT_EQ(client->exact.get(), first) << "the first listed service of the exact type";
  EXPECT_NE(client->exact.get(), second);
  EXPECT_EQ(client->baseTyped.get(), nullptr) << "a base-typed field is not filled";
  EXPECT_EQ(client->inAndGet.get(), first) << "In wins over Get";
  EXPECT_EQ(client->own.get(), nullptr) << "no Part on the client's own object";
  EXPECT_EQ(client->child.get(), inactiveChildPart) << "GetChild looks into inactive descendants";
  EXPECT_EQ(client->bus(), MonoDI::Instance()->signalBus().get());
}

TEST_F(GeneralInstallerTest, GetClearsTheFieldWhenNothingMatchesAndInKeepsIt) {
  Client* client = nullptr;
  Part* ownPart = nullptr;
  engine::GameObject* stray = nullptr;
  test_support::UseScenes({[&](engine::Scene& s) {
    engine::GameObject* root = MakeObject(s, "System");
    root->AddComponent<MonoDI>();
    stray = MakeObject(s, "stray");
    engine::GameObject* clientObj = MakeObject(s, "client");
    ownPart = clientObj->AddComponent<Part>();
    client = clientObj->AddComponent<Client>();
  }});
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(0));
  EXPECT_EQ(client->own.get(), ownPart);
  EXPECT_EQ(client->child.get(), ownPart) << "GetChild starts on the own object";

  // Values from a foreign object are planted after the load: a field that still holds one
  // afterwards was left alone, and a null one was cleared.
  Part* strayPart = stray->AddComponent<Part>();
  client->own = strayPart;
  client->unmarked = strayPart;
  // stray is not under the system root, so this Service is not in the injection list and exact has
  // no match.
  Service* preset = stray->AddComponent<Service>();
  client->exact = preset;
  // Without this the second Inject would find ownPart again, and own would not show the clearing.
  DestroyImmediate(ownPart);
  GeneralInstaller().Inject(*client, MonoDI::Instance()->injectionList());
  EXPECT_EQ(client->own.get(), nullptr);
  EXPECT_EQ(client->unmarked.get(), strayPart);
  EXPECT_EQ(client->exact.get(), preset) << "an In field without a match keeps its value";
}

}  // namespace
