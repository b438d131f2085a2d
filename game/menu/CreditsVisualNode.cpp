/*
 * Draws the scrolling credits. The constructor lays out every line once and looks up its text.
 * Update lowers the offset each frame and puts it back to the start offset once it falls below the
 * wrap limit. Render draws both logos and all lines at positions shifted by that offset, clipped
 * to the node's rectangle. The font's scale and colour are changed for each line and set back
 * before Render returns.
 */
#include "game/menu/CreditsVisualNode.h"

#include <algorithm>
#include <cmath>

#include "engine/kes.h"
#include "engine/kesFont.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/Engine.h"
#include "framework/FontTable.h"
#include "framework/StringManager.h"

namespace {

constexpr float kLogoTop = -400.0f;
constexpr float kMakerLogoOffset = -20.0f, kMakerLogoScale = 0.8f;
constexpr float kGameLogoOffset = 120.0f, kGameLogoScale = 0.7f;
// From the node's x to the first heading, with the offset added.
constexpr float kColumnStart = -300.0f + 240.0f - 220.0f;

// Puts alpha over the low 24 bits of rgb; alpha is clamped to 0..255 and truncated, so 255 × 0.5 =
// 127.5 gives 0x7F.
uint32_t WithAlpha(uint32_t rgb, float alpha) {
  const float a = std::clamp(alpha, 0.0f, 255.0f);
  return (uint32_t(a) << 24) | (rgb & 0x00FFFFFFu);
}

}  // namespace

CCreditsVisualNode::CCreditsVisualNode(float clipX, float clipY, float clipWidth, float clipHeight,
                                       float wrapLimit, float startOffset)
    : m_offset(startOffset),
      m_wrapLimit(wrapLimit),
      m_startOffset(startOffset),
      m_clipX(clipX),
      m_clipY(clipY),
      m_clipWidth(clipWidth),
      m_clipHeight(clipHeight),
      m_lines(credits::Layout(credits::Groups())) {
  // Spacers (empty key) and keys whose lookup falls back to the empty string keep an empty text,
  // which Render skips; m_texts stays index-aligned with m_lines.
  m_texts.reserve(m_lines.size());
  for (const credits::Line& line : m_lines)
    m_texts.push_back(line.key.empty() ? std::string() : EngineStringOr(line.key, ""));
}

// At 40 pixels per second, a dt of 0.5 lowers the offset by 20; the first value below the wrap
// limit jumps straight back to the start offset, so the list restarts from its first position.
void CCreditsVisualNode::Update(float dt) {
  m_offset -= kSpeed * dt;
  if (m_offset < m_wrapLimit) m_offset = m_startOffset;
}

float CCreditsVisualNode::FirstHeadingY() const { return GetScrX() + kColumnStart + m_offset; }

void CCreditsVisualNode::Render() {
  OrvexFramework::CEngine* engine = GetEngine();
  KES* kes = engine ? engine->GetKES() : nullptr;
  kesFontEx* font = FindFont(kFont);
  // A missing font still lets the logos draw; only a missing engine skips the whole draw.
  if (!kes) return;
  const float x = GetScrX(), y = GetScrY();
  const float scale = GetScrScale();
  const float opacity = GetScrOpacity();
  const float fontScale = font ? font->GetScale() : 1.0f;
  const uint32_t fontColor = font ? font->GetColor() : 0xFFFFFFFFu;
  if (font) font->SetScale(scale);
  // The clip rectangle is shifted by the node's screen position and rounded to whole pixels.
  kes->Gfx_SetClipping(int(std::lround(x + m_clipX)), int(std::lround(y + m_clipY)),
                       int(std::lround(m_clipWidth)), int(std::lround(m_clipHeight)));
  const uint32_t white = WithAlpha(0xFFFFFFu, 255.0f * opacity);
  if (kesResourceManager* resources = engine->GetResourceManager()) {
    if (kesSprite* logo = resources->GetSprite("TavikLogoMini")) {
      logo->SetColor(white);
      logo->RenderEx(x, y + kLogoTop + m_offset + kMakerLogoOffset, 0.0f, kMakerLogoScale);
    }
    if (kesSprite* logo = resources->GetSprite("GameLogoSmall")) {
      logo->SetColor(white);
      logo->RenderEx(x, y + kLogoTop + m_offset + kGameLogoOffset, 0.0f, kGameLogoScale);
    }
  }
  if (font) {
    const float top = FirstHeadingY();
    const uint32_t name = WithAlpha(kNameColor, kNameAlpha * opacity);
    for (size_t i = 0; i < m_lines.size(); ++i) {
      const credits::Line& line = m_lines[i];
      if (m_texts[i].empty()) continue;
      font->SetScale(scale * line.scale);
      font->SetColor(line.kind == credits::LineKind::Heading ? white : name);
      font->Render(x, top + line.y, KESTEXT_CENTER, m_texts[i].c_str());
    }
    font->SetColor(fontColor);
    font->SetScale(fontScale);
  }
  kes->Gfx_SetClipping(0, 0, 0, 0);
}

CCreditsVisualNode* CreateCreditsVisualNode(OrvexFramework::CEntity* parent, float x, float y, float depth,
                                            float clipX, float clipY, float clipWidth, float clipHeight,
                                            float wrapLimit, float startOffset) {
  auto* node = new CCreditsVisualNode(clipX, clipY, clipWidth, clipHeight, wrapLimit, startOffset);
  node->SetName("CreditsVisualNode");
  if (parent) node->AttachTo(parent);
  node->SetScrXY(x, y);
  node->SetZ(depth);
  return node;
}
