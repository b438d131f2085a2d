// The framework's front to the 2D engine: it owns the engine object and the
// framework's managers, installs the engine callbacks, prepares the ini file
// and both logs in the save folder, and does the per-frame and per-render
// work every application shares. A process-wide pointer to the one instance
// (the global engine) lets entities and the static callbacks reach it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class KES;
class kesResourceManager;
class EntityManager;
class AudioManager;
class StringManager;

namespace plat {
class AudioDevice;
}

namespace OrvexFramework {

// While false, a close request closes the window at once: the exit callback
// answers true without asking the application. True at load.
extern bool exitRequestsEnabled;
void DisableExitRequests();
void EnableExitRequests();

// The global engine's engine-cursor flag (false without a global engine).
bool IsEngineCursorEnabled();

class CEngine {
 public:
  CEngine();
  // Each step logged while the engine object exists: the string manager,
  // the entity manager with every entity, the audio manager, the resource
  // manager, then the engine object itself.
  virtual ~CEngine();
  CEngine(const CEngine&) = delete;
  CEngine& operator=(const CEngine&) = delete;

  // The application slots, with the base answers.
  virtual bool Update(float dt);  // false
  virtual bool Render();          // false
  virtual bool GfxRestore();      // false
  virtual bool FocusLost();       // false
  virtual bool FocusGain();       // false
  virtual bool ExitRequested();   // true: the window may close
  // True while the application has taken the keyboard for itself (an
  // overlay that keys are typed into): the entities' hot keys then stay
  // quiet. False here.
  virtual bool IsKeyboardTaken() const { return false; }

  // Creates the audio manager and the engine object, installs the
  // callbacks, copies the ini file into the save folder once, opens both
  // logs there, starts the engine and makes the resource manager, the
  // entity manager and the engine string manager. False when the engine
  // cannot start (the managers made so far go with the destructor).
  bool Startup();
  // One frame: entity manager, audio manager, then Update. Answers the
  // quit flag.
  bool Frame();
  // One render: clear, entity manager, Render, the engine cursor.
  bool RenderFrame();

  // The engine callbacks: each calls the matching operation of the global
  // engine. The exit callback asks ExitRequested only while
  // exitRequestsEnabled is true.
  static bool FrameCallback();
  static bool RenderCallback();
  static bool GfxRestoreCallback();
  static bool FocusLostCallback();
  static bool FocusGainCallback();
  static bool ExitCallback();

  // The sprite the engine cursor draws (a resource-manager sprite name).
  void SetCursor(const std::string& name) { m_cursorName = name; }
  const std::string& GetCursorName() const { return m_cursorName; }
  bool GetEngineCursorFlag() const { return m_engineCursor; }
  void DisableEngineCursor() { m_engineCursor = false; }

  // Seeds the random numbers and runs the engine's frame loop. The run loop
  // of the application starts the engine instead.
  void Run();
  // Outlines `count` nested rectangles of half-size (width/2 + i,
  // height/2 + i) centred on (x, y), at depth 0.5.
  void DrawDebugRect(float x, float y, float width, float height, int count, uint32_t colour);
  // Always true here: the save folder is the same on every system.
  static bool IsWindowsVistaOrLater() { return true; }
  // Creates every level of the path; true when it exists afterwards.
  static bool CreateDirectoryPath(const std::string& path);

  KES* GetKES() const { return m_kes; }
  kesResourceManager* GetResourceManager() const { return m_resourceManager; }
  EntityManager* GetEntityManager() const { return m_entityManager; }
  AudioManager* GetAudioManager() const { return m_audioManager; }
  StringManager* GetStringManager() const { return m_stringManager; }
  // The engine's mouse position as the last frame stored it.
  float GetMouseX() const { return m_mouseX; }
  float GetMouseY() const { return m_mouseY; }
  void SetMousePosition(float x, float y) {
    m_mouseX = x;
    m_mouseY = y;
  }
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  float GetTimeScale() const { return m_timeScale; }
  void SetTimeScale(float scale) { m_timeScale = scale; }
  bool IsQuit() const { return m_quit; }
  // The save folder, ending in '/' when set; empty means the current folder.
  const std::string& GetSaveFolder() const { return m_saveFolder; }
  const std::string& GetTitle() const { return m_title; }
  const std::string& GetVersion() const { return m_version; }

  // How the audio manager gets its device at start-up. By default it opens
  // the default output; a run whose audio must follow a fixed frame time
  // hands it a manual device instead. A null answer means no device. An
  // empty function restores the default.
  using AudioDeviceOpener = std::function<std::shared_ptr<plat::AudioDevice>()>;
  static void SetAudioDeviceOpener(AudioDeviceOpener opener);

 protected:
  // Writes the line to the engine log and the text to the HTML log at the
  // level ("Info", "Warning" or "Error").
  void LogStep(const std::string& engineLine, const char* level, const std::string& text);
  // A problem of the resource script or of a resource (the resource
  // manager has written it to the engine log): an Error row "Resource
  // error: <line>" in the HTML log, and for the first one of the run one
  // line on the standard error stream that says where the rest are.
  void ReportResourceProblem(const std::string& line);

  int32_t m_iconResourceId = 0;
  std::string m_iniFileName = "app.ini";
  std::string m_logFileName = "app.log";
  std::string m_resourceScript;
  std::string m_packFile;
  std::string m_packPassword;
  std::string m_cursorName = "Cursor";
  std::string m_title = "Tavik Application";
  std::string m_version;
  std::string m_saveFolder;
  bool m_quit = false;
  bool m_engineCursor = true;
  KES* m_kes = nullptr;
  float m_width = 800.0f;
  float m_height = 600.0f;
  float m_mouseX = 0.0f;
  float m_mouseY = 0.0f;
  float m_timeScale = 1.0f;
  uint32_t m_clearColour = 0xFF000000u;
  // Owned; deleted by the destructor.
  kesResourceManager* m_resourceManager = nullptr;
  EntityManager* m_entityManager = nullptr;
  AudioManager* m_audioManager = nullptr;
  StringManager* m_stringManager = nullptr;
  // The descriptor that holds the save folder's lock file (-1: none),
  // released after the destructor's last log line.
  int m_saveFolderLock = -1;
  // The application already told the player that there is no sound card:
  // Startup does not tell it again.
  bool m_noSoundCardShown = false;

 private:
  bool m_started = false;  // Startup ran: the destructor logs its steps
  bool m_resourceProblemShown = false;  // the standard error line is written
  // The engine keeps the icon's file name by pointer: it lives here.
  std::string m_iconFile;
  int m_framesSinceHeapTrim = 0;  // see ReleaseFreeHeap in Frame
};

// The global engine: set by the CEngine constructor, cleared by its
// destructor; null while no engine exists.
CEngine* GetGlobalEngine();
// The global engine's services: the one way code outside the engine front
// reaches the engine object and the framework's managers. Each is null
// while no global engine exists or before its Startup made it.
KES* GetGlobalKES();
kesResourceManager* GetGlobalResourceManager();
EntityManager* GetGlobalEntityManager();
AudioManager* GetGlobalAudioManager();
StringManager* GetGlobalStringManager();

}  // namespace OrvexFramework
