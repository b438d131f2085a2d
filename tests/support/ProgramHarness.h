// The whole-program harness: runs the real program in-process (registration
// on a fresh Lua state, GameApp, Init, the run loop, deletion, then the
// singletons' end in the exit order) on a fresh program folder, with a fixed
// frame time, actions addressed by frame and read-backs of what the program
// left behind. Scenarios run one after another in one test process.
//
//   programtest::Scenario s;
//   s.WriteFile("data/Scripts/GameInit.lua", "...");
//   s.Lua(2, "GetGameApp():Shutdown(true)");
//   s.SnapshotAfter(1);
//   programtest::Result r = s.Run();
//
// Frames are counted from 0 by the renders the program makes. "Before frame
// n" actions run before the events of frame n are handled; "after frame n"
// read-backs are taken after frame n's render.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "support/LuaTestSupport.h"

namespace programtest {

struct Box {
  std::string caption;
  std::string text;
  bool operator==(const Box& o) const { return caption == o.caption && text == o.text; }
};
inline void PrintTo(const Box& box, std::ostream* os) { *os << "box \"" << box.caption << "\": \"" << box.text << "\""; }

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // row 0 at the top
  uint32_t At(int x, int y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
  // Writes a PNG (for a failed test); false when it cannot.
  bool WritePng(const std::string& path) const;
};

struct FrameReadBack {
  Image image;
  float mouseX = 0.0f;
  float mouseY = 0.0f;
  std::vector<plat::AudioTraceDevice> audio;
};

struct Result {
  int exitCode = -1;          // what main would return
  int framesRendered = 0;
  bool suspendedSeen = false;  // the loop slept while the window was inactive
  int framesAtFirstSuspension = -1;  // frames rendered when it first slept
  int conditionFrame = -1;     // the frame after which RunUntil's condition first held
  bool timedOut = false;       // the wall-clock guard fired
  std::string programFolder;   // ends in '/'
  std::string saveFolder;      // the folder the logs went to, ends in '/'
  std::vector<std::string> appLog;      // app.log lines
  std::vector<luatest::LogRow> rows;    // the last run's Log.html rows
  std::vector<Box> boxes;               // message boxes in the order shown
  int liveCountAfter = -1;              // CCountBase live count after teardown
  std::map<int, FrameReadBack> frames;  // the requested read-backs by frame
  // SnapshotWhen's read-backs by name, with the frame each was taken after.
  std::map<std::string, std::pair<int, FrameReadBack>> named;

  // The rows' texts of one level, in order.
  std::vector<std::string> Rows(const std::string& level) const;
  bool HasRow(const std::string& level, const std::string& text) const;
  // The index of the first app.log line equal to `line`, or -1.
  int LogIndex(const std::string& line) const;
};

class Scenario {
 public:
  Scenario();

  // ---- The program folder: the shipped data/ and app.ini, plus these ----
  // Takes data/ and app.ini from a committed fixture folder instead
  // (relative to the source folder, e.g. "tests/game/fixtures/minimal").
  Scenario& Base(const std::string& sourceRelativeFolder);
  // Writes (or replaces) a file below the program folder.
  Scenario& WriteFile(const std::string& relative, const std::string& data);
  // Removes a file of the base from the program folder.
  Scenario& RemoveFile(const std::string& relative);
  // Writes a file below the test's user data folder (the save folder's base).
  Scenario& WriteUserFile(const std::string& relative, const std::string& data);

  // ---- The run ----
  // Whole milliseconds, 1 to 200.
  Scenario& FrameMs(int ms);
  // One frame that takes longer on the clock (a hitch, as a loaded machine
  // gives): the clock moves on `ms` milliseconds, 1 to 1000, before frame
  // `frame` instead of the frame time. A step may ask for it during the
  // run, for a frame after its own.
  Scenario& LongFrame(int frame, int ms);
  // After this many renders the harness closes the window as a player would.
  Scenario& FrameLimit(int frames);
  // No audio device: the sound probe and the audio manager both fail.
  Scenario& NoAudioDevice();
  // An environment variable for the run (restored afterwards).
  Scenario& Env(const std::string& name, const std::string& value);
  // Wall-clock seconds after which the run is failed and stopped.
  Scenario& WallClockLimit(double seconds);
  // Starts without the first screen (the last step of the start-up is
  // left out), for scenarios that test entities on their own.
  Scenario& WithoutFirstScreen();
  // After every render the condition is asked; the first frame after which
  // it holds is Result::conditionFrame, and the harness then closes the
  // window as a player would. The frame limit still ends a run in which it
  // never holds (conditionFrame stays -1).
  Scenario& RunUntil(std::function<bool()> condition, int frameLimit);

  // Conditions for RunUntil: a row of that level and text is in the HTML
  // log; the screen of that name is the top of the screen stack.
  static std::function<bool()> RowWritten(const std::string& level, const std::string& text);
  static std::function<bool()> ScreenOnTop(const std::string& name);

  // ---- Actions before frame n ----
  Scenario& Event(int frame, const SDL_Event& event);
  Scenario& Key(int frame, SDL_Keycode key, Uint16 mods = KMOD_NONE, bool down = true);
  // Down then up.
  Scenario& KeyPress(int frame, SDL_Keycode key, Uint16 mods = KMOD_NONE);
  Scenario& Text(int frame, const std::string& utf8);
  Scenario& MouseMove(int frame, int x, int y);
  Scenario& MouseButton(int frame, int x, int y, Uint8 button, bool down);
  Scenario& Wheel(int frame, int x, int y, int steps);
  Scenario& Window(int frame, Uint8 windowEvent);  // SDL_WINDOWEVENT_*
  Scenario& FocusLost(int frame) { return Window(frame, SDL_WINDOWEVENT_FOCUS_LOST); }
  Scenario& FocusGained(int frame) { return Window(frame, SDL_WINDOWEVENT_FOCUS_GAINED); }
  Scenario& CloseWindow(int frame) { return Window(frame, SDL_WINDOWEVENT_CLOSE); }
  Scenario& Quit(int frame);
  // Lua text run through the script host.
  Scenario& Lua(int frame, const std::string& code);
  // Any C++ step (it may reach the program through GetGameApp()).
  Scenario& Call(int frame, std::function<void()> step);
  // Steps run, in order, while the loop is suspended (one per suspension
  // noticed): typically the event that wakes it.
  Scenario& WhileSuspended(std::function<void()> step);
  // A step run before the events of every frame, given the frame's number:
  // a player who looks at the screen and reacts (see the event makers
  // below, and PushEvent).
  Scenario& EachFrame(std::function<void(int frame)> step);

  // ---- Read-backs after frame n's render ----
  // A run without read-backs discards the program's drawing: it renders
  // as ever, but no draw reaches a pixel, which spares the software
  // rasteriser most of a run's time. The run fails when the program reads
  // pixels itself then. DrawFrames() keeps every frame drawn, as does
  // KES_TEST_DRAW_ALL=1 in the environment for all runs.
  Scenario& DrawFrames();
  Scenario& SnapshotAfter(int frame);
  // A read-back after the first render after which the condition holds,
  // kept in Result::named under the name.
  Scenario& SnapshotWhen(const std::string& name, std::function<bool()> condition);

  // Runs the program. Fails the test (and answers what it has) when the
  // wall-clock guard fires.
  Result Run();

  // SDL events aimed at the program's window (for WhileSuspended steps).
  static void PushWindowEvent(Uint8 windowEvent);
  static void PushEvent(SDL_Event event);
  // Events aimed at the program's window, as Key, MouseButton and
  // MouseMove push them.
  static SDL_Event KeyEvent(SDL_Keycode key, bool down, Uint16 mods = KMOD_NONE);
  static SDL_Event MouseButtonEvent(int x, int y, Uint8 button, bool down);
  static SDL_Event MouseMoveEvent(int x, int y);
  // A left click at (x, y): a move there, the button down, then up.
  static void PushClick(int x, int y);

 private:
  struct Pending;
  friend struct RunState;
  std::string m_base;  // source-relative folder holding data/ and app.ini; empty: the shipped ones
  std::vector<std::pair<std::string, std::string>> m_files;
  std::vector<std::string> m_removed;
  std::vector<std::pair<std::string, std::string>> m_userFiles;
  std::vector<std::pair<std::string, std::string>> m_env;
  int m_frameMs = 20;
  std::map<int, int> m_longFrames;  // frame -> milliseconds
  int m_frameLimit = 10;
  bool m_noAudio = false;
  bool m_noFirstScreen = false;
  bool m_drawFrames = false;
  std::function<bool()> m_until;
  double m_wallLimit = 120.0;
  std::multimap<int, std::function<void()>> m_actions;
  std::vector<std::function<void()>> m_suspendedSteps;
  std::vector<int> m_snapshots;
  std::vector<std::function<void(int)>> m_eachFrame;
  std::vector<std::pair<std::string, std::function<bool()>>> m_namedSnapshots;
};

// A snapshot of `result` at `frame` written as PNG beside the failed test's
// files (in the test's own folder); answers the path.
std::string SavePng(const Result& result, int frame, const std::string& name);

}  // namespace programtest
