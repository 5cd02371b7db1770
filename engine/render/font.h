#pragma once
// TrueType text: glyph atlases baked with stb_truetype and line layout with alignment and word wrap.
// Works without a GL context (measuring and layout are CPU only); the atlas texture is uploaded by
// the drawing code when a context exists. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Where text sits inside its rectangle.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

/// One glyph's quad in layout space (pixels, origin at the rectangle's top-left, y down) and its
/// atlas coordinates (0..1).
struct GlyphQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

/// A baked glyph atlas for one pixel size: an 8-bit coverage bitmap.
struct FontAtlas {
  int pixelSize = 0;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  ///< width * height coverage values, top row first
  std::vector<std::uint8_t> packed;  ///< opaque per-glyph placement data (stbtt_packedchar array)
  unsigned texture = 0;              ///< GL texture name once uploaded; 0 before
  int deviceGeneration = 0;          ///< which render device uploaded `texture`
};

/// A TrueType font: measuring and line layout on the CPU, glyph atlases baked per pixel size for
/// drawing. Load makes a new one; Shared and Default hand out one per file for the whole run. Main
/// thread only.
class Font {
 public:
  /// Reads a .ttf file. Returns nullptr and fills `error` (naming the file) when it cannot.
  static std::shared_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
  /// As Load, but one font per file for the whole run: the first call loads it, later calls with
  /// the same path return the same font (and its baked atlases). Labels share fonts this way.
  static std::shared_ptr<Font> Shared(const std::string& path, std::string* error = nullptr);
  /// The engine's default font: the file named by the environment variable CANNON_FONT, or one set
  /// with SetDefaultPath, else DejaVu Sans from Debian's fonts-dejavu-core. Loaded once; nullptr
  /// (with one logged error) when no font file can be found.
  static std::shared_ptr<Font> Default();
  /// Overrides the default font file (takes effect for the next Default() that has not loaded yet).
  static void SetDefaultPath(std::string path);
  /// The file Default() would load, or empty when none exists.
  static std::string FindDefaultPath();

  const std::string& path() const { return path_; }

  /// Distance from the baseline to the top of the tallest glyphs, in pixels, at this pixel size.
  float Ascent(float pixelSize) const;
  /// Distance from the baseline down to the lowest glyphs (positive), in pixels.
  float Descent(float pixelSize) const;
  /// Baseline-to-baseline distance, in pixels.
  float LineHeight(float pixelSize) const;
  /// Advance width of one line of UTF-8 text, in pixels (newlines are not interpreted).
  float MeasureWidth(std::string_view text, float pixelSize) const;

  /// Lays out UTF-8 text in a rectangle of the given size (pixels): lines split at '\n' and, when
  /// `wrap` is set, at spaces so that no line is wider than `width` (a single long word overflows).
  /// Text that does not fit vertically overflows the rectangle. Pixel size is rounded to an integer
  /// and clamped to 1..256.
  std::vector<GlyphQuad> Layout(std::string_view text, float pixelSize, float width, float height,
                                TextAnchor anchor, bool wrap, float lineSpacing = 1.0f);

  /// The atlas of a pixel size, baked on first use (Latin-1 glyphs); valid as long as the font.
  FontAtlas& Atlas(int pixelSize);
  /// Every atlas baked so far (the drawing code releases their textures with the context).
  std::map<int, FontAtlas>& atlases() { return atlases_; }

  ~Font();

 private:
  Font() = default;
  struct Info;
  std::string path_;
  std::vector<std::uint8_t> data_;
  std::unique_ptr<Info> info_;
  std::map<int, FontAtlas> atlases_;
};

/// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
