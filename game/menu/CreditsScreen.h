// The credits: a scripted screen with the scrolling credits node; any
// button closes it at once. Opened from the menu the list starts again
// each time it has passed; rolled once after the story's ending, the
// screen closes by itself when the list has passed.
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
  // starts again below WrapLimit(). The screen fades in. rollOnce: the
  // screen closes itself once the list has passed (RollSeconds()).
  explicit CreditsScreen(const std::string& name, bool rollOnce = false);

  // The offset below which the last line of the credits has left the
  // panel at its top.
  static float WrapLimit();
  // The time from the start offset to the wrap limit.
  static float RollSeconds();

  // The template's update; a screen that rolls once closes when its roll
  // has passed.
  void Update(float dt) override;

  // Any button: the screen closes and leaves the screen stack at once. No
  // button sound.
  void ButtonPress(const std::string& name) override;

  CCreditsVisualNode* GetNode() const { return m_node; }

 private:
  // Leaves the screen stack at once and fades out.
  void Close();

  CCreditsVisualNode* m_node = nullptr;
  bool m_rollOnce = false;
  float m_lastOffset = 0.0f;
};
