#pragma once
// The one fixture for tests that use the engine: every test starts and ends with Engine::Reset(),
// the engine's start state (no scenes, hooks, platform, build list or loader of an earlier test;
// clean input, time, overlay drawers and physics settings). Fixtures that need more derive from it
// and call EngineTest::SetUp() / TearDown() around their own steps.

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace test_support {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};

/// EngineTest for value-parameterised tests (TEST_P).
template <class Param>
class EngineTestWithParam : public EngineTest, public ::testing::WithParamInterface<Param> {};

}  // namespace test_support
