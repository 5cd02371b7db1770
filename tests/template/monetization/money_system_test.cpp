/*
 * Exercises a persistent money balance through its public calls and checks both the value in
 * memory and the "PlayerMoney" preference. A wallet picks up its balance when it is created, so
 * anything a test seeds has to be in the store first. Single tests cover first run, clamping and
 * survival across an engine reset; the parameterized suite runs one add or decrement per row from
 * a known start.
 */
#include "template/monetization/money_system.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "tests/support/test_scenes.h"
#include "tests/support/engine_test.h"

namespace {

class Wallet : public test_support::EngineTest {
 protected:
  // A wallet as a scene creates it (Awake reads the store).
  static MoneySystem* NewWallet() { return engine::GameObject::Create("System")->AddComponent<MoneySystem>(); }
  // The fallback -999 matches no balance expected here, so a key that was never written fails the
  // comparison instead of passing as 0.
  static int Stored() { return engine::Prefs::GetInt("PlayerMoney", -999); }

  test_support::ScopedDataDirectory dataDir;  // an empty store per test
};

TEST_F(Wallet, FirstRunIsEmptyAndWritesNothing) {
  MoneySystem* wallet = NewWallet();
  EXPECT_EQ(wallet->PlayerMoney(), 0);
  EXPECT_TRUE(wallet->IsPurchasable(0));
  EXPECT_FALSE(wallet->IsPurchasable(1));
  // Neither creating the wallet nor querying it may create the key; a wallet that saved its
  // default 0 on load would fail here.
  EXPECT_FALSE(engine::Prefs::HasKey("PlayerMoney"));
}

TEST_F(Wallet, NegativeBalanceIsStoredAsZeroInMemoryAndInTheKey) {
  MoneySystem* wallet = NewWallet();
  wallet->SetPlayerMoney(-7);
  EXPECT_EQ(wallet->PlayerMoney(), 0);
  EXPECT_EQ(Stored(), 0);
}

TEST_F(Wallet, BalanceCarriesToTheNextScenesWallet) {
  NewWallet()->Add(125);
  engine::Engine::Reset();  // the scene is gone; only the store remains
  EXPECT_EQ(NewWallet()->PlayerMoney(), 125);
}

enum class Op { Add, Decrement };

struct WalletCase {
  const char* name;
  int start;
  Op op;
  int amount;
  bool result;
  int after;  // balance in memory and in "PlayerMoney"
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const WalletCase& c, std::ostream* os) { *os << c.name; }

class WalletOps : public Wallet, public ::testing::WithParamInterface<WalletCase> {};

TEST_P(WalletOps, ResultAndBalance) {
  const WalletCase& c = GetParam();
  // Seeding comes before NewWallet() because the store is read at creation. It also means a
  // refused operation must leave exactly this value in the key.
  engine::Prefs::SetInt("PlayerMoney", c.start);
  MoneySystem* wallet = NewWallet();
  const bool result = c.op == Op::Add ? wallet->Add(c.amount) : wallet->Decrement(c.amount);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(wallet->PlayerMoney(), c.after);
  EXPECT_EQ(Stored(), c.after);
}

// A decrement subtracts, so -10 raises 30 to 40, and INT_MIN would give 30 + 2147483648, which is
// past INT_MAX and stops there. The last row shows that loading does not clamp: a stored -3 stays
// -3 in memory and in the key after a refused Add, unlike SetPlayerMoney(-7), which yields 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalletOps,
    ::testing::Values(WalletCase{"AddZeroIsRefused", 30, Op::Add, 0, false, 30},
                      WalletCase{"AddNegativeIsRefused", 30, Op::Add, -5, false, 30},
                      WalletCase{"AddOneIsTheSmallestCredit", 30, Op::Add, 1, true, 31},
                      WalletCase{"AddCredits", 30, Op::Add, 200, true, 230},
                      WalletCase{"AddUpToTheLargestExactly", INT_MAX - 5, Op::Add, 5, true, INT_MAX},
                      WalletCase{"AddSaturatesInsteadOfWrapping", INT_MAX - 5, Op::Add, 200, true, INT_MAX},
                      WalletCase{"DecrementWholeBalance", 30, Op::Decrement, 30, true, 0},
                      WalletCase{"DecrementBeyondBalanceIsRefused", 30, Op::Decrement, 31, false, 30},
                      WalletCase{"DecrementZeroFromAnEmptyWallet", 0, Op::Decrement, 0, true, 0},
                      WalletCase{"DecrementNegativeRaises", 30, Op::Decrement, -10, true, 40},
                      WalletCase{"DecrementMinIntSaturates", 30, Op::Decrement, INT_MIN, true, INT_MAX},
                      WalletCase{"StoredNegativeStaysUntilChanged", -3, Op::Add, 0, false, -3}),
    [](const ::testing::TestParamInfo<WalletCase>& info) { return std::string(info.param.name); });

}  // namespace
