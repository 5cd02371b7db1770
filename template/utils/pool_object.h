#pragma once

/// An object that pools recycle; told when it goes idle and when it is handed out again.
class IPoolObject {
 public:
  virtual ~IPoolObject() = default;
  /// Handed back: now idle (a scene object typically deactivates itself here).
  virtual void OnEnterPool() = 0;
  /// Handed out again (a scene object typically reactivates itself here).
  virtual void OnExitPool() = 0;
};
