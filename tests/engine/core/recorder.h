#pragma once
// Test helpers for the core suites: a component that records every lifecycle call it receives,
// and a fixture that gives each test a fresh engine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/support/engine_test.h"

namespace engine::testing {

/// Calls recorded by every Recorder, in order: "<label>.<call>".
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Recorder : public Component {
 public:
  explicit Recorder(std::string label_ = "R") : label(std::move(label_)) {}
  std::string label;
  void Awake() override { Calls().push_back(label + ".Awake"); }
  void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
  void Start() override { Calls().push_back(label + ".Start"); }
  /// FixedUpdate is recorded only when set (fixed steps do not come every frame at 60 fps).
  static inline bool recordFixed = false;
  void FixedUpdate() override {
    if (recordFixed) Calls().push_back(label + ".FixedUpdate");
  }
  void Update() override {
    Calls().push_back(label + ".Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Calls().push_back(label + ".LateUpdate"); }
  void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }
  std::function<void()> onUpdate;
};

/// Only the calls whose text contains one of the given parts.
inline std::vector<std::string> CallsWith(std::initializer_list<const char*> parts) {
  std::vector<std::string> out;
  for (const auto& c : Calls())
    for (const char* p : parts)
      if (c.find(p) != std::string::npos) {
        out.push_back(c);
        break;
      }
  return out;
}

/// Fresh engine state around every test.
class EngineTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    Calls().clear();
    Recorder::recordFixed = false;
  }
  void TearDown() override {
    test_support::EngineTest::TearDown();
    Calls().clear();
  }
};

/// Adds a Recorder labelled label (known before its Awake runs).
inline Recorder* AddRecorder(GameObject* obj, std::string label) {
  return obj->AddComponent<Recorder>(std::move(label));
}

}  // namespace engine::testing
