#pragma once
// The GPU side of drawing: shader programs, the primitive meshes' buffers, a few built-in textures
// and a batch of coloured, textured triangles (lines, particles, UI, text). Exists only while a GL
// context is current (Initialize after the platform made one, Shutdown before it goes away); every
// component keeps working without it and simply is not drawn. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/mesh.h"

namespace engine {

/// How one mesh draw is shaded.
struct MeshShading {
  Color color = Color::white;      ///< base colour, alpha included
  float alpha = 1.0f;              ///< extra opacity factor ("_Alpha"), multiplied into color.a
  Color emission = Color::black;   ///< added to the lit colour
  bool lit = true;                 ///< false: flat colour, no light
};

/// One opaque mesh of an instanced draw: everything DrawMesh takes per object, as the shader reads
/// it (the model matrix and its normal matrix column-major, then colour, emission, alpha, lit).
struct MeshInstance {
  float model[16];     ///< object-to-world matrix, column-major
  float normal[9];     ///< its inverse transpose's upper 3x3, column-major (normals)
  float color[4];      ///< base colour r, g, b, a
  float emission[3];   ///< added to the lit colour
  float alpha;         ///< extra opacity factor ("_Alpha")
  float lit;           ///< 1: lit by the scene's light; 0: flat colour
};

/// The normal matrix of an object-to-world matrix: its inverse transpose's upper 3x3, column-major
/// (non-uniform scale keeps normals perpendicular through it).
void NormalMatrix3(const Matrix4x4& model, float out[9]);

/// Light used by lit materials: one directional light plus ambient.
struct RenderLighting {
  Vector3 direction = Vector3(-0.4f, -1.0f, 0.6f).normalized();  ///< direction the light travels
  Color color = Color(0.75f, 0.75f, 0.75f);
  Color ambient = Color(0.45f, 0.45f, 0.48f);
};

/// One vertex of the triangle batch: position, texture coordinate, colour.
struct BatchVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

/// The GLSL dialects the shaders are compiled in: 3.30 core (desktop OpenGL 3.3) and ES 3.00
/// (WebGL 2 in the browser build). The shaders are written once, without a version line, in the
/// common part of the two (in/out, layout locations on vertex inputs, one fragment output).
enum class ShaderDialect { Glsl330Core, GlslEs300 };
/// The dialect of this build's contexts: ES 3.00 in the browser, 3.30 core elsewhere.
ShaderDialect BuildShaderDialect();
/// A shader body with its dialect's header: the version line, plus default float and int
/// precisions for ES (highp, as desktop GLSL computes).
std::string ShaderSource(ShaderDialect dialect, std::string_view body);

/// The GPU side of drawing, which exists only while a GL context is current (Initialize after the
/// platform made one, Shutdown before it goes). Main thread only.
class RenderDevice {
 public:
  /// Compiles the programs (in `dialect`) and uploads the meshes into the current context. False
  /// (with `error` set) when the context lacks what is needed; the device then stays absent.
  static bool Initialize(std::string* error = nullptr, ShaderDialect dialect = BuildShaderDialect());
  /// Frees every GL object; call while the context is still current.
  static void Shutdown();
  /// The device, or nullptr when there is no GL context (headless).
  static RenderDevice* Get();

  /// Sets the viewport to a pixel rectangle (x, y, width, height from the bottom-left) and clears
  /// colour and/or depth inside it only.
  void BeginViewport(Vector4 pixelRect, Color clear, bool clearColor, bool clearDepth);
  /// Draws one primitive mesh with the given object-to-world and world-to-clip matrices.
  void DrawMesh(PrimitiveType type, const Matrix4x4& model, const Matrix4x4& viewProj, const MeshShading& shading,
                bool transparent);
  /// The same, with the model's normal matrix (NormalMatrix3) already at hand.
  void DrawMesh(PrimitiveType type, const Matrix4x4& model, const float normal[9], const Matrix4x4& viewProj,
                const MeshShading& shading, bool transparent);

  /// Draws `count` opaque instances of one primitive mesh in one call. Each instance is shaded
  /// exactly as DrawMesh shades one object (the same operations on the same values), so a frame
  /// drawn either way has the same pixels. `mirrored`: the instances' model matrices flip
  /// handedness (a negative determinant), which turns their front faces.
  void DrawMeshInstances(PrimitiveType type, const MeshInstance* instances, int count, const Matrix4x4& viewProj,
                         bool mirrored);
  /// Draw calls issued since the last ResetDrawCalls (meshes, instanced meshes, batches).
  int drawCalls() const { return drawCalls_; }
  /// Starts the count of drawCalls() again from 0.
  void ResetDrawCalls() { drawCalls_ = 0; }

  /// Starts a batch with this world-to-clip matrix. Depth test on for world-space batches (lines,
  /// particles), off for screen-space ones; depth is never written by batches.
  void BeginBatch(const Matrix4x4& mvp, bool depthTest);
  /// Switches the texture for the following triangles (flushes when it changes).
  void SetBatchTexture(unsigned texture);
  /// Adds one triangle.
  void AddTriangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c);
  /// Adds a quad a-b-c-d (two triangles).
  void AddQuad(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c, const BatchVertex& d);
  /// Draws what has been added since the last flush.
  void FlushBatch();
  void EndBatch() { FlushBatch(); }

  /// A 1 x 1 white texture (solid colours).
  unsigned whiteTexture() const { return white_; }
  /// A soft round dot (particles).
  unsigned dotTexture() const { return dot_; }
  /// The atlas's texture, uploaded on first use.
  unsigned FontTexture(FontAtlas& atlas);

  RenderLighting lighting;  ///< light for lit meshes; set each frame from the scene's Light (or defaults)

  ~RenderDevice();

 private:
  RenderDevice() = default;
  bool Build(ShaderDialect dialect, std::string* error);
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;
  };
  unsigned meshProgram_ = 0, batchProgram_ = 0, instancedProgram_ = 0;
  struct InstancedUniforms {
    int viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1;
  } instancedUniforms_;
  std::vector<unsigned> instancedVaos_;  // per primitive: its mesh buffers plus the instance buffer
  unsigned instanceVbo_ = 0;
  std::size_t instanceCapacity_ = 0;  // instances the instance buffer holds
  int drawCalls_ = 0;
  struct MeshUniforms {
    int model = -1, viewProj = -1, normalMatrix = -1, color = -1, alpha = -1, emission = -1, lit = -1,
        lightDir = -1, lightColor = -1, ambient = -1;
  } meshUniforms_;
  std::vector<GpuMesh> meshes_;
  unsigned batchVao_ = 0, batchVbo_ = 0;
  unsigned white_ = 0, dot_ = 0;
  unsigned batchTexture_ = 0;
  std::vector<BatchVertex> batch_;
  std::vector<unsigned> fontTextures_;
};

}  // namespace engine
