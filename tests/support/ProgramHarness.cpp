/*
 * Runs the whole program inside the test process under a scripted scenario. The Scenario builder
 * methods only record steps keyed by frame, and nothing runs before Run. Run builds a program
 * folder of links to the shipped content plus the scenario's files, overrides the clock, message
 * boxes, audio device and paths, then starts GameApp as main would. RenderHook wraps the engine's
 * render callback and hands each finished frame to the RunState, which takes snapshots, moves the
 * virtual clock, runs the next frame's actions and checks the wall-clock guard. Afterwards Run
 * reads back the app log and the HTML log and undoes the overrides.
 */
#include "support/ProgramHarness.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/kes.h"
#include "framework/Engine.h"
#include "framework/Entity.h"
#include "framework/EntityManager.h"
#include "framework/ScreenEntity.h"
#include "base/HtmlLog.h"
#include "platform/Clock.h"
#include "platform/GLDevice.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "game/application/GameApp.h"
#include "game/application/Program.h"
#include "support/EngineAccess.h"
#include "support/test_support.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_UNUSED
#include <stb_image_write.h>

namespace fs = std::filesystem;

namespace programtest {

namespace {

const CHtmlLog::SystemTexts kFixedTexts = {"TESTBOX", "Linux", "English", "Test CPU", "Test video", "1 MB"};

// Splits on '\n' and drops one trailing '\r' from each line; a final newline adds no empty line,
// while an empty line in the middle is kept. "a\r\n\nb\n" gives {"a", "", "b"}.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Turns every symbolic link on the way to `relativeDir` below `root` into a
// real folder of links to the linked folder's entries, so a file written
// there never reaches the shipped content.
void Materialise(const std::string& root, const std::string& relativeDir) {
  fs::path at(root);
  for (const fs::path& part : fs::path(relativeDir)) {
    if (part.empty() || part == ".") continue;
    at /= part;
    std::error_code ec;
    // A link on the way is replaced by a real folder of links to its target's entries, so its
    // neighbours stay reachable while a later write lands in the real folder. A part that is
    // already real is walked into unchanged, and a missing part is created.
    if (fs::is_symlink(at, ec)) {
      const fs::path target = fs::read_symlink(at);
      fs::remove(at);
      fs::create_directory(at);
      for (const fs::directory_entry& entry : fs::directory_iterator(target))
        fs::create_symlink(entry.path(), at / entry.path().filename());
    } else if (!fs::exists(at, ec)) {
      fs::create_directory(at);
    }
  }
}

// Makes the folders on the way real, then removes any link standing at the file itself, so fopen
// creates a new file instead of writing through the link into the shipped one. A failed open fails
// the test and returns from this function only.
void WriteInto(const std::string& root, const std::string& relative, const std::string& data) {
  const fs::path rel(relative);
  Materialise(root, rel.parent_path().string());
  const fs::path path = fs::path(root) / rel;
  std::error_code ec;
  if (fs::is_symlink(path, ec)) fs::remove(path);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

SDL_Window* ProgramWindow() { return testsupport::EngineWindow(); }

}  // namespace

// ---- The state of one run, reached from the engine's callbacks ----

struct RunState {
  Scenario* scenario = nullptr;
  Result* result = nullptr;
  uint32_t now = 100000;  // the virtual millisecond clock
  int frame = 0;           // the next frame to render
  // Set once a close request has been pushed, so the condition and the frame limit push only one
  // between them.
  bool closing = false;
  // Set once the wall-clock limit has passed: the failure is then added only once, and ReadClock
  // starts moving time on.
  bool failedGuard = false;
  // Index of the next WhileSuspended step to run.
  size_t suspendedStep = 0;
  // Counts sleeps, so a close is pushed on every 1000th sleep once the steps are used up.
  long suspendedSleeps = 0;
  // Reset after each render, so ReadClock's guard check falls on every 100000th read within one
  // frame.
  long clockReadsSinceFrame = 0;
  std::chrono::steady_clock::time_point start;
  plat::AudioDevicePtr audio;
  // Reused for every pull, sized at two values per audio frame.
  std::vector<float> audioScratch;

  // The each-frame steps run before frame n's actions; actions keyed to the same frame run in the
  // order they were added, since a multimap keeps equal keys in insertion order.
  void RunActionsBefore(int n) {
    for (const auto& step : scenario->m_eachFrame) step(n);
    auto range = scenario->m_actions.equal_range(n);
    for (auto it = range.first; it != range.second; ++it) it->second();
  }

  // Reads the whole screen, the mouse and the audio trace at the moment of the call; the mouse
  // fields keep their defaults when no engine exists.
  static FrameReadBack ReadBack() {
    FrameReadBack back;
    KES* kes = testsupport::EngineObject();
    back.image.width = kes->System_GetStateInt(KES_SCREENWIDTH);
    back.image.height = kes->System_GetStateInt(KES_SCREENHEIGHT);
    back.image.argb = testsupport::EngineDevice()->ReadPixels(0, 0, back.image.width, back.image.height);
    if (OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine()) {
      back.mouseX = engine->GetMouseX();
      back.mouseY = engine->GetMouseY();
    }
    back.audio = plat::GetAudioTrace();
    return back;
  }

  // Below the limit it returns at once. Past it, the first call fails the test and allows exit
  // requests, and every call pushes a close event. Past twice the limit plus 30 s the process
  // aborts, because the program ignored the close: with a 60 s limit that is after 150 s.
  void Guard() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds <= scenario->m_wallLimit) return;
    if (!failedGuard) {
      failedGuard = true;
      result->timedOut = true;
      ADD_FAILURE() << "the program ran longer than " << scenario->m_wallLimit << " s of wall-clock time";
      OrvexFramework::EnableExitRequests();
    }
    if (seconds > scenario->m_wallLimit * 2 + 30) {
      std::fprintf(stderr, "The program did not stop after the wall-clock guard fired\n");
      std::abort();
    }
    Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  }

  void AfterRender() {
    // n is the frame just rendered; frame becomes the next one, so framesRendered counts the
    // frames finished.
    const int n = frame++;
    result->framesRendered = frame;
    // A numbered snapshot is read back right after that frame renders; a named one is taken at the
    // first frame its condition holds and never again.
    for (int wanted : scenario->m_snapshots)
      if (wanted == n) result->frames[n] = ReadBack();
    for (const auto& [name, condition] : scenario->m_namedSnapshots)
      if (!result->named.count(name) && condition()) result->named[name] = {n, ReadBack()};
    // The audio layer's time follows the frame time exactly.
    if (audio) {
      // Pulls exactly one frame of audio: at 48000 Hz and 20 ms that is 48 * 20 = 960 audio
      // frames. The rate is divided first, so 44100 Hz counts as 44 per ms.
      const int frames = audio->Rate() / 1000 * scenario->m_frameMs;
      audioScratch.resize(size_t(frames) * 2);
      audio->PullAudio(audioScratch.data(), frames);
    }
    // The condition is checked only until it first holds; its frame is kept, and a single close
    // request ends the run through the program's own close path.
    if (scenario->m_until && result->conditionFrame < 0 && scenario->m_until()) {
      result->conditionFrame = n;
      if (!closing) {
        closing = true;
        Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
      }
    }
    // frame counts the rendered frames, so a limit of 10 pushes the close after frame 9 renders.
    if (frame >= scenario->m_frameLimit && !closing) {
      closing = true;
      Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    }
    // The clock moves on before the actions run: an action may start a
    // nested frame loop (a blocked script), which waits for time to pass.
    const auto longFrame = scenario->m_longFrames.find(frame);
    // A frame set by LongFrame moves the clock by its own time, 1 to 1000 ms, instead of the frame
    // time.
    now += uint32_t(longFrame != scenario->m_longFrames.end() ? longFrame->second : scenario->m_frameMs);
    const int framesBefore = frame;
    RunActionsBefore(frame);
    // A nested loop that ran frames ended with a frame that rendered
    // nothing (its frame function ended it), so it left the clock where
    // that frame started: time moves on for the outer loop's next frame.
    if (frame != framesBefore) now += uint32_t(scenario->m_frameMs);
    // Checked once per rendered frame, after the actions; ReadClock and OnSleep check it from
    // inside waits.
    Guard();
    // Starts ReadClock's count afresh for the next frame.
    clockReadsSinceFrame = 0;
  }

  // The frame loop waits for the clock by reading it over and over: a
  // loop that waits for ever (the clock stands still between renders) is
  // stopped by the wall-clock guard, and time moves on once it fired so
  // the loop reaches the close request.
  uint32_t ReadClock() {
    // Example: a loop that reads the clock 300000 times within one frame checks the guard three
    // times; only once the guard has fired does each check move the clock by one frame.
    if (++clockReadsSinceFrame % 100000 == 0) {
      Guard();
      if (failedGuard) now += uint32_t(scenario->m_frameMs);
    }
    return now;
  }

  void OnSleep() {
    // Records the frame count at the first sleep only.
    if (!result->suspendedSeen) result->framesAtFirstSuspension = frame;
    result->suspendedSeen = true;
    ++suspendedSleeps;
    // Each sleep runs the next WhileSuspended step, one per sleep and in the order added; once all
    // have run, every sleep checks the guard.
    if (suspendedStep < scenario->m_suspendedSteps.size()) {
      scenario->m_suspendedSteps[suspendedStep++]();
      return;
    }
    // Nothing left to wake it: a player would close the window.
    if (suspendedSleeps % 1000 == 0) Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    Guard();
  }
};

namespace {
// The run in progress, read by RenderHook; null outside Run, so a render outside a run does no
// bookkeeping.
RunState* g_run = nullptr;

// The engine's own render runs first, then the run's bookkeeping; the engine's answer is passed on
// unchanged.
bool RenderHook() {
  const bool answer = OrvexFramework::CEngine::RenderCallback();
  if (g_run) g_run->AfterRender();
  return answer;
}
}  // namespace

// ---- Result ----

std::vector<std::string> Result::Rows(const std::string& level) const {
  // Run keeps only the last run's rows, so these are this run's rows of the level.
  std::vector<std::string> texts;
  for (const luatest::LogRow& row : rows)
    if (row.level == level) texts.push_back(row.text);
  return texts;
}

bool Result::HasRow(const std::string& level, const std::string& text) const {
  for (const luatest::LogRow& row : rows)
    if (row.level == level && row.text == text) return true;
  return false;
}

// The first index of the exact line in app.log, or -1 when no line matches.
int Result::LogIndex(const std::string& line) const {
  for (size_t i = 0; i < appLog.size(); ++i)
    if (appLog[i] == line) return int(i);
  return -1;
}

// Turns packed ARGB, alpha in the top byte, into RGBA bytes for stb: 0x80FF0000 becomes 255, 0, 0,
// 128. Only argb.size() pixels are converted; the rest of the buffer stays zero.
bool Image::WritePng(const std::string& path) const {
  if (width <= 0 || height <= 0) return false;
  std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < argb.size(); ++i) {
    rgba[i * 4 + 0] = uint8_t(argb[i] >> 16);
    rgba[i * 4 + 1] = uint8_t(argb[i] >> 8);
    rgba[i * 4 + 2] = uint8_t(argb[i]);
    rgba[i * 4 + 3] = uint8_t(argb[i] >> 24);
  }
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

// Answers an empty path when that frame was not snapshotted, and the path whatever WritePng
// returns.
std::string SavePng(const Result& result, int frame, const std::string& name) {
  auto it = result.frames.find(frame);
  if (it == result.frames.end()) return "";
  const std::string path = testsupport::TempDir() + name + ".png";
  it->second.image.WritePng(path);
  return path;
}

// ---- Scenario ----

Scenario::Scenario() = default;

// The folder under the source folder whose data and app.ini the run uses; empty means the source
// folder itself.
Scenario& Scenario::Base(const std::string& sourceRelativeFolder) {
  m_base = sourceRelativeFolder;
  return *this;
}

// Only recorded; Run writes it into the program folder after linking the shipped content.
Scenario& Scenario::WriteFile(const std::string& relative, const std::string& data) {
  m_files.emplace_back(relative, data);
  return *this;
}
// Run applies removals after every WriteFile, so removing a file the scenario wrote wins.
Scenario& Scenario::RemoveFile(const std::string& relative) {
  m_removed.push_back(relative);
  return *this;
}
// Written under the platform's user data folder, not the program folder, and Run does not remove
// it afterwards.
Scenario& Scenario::WriteUserFile(const std::string& relative, const std::string& data) {
  m_userFiles.emplace_back(relative, data);
  return *this;
}
// Clamped to 1..1000 ms, so LongFrame(5, 5000) moves the clock 1000 ms; the time is added just
// before that frame renders.
Scenario& Scenario::LongFrame(int frame, int ms) {
  m_longFrames[frame] = ms < 1 ? 1 : (ms > 1000 ? 1000 : ms);
  return *this;
}

// A value out of range fails the test and is clamped so the run still goes: 0 becomes 1, and 500
// becomes 200.
Scenario& Scenario::FrameMs(int ms) {
  EXPECT_TRUE(ms >= 1 && ms <= 200) << "frame times are whole milliseconds from 1 to 200";
  m_frameMs = ms < 1 ? 1 : (ms > 200 ? 200 : ms);
  return *this;
}
Scenario& Scenario::FrameLimit(int frames) {
  m_frameLimit = frames;
  return *this;
}
// Run then names an SDL audio driver that does not exist, and the device opener answers no device.
Scenario& Scenario::NoAudioDevice() {
  m_noAudio = true;
  return *this;
}
Scenario& Scenario::Env(const std::string& name, const std::string& value) {
  m_env.emplace_back(name, value);
  return *this;
}
Scenario& Scenario::WallClockLimit(double seconds) {
  m_wallLimit = seconds;
  return *this;
}

void Scenario::PushEvent(SDL_Event event) { SDL_PushEvent(&event); }

// The window id is 0 while the program has no window.
void Scenario::PushWindowEvent(Uint8 windowEvent) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = ProgramWindow() ? SDL_GetWindowID(ProgramWindow()) : 0;
  e.window.event = windowEvent;
  SDL_PushEvent(&e);
}

// The event is copied into the action, so the caller's copy may change afterwards.
Scenario& Scenario::Event(int frame, const SDL_Event& event) {
  m_actions.emplace(frame, [event] { PushEvent(event); });
  return *this;
}

// The scancode is derived from the key, so a handler reading either one sees the same key.
SDL_Event Scenario::KeyEvent(SDL_Keycode key, bool down, Uint16 mods) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = ProgramWindow() ? SDL_GetWindowID(ProgramWindow()) : 0;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mods;
  return e;
}

SDL_Event Scenario::MouseButtonEvent(int x, int y, Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = ProgramWindow() ? SDL_GetWindowID(ProgramWindow()) : 0;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Scenario::MouseMoveEvent(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = ProgramWindow() ? SDL_GetWindowID(ProgramWindow()) : 0;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// All three events enter the queue at once, so the press and the release arrive in the same frame.
void Scenario::PushClick(int x, int y) {
  PushEvent(MouseMoveEvent(x, y));
  PushEvent(MouseButtonEvent(x, y, SDL_BUTTON_LEFT, true));
  PushEvent(MouseButtonEvent(x, y, SDL_BUTTON_LEFT, false));
}

Scenario& Scenario::Key(int frame, SDL_Keycode key, Uint16 mods, bool down) {
  m_actions.emplace(frame, [=] { PushEvent(KeyEvent(key, down, mods)); });
  return *this;
}

// Down and up are both recorded for the same frame, down first.
Scenario& Scenario::KeyPress(int frame, SDL_Keycode key, Uint16 mods) {
  Key(frame, key, mods, true);
  return Key(frame, key, mods, false);
}

// snprintf cuts the text to fit SDL's buffer and always ends it with a NUL.
Scenario& Scenario::Text(int frame, const std::string& utf8) {
  m_actions.emplace(frame, [=] {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = ProgramWindow() ? SDL_GetWindowID(ProgramWindow()) : 0;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8.c_str());
    PushEvent(e);
  });
  return *this;
}

Scenario& Scenario::MouseMove(int frame, int x, int y) {
  m_actions.emplace(frame, [=] { PushEvent(MouseMoveEvent(x, y)); });
  return *this;
}

Scenario& Scenario::MouseButton(int frame, int x, int y, Uint8 button, bool down) {
  m_actions.emplace(frame, [=] { PushEvent(MouseButtonEvent(x, y, button, down)); });
  return *this;
}

// Positive steps scroll away from the user in SDL's normal direction; the mouse position goes in
// the event's own fields.
Scenario& Scenario::Wheel(int frame, int x, int y, int steps) {
  m_actions.emplace(frame, [=] {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = ProgramWindow() ? SDL_GetWindowID(ProgramWindow()) : 0;
    e.wheel.y = steps;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    PushEvent(e);
  });
  return *this;
}

Scenario& Scenario::Window(int frame, Uint8 windowEvent) {
  m_actions.emplace(frame, [=] { PushWindowEvent(windowEvent); });
  return *this;
}

// SDL_QUIT carries no window, unlike the close request Window pushes.
Scenario& Scenario::Quit(int frame) {
  m_actions.emplace(frame, [] {
    SDL_Event e{};
    e.type = SDL_QUIT;
    PushEvent(e);
  });
  return *this;
}

// Runs through the host's DoString when the action fires, so errors are logged as the program logs
// them.
Scenario& Scenario::Lua(int frame, const std::string& code) {
  m_actions.emplace(frame, [code] { luatest::RunLua(code); });
  return *this;
}

Scenario& Scenario::Call(int frame, std::function<void()> step) {
  m_actions.emplace(frame, std::move(step));
  return *this;
}

// Called before every frame's actions with that frame's number, frame 0 included.
Scenario& Scenario::EachFrame(std::function<void(int)> step) {
  m_eachFrame.push_back(std::move(step));
  return *this;
}

// When two entries share a name, only the first whose condition holds is kept, because a taken
// name is never taken again.
Scenario& Scenario::SnapshotWhen(const std::string& name, std::function<bool()> condition) {
  m_namedSnapshots.emplace_back(name, std::move(condition));
  return *this;
}

// The steps run one per sleep of the suspended program, in the order added.
Scenario& Scenario::WhileSuspended(std::function<void()> step) {
  m_suspendedSteps.push_back(std::move(step));
  return *this;
}

Scenario& Scenario::WithoutFirstScreen() {
  m_noFirstScreen = true;
  return *this;
}

Scenario& Scenario::DrawFrames() {
  m_drawFrames = true;
  return *this;
}

// This replaces any earlier FrameLimit.
Scenario& Scenario::RunUntil(std::function<bool()> condition, int frameLimit) {
  m_until = std::move(condition);
  m_frameLimit = frameLimit;
  return *this;
}

// The returned test rereads the whole HTML log on each call, so as a per-frame condition it costs
// more as the log grows.
std::function<bool()> Scenario::RowWritten(const std::string& level, const std::string& text) {
  return [level, text] {
    for (const std::string& row : luatest::LogTexts(level))
      if (row == text) return true;
    return false;
  };
}

// False while no engine, manager or screen exists.
std::function<bool()> Scenario::ScreenOnTop(const std::string& name) {
  return [name] {
    OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
    EntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
    OrvexFramework::CScreenEntity* top = manager ? manager->GetTopScreen() : nullptr;
    return top && top->GetName() == name;
  };
}

// Frames count from 0; the snapshot is read right after that frame renders.
Scenario& Scenario::SnapshotAfter(int frame) {
  m_snapshots.push_back(frame);
  return *this;
}

Result Scenario::Run() {
  Result result;
  RunState state;
  state.scenario = this;
  state.result = &result;

  // The program folder: the shipped content linked, app.ini copied, then
  // the scenario's own files.
  const std::string root = testsupport::TempDir() + "program/";
  // The folder is wiped on every run; the error code keeps a missing folder from throwing.
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root);
  const std::string base = testsupport::SourceDir() + (m_base.empty() ? "" : m_base + "/");
  // data is one link to the whole shipped folder, and any file the scenario writes first turns the
  // folders on its path into real ones. app.ini is copied rather than linked.
  fs::create_symlink(base + "data", root + "data");
  fs::copy_file(base + "app.ini", root + "app.ini");
  for (const auto& file : m_files) WriteInto(root, file.first, file.second);
  // The parent is made real first, so what is removed is a link to the shipped file, never the
  // shipped file itself.
  for (const std::string& gone : m_removed) {
    const fs::path rel(gone);
    Materialise(root, rel.parent_path().string());
    fs::remove(fs::path(root) / rel, ec);
  }
  // The parent is created first because the user folder may lack it; WriteInto then makes sure
  // nothing is written through a link.
  const std::string userRoot = plat::UserDataFolder();
  for (const auto& file : m_userFiles) {
    fs::create_directories(fs::path(userRoot + file.first).parent_path(), ec);
    WriteInto(userRoot, file.first, file.second);
  }
  result.programFolder = root;
  testsupport::KeepDecodedPictures();

  // The process as the program sees it.
  std::vector<std::unique_ptr<testsupport::EnvScope>> env;
  // Each EnvScope lives until Run returns, so the variables hold for the whole program.
  for (const auto& e : m_env) env.push_back(std::make_unique<testsupport::EnvScope>(e.first.c_str(), e.second.c_str()));
  if (m_noAudio) env.push_back(std::make_unique<testsupport::EnvScope>("SDL_AUDIODRIVER", "no-such-driver"));
  // The working folder is saved and restored at the end; when getcwd fails, it stays where the run
  // put it.
  char oldCwd[4096];
  if (!getcwd(oldCwd, sizeof oldCwd)) oldCwd[0] = '\0';
  plat::SetProgramFolderOverride(root);
  EXPECT_EQ(chdir(root.c_str()), 0);
  plat::ClearPathCache();
  // Every message box is recorded and answered OK, so none blocks the run.
  plat::SetMessageBoxOverride([&result](const std::string& caption, const std::string& text, int) {
    result.boxes.push_back({caption, text});
    return int(plat::kIdOk);
  });
  // The override lives on Run's stack and is unset before Run returns.
  plat::ClockOverride clock;
  clock.tickMs = [&state] { return state.ReadClock(); };
  // The profiler's counter follows the same clock (1 tick = 1 us), so the
  // profiling panel draws the same bars in every run.
  clock.counter = [&state] { return int64_t(state.now) * 1000; };
  // One tick per microsecond: now = 100000 ms reads as 100,000,000 ticks.
  clock.frequency = 1000000;
  // Every sleep the program asks for goes to OnSleep instead, whatever its length.
  clock.sleep = [&state](uint32_t) { state.OnSleep(); };
  plat::SetClockOverride(&clock);
  // The device is opened at 48000 Hz and kept in the run state, so that AfterRender pulls one
  // frame of audio on each render.
  OrvexFramework::CEngine::SetAudioDeviceOpener([this, &state]() -> plat::AudioDevicePtr {
    if (m_noAudio) return nullptr;
    state.audio = plat::OpenManualAudioDevice(48000, "global=false");
    return state.audio;
  });
  OrvexFramework::GameApp::SetCrashFiltersAllowed(false);
  OrvexFramework::GameApp::SetFirstScreenSkipped(m_noFirstScreen);
  OrvexFramework::EnableExitRequests();
  CHtmlLog::GetInstance()->SetSystemTexts(&kFixedTexts);
  // Drawing nobody reads is discarded (see DrawFrames).
  const char* drawAll = getenv("KES_TEST_DRAW_ALL");
  // Drawing is discarded only when nothing reads the frames: no snapshot of either kind, no
  // DrawFrames, and KES_TEST_DRAW_ALL unset, empty or "0".
  const bool discard = m_snapshots.empty() && m_namedSnapshots.empty() && !m_drawFrames &&
                       !(drawAll && *drawAll && std::string(drawAll) != "0");
  plat::GLDevice::DiscardDrawing(discard);
  // The count is taken before the run, so the check afterwards sees only this run's reads.
  const uint64_t readsBefore = plat::GLDevice::ReadsWhileDiscarding();
  state.start = std::chrono::steady_clock::now();
  // From here on RenderHook drives the run; g_run is cleared once the program ends.
  g_run = &state;

  // The program, as main runs it.
  EXPECT_NE(luatest::FreshScriptState(), nullptr) << "the registrations failed";
  auto* app = new OrvexFramework::GameApp();
  const bool started = app->Init();
  // An empty save folder means the logs are read from the program folder.
  result.saveFolder = app->GetSaveFolder().empty() ? root : app->GetSaveFolder();
  if (started) {
    // Only a started app gets the hook and runs; when Init fails, nothing runs and exitCode
    // becomes 1.
    if (KES* kes = app->GetKES()) kes->System_SetStateFunc(KES_RENDERFUNC, &RenderHook);
    // The pace of the pictures' uploads a loaded or an idle machine gives
    // (none ahead, one a frame, all at once), for runs that look for
    // what depends on it.
    if (testsupport::EngineExists())
      testsupport::SetEngineUploadPace(testsupport::UploadPaceNamed(getenv("KES_TEST_UPLOADS")));
    // Frame 0's actions run before the loop starts; the clock then moves one frame, so the first
    // frame sees time pass.
    state.RunActionsBefore(0);
    state.now += uint32_t(m_frameMs);
    app->Run();
  }
  delete app;
  plat::GLDevice::DiscardDrawing(false);
  // Pixels read while drawing was discarded hold nothing the test drew, so such reads fail the
  // test.
  EXPECT_EQ(plat::GLDevice::ReadsWhileDiscarding(), readsBefore)
      << "the program read pixels while its drawing was discarded: call DrawFrames() on the scenario";
  result.exitCode = started ? 0 : 1;
  const std::string htmlLog = CHtmlLog::GetInstance()->GetFileName();
  OrvexFramework::EndProgramSingletons();
  // The live count is read after the singletons have ended.
  result.liveCountAfter = OrvexFramework::CCountBase::GetLiveCount();

  // The read-backs.
  g_run = nullptr;
  state.audio.reset();
  result.appLog = SplitLines(testsupport::ReadFile(result.saveFolder + "app.log"));
  // With no name set, the save folder's Log.html is read; an absolute name is used as it stands,
  // and any other name is taken relative to the program folder.
  const std::string logPath = htmlLog.empty() ? result.saveFolder + "Log.html"
                                              : (htmlLog[0] == '/' ? htmlLog : root + htmlLog);
  std::vector<luatest::LogRow> rows = luatest::ReadLogRows(logPath);
  // Only the last run's rows: a run starts at its "Production name" row.
  size_t first = 0;
  // Log.html may hold rows from earlier runs; the last "Production name" row marks where this run
  // starts, and with no such row every row is kept.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].text.rfind("Production name: ", 0) == 0) first = i;
  result.rows.assign(rows.begin() + long(first), rows.end());

  // Leave the process as it was.
  EXPECT_FALSE(testsupport::EngineExists()) << "the engine object outlived the program";
  testsupport::ReleaseEngine();
  CHtmlLog::GetInstance()->SetSystemTexts(nullptr);
  OrvexFramework::CEngine::SetAudioDeviceOpener({});
  plat::SetClockOverride(nullptr);
  plat::SetMessageBoxOverride({});
  plat::SetProgramFolderOverride("");
  OrvexFramework::GameApp::SetFirstScreenSkipped(false);
  if (oldCwd[0]) {
    EXPECT_EQ(chdir(oldCwd), 0);
  }
  plat::ClearPathCache();
  OrvexFramework::EnableExitRequests();
  return result;
}

}  // namespace programtest
