// The HUD's warm-up: within the start panel's first second every label of the HUD, the hidden win
// and lose views and settings panel included, has its glyph atlas baked at the size it is drawn,
// one new atlas per frame at most.

#include "template/ui/view_warmup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/engine_test.h"
#include "tests/support/level_run.h"

namespace {

TEST(ViewWarmup, EveryHudLabelIsReadyBeforeAViewCanBeShown) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(1);
  auto* warmup = engine::FindObjectOfType<ViewWarmup>();
  ASSERT_NE(warmup, nullptr);
  run.RunFrames(60);
  EXPECT_EQ(warmup->pending(), 0);
  const float scale = warmup->GetComponent<engine::Canvas>()->scaleFactor();
  int hidden = 0, labels = 0;
  for (engine::Text* t : warmup->GetComponentsInChildren<engine::Text>(true)) {
    if (t->GetText().empty()) continue;
    ++labels;
    hidden += t->gameObject()->activeInHierarchy() ? 0 : 1;
    const int px = static_cast<int>(std::lround(static_cast<float>(t->fontSize) * scale * t->transform()->lossyScale().y));
    EXPECT_EQ(t->font()->atlases().count(px), 1u) << "\"" << t->GetText() << "\" at " << px << " px";
    EXPECT_FALSE(t->Prepare(scale * t->transform()->lossyScale().y)) << "\"" << t->GetText() << "\" was not ready";
  }
  EXPECT_GT(labels, 20);
  EXPECT_GT(hidden, 5) << "the hidden views' labels are part of the warm-up";
}

TEST(ViewWarmup, LabelsOfOneFontFileShareOneFont) {
  std::string error;
  auto a = engine::Font::Shared("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &error);
  auto b = engine::Font::Shared("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &error);
  ASSERT_NE(a, nullptr) << error;
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(engine::Font::Shared("/no/such/font.ttf", &error), nullptr);
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
}

}  // namespace

namespace {

// Prepares every waiting label in its first frame's update, as a loading step would.
class EagerWarmup : public engine::Component {
 public:
  void Update() override {
    if (lookedAt < 0 && warmup) lookedAt = warmup->PrepareAll();
  }
  engine::Ref<ViewWarmup> warmup;
  int lookedAt = -1;
};

}  // namespace

ENGINE_REGISTER(EagerWarmup, engine::Component);

// ---- The warm-up's pace and its triggers, on a small canvas ------------------------------------
//
// Fonts are shared by the whole process, so each test gives its labels font sizes no other test
// uses: every label then needs a new atlas of its own.

namespace {

class Warmup : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    engine::InputFeed::SetScreenSize(540, 960);
  }

  // A canvas root with the warm-up and one label per size; every second label sits in a hidden
  // panel. Without `withCanvas` the root is a plain object.
  void Make(std::vector<int> sizes, bool withCanvas = true, engine::Vector2 reference = {}, float byHeight = 0) {
    root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    if (withCanvas) {
      canvas = root->AddComponent<engine::Canvas>();
      canvas->referenceResolution = reference;
      canvas->scaleByHeight = byHeight;
    }
    warmup = root->AddComponent<ViewWarmup>();
    engine::GameObject* hidden = engine::GameObject::Create("HiddenView");
    hidden->transform()->SetParent(root->transform());
    hidden->SetActive(false);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      engine::GameObject* o = engine::GameObject::Create("Label" + std::to_string(i));
      o->transform()->SetParent(i % 2 == 0 ? root->transform() : hidden->transform());
      o->AddComponent<engine::RectTransform>();
      auto* t = o->AddComponent<engine::Text>();
      t->fontSize = sizes[i];
      t->SetText("Level 12 $1,5K");
      labels.push_back(t);
    }
  }
  float Scale() const { return canvas != nullptr ? canvas->scaleFactor() : 1.0f; }
  // Labels whose atlas at `scale` is baked (Prepare has nothing left to do).
  int Ready(float scale) const {
    int n = 0;
    for (engine::Text* t : labels) n += t->font()->atlases().count(static_cast<int>(std::lround(t->fontSize * scale))) ? 1 : 0;
    return n;
  }

  engine::GameObject* root = nullptr;
  engine::Canvas* canvas = nullptr;
  ViewWarmup* warmup = nullptr;
  std::vector<engine::Text*> labels;
};

TEST_F(Warmup, OneNewAtlasPerFrameHiddenLabelsIncluded) {
  Make({61, 63, 67, 71});
  std::vector<int> pending, ready;
  for (int frame = 0; frame < 5; ++frame) {
    engine::Engine::RunFrame();
    pending.push_back(warmup->pending());
    ready.push_back(Ready(1.0f));
  }
  EXPECT_EQ(pending, (std::vector<int>{3, 2, 1, 0, 0}));
  EXPECT_EQ(ready, (std::vector<int>{1, 2, 3, 4, 4}));
}

TEST_F(Warmup, PrepareAllReadiesEveryWaitingLabelAtOnce) {
  Make({73, 79, 83});
  engine::Engine::RunFrame();
  ASSERT_EQ(warmup->pending(), 2);
  EXPECT_EQ(warmup->PrepareAll(), 2) << "the labels it looked at";
  EXPECT_EQ(warmup->pending(), 0);
  EXPECT_EQ(Ready(1.0f), 3);
  EXPECT_EQ(warmup->PrepareAll(), 0);
}

// The labels are queued when the warm-up starts, so a loading step may prepare them all in the
// very first frame.
TEST_F(Warmup, LabelsWaitFromTheFirstFrameOn) {
  Make({131, 137, 139});
  auto* eager = engine::GameObject::Create("Loader")->AddComponent<EagerWarmup>();
  eager->warmup = warmup;
  engine::Engine::RunFrame();
  EXPECT_EQ(eager->lookedAt, 3);
  EXPECT_EQ(Ready(1.0f), 3);
  EXPECT_EQ(warmup->pending(), 0);
}

TEST_F(Warmup, WithoutACanvasLabelsAreBakedAtTheirOwnSize) {
  Make({101, 103}, false);
  engine::Engine::RunFrames(3);
  EXPECT_EQ(Ready(1.0f), 2);
}

struct ResizeCase {
  const char* name;
  float byHeight;     // the canvas follows the width (0) or the height (1)
  int width, height;  // the screen after the change
  std::vector<int> sizes;
};
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class WarmupResize : public Warmup, public ::testing::WithParamInterface<ResizeCase> {};

// A change of either side of the screen changes the drawn size: every label is baked again.
TEST_P(WarmupResize, AChangeOfEitherSideBakesEveryLabelAgain) {
  const ResizeCase& c = GetParam();
  Make(c.sizes, true, engine::Vector2(1080, 1920), c.byHeight);
  engine::Engine::RunFrames(4);
  ASSERT_FLOAT_EQ(Scale(), 0.5f);
  ASSERT_EQ(Ready(0.5f), 2);
  engine::InputFeed::SetScreenSize(c.width, c.height);
  engine::Engine::RunFrame();
  ASSERT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_EQ(warmup->pending(), 1);
  EXPECT_EQ(Ready(1.0f), 1);
  engine::Engine::RunFrames(2);
  EXPECT_EQ(Ready(1.0f), 2);
}

// A change while labels still wait queues every label once again, not the waiting ones twice.
TEST_F(Warmup, AChangeDuringTheWarmupQueuesEachLabelOnce) {
  Make({171, 175, 181, 185}, true, engine::Vector2(1080, 1920), 0);
  engine::Engine::RunFrame();
  ASSERT_EQ(warmup->pending(), 3);
  engine::InputFeed::SetScreenSize(1080, 1920);
  engine::Engine::RunFrame();
  EXPECT_EQ(warmup->pending(), 3) << "four labels, one baked at the new size";
  engine::Engine::RunFrames(3);
  EXPECT_EQ(warmup->pending(), 0);
  EXPECT_EQ(Ready(1.0f), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, WarmupResize,
                         ::testing::Values(ResizeCase{"WidthOnly", 0.0f, 1080, 960, {107, 109}},
                                           ResizeCase{"HeightOnly", 1.0f, 540, 1920, {113, 127}}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

}  // namespace
