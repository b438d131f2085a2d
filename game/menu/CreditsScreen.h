// The credits: a scripted screen with the scrolling credits node; any
// button closes it at once.
#pragma once
#include <string>

#include "game/screens/ScriptedScreen.h"

class CCreditsVisualNode;

class CreditsScreen : public CScriptedScreen<CreditsScreen> {
 public:
  static constexpr const char* kScriptVariable = "creditsScreen";
  static constexpr const char* kScriptPath = "data/Scripts/Screens/CreditsScreen.lua";

  // The script and its content, then the credits node: standing at
  // (500, 400) from the screen's position and drawing into the rectangle
  // from (150, 225) from there, 1024 x 335; it starts at offset 580 and
  // starts again below -2550. The screen fades in.
  explicit CreditsScreen(const std::string& name);

  // Any button: the screen closes and leaves the screen stack at once. No
  // button sound.
  void ButtonPress(const std::string& name) override;

  CCreditsVisualNode* GetNode() const { return m_node; }

 private:
  CCreditsVisualNode* m_node = nullptr;
};
