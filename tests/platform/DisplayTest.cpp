// The hold on SDL's video and its OpenGL library: users that start and
// stop them in turn while a hold lives (a desktop query, an OpenGL window
// that comes and goes) leave both up, and the hold gives back only what it
// took.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Display.h"
#include "platform/GLInfo.h"

namespace {

// Sets an environment variable for the scope and restores the old value.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : m_name(name) {
    const char* old = SDL_getenv(name);
    m_had = old != nullptr;
    if (m_had) m_old = old;
    SDL_setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (m_had)
      SDL_setenv(m_name.c_str(), m_old.c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }

 private:
  std::string m_name, m_old;
  bool m_had = false;
};

// An OpenGL window made and destroyed, as the log's look at the driver
// does it.
bool OpenGLWindowComesAndGoes() {
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) return false;
  SDL_DestroyWindow(window);
  return true;
}

TEST(VideoHold, KeepsTheVideoAndTheOpenGLLibraryUpBetweenTheirUsers) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "another test left SDL's video running";
  ScopedVariable driver("SDL_VIDEODRIVER", "offscreen");
  // The driver's libraries stay loaded for the process, as the program's
  // first context keeps them (see PinLoadedLibraries).
  ASSERT_TRUE(plat::ProbeOpenGL(nullptr));
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  {
    const plat::VideoHold hold;
    ASSERT_TRUE(hold.HoldsVideo());
    ASSERT_TRUE(hold.HoldsOpenGL());
    int width = 0, height = 0;
    ASSERT_TRUE(plat::GetDesktopSize(&width, &height));
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the query's own stop leaves the video up";
    ASSERT_TRUE(plat::StartVideo(nullptr));
    ASSERT_TRUE(OpenGLWindowComesAndGoes());
    plat::StopVideo();
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // The library that the window's going would have unloaded still answers.
    EXPECT_NE(SDL_GL_GetProcAddress("glGetString"), nullptr) << SDL_GetError();
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the hold gave back what it took";

  // Without a hold the same users leave nothing behind.
  ASSERT_TRUE(plat::StartVideo(nullptr));
  ASSERT_TRUE(OpenGLWindowComesAndGoes());
  EXPECT_EQ(SDL_GL_GetProcAddress("glGetString"), nullptr) << "the library went with the last window";
  plat::StopVideo();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(VideoHold, HoldsNothingWhereNoVideoStarts) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "another test left SDL's video running";
  ScopedVariable driver("SDL_VIDEODRIVER", "no-such-driver");
  {
    const plat::VideoHold hold;
    EXPECT_FALSE(hold.HoldsVideo());
    EXPECT_FALSE(hold.HoldsOpenGL());
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  // A user's own start inside the hold stays after the hold has gone.
  ScopedVariable offscreen("SDL_VIDEODRIVER", "offscreen");
  {
    const plat::VideoHold hold;
    ASSERT_TRUE(plat::StartVideo(nullptr));
  }
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the user's own start stays";
  plat::StopVideo();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
