#pragma once

#include "template/di/injected_mono.h"

/// Marks a component of which a scene holds one, placed anywhere in the scene but not under the
/// system root; the container offers every SingleMono of the active scene as a service.
class SingleMono : public InjectedMono {
 public:
  ~SingleMono() override = 0;
};
