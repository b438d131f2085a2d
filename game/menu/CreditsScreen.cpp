#include "game/menu/CreditsScreen.h"

#include "framework/EntityManager.h"
#include "game/menu/CreditsVisualNode.h"

namespace {

constexpr float kNodeX = 500.0f, kNodeY = 400.0f, kNodeDepth = 0.1f;
constexpr float kClipX = -350.0f, kClipY = -175.0f, kClipWidth = 1024.0f, kClipHeight = 335.0f;
constexpr float kWrapLimit = -2550.0f, kStartOffset = 580.0f;

}  // namespace

CreditsScreen::CreditsScreen(const std::string& name)
    : CScriptedScreen<CreditsScreen>(name, kScriptVariable, kScriptPath, 0.0f, 1.0f) {
  AttachScriptAndPlace();
  SetOpacity(0.0f);
  SetPlayWindowSound(true);
  m_node = CreateCreditsVisualNode(this, GetScrX() + kNodeX, GetScrY() + kNodeY, kNodeDepth, kClipX, kClipY,
                                   kClipWidth, kClipHeight, kWrapLimit, kStartOffset);
  ScreenShow();
}

void CreditsScreen::ButtonPress(const std::string&) {
  ScreenDestroy();
  if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
}
