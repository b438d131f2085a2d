// The services of the application object that the game's layers below it
// use: the custom cursor, the profile's display settings, running while
// inactive and the exit question. The application object implements them;
// screens and profiles reach them through GetGameServices, so that no file
// under the application names the application's class.
#pragma once
#include <string>

namespace OrvexFramework {

class CGameServices {
 public:
  // The custom cursor: the entity of that name follows the mouse while
  // custom cursors are on and it is visible.
  virtual void SetCustomCursor(const std::string& name) = 0;
  virtual const std::string& GetCustomCursor() const = 0;
  virtual void SetCustomCursorVisible(bool visible) = 0;
  virtual bool IsCustomCursorEnabled() const = 0;
  virtual bool IsCustomCursorVisible() const = 0;
  virtual void EnableCustomCursor(bool on) = 0;

  // The application's steps of applying a profile's settings.
  virtual void ApplyProfileSettings(bool fullScreen, bool customCursor) = 0;
  virtual bool IsFullScreen() const = 0;
  // The switch may be refused: IsFullScreen tells the mode the game has.
  virtual void SetFullScreen(bool full) = 0;
  virtual void SetRunWhenInactive(bool run) = 0;

  // With ask-before-exit the exit request asks the player first.
  virtual void SetAskBeforeExit(bool ask) = 0;
  virtual bool ExitRequested() = 0;

 protected:
  CGameServices() = default;
  CGameServices(const CGameServices&) = default;
  CGameServices& operator=(const CGameServices&) = default;
  ~CGameServices() = default;
};

// The application object's services (the global engine's), or null when
// the engine gives none (no engine, or an engine of the tests).
CGameServices* GetGameServices();

}  // namespace OrvexFramework
