// Fuzz target: the scene and template loader's checks, the validator, and a full load into a scene of
// its own, on one file's text. The first byte chooses the reader; templates named by the text are read
// from the source tree's content/.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/content/content_document.h"
#include "engine/content/content_loader.h"
#include "engine/content/content_validator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStdoutEnabled(false);
  engine::content::ContentLoader::SetRoot(CANNON_SOURCE_DIR);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<engine::Problem> problems;
  switch (data[0] % 5) {
    case 0: problems = engine::content::ContentLoader::CheckSceneText(text, "content/scenes/fuzz.json"); break;
    case 1: problems = engine::content::ContentLoader::CheckTemplateText(text, "content/templates/fuzz.json"); break;
    case 2: problems = engine::content::ContentValidator::CheckText(text, "content/scenes/fuzz.json"); break;
    case 3: {
      // Creates the objects (nothing when there are problems), then destroys them with the scene.
      engine::Scene* scene = engine::SceneManager::CreateScene("fuzz");
      problems = engine::content::ContentLoader::LoadSceneText(text, "content/scenes/fuzz.json", *scene);
      engine::SceneManager::UnloadScene(scene);
      break;
    }
    default: {
      engine::content::FileDoc doc;
      engine::content::ParseSceneText(text, "content/scenes/fuzz.json", doc, problems);
      break;
    }
  }
  for (const auto& p : problems)
    if (p.message.empty() || p.file.empty()) std::abort();  // a problem that does not say what or where
  return 0;
}
