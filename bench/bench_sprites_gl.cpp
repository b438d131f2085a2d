// Reference sprite benchmark written straight against SDL and OpenGL 3.3
// core: every frame all sprites are moved, their quads are streamed into one
// orphaned vertex buffer and drawn with a single call, alpha blended, into a
// 1024x768 window without a frame cap. The engine's bench_sprites runs the
// same workload through the engine; their frame rates are compared.
//
// Environment: BUNNIES (default 50000), SIZE (8), FRAMES (300).
// Output: frames=F bunnies=N size=S seconds=T fps=R main_cpu_ms=M process_cpu_ms=P
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstddef>
#include <cstdio>
#include <vector>

#include "bench/bench_common.h"

namespace {

// Maps pixel positions of the 1024x768 window into clip space with y turned over: x 0 gives -1 and
// 1024 gives 1, y 0 gives 1 and 768 gives -1, so the vertex buffer can hold plain pixel
// coordinates.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aTex;
layout(location = 2) in vec4 aColor;
out vec2 vTex;
out vec4 vColor;
void main() {
  gl_Position = vec4(aPos.x / 512.0 - 1.0, 1.0 - aPos.y / 384.0, 0.0, 1.0);
  vTex = aTex;
  vColor = aColor;
}
)";

// Tints each texel by the vertex colour; with the blend state set further down, the product's
// alpha decides how much of the sprite covers what is behind it.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vTex;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vTex) * vColor; }
)";

// One corner of a sprite quad, 20 bytes in all; the attribute pointers below take sizeof(Vertex)
// as the stride and offsetof for each field.
struct Vertex {
  float x, y, u, v;
  uint32_t color;  // ARGB, read as BGRA bytes
};

// Compiles one shader stage and prints the info log when compiling fails, yet returns the handle
// either way; the caller attaches and links it regardless.
GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    std::fprintf(stderr, "shader: %s\n", log);
  }
  return s;
}

}  // namespace

int main() {
  using namespace benchsprites;
  const Settings settings = ReadSettings();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  // A core profile needs a bound vertex array object for drawing, which is why one is created
  // below.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("sprites (OpenGL)", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kScreenWidth, kScreenHeight, SDL_WINDOW_OPENGL);
  if (!window) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "SDL_GL_CreateContext: %s\n", SDL_GetError());
    return 1;
  }
  // Interval 0 turns off waiting for vertical sync, so the frame rate is not capped by the
  // display.
  SDL_GL_SetSwapInterval(0);

  GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexShader));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
  glLinkProgram(program);
  glUseProgram(program);
  // The sampler reads texture unit 0, the default active unit where the texture gets bound next.
  glUniform1i(glGetUniformLocation(program, "uTex"), 0);

  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  std::vector<uint32_t> texels = DiscTexels(settings.size);
  // The texels go up as GL_BGRA unsigned bytes, the same byte order the vertex colours are read
  // in.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, settings.size, settings.size, 0, GL_BGRA, GL_UNSIGNED_BYTE,
               texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Only level 0 is uploaded; limiting the texture to that level keeps it complete without
  // mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

  const size_t quads = size_t(settings.bunnies);
  GLuint vao = 0, vbo = 0, ibo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // For example 50000 sprites times 4 corners times 20 bytes is 4,000,000 bytes, reserved here
  // without data and refilled every frame.
  const GLsizeiptr vboBytes = GLsizeiptr(quads * 4 * sizeof(Vertex));
  glBufferData(GL_ARRAY_BUFFER, vboBytes, nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // Size GL_BGRA with normalised unsigned bytes reads the packed colour's bytes in B, G, R, A
  // order and gives the shader RGBA in the range 0 to 1.
  glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  // Corners b to b+3 of each quad form the triangles b, b+1, b+2 and b+2, b+3, b; sprite 2, say,
  // uses vertices 8 to 11. These never change, so they go into a static buffer once.
  std::vector<uint32_t> indices(quads * 6);
  for (size_t q = 0; q < quads; ++q) {
    const uint32_t b = uint32_t(q * 4);
    uint32_t* i = &indices[q * 6];
    i[0] = b;
    i[1] = b + 1;
    i[2] = b + 2;
    i[3] = b + 2;
    i[4] = b + 3;
    i[5] = b;
  }
  glGenBuffers(1, &ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, kScreenWidth, kScreenHeight);

  std::vector<Sprite> sprites = MakeSprites(settings);
  const float limitX = float(kScreenWidth - settings.size), limitY = float(kScreenHeight - settings.size);
  const float s = float(settings.size);

  auto frame = [&]() {
    SDL_Event e;
    // Drains the event queue so the window keeps answering; the events themselves are ignored.
    while (SDL_PollEvent(&e)) {
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Orphan last frame's storage, then write this frame's quads in place.
    glBufferData(GL_ARRAY_BUFFER, vboBytes, nullptr, GL_STREAM_DRAW);
    // Every sprite writes its four corners in order and advances by four, so the whole invalidated
    // range is written before it is unmapped.
    auto* v = static_cast<Vertex*>(
        glMapBufferRange(GL_ARRAY_BUFFER, 0, vboBytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    for (Sprite& sp : sprites) {
      Move(sp, limitX, limitY);
      v[0] = {sp.x, sp.y, 0, 0, sp.color};
      v[1] = {sp.x + s, sp.y, 1, 0, sp.color};
      v[2] = {sp.x + s, sp.y + s, 1, 1, sp.color};
      v[3] = {sp.x, sp.y + s, 0, 1, sp.color};
      v += 4;
    }
    glUnmapBuffer(GL_ARRAY_BUFFER);
    // All sprites go out in this single call, the one draw per frame the engine's version is
    // compared against.
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    SDL_GL_SwapWindow(window);
  };

  // Five untimed frames warm up, and glFinish empties the queue before the clock starts; the
  // glFinish after the timed loop keeps those frames' GPU work inside the measured time.
  for (int i = 0; i < 5; ++i) frame();
  glFinish();
  const Timing start;
  for (int i = 0; i < settings.frames; ++i) frame();
  glFinish();
  Report(settings, settings.frames, start);

  // The GL objects are deleted while their context still exists, before it and the window go.
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  glDeleteVertexArrays(1, &vao);
  glDeleteTextures(1, &texture);
  glDeleteProgram(program);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
