#pragma once
// Leak checking around graphics driver start-up.
//
// The OpenGL drivers (Mesa's llvmpipe among them) allocate process-wide state once, when the first
// display or context is initialised, and never free it; they also unload the code that owns it, so
// LeakSanitizer reports it as a leak of ours with no usable stack. Code that starts the driver
// (EGL display and context creation, SDL's window and GL context) holds a DriverStartupScope: the
// allocations made on this thread meanwhile are not leak-checked. Without a leak checker in the
// build it does nothing. Under the leak checker it also keeps the driver's libraries loaded until
// exit: the driver's later allocations (shader compilation) stay reachable from the driver's own
// globals, where an unloaded driver would leave them looking like leaks.

namespace engine {

/// While alive, allocations on this thread are exempt from leak checking. Keep the scope to the
/// driver calls themselves.
class DriverStartupScope {
 public:
  DriverStartupScope();
  ~DriverStartupScope();
  DriverStartupScope(const DriverStartupScope&) = delete;
  DriverStartupScope& operator=(const DriverStartupScope&) = delete;
};

}  // namespace engine
