// The renderer's shaders, written once, in the desktop's GLSL 3.30 core and the browser's GLSL ES
// 3.00 (WebGL 2). Mesa's desktop contexts accept both dialects, so the browser's shaders are
// compiled and linked here too, not first in a browser.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/egl_context.h"
#include "engine/render/render_device.h"

namespace {

using engine::RenderDevice;
using engine::ShaderDialect;

TEST(ShaderDialect, EachDialectGetsItsHeaderBeforeTheSameBody) {
  const std::string body = "\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
  EXPECT_EQ(engine::ShaderSource(ShaderDialect::Glsl330Core, body),
            "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
  EXPECT_EQ(engine::ShaderSource(ShaderDialect::GlslEs300, body),
            "#version 300 es\nprecision highp float;\nprecision highp int;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
  EXPECT_EQ(engine::BuildShaderDialect(), ShaderDialect::Glsl330Core);  // this (native) build's
}

TEST(ShaderDialect, TheRenderersProgramsCompileAndLinkInBothDialects) {
  std::string error;
  auto context = engine::EglContext::Create(&error);
  if (!context) GTEST_SKIP() << "no offscreen OpenGL here (" << error << ")";
  for (ShaderDialect dialect : {ShaderDialect::Glsl330Core, ShaderDialect::GlslEs300}) {
    error.clear();
    EXPECT_TRUE(RenderDevice::Initialize(&error, dialect)) << static_cast<int>(dialect) << ": " << error;
    EXPECT_NE(RenderDevice::Get(), nullptr);
    RenderDevice::Shutdown();
  }
}

}  // namespace
