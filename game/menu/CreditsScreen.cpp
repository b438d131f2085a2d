#include "game/menu/CreditsScreen.h"

#include "framework/EntityManager.h"
#include "game/menu/CreditsLayout.h"
#include "game/menu/CreditsVisualNode.h"

namespace {

constexpr float kNodeX = 512.0f, kNodeY = 400.0f, kNodeDepth = 0.1f;
constexpr float kClipX = -350.0f, kClipY = -175.0f, kClipWidth = 700.0f, kClipHeight = 335.0f;
constexpr float kStartOffset = 580.0f;
// The first heading stands 220 below the offset and the panel's top 225
// below the screen's top; a line reaches 30 below its own y at most.
constexpr float kLastLineClearance = 30.0f;

}  // namespace

float CreditsScreen::WrapLimit() {
  const std::vector<credits::Line> lines = credits::Layout(credits::Groups());
  const float last = lines.empty() ? 0.0f : lines.back().y;
  return -(last + kLastLineClearance);
}

float CreditsScreen::RollSeconds() { return (kStartOffset - WrapLimit()) / CCreditsVisualNode::kSpeed; }

CreditsScreen::CreditsScreen(const std::string& name, bool rollOnce)
    : CScriptedScreen<CreditsScreen>(name, kScriptVariable, kScriptPath, 0.0f, 1.0f), m_rollOnce(rollOnce) {
  AttachScriptAndPlace();
  SetOpacity(0.0f);
  SetPlayWindowSound(true);
  m_node = CreateCreditsVisualNode(this, GetScrX() + kNodeX, GetScrY() + kNodeY, kNodeDepth, kClipX, kClipY,
                                   kClipWidth, kClipHeight, WrapLimit(), kStartOffset);
  m_lastOffset = m_node->GetOffset();
  ScreenShow();
}

void CreditsScreen::Update(float dt) {
  CScriptedScreen<CreditsScreen>::Update(dt);
  if (!m_rollOnce || IsClosing() || !m_node) return;
  // The list has passed once it starts again.
  const float offset = m_node->GetOffset();
  if (offset > m_lastOffset) Close();
  m_lastOffset = offset;
}

void CreditsScreen::ButtonPress(const std::string&) { Close(); }

void CreditsScreen::Close() {
  ScreenDestroy();
  if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
}
