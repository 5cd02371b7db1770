// The level vocabulary: every kind with a contact has exactly one contact rule under its tag, in the
// vocabulary's order, and the readers that go by a tag find what the table says.

#include "project/level/level_vocabulary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "project/controllers/collision_controller.h"

namespace {

// Holds the level vocabulary table and the code that reads it to one another: the contact rules,
// the lookups by tag and by kind, and the bounce question. Each test walks Kinds() itself, so a
// new row is checked as soon as it is added.
TEST(LevelVocabulary, EachKindWithAContactHasOneRuleUnderItsTagInTableOrder) {
  std::vector<const LevelKindInfo*> withContact;
  for (const LevelKindInfo& k : level_vocabulary::Kinds())
    if (k.contact != LevelContact::None) withContact.push_back(&k);
  const std::vector<ContactRule>& rules = CollisionController::Rules();
  // Stops the test on a mismatch, since the loop below uses one index for both lists.
  ASSERT_EQ(rules.size(), withContact.size());
  for (std::size_t i = 0; i < rules.size(); ++i) {
    EXPECT_EQ(rules[i].kind, withContact[i]->kind) << rules[i].tag;
    EXPECT_EQ(rules[i].tag, withContact[i]->tag);
    // Compares addresses, so of two rules sharing a tag at least one would fail here.
    EXPECT_EQ(CollisionController::RuleFor(withContact[i]->tag), &rules[i]);
  }
}

TEST(LevelVocabulary, TagsAreUniqueAndFoundAgain) {
  std::set<std::string> seen;
  for (const LevelKindInfo& k : level_vocabulary::Kinds()) {
    EXPECT_TRUE(seen.insert(std::string(k.tag)).second) << k.tag;
    EXPECT_EQ(level_vocabulary::ForTag(k.tag), &k);
    EXPECT_EQ(&level_vocabulary::Of(k.kind), &k);
    EXPECT_TRUE(level_vocabulary::Is(k.tag, k.kind));
  }
  EXPECT_EQ(level_vocabulary::ForTag("Untagged"), nullptr);
  EXPECT_EQ(level_vocabulary::ForTag("finish"), nullptr) << "tags compare exactly";
}

TEST(LevelVocabulary, OnlyTheWinAndLossRowsAnnounceAndOnlyTheSlowRowSlows) {
  for (const LevelKindInfo& k : level_vocabulary::Kinds()) {
    const bool ends = k.contact == LevelContact::Win || k.contact == LevelContact::Loss;
    // Comparing two bools checks both ways: an ending row with 0 seconds fails, and so does any
    // other row with a positive time.
    EXPECT_EQ(k.announceSeconds > 0.0f, ends) << k.tag;
    EXPECT_EQ(k.slowFactor != 1.0f, k.contact == LevelContact::SlowFlight) << k.tag;
    EXPECT_GT(k.slowFactor, 0.0f) << k.tag;
  }
}

TEST(LevelVocabulary, EverySolidBouncesButTheFinishPlatformAndLava) {
  // "Untagged" has no row, so bouncing is the default for unknown tags.
  EXPECT_TRUE(level_vocabulary::Bounces("Untagged"));
  EXPECT_TRUE(level_vocabulary::Bounces(""));
  for (const LevelKindInfo& k : level_vocabulary::Kinds()) {
    // A further kind that must not bounce has to be named here too.
    const bool quiet = k.kind == LevelKind::FinishPlatform || k.kind == LevelKind::Lava;
    EXPECT_EQ(level_vocabulary::Bounces(k.tag), !quiet) << k.tag;
  }
}

}  // namespace
