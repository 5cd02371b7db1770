/*
 * Checks where DataHandler puts its effects: the wind copies it makes from a template, and the
 * particle systems it moves to a point and plays. The fixture gives each test a fresh handler with
 * only the wind template set, and a test adds the particle systems it needs by field name. A field
 * left empty is a case of its own, in which the handler logs an error and carries on.
 */
#include "project/handler/data_handler.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "template/di/mono_di.h"
#include "tests/support/engine_test.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Designer fields are set through the field table, as the scene loader does.
template <class T>
T& FieldOf(DataHandler& handler, const char* name) {
  // The lookup is by the field's name as text, and the cast is unchecked: T must be exactly the
  // type the field is declared with.
  const engine::FieldInfo* field = engine::Registry::Get<DataHandler>()->FindField(name);
  EXPECT_NE(field, nullptr) << name;
  return *static_cast<T*>(field->Address(handler));
}

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class DataHandlerTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    engine::GameObject* root = engine::GameObject::Create("System");
    root->AddComponent<MonoDI>();
    handler = root->AddComponent<DataHandler>();
    // The template lives in the template scene, not the active one, so a test can tell that a copy
    // was placed in the active scene.
    engine::GameObject* wind = engine::GameObject::Create("WindEffect", engine::SceneManager::TemplateScene());
    wind->AddComponent<engine::ParticleSystem>();
    FieldOf<engine::PrefabRef>(*handler, "_windPs") = engine::PrefabRef{"content/templates/wind.json", wind};
  }

  // Creates a particle system and assigns it to the named field. A test that skips this call
  // leaves the field empty, as the missing-effect test does on purpose.
  engine::ParticleSystem* Effect(const char* field) {
    auto* ps = engine::GameObject::Create(field)->AddComponent<engine::ParticleSystem>();
    FieldOf<engine::Ref<engine::ParticleSystem>>(*handler, field) = ps;
    return ps;
  }

  DataHandler* handler = nullptr;
};

TEST_F(DataHandlerTest, WindCopySitsAtZOnTheUpwindSideTurnedAndScaledToLengthTwo) {
  engine::GameObject* copy = handler->CreateNewWind(Vector3(10, 5, 3), Vector3(0, 1, 0), Vector3(4, 6, 1));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->scene(), engine::SceneManager::GetActiveScene());
  // Each axis is shifted by half the given scale against the wind's direction: x = 10 - 4/2 = 8, y
  // = 5 - 6/2 = 2. The given z of 3 is dropped for 0.
  ExpectNear(copy->transform()->position(), Vector3(8, 2, 0));  // x of the direction is 0: counts as positive
  ExpectNear(copy->transform()->right(), Vector3(0, 1, 0));
  ExpectNear(copy->transform()->localScale(), Vector3(4, 6, 1).normalized() * 2.0f);
  EXPECT_NEAR(copy->transform()->localScale().magnitude(), 2.0f, 1e-4f);
}

TEST_F(DataHandlerTest, WindFromTheLeftAndBelowIsOffsetTheOtherWay) {
  engine::GameObject* copy = handler->CreateNewWind(Vector3(0, 0, 7), Vector3(-1, -1, 0), Vector3(2, 4, 1));
  // Both direction components are negative, so the halves are added: 0 + 2/2 = 1 and 0 + 4/2 = 2.
  ExpectNear(copy->transform()->position(), Vector3(1, 2, 0));
}

TEST_F(DataHandlerTest, ShotEffectsReplayAtTheNewMuzzle) {
  engine::ParticleSystem* nuke = Effect("_shootingEffectNuke");
  engine::ParticleSystem* confetti = Effect("_shootingEffectConfetti");
  engine::Transform* muzzle = engine::GameObject::Create("Muzzle")->transform();
  // The second round finds both effects already used once, so it shows that they are moved and
  // turned anew for each shot.
  for (Vector3 at : {Vector3(1, 2, 3), Vector3(-4, 0, 9)}) {
    // A yaw of 90 points the muzzle along +x, unlike the upward vector passed for the confetti, so
    // swapped directions would be noticed.
    muzzle->SetPositionAndRotation(at, Quaternion::Euler(0, 90, 0));
    handler->PlayShootingEffect(muzzle, Vector3(0, 1, 0));
    ExpectNear(nuke->transform()->position(), at);
    ExpectNear(confetti->transform()->position(), at);
    ExpectNear(nuke->transform()->forward(), muzzle->forward());
    ExpectNear(confetti->transform()->forward(), Vector3(0, 1, 0));
    EXPECT_TRUE(nuke->isPlaying());
    EXPECT_TRUE(confetti->isPlaying());
  }
}

TEST_F(DataHandlerTest, MissingEffectIsLoggedOnceAndSkipped) {
  engine::LogCapture log;
  // Two calls on the same empty field may log only one error, while the other empty field below
  // still gets its own.
  handler->OnLavalFall(Vector3(1, 1, 1));
  handler->OnLavalFall(Vector3(2, 2, 2));
  handler->OnFinish(Vector3(0, 0, 0));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "_onLavaFall"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "_onWin"), 1);
  // An effect that is assigned works normally even after others were found missing.
  engine::ParticleSystem* suck = Effect("_suckPS");
  handler->PlayParticleSuckEffect(Vector3(5, 6, 7));
  ExpectNear(suck->transform()->position(), Vector3(5, 6, 7));
}

}  // namespace
