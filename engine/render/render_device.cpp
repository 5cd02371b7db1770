/*
 * Owns the GL programs, buffers and textures behind all drawing here, and offers three routes to
 * the screen: one mesh per call, many copies of one mesh per call, and a batch of loose triangles.
 * Initialize builds the single device and Get hands it out until Shutdown destroys it, all with
 * the same GL context current. Mesh calls draw at once, while batch calls gather vertices between
 * BeginBatch and FlushBatch. The routes share GL's depth, culling and program state, so each sets
 * what it needs before drawing, and a batch has to be flushed before a mesh draw changes its depth
 * state.
 */
#include "engine/render/render_device.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <fmt/format.h>

#include "engine/render/gl.h"

namespace engine {

namespace {

// The static would be destroyed at program exit, and the destructor makes GL calls, so Shutdown
// has to run earlier, while the context is still current.
std::unique_ptr<RenderDevice>& Instance() {
  static std::unique_ptr<RenderDevice> device;
  return device;
}

// Counts devices created, so that an atlas uploaded into an earlier context is uploaded again.
int& Generation() {
  static int generation = 0;
  return generation;
}

// The normal takes its own matrix because uModel would tilt it under uneven scale. It is left at
// whatever length results, since the fragment stage normalizes it.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

// uLightDir is the way the light travels, hence the minus sign: light (0, -1, 0) on normal (0, 1,
// 0) gives diffuse 1, and a face turned away gets 0 and keeps only the ambient part. The shader
// expects uLightDir at unit length. Emission is added after lighting, so it shows on unlit sides
// too.
const char* kMeshFragment = R"(
in vec3 vNormal;
uniform vec4 uColor;
uniform float uAlpha;
uniform vec3 uEmission;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec3 rgb = uColor.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    rgb = uColor.rgb * (uAmbient + uLightColor * diffuse);
  }
  fragColor = vec4(rgb + uEmission, uColor.a * uAlpha);
}
)";

// The instanced twin of the mesh program: the per-object uniforms arrive as per-instance
// attributes, and every expression is the mesh program's, in the same order.
const char* kInstancedVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmissionAlpha;
layout(location = 11) in float iLit;
uniform mat4 uViewProj;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec4 vEmissionAlpha;
flat out float vLit;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  mat3 normalMatrix = mat3(iNormal0, iNormal1, iNormal2);
  vNormal = normalMatrix * aNormal;
  gl_Position = uViewProj * (model * vec4(aPos, 1.0));
  vColor = iColor;
  vEmissionAlpha = iEmissionAlpha;
  vLit = iLit;
}
)";

// The flat inputs are the same at all three corners of a triangle, so nothing is interpolated. The
// lit switch arrives as a float attribute, hence the test against 0.5 instead of an integer
// compare. A change to the lighting here must also be made in kMeshFragment, or a mesh would
// change its look with the route that draws it.
const char* kInstancedFragment = R"(
in vec3 vNormal;
flat in vec4 vColor;
flat in vec4 vEmissionAlpha;
flat in float vLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec3 rgb = vColor.rgb;
  if (vLit > 0.5) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    rgb = vColor.rgb * (uAmbient + uLightColor * diffuse);
  }
  fragColor = vec4(rgb + vEmissionAlpha.rgb, vColor.a * vEmissionAlpha.a);
}
)";

// Positions go through one matrix for the whole batch, so anything placed per object has to be
// worked out on the CPU before its vertices are added.
const char* kBatchVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMVP;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uMVP * vec4(aPos, 1.0);
}
)";

// The texel multiplies the vertex colour, so a white texture leaves the colour unchanged. That
// lets one program serve both plain and textured triangles.
const char* kBatchFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV) * vColor; }
)";

// Returns the shader's name, or 0 on failure with the shader already deleted. The message is
// written only when error is not null, and the driver's log is cut to fit the 1024-byte buffer.
unsigned Compile(GLenum kind, const char* source, std::string* error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = fmt::format("RENDER: shader does not compile: {}", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Returns a program the caller must delete, or 0 with nothing left behind.
unsigned Link(ShaderDialect dialect, const char* vsBody, const char* fsBody, std::string* error) {
  const std::string vs = ShaderSource(dialect, vsBody), fs = ShaderSource(dialect, fsBody);
  const unsigned v = Compile(GL_VERTEX_SHADER, vs.c_str(), error);
  // The fragment stage is skipped when the vertex stage failed, so error keeps the first message.
  const unsigned f = v ? Compile(GL_FRAGMENT_SHADER, fs.c_str(), error) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it once the program that holds it is
  // deleted. Doing it here, before the link check, covers both outcomes.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = fmt::format("RENDER: shader program does not link: {}", log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Gives -1 for a name the linked program does not use, and glUniform calls silently ignore that
// location.
GLint U(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

// Leaves the new texture bound to the active unit, which FontTexture relies on to set the swizzle
// afterwards.
unsigned MakeTexture(int w, int h, GLenum internal, GLenum format, const void* pixels) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 pixels wide
  // would be read as 8 bytes per row and come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  // Only level 0 is uploaded. The default minifying filter expects mipmaps, and without this line
  // the texture would count as incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex;
}

}  // namespace

ShaderDialect BuildShaderDialect() {
#ifdef __EMSCRIPTEN__
  return ShaderDialect::GlslEs300;
#else
  return ShaderDialect::Glsl330Core;
#endif
}

// GLSL wants the #version line before anything else, so the bodies carry none and get it here. The
// ES prefix also sets a default float precision, which ES fragment shaders do not have on their
// own.
std::string ShaderSource(ShaderDialect dialect, std::string_view body) {
  std::string source = dialect == ShaderDialect::GlslEs300
                           ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                           : "#version 330 core\n";
  // The bodies start with the newline after their raw-string opener.
  if (!body.empty() && body.front() == '\n') body.remove_prefix(1);
  source += body;
  return source;
}

// With a device already in place this returns true and ignores the dialect. Otherwise the device
// is stored only after Build succeeds, so Get does not return a half-built one; on failure the
// local pointer destroys it. The generation rises before Build, so even a failed attempt uses up a
// number.
bool RenderDevice::Initialize(std::string* error, ShaderDialect dialect) {
  if (Instance()) return true;
  std::unique_ptr<RenderDevice> device(new RenderDevice());
  ++Generation();
  if (!device->Build(dialect, error)) return false;
  Instance() = std::move(device);
  return true;
}

// Runs the destructor's GL deletes, so the context must still be current. Pointers obtained from
// Get dangle afterwards, and Initialize may then build a new device.
void RenderDevice::Shutdown() { Instance().reset(); }

RenderDevice* RenderDevice::Get() { return Instance().get(); }

// Creates every GL object the draw calls use and sets the blend state they share. It stops at the
// first failure, leaving what was already made for the destructor to release.
bool RenderDevice::Build(ShaderDialect dialect, std::string* error) {
  meshProgram_ = Link(dialect, kMeshVertex, kMeshFragment, error);
  if (!meshProgram_) return false;
  batchProgram_ = Link(dialect, kBatchVertex, kBatchFragment, error);
  if (!batchProgram_) return false;
  instancedProgram_ = Link(dialect, kInstancedVertex, kInstancedFragment, error);
  if (!instancedProgram_) return false;
  instancedUniforms_ = {U(instancedProgram_, "uViewProj"), U(instancedProgram_, "uLightDir"),
                        U(instancedProgram_, "uLightColor"), U(instancedProgram_, "uAmbient")};
  // Locations are matched to the struct's fields by position, so this list and the field order
  // must change together. Looking them up once spares DrawMesh a search by name per draw.
  meshUniforms_ = {U(meshProgram_, "uModel"),     U(meshProgram_, "uViewProj"),   U(meshProgram_, "uNormalMatrix"),
                   U(meshProgram_, "uColor"),     U(meshProgram_, "uAlpha"),      U(meshProgram_, "uEmission"),
                   U(meshProgram_, "uLit"),       U(meshProgram_, "uLightDir"),   U(meshProgram_, "uLightColor"),
                   U(meshProgram_, "uAmbient")};

  // Meshes are stored in enum order because the draw calls index meshes_ by the type's value. The
  // loop ends at Quad, so a primitive added after it would get no mesh unless this bound moves
  // too.
  for (int t = 0; t <= static_cast<int>(PrimitiveType::Quad); ++t) {
    const MeshData& data = PrimitiveMesh(static_cast<PrimitiveType>(t));
    std::vector<float> interleaved;
    interleaved.reserve(data.positions.size() * 6);
    for (std::size_t i = 0; i < data.positions.size(); ++i) {
      const Vector3 p = data.positions[i], n = data.normals[i];
      // Six floats per vertex, position then normal, which gives the attribute pointers below
      // their 24-byte stride and the normal its 12-byte offset.
      interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.ibo);
    // The index buffer binding is recorded in the bound vertex array, so that array has to be
    // bound first. Drawing later needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    mesh.count = static_cast<int>(data.indices.size());
    meshes_.push_back(mesh);
  }

  // One instanced VAO per primitive: the mesh's vertex and index buffers, and the shared instance
  // buffer read once per instance (attributes 2 to 11, MeshInstance's layout).
  glGenBuffers(1, &instanceVbo_);
  for (const GpuMesh& mesh : meshes_) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    struct Attribute {
      GLuint location;
      GLint size;
      std::size_t offset;
    };
    // An attribute location holds at most four floats, so the model matrix takes four locations,
    // 16 bytes apart, and the normal matrix three, 12 bytes apart. Location 10 reads four floats
    // starting at emission, and the shader uses the fourth as the alpha factor. Locations and
    // sizes must match kInstancedVertex.
    const Attribute attributes[] = {
        {2, 4, offsetof(MeshInstance, model)},      {3, 4, offsetof(MeshInstance, model) + 4 * sizeof(float)},
        {4, 4, offsetof(MeshInstance, model) + 8 * sizeof(float)}, {5, 4, offsetof(MeshInstance, model) + 12 * sizeof(float)},
        {6, 3, offsetof(MeshInstance, normal)},     {7, 3, offsetof(MeshInstance, normal) + 3 * sizeof(float)},
        {8, 3, offsetof(MeshInstance, normal) + 6 * sizeof(float)}, {9, 4, offsetof(MeshInstance, color)},
        {10, 4, offsetof(MeshInstance, emission)},  {11, 1, offsetof(MeshInstance, lit)}};
    for (const Attribute& a : attributes) {
      glEnableVertexAttribArray(a.location);
      glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            reinterpret_cast<void*>(a.offset));
      glVertexAttribDivisor(a.location, 1);
    }
    instancedVaos_.push_back(vao);
  }

  glGenVertexArrays(1, &batchVao_);
  glBindVertexArray(batchVao_);
  glGenBuffers(1, &batchVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
  glEnableVertexAttribArray(0);
  // BatchVertex is read as nine floats: position at float 0, texture coordinates at 3 and colour
  // at 5. Reordering its fields means changing these offsets.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);

  const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, whitePixel);
  // A white disc whose alpha is full out to two thirds of the radius and then fades to 0 at the
  // rim. For x = 0, y = 15 the pixel centre lies at about (-0.969, -0.031), so d is 0.969, a is
  // 0.092 and the stored alpha is 23. The corners have d above 1 and clamp to 0.
  constexpr int kDot = 32;
  std::vector<std::uint8_t> dot(kDot * kDot * 4);
  for (int y = 0; y < kDot; ++y) {
    for (int x = 0; x < kDot; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kDot * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kDot * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = Mathf::Clamp01((1.0f - d) * 3.0f);
      std::uint8_t* p = &dot[static_cast<std::size_t>((y * kDot + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(a * 255.0f);
    }
  }
  dot_ = MakeTexture(kDot, kDot, GL_RGBA8, GL_RGBA, dot.data());

  glEnable(GL_BLEND);
  // Colour blends by source alpha; destination alpha only grows, so the frame stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  // GL keeps an error flag until it is read, so this one check covers all the setup calls above.
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    if (error) *error = fmt::format("RENDER: GL error 0x{:x} while setting up", e);
    return false;
  }
  return true;
}

// Also runs for a device whose Build failed part way. GL's delete calls for buffers, textures,
// vertex arrays and programs ignore the name 0, so names Build has not reached must be 0.
RenderDevice::~RenderDevice() {
  for (GpuMesh& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteBuffers(1, &batchVbo_);
  glDeleteVertexArrays(1, &batchVao_);
  if (!instancedVaos_.empty()) glDeleteVertexArrays(static_cast<GLsizei>(instancedVaos_.size()), instancedVaos_.data());
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteProgram(instancedProgram_);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &dot_);
  if (!fontTextures_.empty()) glDeleteTextures(static_cast<GLsizei>(fontTextures_.size()), fontTextures_.data());
  glDeleteProgram(meshProgram_);
  glDeleteProgram(batchProgram_);
}

// The rectangle is x, y, width, height in pixels from the target's lower left corner, with
// fractions cut off. With neither clear flag set, only the viewport changes.
void RenderDevice::BeginViewport(Vector4 r, Color clear, bool clearColor, bool clearDepth) {
  const auto x = static_cast<GLint>(r.x), y = static_cast<GLint>(r.y);
  const auto w = static_cast<GLsizei>(r.z), h = static_cast<GLsizei>(r.w);
  glViewport(x, y, w, h);
  GLbitfield mask = 0;
  if (clearColor) mask |= GL_COLOR_BUFFER_BIT;
  if (clearDepth) mask |= GL_DEPTH_BUFFER_BIT;
  if (!mask) return;
  // glClear ignores the viewport, so without the scissor one camera's clear would wipe the whole
  // target.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  // glClear obeys the depth mask, and BeginBatch leaves depth writes off. Without this line the
  // depth clear after a batch would do nothing.
  glDepthMask(GL_TRUE);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(mask);
  glDisable(GL_SCISSOR_TEST);
}

// Writes the upper 3 x 3 of the inverse transpose, column by column as GL expects. With a scale of
// (2, 1, 1) a normal's x is halved, which keeps it perpendicular to the stretched surface. The
// model must be invertible, so no axis may have scale 0.
void NormalMatrix3(const Matrix4x4& model, float out[9]) {
  const Matrix4x4 nm = model.inverse().transpose();
  const float n3[9] = {nm.m[0], nm.m[1], nm.m[2], nm.m[4], nm.m[5], nm.m[6], nm.m[8], nm.m[9], nm.m[10]};
  std::copy(std::begin(n3), std::end(n3), out);
}

// Works out the normal matrix, inverse included, on each call. A caller that already holds it can
// use the overload below.
void RenderDevice::DrawMesh(PrimitiveType type, const Matrix4x4& model, const Matrix4x4& viewProj,
                            const MeshShading& shading, bool transparent) {
  float normal[9];
  NormalMatrix3(model, normal);
  DrawMesh(type, model, normal, viewProj, shading, transparent);
}

void RenderDevice::DrawMesh(PrimitiveType type, const Matrix4x4& model, const float normal[9],
                            const Matrix4x4& viewProj, const MeshShading& shading, bool transparent) {
  glUseProgram(meshProgram_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Transparent meshes are still hidden by nearer opaque ones but write no depth, so they do not
  // block blended things drawn after them.
  glDepthMask(transparent ? GL_FALSE : GL_TRUE);
  // Front faces are counter-clockwise in object space. Whether they stay so on screen depends on
  // the handedness of the whole transform: the engine's world is left-handed (+z forward) while
  // clip space is right-handed, and a mirroring scale flips it once more.
  glEnable(GL_CULL_FACE);
  glFrontFace((viewProj * model).determinant() < 0 ? GL_CCW : GL_CW);
  glUniformMatrix4fv(meshUniforms_.model, 1, GL_FALSE, model.m);
  glUniformMatrix4fv(meshUniforms_.viewProj, 1, GL_FALSE, viewProj.m);
  glUniformMatrix3fv(meshUniforms_.normalMatrix, 1, GL_FALSE, normal);
  glUniform4f(meshUniforms_.color, shading.color.r, shading.color.g, shading.color.b, shading.color.a);
  glUniform1f(meshUniforms_.alpha, shading.alpha);
  glUniform3f(meshUniforms_.emission, shading.emission.r, shading.emission.g, shading.emission.b);
  glUniform1i(meshUniforms_.lit, shading.lit ? 1 : 0);
  // The light is read from the device on each draw, so a change applies from the next call on. It
  // is normalized here because the shader does not do so.
  const Vector3 ld = lighting.direction.normalized();
  glUniform3f(meshUniforms_.lightDir, ld.x, ld.y, ld.z);
  glUniform3f(meshUniforms_.lightColor, lighting.color.r, lighting.color.g, lighting.color.b);
  glUniform3f(meshUniforms_.ambient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
  const GpuMesh& mesh = meshes_[static_cast<std::size_t>(type)];
  glBindVertexArray(mesh.vao);
  glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  glBindVertexArray(0);
  // Depth writes go back on and culling off, so that batch triangles drawn next show whichever way
  // they wind.
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
}

// Draws count copies of one primitive in a single call. The front-face setting holds for the whole
// call, so instances with mirroring transforms must come in a separate call with mirrored true.
// Depth writes stay on, which suits opaque meshes.
void RenderDevice::DrawMeshInstances(PrimitiveType type, const MeshInstance* instances, int count,
                                     const Matrix4x4& viewProj, bool mirrored) {
  if (count <= 0) return;
  glUseProgram(instancedProgram_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  // As in DrawMesh: the winding on screen follows the handedness of viewProj * model.
  glFrontFace((viewProj.determinant() < 0) != mirrored ? GL_CCW : GL_CW);
  glUniformMatrix4fv(instancedUniforms_.viewProj, 1, GL_FALSE, viewProj.m);
  const Vector3 ld = lighting.direction.normalized();
  glUniform3f(instancedUniforms_.lightDir, ld.x, ld.y, ld.z);
  glUniform3f(instancedUniforms_.lightColor, lighting.color.r, lighting.color.g, lighting.color.b);
  glUniform3f(instancedUniforms_.ambient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(MeshInstance);
  // Capacity counts instances, not bytes, and at least doubles when exceeded: from 100, a request
  // for 120 allocates 200. The buffer keeps its GL name when it grows, so the instanced vertex
  // arrays stay valid.
  if (static_cast<std::size_t>(count) > instanceCapacity_) {
    instanceCapacity_ = std::max<std::size_t>(static_cast<std::size_t>(count), instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(MeshInstance)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances);
  const std::size_t t = static_cast<std::size_t>(type);
  glBindVertexArray(instancedVaos_[t]);
  glDrawElementsInstanced(GL_TRIANGLES, meshes_[t].count, GL_UNSIGNED_INT, nullptr, count);
  ++drawCalls_;
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
}

// Vertices still waiting belong to the previous matrix and depth setting, so they are drawn before
// either changes. The texture returns to plain white, so a textured batch must call
// SetBatchTexture after this.
void RenderDevice::BeginBatch(const Matrix4x4& mvp, bool depthTest) {
  FlushBatch();
  // glUniform writes to the program in use, and FlushBatch returns before selecting one when the
  // batch is empty.
  glUseProgram(batchProgram_);
  glUniformMatrix4fv(U(batchProgram_, "uMVP"), 1, GL_FALSE, mvp.m);
  glUniform1i(U(batchProgram_, "uTex"), 0);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  batchTexture_ = white_;
}

// One draw call can use one texture, so a change draws what has gathered so far, which also keeps
// the order of drawing. Grouping triangles by texture saves draw calls.
void RenderDevice::SetBatchTexture(unsigned texture) {
  if (texture == batchTexture_) return;
  FlushBatch();
  batchTexture_ = texture;
}

void RenderDevice::AddTriangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c) {
  batch_.push_back(a);
  batch_.push_back(b);
  batch_.push_back(c);
}

// The corners must follow the outline in order, since the quad is split along the diagonal from a
// to c. It adds six vertices.
void RenderDevice::AddQuad(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c, const BatchVertex& d) {
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

// Draws the waiting vertices and empties the list. Program, texture and vertex array are set again
// here, but the matrix and depth state remain as BeginBatch or a later call left them.
void RenderDevice::FlushBatch() {
  if (batch_.empty()) return;
  glUseProgram(batchProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTexture_);
  glBindVertexArray(batchVao_);
  glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(BatchVertex)), batch_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  ++drawCalls_;
  glBindVertexArray(0);
  batch_.clear();
}

// Uploads the atlas on first use and again for a new device, because a texture name from an
// earlier context means nothing in this one. The device owns the texture and deletes it in its
// destructor; the atlas only remembers the name. Its pixels must therefore stay available for a
// later upload.
unsigned RenderDevice::FontTexture(FontAtlas& atlas) {
  if (atlas.texture && atlas.deviceGeneration == Generation()) return atlas.texture;
  atlas.deviceGeneration = Generation();
#ifdef __EMSCRIPTEN__
  // WebGL 2 has no texture swizzle: the coverage goes into the alpha of white texels.
  std::vector<std::uint8_t> rgba(atlas.pixels.size() * 4, 255);
  for (std::size_t i = 0; i < atlas.pixels.size(); ++i) rgba[i * 4 + 3] = atlas.pixels[i];
  atlas.texture = MakeTexture(atlas.width, atlas.height, GL_RGBA8, GL_RGBA, rgba.data());
#else
  atlas.texture = MakeTexture(atlas.width, atlas.height, GL_R8, GL_RED, atlas.pixels.data());
  // Coverage lives in the red channel; sample it as white with that alpha.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
  fontTextures_.push_back(atlas.texture);
  return atlas.texture;
}

}  // namespace engine
