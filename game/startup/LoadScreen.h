// The loading screen, the last of the start-up chain before the intro. It
// waits 1.5 s, then loads one step per frame (four engine resource groups
// and the intro script's data at fixed steps) while a line grows under
// "LOADING"; once done it asks for a key, and the key opens the intro and
// removes this screen at once. Input cannot shorten the loading.
#pragma once
#include <boost/noncopyable.hpp>
#include <string>
#include <vector>

#include "game/base/VuskScreen.h"

class TextEntity;

namespace OrvexFramework {

class CLoadScreen : public VuskScreen, boost::noncopyable {
 public:
  static constexpr const char* kDescriptionFile = "data/Screens/LoadScreen.xml";
  static constexpr const char* kIntroScript = "data/Scripts/Screens/IntroScreen.lua";
  static constexpr int kProgressEnd = 870;
  static constexpr int kProgressStep = 5;
  static constexpr float kWaitTime = 1.5f;

  explicit CLoadScreen(const std::string& name);
  ~CLoadScreen() override;

  void Update(float dt) override;
  // The background, the border, the ball at 100 + p and the line narrowed
  // to p, where p is the progress's share of the line's full width.
  void Render() override;

  // The full line width and the prompt flag belong to one run of the
  // application: the application forgets them when it is made.
  static void ResetRunState();

  const std::vector<std::string>& GetCacheList() const { return m_cacheList; }
  TextEntity* GetTextEntity() const { return m_text; }

 private:
  void LoadStep();
  void ShowPrompt();
  void OpenIntro();

  int m_progress = 0;
  std::vector<std::string> m_cacheList;
  TextEntity* m_text = nullptr;  // owned by the entity manager
  float m_elapsed = 0.0f;
};

}  // namespace OrvexFramework
