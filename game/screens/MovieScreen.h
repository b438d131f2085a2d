// A scripted screen that shows something for a while: its script plays a
// movie and tells the screen the movie's length ("SetDuration"). The
// screen closes when that time has passed or at the first button (or
// message) it receives, whichever comes first, and fades out. A duration
// of 0 waits for a button for ever. When the screen goes, the script's
// function that frees the movie's data is called.
#pragma once
#include <string>

#include "game/screens/ScriptedScreen.h"

class CMovieScreen : public CScriptedScreen<CMovieScreen> {
 public:
  // The message the screen sends itself when its time has passed.
  static constexpr const char* kEndOfMovie = "MSG_END_OF_MOVIE";

  // The script runs, then the screen fades in from opacity 0. The load
  // function is the script's name for loading the data (the screen does
  // not call it); the free function is called when the screen is deleted
  // (empty: none).
  CMovieScreen(const std::string& name, const std::string& variable, const std::string& path,
               const std::string& loadFunction, const std::string& freeFunction);
  // The free function, then the template's "OnFreeContent".
  ~CMovieScreen() override;

  // The template's update, then the time: once the duration (when not 0)
  // has passed, OnMovieEnd, then "MSG_END_OF_MOVIE" unless closing.
  void Update(float dt) override;
  // The button sound; the first press while not closing runs
  // OnMovieClosed and closes the screen, which fades out even if it was
  // stopped.
  void ButtonPress(const std::string& name) override;

  // Once, when a button or the end message closes the screen.
  virtual void OnMovieClosed() {}
  // Once, when the duration has passed.
  virtual void OnMovieEnd() {}

  void SetDuration(float seconds) { m_duration = seconds; }
  float GetDuration() const { return m_duration; }
  float GetElapsed() const { return m_elapsed; }
  bool HasEnded() const { return m_ended; }
  const std::string& GetLoadFunction() const { return m_loadFunction; }
  const std::string& GetFreeFunction() const { return m_freeFunction; }

 protected:
  struct DeferredStart {};
  // For the variants: nothing runs until they call StartMovie, so their
  // script meets a screen that is fully made.
  CMovieScreen(const std::string& name, const std::string& variable, const std::string& path,
               const std::string& loadFunction, const std::string& freeFunction, DeferredStart);
  // The script and its content, then the fade-in from opacity 0.
  void StartMovie();

 private:
  float m_elapsed = 0.0f;
  float m_duration = 0.0f;
  bool m_ended = false;
  std::string m_loadFunction;
  std::string m_freeFunction;
};
