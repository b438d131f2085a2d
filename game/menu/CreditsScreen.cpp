#include "game/menu/CreditsScreen.h"

#include "framework/EntityManager.h"
#include "game/menu/CreditsLayout.h"
#include "game/menu/CreditsVisualNode.h"

namespace {

constexpr float kNodeX = 512.0f, kNodeY = 400.0f, kNodeDepth = 0.1f;
// The list is cut off 9 pixels inside the panel's inner frame line (the
// rounded rectangle from (162, 223) to (861, 561), corners of radius 16):
// it never reaches the line, and the rectangle's corners stay inside the
// rounded ones.
constexpr float kClipX = -341.0f, kClipY = -168.0f, kClipWidth = 682.0f, kClipHeight = 321.0f;
constexpr float kStartOffset = 580.0f;
// The first heading stands 220 below the offset and the list's rectangle
// starts 232 below the screen's top; a line reaches 30 below its own y at
// most.
constexpr float kLastLineClearance = 30.0f;

}  // namespace

float CreditsScreen::WrapLimit() {
  const std::vector<credits::Line> lines = credits::Layout(credits::Groups());
  const float last = lines.empty() ? 0.0f : lines.back().y;
  return -(last + kLastLineClearance);
}

CreditsScreen::CreditsScreen(const std::string& name)
    : CScriptedScreen<CreditsScreen>(name, kScriptVariable, kScriptPath, 0.0f, 1.0f) {
  AttachScriptAndPlace();
  SetOpacity(0.0f);
  SetPlayWindowSound(true);
  m_node = CreateCreditsVisualNode(this, GetScrX() + kNodeX, GetScrY() + kNodeY, kNodeDepth, kClipX, kClipY,
                                   kClipWidth, kClipHeight, WrapLimit(), kStartOffset);
  ScreenShow();
}

void CreditsScreen::ButtonPress(const std::string&) { Close(); }

void CreditsScreen::Close() {
  ScreenDestroy();
  if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
}
