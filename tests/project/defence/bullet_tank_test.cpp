// The player's shell: its first tagged contact runs one damage pass along the barrel's line.

#include "project/defence/bullet_tank.h"

#include "project/defence/enemy_hp.h"
#include "project/defence/tower_hp.h"
#include "tests/project/defence/defence_fixture.h"

namespace defence_test {
namespace {

// Fires a shell from a muzzle at targets placed by hand and reads their hit points afterwards. The
// shell flies by physics until a tagged contact spends it, and the damage then goes to what lies
// on the line of ShootElement, the muzzle transform it was given. That transform is read at the
// contact, not at the shot, so the muzzle must outlive the flight.
class Shell : public DefenceTest {
 protected:
  // Returns the child and not the kinematic root, because the tag, the collider and the EnemyHp
  // sit on the child.
  engine::GameObject* Enemy(engine::Vector3 at) {
    engine::GameObject* root = Make("Enemy", at);
    Kinematic(root);
    engine::GameObject* bug = Make("Bug", at, root);
    bug->SetTag("enemyBug");
    Sphere(bug, 0.5f, true);
    bug->AddComponent<EnemyHp>();
    return bug;
  }
  BulletTank* FireFrom(engine::Transform* muzzle) {
    engine::GameObject* copy = engine::Instantiate(Template("content/defence/templates/tank_shell.json"),
                                                   muzzle->position(), muzzle->rotation());
    auto* shell = copy->GetComponent<BulletTank>();
    shell->ShootElement = muzzle;
    shell->TankDamage = 99;  // the first frame sets it to 10
    copy->GetComponent<engine::Rigidbody>()->AddForce(copy->transform()->forward() * 20.0f,
                                                      engine::ForceMode::Impulse);
    return shell;
  }
};

TEST_F(Shell, ABuildingInTheWayStillLetsTheLineDamageWhatIsBehindIt) {
  engine::GameObject* building = Make("Crate", {0, 0.8f, 3});
  building->SetTag("Building");
  Box(building, {2, 2, 0.5f}, false);
  engine::GameObject* behind = Enemy({0, 0.8f, 6});
  engine::GameObject* aside = Enemy({3, 0.8f, 6});
  engine::GameObject* castle = Make("Castle", {0, 0.8f, 9});
  castle->SetTag("Castle");
  Box(castle, {1, 1, 1}, false);
  auto* castleHp = castle->AddComponent<TowerHP>();
  engine::Transform* muzzle = Make("Muzzle", {0, 0.8f, 0})->transform();

  BulletTank* shell = FireFrom(muzzle);
  // The Ref turns false once the shell is destroyed, which the raw pointer could not show.
  engine::Ref<engine::GameObject> shellObj = shell->gameObject();
  Seconds(1.0f);
  EXPECT_FALSE(shellObj) << "spent on its first tagged contact";
  // 30 - 10 = 20: one pass at the shell's own damage, not the 99 set in FireFrom.
  EXPECT_EQ(behind->GetComponent<EnemyHp>()->EnemyHP, 20);
  EXPECT_EQ(castleHp->CastleHp, 10);
  EXPECT_EQ(aside->GetComponent<EnemyHp>()->EnemyHP, 30) << "off the barrel's line";
  EXPECT_EQ(CountNamed("ImpactFx"), 3) << "one impact per tagged hit: crate, enemy, castle";
  // 3.1 s after the shot, even an impact made at the end of the first second has outlived its 2 s.
  Seconds(2.1f);
  EXPECT_EQ(CountNamed("ImpactFx"), 0) << "impacts last 2 s";
}

TEST_F(Shell, TheLineFollowsTheBarrelNotTheShell) {
  engine::GameObject* onShellPath = Enemy({0, 0.8f, 4});
  engine::GameObject* onBarrelLine = Enemy({4, 0.8f, 0});
  engine::Transform* muzzle = Make("Muzzle", {0, 0.8f, 0})->transform();
  BulletTank* shell = FireFrom(muzzle);
  engine::Ref<engine::GameObject> shellObj = shell->gameObject();
  // The impulse along +z takes effect before the turn, so the shell keeps heading for the enemy at
  // z = 4 while the barrel swings to +x.
  Frames(1);
  muzzle->SetEulerAngles({0, 90, 0});  // the turret turned after the shot
  Seconds(1.0f);
  EXPECT_FALSE(shellObj);
  // The enemy that was touched keeps its 30, since contact only starts the pass.
  EXPECT_EQ(onShellPath->GetComponent<EnemyHp>()->EnemyHP, 30);
  EXPECT_EQ(onBarrelLine->GetComponent<EnemyHp>()->EnemyHP, 20);
}

}  // namespace
}  // namespace defence_test
