/*
 * Loads TrueType fonts with stb_truetype, packs their glyphs into one atlas per pixel size, and
 * turns UTF-8 text into positioned quads. Layout decodes the text, breaks it into lines, aligns
 * the block in its box and reads glyph positions from the atlas, which Atlas builds on first use
 * of a size. Measuring and drawing share the same rounding of the size and the same replacement of
 * code points outside the packed range, and must keep doing so for widths to fit the drawn text.
 */
#include "engine/render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kFirstCodepoint = 32;
constexpr int kCodepointCount = 224;  // U+0020 .. U+00FF
// Stands in for code points outside the range, so it must itself lie inside it.
constexpr char32_t kFallback = U'?';

std::string& DefaultPathOverride() {
  static std::string path;
  return path;
}

bool FileExists(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return f.good();
}

// Rounds to a whole size, since atlases are kept per whole pixel: 13.6 becomes 14, 0.2 becomes 1
// and 300 becomes 256.
int ClampPixelSize(float px) { return std::clamp(static_cast<int>(std::lround(px)), 1, 256); }

}  // namespace

struct Font::Info {
  stbtt_fontinfo font{};
};

// Defined here, where Info is a complete type, as deleting it requires.
Font::~Font() = default;

// Malformed input does not stop decoding: a bad byte gives U+FFFD and decoding resumes at the byte
// after it.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a sequence.
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte. For C3 A9 that is 3; the loop then gives (3 << 6) |
    // 0x29 = 0xE9.
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra && ok; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so C3 41 yields U+FFFD and then 'A' instead of losing the
      // letter.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = "RENDER: [" + path + "] cannot open the font file";
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  font->path_ = path;
  // stb_truetype keeps pointing into these bytes, so they must stay in place and unchanged as long
  // as the font lives.
  font->data_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  font->info_ = std::make_unique<Info>();
  const int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (font->data_.empty() || offset < 0 || !stbtt_InitFont(&font->info_->font, font->data_.data(), offset)) {
    if (error) *error = "RENDER: [" + path + "] is not a TrueType font";
    return nullptr;
  }
  return font;
}

std::shared_ptr<Font> Font::Shared(const std::string& path, std::string* error) {
  static std::map<std::string, std::shared_ptr<Font>> fonts;
  if (auto it = fonts.find(path); it != fonts.end()) return it->second;
  std::shared_ptr<Font> font = Load(path, error);
  // Only successes are kept, so a failed path is tried again on the next call. The map's reference
  // keeps a font loaded until the program exits.
  if (font) fonts.emplace(path, font);
  return font;
}

void Font::SetDefaultPath(std::string path) { DefaultPathOverride() = std::move(path); }

// The environment variable wins over SetDefaultPath, which wins over the system folders. A choice
// whose file cannot be opened falls through to the next; an empty result means none was found.
std::string Font::FindDefaultPath() {
  if (const char* env = std::getenv("CANNON_FONT"); env && *env && FileExists(env)) return env;
  if (!DefaultPathOverride().empty() && FileExists(DefaultPathOverride())) return DefaultPathOverride();
  for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"}) {
    if (FileExists(candidate)) return candidate;
  }
  return {};
}

std::shared_ptr<Font> Font::Default() {
  static std::shared_ptr<Font> font;
  static bool tried = false;
  // One attempt per run, so a missing font is logged once and not on every text drawn.
  // SetDefaultPath therefore has to be called before the first Default.
  if (!tried) {
    tried = true;
    const std::string path = FindDefaultPath();
    std::string error;
    if (path.empty()) {
      Log::Error("RENDER: no font file found; install fonts-dejavu-core or set CANNON_FONT to a .ttf file. "
                 "Text is not drawn.");
    } else if (!(font = Load(path, &error))) {
      Log::Error(error + "; text is not drawn");
    }
  }
  return font;
}

float Font::Ascent(float px) const {
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
  return static_cast<float>(a) * stbtt_ScaleForPixelHeight(&info_->font, px);
}

float Font::Descent(float px) const {
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
  // Font files store the descent as a negative number below the baseline; the result is positive.
  return -static_cast<float>(d) * stbtt_ScaleForPixelHeight(&info_->font, px);
}

float Font::LineHeight(float px) const {
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
  // With ascent 1500, descent -500 and gap 100 in font units, 20 pixels scale by 20 / 2000 = 0.01,
  // giving a line height of 21.
  return static_cast<float>(a - d + g) * stbtt_ScaleForPixelHeight(&info_->font, px);
}

float Font::MeasureWidth(std::string_view text, float px) const {
  const float scale = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(ClampPixelSize(px)));
  float width = 0;
  char32_t prev = 0;
  for (char32_t cp : DecodeUtf8(text)) {
    if (cp < kFirstCodepoint || cp >= kFirstCodepoint + kCodepointCount) cp = kFallback;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(cp), &advance, &bearing);
    // Kerning needs a pair, so the first character has none.
    if (prev)
      width += static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(prev),
                                                                 static_cast<int>(cp))) * scale;
    width += static_cast<float>(advance) * scale;
    prev = cp;
  }
  return width;
}

FontAtlas& Font::Atlas(int pixelSize) {
  // Clamped before the lookup, so sizes 0 and 1 share one atlas.
  pixelSize = std::clamp(pixelSize, 1, 256);
  auto it = atlases_.find(pixelSize);
  if (it != atlases_.end()) return it->second;
  FontAtlas atlas;
  atlas.pixelSize = pixelSize;
  atlas.packed.resize(sizeof(stbtt_packedchar) * kCodepointCount);
  auto* chars = reinterpret_cast<stbtt_packedchar*>(atlas.packed.data());
  // Start small and grow until the whole range fits.
  for (int side = 256;; side *= 2) {
    atlas.width = atlas.height = side;
    atlas.pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context pack;
    // One byte per pixel, rows without gaps, and one pixel of padding so that neighbouring glyphs
    // do not bleed into each other when sampled.
    if (!stbtt_PackBegin(&pack, atlas.pixels.data(), side, side, 0, 1, nullptr)) continue;
    const int ok = stbtt_PackFontRange(&pack, data_.data(), 0, static_cast<float>(pixelSize), kFirstCodepoint,
                                       kCodepointCount, chars);
    stbtt_PackEnd(&pack);
    if (ok || side >= 8192) break;
  }
  return atlases_.emplace(pixelSize, std::move(atlas)).first->second;
}

// Works in two passes: first the line ranges and widths, which alignment needs, then the quads.
// Positions are pixels from the box's top-left corner with y downwards.
std::vector<GlyphQuad> Font::Layout(std::string_view text, float pixelSize, float width, float height,
                                    TextAnchor anchor, bool wrap, float lineSpacing) {
  const int px = ClampPixelSize(pixelSize);
  const float fpx = static_cast<float>(px);
  const std::u32string cps = DecodeUtf8(text);
  const float scale = stbtt_ScaleForPixelHeight(&info_->font, fpx);
  auto advanceOf = [&](char32_t cp) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(cp), &advance, &bearing);
    return static_cast<float>(advance) * scale;
  };
  auto normalise = [](char32_t cp) {
    return (cp < kFirstCodepoint || cp >= kFirstCodepoint + kCodepointCount) ? kFallback : cp;
  };

  // Break into lines: [begin, end) ranges of code points with their widths.
  struct Line {
    std::size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  std::size_t lineStart = 0, lastSpace = std::u32string::npos;
  float lineWidth = 0, widthAtSpace = 0;
  // Runs one step past the end so that the last line is closed like any other. Even empty text
  // gives one line, which keeps lines.size() - 1 below from wrapping round.
  for (std::size_t i = 0; i <= cps.size(); ++i) {
    if (i == cps.size() || cps[i] == U'\n') {
      lines.push_back({lineStart, i, lineWidth});
      lineStart = i + 1;
      lineWidth = 0;
      lastSpace = std::u32string::npos;
      continue;
    }
    const float adv = advanceOf(normalise(cps[i]));
    if (cps[i] == U' ') {
      lastSpace = i;
      widthAtSpace = lineWidth;
    }
    // Breaks at the last space and drops it. With 10 pixels per character and width 50, "abc defg"
    // overflows at 'e': the first line is "abc", 30 wide, and the next starts at 'd'. A word with
    // no space before it on its line is not split.
    if (wrap && lineWidth + adv > width && lastSpace != std::u32string::npos && lastSpace > lineStart) {
      lines.push_back({lineStart, lastSpace, widthAtSpace});
      lineStart = lastSpace + 1;
      lineWidth = 0;
      // Measures again what moved to the new line, the current character included, hence the
      // continue.
      for (std::size_t k = lineStart; k <= i; ++k) lineWidth += advanceOf(normalise(cps[k]));
      lastSpace = std::u32string::npos;
      continue;
    }
    lineWidth += adv;
  }

  const float lineHeight = LineHeight(fpx) * lineSpacing;
  const float ascent = Ascent(fpx);
  // The last line adds only its ascent and descent, not a full line step.
  const float blockHeight = lineHeight * static_cast<float>(lines.size() - 1) + ascent + Descent(fpx);
  // Relies on the anchor values running row by row, left to right: 5 gives column 2 and row 1,
  // right and middle.
  const int column = static_cast<int>(anchor) % 3;
  const int row = static_cast<int>(anchor) / 3;
  float top = row == 0 ? 0.0f : row == 1 ? (height - blockHeight) * 0.5f : height - blockHeight;

  FontAtlas& atlas = Atlas(px);
  const auto* chars = reinterpret_cast<const stbtt_packedchar*>(atlas.packed.data());
  std::vector<GlyphQuad> quads;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    float x = column == 0 ? 0.0f : column == 1 ? (width - line.width) * 0.5f : width - line.width;
    float y = top + ascent + lineHeight * static_cast<float>(l);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const char32_t cp = normalise(cps[i]);
      stbtt_aligned_quad q;
      // Also moves x on by the glyph's advance, so spaces must pass through here although they get
      // no quad. The index is in range because of normalise.
      stbtt_GetPackedQuad(chars, atlas.width, atlas.height, static_cast<int>(cp - kFirstCodepoint), &x, &y, &q, 0);
      if (cp != U' ') quads.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1});
    }
  }
  return quads;
}

}  // namespace engine
