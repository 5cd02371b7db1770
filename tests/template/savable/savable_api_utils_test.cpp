/*
 * Exercises the functions that look up, change and remove entries in one table, which is passed as
 * a 16-bit count, an array of ids and an array of values at matching positions. A typical test
 * builds a table, keeps a second handle to its arrays, makes a call, then compares entries, count
 * and array identity. Identity matters because copied records share arrays: changing a present id
 * writes into the shared array, while adding or removing an entry must leave earlier copies
 * untouched.
 */
#include "template/savable/savable_api_utils.h"

#include <gtest/gtest.h>
#include <ostream>

#include "engine/core/log.h"

namespace {

// One table of ints with its three parts.
struct Table {
  std::uint16_t count = 0;
  SavableArray<std::uint16_t> ids = std::make_shared<std::vector<std::uint16_t>>();
  SavableArray<std::int32_t> values = std::make_shared<std::vector<std::int32_t>>();

  // Fills the arrays directly instead of through Update, which would overwrite a repeated id in
  // place. That lets a case hold duplicates: {{0, 10}, {0, 20}} gives ids {0, 0} and count 2.
  static Table Of(std::vector<std::pair<std::uint16_t, std::int32_t>> entries) {
    Table t;
    for (auto [id, v] : entries) {
      t.ids->push_back(id);
      t.values->push_back(v);
    }
    // The cast wraps above 65,535 entries, so 65,536 would give a count of 0.
    t.count = static_cast<std::uint16_t>(entries.size());
    return t;
  }
  // Walks the ids array and ignores count, so a wrong count does not show here and tests must
  // check it separately. Values must be at least as long as ids.
  std::vector<std::pair<std::uint16_t, std::int32_t>> Entries() const {
    std::vector<std::pair<std::uint16_t, std::int32_t>> out;
    for (std::size_t i = 0; i < ids->size(); ++i) out.emplace_back((*ids)[i], (*values)[i]);
    return out;
  }
};

using Entries = std::vector<std::pair<std::uint16_t, std::int32_t>>;

}  // namespace

TEST(SavableAPIUtils, UpdateOfPresentIdWritesInPlaceKeepingOrderAndArrays) {
  Table t = Table::Of({{5, 50}, {2, 20}, {9, 90}});
  const auto ids = t.ids;
  const auto values = t.values;
  EXPECT_TRUE(SavableAPIUtils::Update(t.count, t.ids, t.values, 2, 21));
  EXPECT_EQ(t.Entries(), (Entries{{5, 50}, {2, 21}, {9, 90}}));
  EXPECT_EQ(t.count, 3);
  // Compares the pointers, not the contents; the handles held above keep the old arrays alive, so
  // a new array cannot reuse their address.
  EXPECT_EQ(t.ids, ids);
  EXPECT_EQ(t.values, values);
}

TEST(SavableAPIUtils, UpdateOfNewIdAppendsIntoNewArraysLeavingCopiesAlone) {
  Table t = Table::Of({{5, 50}, {2, 20}});
  const Table before = t;  // shares the arrays, as a copied record does
  EXPECT_TRUE(SavableAPIUtils::Update(t.count, t.ids, t.values, 7, 70));
  EXPECT_EQ(t.Entries(), (Entries{{5, 50}, {2, 20}, {7, 70}}));
  EXPECT_EQ(t.count, 3);
  EXPECT_EQ(before.Entries(), (Entries{{5, 50}, {2, 20}}));
}

TEST(SavableAPIUtils, UpdateOnAbsentArraysStartsTheTable) {
  std::uint16_t count = 0;
  SavableArray<std::uint16_t> ids;
  SavableArray<std::string> values;
  // Naming the type lets the literal convert to std::string.
  EXPECT_TRUE(SavableAPIUtils::Update<std::string>(count, ids, values, 4, ""));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(*values, std::vector<std::string>{""});
}

// Equal before and after lists mark an absent id, for which the test also requires the same ids
// array.
struct DeleteCase {
  const char* name;
  Entries before;
  std::uint16_t id;
  Entries after;
};
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class SavableAPIUtilsDelete : public testing::TestWithParam<DeleteCase> {};

TEST_P(SavableAPIUtilsDelete, RemovesTheEntryKeepingTheOrderOfTheRest) {
  const DeleteCase& c = GetParam();
  Table t = Table::Of(c.before);
  const Table shared = t;
  SavableAPIUtils::Delete(t.ids, t.values, t.count, c.id);
  EXPECT_EQ(t.Entries(), c.after);
  EXPECT_EQ(t.count, c.after.size());
  EXPECT_EQ(shared.Entries(), c.before);  // a copy taken before keeps its arrays
  if (c.before == c.after) {
    EXPECT_EQ(t.ids, shared.ids);  // nothing rebuilt for an absent id
  }
}

// With duplicates the last match goes: deleting 0 from values 10, 20, 30 leaves 10 and 20, so a
// lookup of 0 still finds an entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavableAPIUtilsDelete,
    testing::Values(DeleteCase{"AbsentIdChangesNothing", {{1, 10}, {2, 20}}, 3, {{1, 10}, {2, 20}}},
                    DeleteCase{"FirstShiftsTheOthersDown", {{1, 10}, {2, 20}, {3, 30}}, 1, {{2, 20}, {3, 30}}},
                    DeleteCase{"Middle", {{1, 10}, {2, 20}, {3, 30}}, 2, {{1, 10}, {3, 30}}},
                    DeleteCase{"Last", {{1, 10}, {2, 20}}, 2, {{1, 10}}},
                    DeleteCase{"OnlyEntry", {{1, 10}}, 1, {}},
                    DeleteCase{"DuplicateIdRemovesTheLast", {{0, 10}, {0, 20}, {0, 30}}, 0, {{0, 10}, {0, 20}}},
                    DeleteCase{"EmptyTable", {}, 0, {}}),
    [](const testing::TestParamInfo<DeleteCase>& info) { return info.param.name; });

// A lookup can change the table: the first call stores -3 under id 8, so the second ignores its
// default of 99 and the count stays 2.
TEST(SavableAPIUtils, GetValueOfAbsentIdAddsItLastWithTheDefault) {
  Table t = Table::Of({{1, 10}});
  EXPECT_EQ(SavableAPIUtils::GetValue(t.count, t.ids, t.values, 8, -3), -3);
  EXPECT_EQ(t.Entries(), (Entries{{1, 10}, {8, -3}}));
  EXPECT_EQ(SavableAPIUtils::GetValue(t.count, t.ids, t.values, 8, 99), -3);
  EXPECT_EQ(t.count, 2);
}

// Duplicates can come from a save file cut short, whose missing ids read as 0.
TEST(SavableAPIUtils, GetValueFindsTheFirstOfDuplicateIds) {
  Table t = Table::Of({{0, 10}, {0, 20}});
  EXPECT_EQ(SavableAPIUtils::GetValue(t.count, t.ids, t.values, 0, 5), 10);
}

// The 16-bit count holds at most 65,535 entries: the 65,536th is refused, logged, and the table,
// its count and its arrays stay exactly as they were.
TEST(SavableAPIUtils, FullTableRefusesNewIdAndKeepsEverything) {
  // Ids run from 0 to 65534, each at the index equal to its value, which leaves 65535 as the one
  // id still absent.
  Table t;
  for (std::uint32_t i = 0; i < 65535; ++i) {
    t.ids->push_back(static_cast<std::uint16_t>(i));
    t.values->push_back(static_cast<std::int32_t>(i));
  }
  t.count = 65535;
  const auto ids = t.ids;
  const auto values = t.values;
  engine::LogCapture log;
  EXPECT_FALSE(SavableAPIUtils::Update(t.count, t.ids, t.values, 65535, 1));
  EXPECT_EQ(SavableAPIUtils::GetValue(t.count, t.ids, t.values, 65535, 7), 7);
  // One error comes from Update and one from GetValue, which still returns the caller's default
  // without storing it.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "65535"), 2);
  EXPECT_EQ(t.count, 65535);
  EXPECT_EQ(t.ids, ids);
  EXPECT_EQ(t.values, values);
  EXPECT_EQ(t.values->back(), 65534);
  // Present ids can still be changed and removing one makes room again.
  EXPECT_TRUE(SavableAPIUtils::Update(t.count, t.ids, t.values, 3, -3));
  EXPECT_EQ((*t.values)[3], -3);
  // Removing id 0 drops the count to 65,534, so the id refused before now fits and fills the table
  // again.
  SavableAPIUtils::Delete(t.ids, t.values, t.count, 0);
  EXPECT_TRUE(SavableAPIUtils::Update(t.count, t.ids, t.values, 65535, 1));
  EXPECT_EQ(t.count, 65535);
}
