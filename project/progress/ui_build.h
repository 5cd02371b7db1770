#pragma once
// Screen UI built in code, for the screens whose rows come from data (the level map, the shop,
// the reward panels): rectangles, filled shapes, labels and buttons under a parent rectangle, in
// the HUD's 1080 x 1920 canvas units and its bold font.

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/render/font.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace progress::ui_build {

constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

/// A child rectangle of `parent` (anchors, pivot, position, size as in RectTransform).
engine::GameObject* Rect(engine::Transform& parent, const std::string& name, engine::Vector2 anchorMin,
                         engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size);
/// The same, filling its parent.
engine::GameObject* Fill(engine::Transform& parent, const std::string& name);
/// A filled shape on `o` (rounded rectangle or, with starPoints, a star); not a hit target.
engine::Image* Shape(engine::GameObject& o, engine::Color color, float cornerRadius = 0, int starPoints = 0);
/// A label on `o`.
engine::Text* Label(engine::GameObject& o, const std::string& text, int fontSize, engine::Color color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
/// A button on `o` drawn by a rounded shape of `color`; `onClick` runs on a click.
engine::Button* ButtonOn(engine::GameObject& o, engine::Color color, float cornerRadius, std::function<void()> onClick);

}  // namespace progress::ui_build
