/*
 * Holds one row of contact rules per level kind and answers lookups by kind or by tag. Of indexes
 * the table directly, while ForTag searches it and may find nothing. The table is constant and
 * static, so returned references, pointers and spans stay valid for the whole run.
 */
#include "project/level/level_vocabulary.h"

#include <array>

namespace level_vocabulary {

namespace {

// kind, tag, contact, bounce sound, slow factor, announce seconds, sink speed
constexpr std::array<LevelKindInfo, 6> kKinds = {{
    {LevelKind::Obstacle, "Obstacle", LevelContact::BreakFlight, true, 1.0f, 0.0f, 0.0f},
    {LevelKind::FinishZone, "Finish", LevelContact::SlowFlight, true, 0.4f, 0.0f, 0.0f},
    {LevelKind::FinishPlatform, "FinishPlatform", LevelContact::Win, false, 1.0f, 5.0f, 0.0f},
    {LevelKind::Lava, "Lava", LevelContact::Loss, false, 1.0f, 2.0f, 1.0f},
    {LevelKind::LevelBorder, "LevelBorder", LevelContact::Loss, true, 1.0f, 2.0f, 0.0f},
    {LevelKind::WindZone, "WindZone", LevelContact::None, true, 1.0f, 0.0f, 0.0f},
}};

constexpr bool InKindOrder() {
  for (std::size_t i = 0; i < kKinds.size(); ++i)
    if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
  return true;
}
// A row out of place stops the build; otherwise Of would silently return another kind's rules.
static_assert(InKindOrder(), "the rows stand in LevelKind order, so Of() can index them");

}  // namespace

std::span<const LevelKindInfo> Kinds() { return kKinds; }

const LevelKindInfo& Of(LevelKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

std::string_view Tag(LevelKind kind) { return Of(kind).tag; }

const LevelKindInfo* ForTag(std::string_view tag) {
  for (const LevelKindInfo& k : kKinds)
    if (k.tag == tag) return &k;
  return nullptr;
}

bool Is(std::string_view tag, LevelKind kind) { return Of(kind).tag == tag; }

bool Bounces(std::string_view tag) {
  const LevelKindInfo* k = ForTag(tag);
  // An unknown tag counts as bouncing; of the known ones, "Lava" and "FinishPlatform" do not.
  return k == nullptr || k->bounceSound;
}

}  // namespace level_vocabulary
