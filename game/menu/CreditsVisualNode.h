// The scrolling credits: two small logos and the credits lines, rising 40
// pixels per second and starting again from the start offset once they
// have scrolled past the wrap limit. Everything is drawn clipped to a
// rectangle relative to the node's screen position, in the game font
// "GUITextFont", whose scale and colour are given back after drawing.
#pragma once
#include <string>
#include <vector>

#include "game/menu/CreditsLayout.h"
#include "game/base/VuskEntity.h"

class CCreditsVisualNode : public VuskEntity {
 public:
  static constexpr float kSpeed = 40.0f;  // pixels per second
  static constexpr const char* kFont = "GUITextFont";
  static constexpr uint32_t kNameColor = 0x00E6FFFFu;  // alpha 230 x opacity
  static constexpr float kNameAlpha = 230.0f;

  CCreditsVisualNode(float clipX, float clipY, float clipWidth, float clipHeight, float wrapLimit,
                     float startOffset);

  void Update(float dt) override;
  void Render() override;

  float GetOffset() const { return m_offset; }
  // The first heading's screen y for the node's screen x and the offset.
  // The column starts from the node's x, not its y.
  float FirstHeadingY() const;

 private:
  float m_offset;
  float m_wrapLimit;
  float m_startOffset;
  float m_clipX, m_clipY, m_clipWidth, m_clipHeight;
  std::vector<credits::Line> m_lines;
  std::vector<std::string> m_texts;  // the lines' texts, looked up once
};

// The script's "CreateCreditsVisualNode": a node named "CreditsVisualNode"
// attached to the parent at the screen position (x, y) with that depth.
CCreditsVisualNode* CreateCreditsVisualNode(OrvexFramework::CEntity* parent, float x, float y, float depth,
                                            float clipX, float clipY, float clipWidth, float clipHeight,
                                            float wrapLimit, float startOffset);
