#pragma once
// The level's vocabulary: every kind of thing in a level that the game's code tells apart by its
// object's tag, with what a contact of the flying projectile with it does and the numbers of that
// rule. The collision rules, the autoplay planner, the level contract, the bounce sound, the intro
// glide, the projectile's look and the wind components read their tags and numbers here; no other
// code file spells a level tag or repeats a rule's number.
//
// Kinds a level builds from templates without a tag of their own (platforms, the ice platform, the
// bouncy pad) are not rows: the engine's physics (their collider's friction and restitution) is all
// they do, and the prediction and the planner see them through that physics.

#include <cstdint>
#include <span>
#include <string_view>

/// The level kinds with a tag, in the order the contact rules test them. Their tags are spelled in
/// level_vocabulary.cpp only.
enum class LevelKind : std::uint8_t {
  Obstacle,        ///< a solid that breaks the flight
  FinishZone,      ///< the slow-down zone in front of the finish platform
  FinishPlatform,  ///< the finish; exactly one active per level
  Lava,            ///< lava
  LevelBorder,     ///< the trigger volume that bounds the level
  WindZone,        ///< a trigger volume with a WindArea that blows
};

/// What a contact of the flying projectile with a kind does to the level's outcome.
enum class LevelContact : std::uint8_t {
  None,         ///< nothing: the kind is read by other parts (the wind)
  BreakFlight,  ///< gravity off, the flight goes on at the speed it had (the flight is spoiled)
  SlowFlight,   ///< the flight's velocity is multiplied by `slowFactor`
  Win,          ///< the level is won, announced `announceSeconds` later
  Loss,         ///< the level is lost, announced `announceSeconds` later
};

/// One row of the vocabulary.
struct LevelKindInfo {
  LevelKind kind;
  std::string_view tag;      ///< the object tag, compared exactly
  LevelContact contact;
  bool bounceSound;          ///< a solid contact with it plays the bounce sound
  float slowFactor;          ///< SlowFlight: the share of the velocity kept (0.4: 40 %); else 1
  float announceSeconds;     ///< Win and Loss: seconds from the contact to the announcement; else 0
  float sinkSpeed;           ///< units per second the projectile sinks at after the contact; 0: not set
};

namespace level_vocabulary {

/// Every row, in LevelKind order. Static storage.
std::span<const LevelKindInfo> Kinds();
/// The row of `kind`.
const LevelKindInfo& Of(LevelKind kind);
/// The tag of `kind` (static storage).
std::string_view Tag(LevelKind kind);
/// The row whose tag is `tag`, or nullptr for a tag the vocabulary does not name.
const LevelKindInfo* ForTag(std::string_view tag);
/// True when `tag` is the tag of `kind`.
bool Is(std::string_view tag, LevelKind kind);
/// True when a solid contact with an object tagged `tag` plays the bounce sound: every solid but
/// the ones whose row says otherwise (the finish platform and lava have sounds of their own).
bool Bounces(std::string_view tag);

}  // namespace level_vocabulary
