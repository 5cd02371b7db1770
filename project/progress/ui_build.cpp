/*
 * Small helpers that screens combine: Rect or Fill creates a child object, then Shape, Label or
 * ButtonOn adds components to it. Each returns a pointer to what it made, so the caller can adjust
 * it further.
 */
#include "project/progress/ui_build.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace progress::ui_build {

engine::GameObject* Rect(engine::Transform& parent, const std::string& name, engine::Vector2 anchorMin,
                         engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size) {
  // Created in the parent's own scene, not whichever scene is active.
  engine::GameObject* o = engine::GameObject::Create(name, parent.gameObject()->scene());
  o->transform()->SetParent(&parent, false);
  auto* r = o->AddComponent<engine::RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->anchoredPosition = position;
  r->sizeDelta = size;
  return o;
}

engine::GameObject* Fill(engine::Transform& parent, const std::string& name) {
  // With the anchors on the parent's opposite corners, the size is a difference from the parent's,
  // so zero means equally large, not empty.
  return Rect(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

engine::Image* Shape(engine::GameObject& o, engine::Color color, float cornerRadius, int starPoints) {
  auto* image = o.AddComponent<engine::Image>();
  image->color = color;
  image->cornerRadius = cornerRadius;
  image->starPoints = starPoints;
  // Off by default so that decoration lying over a button doesn't take its clicks.
  image->raycastTarget = false;
  return image;
}

engine::Text* Label(engine::GameObject& o, const std::string& text, int fontSize, engine::Color color,
                    engine::TextAnchor alignment) {
  auto* t = o.AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  t->wrap = false;
  // A label placed on top of a button must let the click through to it.
  t->raycastTarget = false;
  t->fontPath = kBoldFont;
  return t;
}

engine::Button* ButtonOn(engine::GameObject& o, engine::Color color, float cornerRadius, std::function<void()> onClick) {
  engine::Image* image = Shape(o, color, cornerRadius);
  // Shape has just turned this off; the button needs its image to be a hit target to receive
  // clicks.
  image->raycastTarget = true;
  auto* b = o.AddComponent<engine::Button>();
  b->pressedColor = engine::Color(0.8f, 0.8f, 0.8f, 1.0f);
  b->onClick.AddListener(std::move(onClick));
  return b;
}

}  // namespace progress::ui_build
