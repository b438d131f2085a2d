// The credits: a scripted screen with the scrolling credits node; any
// button closes it at once. The list starts again each time it has passed.
#pragma once
#include <string>

#include "game/screens/ScriptedScreen.h"

class CCreditsVisualNode;

class CreditsScreen : public CScriptedScreen<CreditsScreen> {
 public:
  static constexpr const char* kScriptVariable = "creditsScreen";
  static constexpr const char* kScriptPath = "data/Scripts/Screens/CreditsScreen.lua";

  // The script and its content, then the credits node: standing at
  // (512, 400) from the screen's position and drawing into the rectangle
  // from (171, 232) from there, 682 x 321, inside the panel's inner frame
  // line with room to spare; it starts at offset 580 and starts again
  // below WrapLimit(). The screen fades in.
  explicit CreditsScreen(const std::string& name);

  // The offset below which the last line of the credits has left the
  // panel at its top.
  static float WrapLimit();
  // Any button: the screen closes and leaves the screen stack at once. No
  // button sound.
  void ButtonPress(const std::string& name) override;

  CCreditsVisualNode* GetNode() const { return m_node; }

 private:
  // Leaves the screen stack at once and fades out.
  void Close();

  CCreditsVisualNode* m_node = nullptr;
};
