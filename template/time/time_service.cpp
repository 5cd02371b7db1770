#include "template/time/time_service.h"

#include <algorithm>

void TimeService::Register(IUpdater* obj) { _list.push_back(obj); }

void TimeService::UnRegister(IUpdater* obj) {
  const auto it = std::find(_list.begin(), _list.end(), obj);
  if (it != _list.end()) _list.erase(it);
}

void TimeService::UpdateFromMono(float deltaTime) {
  // Index loop, length read before each step: updaters may register or unregister during the pass.
  for (std::size_t i = 0; i < _list.size(); ++i) _list[i]->OnUpdate(deltaTime);
}
