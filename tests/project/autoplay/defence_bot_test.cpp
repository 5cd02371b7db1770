// The defence bot: its lead on a walking target, and its one safety rule: it never fires along a
// line that also passes a friendly "Castle" (the player's shells damage the base and the towers).

#include "project/autoplay/defence_bot.h"

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "project/defence/defence_goal.h"
#include "project/defence/engine_tank.h"
#include "project/defence/enemy_hp.h"
#include "project/defence/tower_hp.h"
#include "project/defence/wave_spawn.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

TEST(DefenceBotLead, AimsWhereAWalkerWillBeWhenTheShellArrives) {
  using engine::Vector3;
  const Vector3 still = autoplay::DefenceBot::Lead({0, 0, 0}, {0, 0, 10}, {}, 20.0f);
  ExpectNear(still, {0, 0, 10});
  // Walking across at 2 u/s, 10 units away from a 20 u/s shell: about half a second of walk ahead.
  const Vector3 lead = autoplay::DefenceBot::Lead({0, 0, 0}, {0, 0, 10}, {2, 0, 0}, 20.0f);
  EXPECT_NEAR(lead.x, 1.0f, 0.02f);
  EXPECT_NEAR(lead.z, 10.0f, 1e-4f);
  // The lead is taken on the ground plane: a muzzle above the target does not lengthen the flight.
  ExpectNear(autoplay::DefenceBot::Lead({0, 5, 0}, {0, 0, 10}, {2, 0, 0}, 20.0f), lead, 0.02f);
}

class Bot : public DefenceTest {
 protected:
  void SetUp() override {
    DefenceTest::SetUp();
    engine::GameObject* cam = Make("Camera", {0, 20, -8});
    cam->transform()->SetRotation(engine::Quaternion::Euler(65, 0, 0));
    camera = cam->AddComponent<engine::Camera>();
    cam->SetTag("MainCamera");
    engine::GameObject* tankObj = engine::Instantiate(Template("content/defence/templates/player_tank.json"),
                                                      engine::Vector3(0, 0, 0), engine::Quaternion::identity);
    tank = tankObj->GetComponent<EngineTank>();
    tank->cam = camera;
    // A field that is never decided by itself: a wave still to come, a base out of the way.
    engine::GameObject* base = Make("Base", {-20, 1, -20});
    base->SetTag("Castle");
    Box(base, {1, 1, 1}, false);
    auto* goal = Make("Goal", {})->AddComponent<DefenceGoal>();
    goal->Base = base->AddComponent<TowerHP>();
    auto* wave = Make("Wave", {})->AddComponent<WaveSpawn>();
    wave->WaveSize = 1;
    wave->startTime = 1000.0f;
    goal->Spawners = {wave};
    // One enemy straight ahead of the tank, standing still.
    engine::GameObject* root = Make("Enemy", {0, 0.85f, 8});
    Kinematic(root);
    engine::GameObject* bug = Make("Bug", {0, 0.85f, 8}, root);
    bug->SetTag("enemyBug");
    Sphere(bug, 0.5f, true);
    enemy = bug->AddComponent<EnemyHp>();
    enemy->EnemyHP = 1000;
    auto source = std::make_unique<autoplay::DefenceBot>();
    bot = source.get();
    platform = std::make_unique<engine::HeadlessPlatform>();
    platform->SetInputSource(std::move(source));
    engine::Engine::SetPlatform(platform.get());
  }
  engine::GameObject* Friendly(engine::Vector3 at) {
    engine::GameObject* castle = Make("Tower", at);
    castle->SetTag("Castle");
    Box(castle, {1.5f, 2, 1.5f}, false);
    castle->AddComponent<TowerHP>()->CastleHp = 80;
    return castle;
  }
  engine::Camera* camera = nullptr;
  EngineTank* tank = nullptr;
  EnemyHp* enemy = nullptr;
  autoplay::DefenceBot* bot = nullptr;
};

TEST_F(Bot, FiresAtAnEnemyWithAClearLineAndHitsIt) {
  Seconds(3.0f);
  EXPECT_GT(bot->shots(), 3);
  EXPECT_LT(enemy->EnemyHP, 1000) << "its shells reached the enemy";
}

TEST_F(Bot, HoldsFireWhileAFriendlyCastleStandsOnTheLineBeyondTheEnemy) {
  engine::GameObject* tower = Friendly({0, 1, 14});
  Seconds(3.0f);
  EXPECT_EQ(bot->shots(), 0);
  EXPECT_EQ(tower->GetComponent<TowerHP>()->CastleHp, 80);
  tower->transform()->SetPosition({6, 1, 14});  // off the line: the bot may fire now
  Seconds(2.0f);
  EXPECT_GT(bot->shots(), 0);
  EXPECT_EQ(tower->GetComponent<TowerHP>()->CastleHp, 80);
}

}  // namespace
}  // namespace defence_test
