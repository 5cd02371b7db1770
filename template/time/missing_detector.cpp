/*
 * Measures the gap between two updates through a timestamp in the save store. The constructor
 * joins the time service, whose pass calls OnUpdate; that reads the clock once, notifies the
 * handlers of a long gap and then stores the reading.
 */
#include "template/time/missing_detector.h"

#include <algorithm>

#include "template/savable/savable_api.h"

MissingDetector::MissingDetector(SavableAPI& savableApi, TimeService& timeService, std::uint16_t saveId, Clock clock)
    : _savableApi(savableApi), _timeService(timeService), _id(saveId), _clock(std::move(clock)) {
  _timeService.Register(this);
}

MissingDetector::~MissingDetector() { _timeService.UnRegister(this); }

void MissingDetector::Register(IMissingHandler* handler) { _list.push_back(handler); }

void MissingDetector::UnRegister(IMissingHandler* handler) {
  const auto it = std::find(_list.begin(), _list.end(), handler);
  if (it != _list.end()) _list.erase(it);
}

void MissingDetector::OnUpdate(float& /*deltaTime*/) {
  const DateTime now = _clock();
  // With nothing stored yet, `now` is the fallback, so the first gap is 0 and no handler runs.
  const std::int64_t last = _savableApi.GetLong(_id, now.Ticks);
  const double secondsMissing = TickDifference(now.Ticks, last) * 1e-7;
  // A clock set back gives a negative gap, which fires nothing; the earlier time is still stored
  // below.
  if (secondsMissing > 1.0) FireMissingEvent(secondsMissing);
  _savableApi.SaveLong(_id, now.Ticks);
}

void MissingDetector::FireMissingEvent(double secondsMissing) {
  for (std::size_t i = 0; i < _list.size(); ++i) _list[i]->OnMissing(secondsMissing);
}
