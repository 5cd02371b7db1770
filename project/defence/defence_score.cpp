/*
 * Turns a finished field into points, stars and a stored best. Kills gather in PlayerKills while
 * the field runs; Finish then computes the score, derives the stars from it, settles the best and
 * last fills the view, which shows those results.
 */
#include "project/defence/defence_score.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

int DefenceScore::Compute(bool won, int baseHealth, int kills, double seconds, float parSeconds) {
  const int killPoints = 100 * std::max(0, kills);
  if (!won) return killPoints;
  const double under = std::floor(static_cast<double>(parSeconds) - seconds);
  // A win at 80.5 s with par 90 is 9 whole seconds under, worth 180 points. The cap keeps both the
  // cast and the product within int.
  const int timePoints = under > 0 ? 20 * static_cast<int>(std::min(under, 1e6)) : 0;
  return 10 * std::max(0, baseHealth) + killPoints + timePoints;
}

int DefenceScore::StarsFor(bool won, int score, const std::vector<int>& starScores) {
  if (!won) return 0;
  int stars = 1;
  // A later match overwrites an earlier one, so with scores 1000 and 2000, 1500 gives 2 stars and
  // 2000 gives 3. Entries past the second are ignored.
  for (std::size_t i = 0; i < starScores.size() && i < 2; ++i)
    if (score >= starScores[i]) stars = static_cast<int>(i) + 2;
  return stars;
}

DefenceScore* DefenceScore::Of(const engine::Scene* scene) {
  // The search can return components of other loaded scenes, hence the comparison.
  for (DefenceScore* s : engine::FindObjectsByType<DefenceScore>())
    if (s->gameObject()->scene() == scene) return s;
  return nullptr;
}

void DefenceScore::Finish(bool won, int baseHealth, double seconds) {
  Score = Compute(won, baseHealth, PlayerKills, seconds, ParSeconds);
  Stars = StarsFor(won, Score, StarScores);
  if (!FieldKey.empty()) {
    const std::string bestKey = "DefenceBest_" + FieldKey;
    const std::string starsKey = "DefenceStars_" + FieldKey;
    // Read before the comparison, so a loss or a lower win still shows the stored best.
    Best = engine::Prefs::GetInt(bestKey, 0);
    if (won && Score > Best) {
      Best = Score;
      engine::Prefs::SetInt(bestKey, Score);
      // Stored stars never drop, even if a new best earns fewer because StarScores were raised.
      engine::Prefs::SetInt(starsKey, std::max(Stars, engine::Prefs::GetInt(starsKey, 0)));
    }
  } else {
    Best = won ? Score : 0;
  }
  engine::Log::Infof("DEFENCE: score {} stars {} kills {} base {} time {:.1f}s best {}", Score, Stars, PlayerKills,
                     baseHealth, seconds, Best);
  if (_scoreText) _scoreText->SetText(ResultLine());
  // Mark i needs more than i stars: 2 stars light marks 0 and 1.
  for (std::size_t i = 0; i < _stars.size(); ++i)
    if (_stars[i]) _stars[i]->color = static_cast<int>(i) < Stars ? _litColor : _unlitColor;
}

std::string DefenceScore::ResultLine() const { return fmt::format("Score {}   best {}", Score, Best); }

ENGINE_REGISTER(DefenceScore, engine::Component)
    .Field("FieldKey",    &DefenceScore::FieldKey)     // names the stored best
    .Field("StarScores",  &DefenceScore::StarScores)   // scores for 2 and 3 stars
    .Field("ParSeconds",  &DefenceScore::ParSeconds)   // time bonus below this
    .Field("_scoreText",  &DefenceScore::_scoreText)   // won view's score line
    .Field("_stars",      &DefenceScore::_stars)       // won view's star marks
    .Field("_litColor",   &DefenceScore::_litColor)
    .Field("_unlitColor", &DefenceScore::_unlitColor);
