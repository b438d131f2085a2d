// The framework's front to the 2D engine: it owns the engine object and the
// framework's managers, and a process-wide pointer to the one instance (the
// global engine) lets entities reach them. The start-up, frame, render and
// callback work joins this class with the program.
#pragma once
#include <string>

class KES;
class kesResourceManager;
class EntityManager;
class AudioManager;
class StringManager;

namespace OrvexFramework {

class CEngine {
 public:
  CEngine();
  virtual ~CEngine();
  CEngine(const CEngine&) = delete;
  CEngine& operator=(const CEngine&) = delete;

  KES* GetKES() const { return m_kes; }
  kesResourceManager* GetResourceManager() const { return m_resourceManager; }
  EntityManager* GetEntityManager() const { return m_entityManager; }
  AudioManager* GetAudioManager() const { return m_audioManager; }
  StringManager* GetStringManager() const { return m_stringManager; }
  // The engine's mouse position as the last frame stored it.
  float GetMouseX() const { return m_mouseX; }
  float GetMouseY() const { return m_mouseY; }
  // The cursor resource name: the resource manager's sprite that the engine
  // cursor draws at the mouse ("Cursor" until a script sets another).
  void SetCursor(const std::string& name) { m_cursorName = name; }
  const std::string& GetCursorName() const { return m_cursorName; }

 protected:
  KES* m_kes = nullptr;
  float m_mouseX = 0.0f;
  float m_mouseY = 0.0f;
  std::string m_cursorName = "Cursor";
  // Owned; deleted by the destructor.
  kesResourceManager* m_resourceManager = nullptr;
  EntityManager* m_entityManager = nullptr;
  AudioManager* m_audioManager = nullptr;
  StringManager* m_stringManager = nullptr;
};

// The global engine: set by the CEngine constructor, cleared by its
// destructor; null while no engine exists.
CEngine* GetGlobalEngine();

}  // namespace OrvexFramework
