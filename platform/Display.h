// The desktop the window lives on.
#pragma once
#include <functional>
#include <string>

namespace plat {

// Starts SDL's video subsystem (counted like SDL_InitSubSystem; StopVideo
// takes one start back). When a driver was named (SDL_VIDEODRIVER or the
// hint), SDL starts that one. Otherwise only a window system that shows
// windows will do: X11, then Wayland, each asked directly, because SDL's
// own search ends on a driver that shows nothing when none of them answers
// at once. A window system that is configured but does not answer (an X
// server too busy to take a new connection for a moment) is asked again,
// five rounds in all over about 1.5 s of the platform clock. False with the
// reason: each window system's own answer, in one line.
bool StartVideo(std::string* reason);
void StopVideo();

// Keeps SDL's video and its OpenGL library started while it lives (each
// as far as it starts; nothing is reported). Users that start and stop
// them in turn, such as a start-up's desktop query, its look at the OpenGL
// driver and its window, then share one start: otherwise each stop ends
// the video (on X11 the connection to the server) and unloads the OpenGL
// library (with EGL the driver's screen goes with it), and the next user
// pays for all of it again.
class VideoHold {
 public:
  VideoHold();
  ~VideoHold();
  VideoHold(const VideoHold&) = delete;
  VideoHold& operator=(const VideoHold&) = delete;
  bool HoldsVideo() const { return m_video; }
  bool HoldsOpenGL() const { return m_openGL; }

 private:
  bool m_video = false;
  bool m_openGL = false;
};

// Tests see each new round of asking before it starts (numbered from 2),
// to change the world between rounds. An empty function removes the hook.
void SetVideoRetryHook(std::function<void(int round)> hook);

// The size of the primary display's desktop mode in pixels. Starts SDL's
// video subsystem for the query when it is not running yet. False (sizes
// untouched) when no display can be asked or it answers no size.
bool GetDesktopSize(int* width, int* height);

// Tests replace the query (a desktop whose size cannot be read, or one of a
// chosen size); the function answers as GetDesktopSize does. An empty
// function restores the real query.
void SetDesktopSizeOverride(std::function<bool(int* width, int* height)> query);

}  // namespace plat

#include "platform/Handles.h"

namespace plat {

// Minimises the window (nothing for null).
void MinimizeWindow(WindowHandle window);

// The window system's text for the last thing of the video system that
// failed (empty when it gave none).
std::string VideoError();

}  // namespace plat
