#pragma once
// The defence field's score: what the player did (base health kept, enemies the player's shells
// destroyed, time taken) turned into a number, 1 to 3 stars for a win, and the best stored.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
class Scene;
}

/// Plain component on the field, filled in by the goal when the field ends.
///
/// Score of a won field = 10 x the base's health left + 100 x the enemies the player destroyed
///                        + 20 x every whole second under ParSeconds.
/// A lost field scores its kills only and earns no stars. A win earns 1 star; 2 at StarScores[0]
/// and 3 at StarScores[1] or more. The best won score and its stars are kept in the preferences
/// store under "DefenceBest_<FieldKey>" and "DefenceStars_<FieldKey>".
class DefenceScore : public engine::Component {
 public:
  std::string FieldKey;                             ///< names the stored best; empty: nothing stored
  std::vector<int> StarScores;                      ///< scores for 2 and 3 stars (ascending)
  float ParSeconds = 90.0f;                         ///< a win sooner earns the time bonus
  engine::Ref<engine::Text> _scoreText;             ///< the won view's score line; may be empty
  std::vector<engine::Ref<engine::Image>> _stars;   ///< the won view's star marks, lit as earned
  engine::Color _litColor = engine::Color(1.0f, 0.78f, 0.15f, 1.0f);
  engine::Color _unlitColor = engine::Color(0.55f, 0.58f, 0.65f, 0.6f);

  int PlayerKills = 0;  ///< run-time: enemies whose health the player's shells used up
  int Score = 0;        ///< run-time: set when the field ends
  int Stars = 0;        ///< run-time: 0 for a loss, else 1 to 3
  int Best = 0;         ///< run-time: the stored best after this run

  static int Compute(bool won, int baseHealth, int kills, double seconds, float parSeconds);
  static int StarsFor(bool won, int score, const std::vector<int>& starScores);

  /// The field's score component in `scene`, or nullptr.
  static DefenceScore* Of(const engine::Scene* scene);

  /// Counts one enemy destroyed by the player.
  void CountKill() { ++PlayerKills; }
  /// Scores the run, stores a new best of a win and fills the won view's marks.
  void Finish(bool won, int baseHealth, double seconds);
  /// "Score 1840   best 2100" as the won view shows it.
  std::string ResultLine() const;
};
