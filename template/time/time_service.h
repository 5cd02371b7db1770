#pragma once
// TimeService: hands the frame time to registered updaters once per frame.

#include <vector>

/// Something run once per frame by a TimeService.
class IUpdater {
 public:
  virtual ~IUpdater() = default;
  /// `deltaTime`: the last frame's duration in seconds, shared by all updaters of one pass; a change
  /// reaches the updaters after this one, for this frame only.
  virtual void OnUpdate(float& deltaTime) = 0;
};

/// Updaters run in registration order; one registered during a pass runs in that same pass, and
/// removing one during a pass makes the next one skip that frame. Holds updaters by pointer; they
/// must unregister before they die. Main thread only.
class TimeService final {
 public:
  TimeService() = default;

  /// Appends `obj`; registering it twice makes it run twice per frame.
  void Register(IUpdater* obj);
  /// Removes the first occurrence of `obj`, if any.
  void UnRegister(IUpdater* obj);
  /// Runs every updater once with `deltaTime` (seconds).
  void UpdateFromMono(float deltaTime);

 private:
  std::vector<IUpdater*> _list;
};
