/*
 * Implements a push button drawn from one of three sprites cut from a texture, with an optional
 * caption looked up in the engine string table. Every engine service is reached through
 * null-checked lookups, so a missing engine, resource manager, font or string table skips that
 * step rather than failing. TriggerEntity turns presses into a stored on/off state. It sets the
 * pressed look through the base OnLeftButton and reports each change to its trigger listener.
 */
#include "framework/ButtonEntity.h"

#include "engine/kes.h"
#include "engine/kesFont.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "engine/kesStringTable.h"
#include "framework/Engine.h"
#include "framework/SpriteEntity.h"
#include "framework/StringManager.h"

namespace OrvexFramework {

CButtonEntity::CButtonEntity(const std::string& name, CButtonListener* listener) : CPushButton(listener) {
  SetName(name);
}

CButtonEntity::~CButtonEntity() { FreeSprites(); }

void CButtonEntity::FreeSprites() {
  delete m_up;
  delete m_over;
  delete m_down;
  m_up = m_over = m_down = nullptr;
}

void CButtonEntity::CreateSprites(const std::string& texture, float x, float y, float w, float h) {
  // Freeing first means a second call replaces the earlier sprites.
  FreeSprites();
  CEngine* engine = GetEngine();
  kesResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
  // Without an engine, a resource manager or a texture name, the sprites are made on texture 0.
  const HTEXTURE tex = resources && !texture.empty() ? resources->GetTexture(texture.c_str(), 0) : 0;
  kesSprite** sprites[] = {&m_up, &m_over, &m_down};
  for (int i = 0; i < 3; ++i) {
    *sprites[i] = new kesSprite(tex, x, y + float(i) * h, w, h);
    (*sprites[i])->SetHotSpot(w / 2.0f, h / 2.0f);
  }
}

void CButtonEntity::Update(float dt) {
  CGUIEntity::Update(dt);
  CEngine* engine = GetEngine();
  KES* kes = engine ? engine->GetKES() : nullptr;
  // A hotkey of 0 is never matched. The call is virtual, so for a TriggerEntity the hotkey toggles
  // its state.
  if (m_hotKey != 0 && kes && !engine->IsKeyboardTaken() && kes->Input_GetKey() == m_hotKey) OnLeftButton(true);
}

void CButtonEntity::Go() {
  CEntity::Go();
  EndPressLook();
}

void CButtonEntity::OnMouseOver(bool over) { ShowHover(over); }

void CButtonEntity::OnLeftButton(bool down) { ShowPress(down); }

void CButtonEntity::Render() {
  kesSprite* sprite = nullptr;
  // A pressed button that lacks a down sprite falls through to the over sprite when hovered, and
  // otherwise draws nothing, because the up sprite needs neither press nor hover.
  if (IsPressed() && m_down)
    sprite = m_down;
  else if (IsHoverLook() && m_over)
    sprite = m_over;
  else if (!IsPressed() && !IsHoverLook() && m_up)
    sprite = m_up;
  const float opacity = GetScrOpacity();
  if (sprite) {
    sprite->SetColor(DrawColor(m_color, opacity));
    sprite->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
  }
  if (m_captionKey.empty()) return;
  CEngine* engine = GetEngine();
  kesResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
  kesFont* font = resources ? resources->GetFont("Main") : nullptr;
  const StringManager* strings = engine ? engine->GetStringManager() : nullptr;
  const kesStringTable* table = strings ? strings->GetTable() : nullptr;
  const char* text = table ? table->GetString(m_captionKey.c_str()) : nullptr;
  // Without the font or the text there is no caption to draw.
  if (!font || !text) return;
  const float oldScale = font->GetScale();
  font->SetScale(GetScrScale());
  // Example: opacity 0.5 gives 127.5 while active, stored as 127, and 60 while inactive. The next
  // line clamps the value into 0..255.
  const float alpha = opacity * (IsActive() ? 255.0f : 120.0f);
  const uint32_t a = alpha >= 255.0f ? 255u : (alpha > 0.0f ? uint32_t(alpha) : 0u);
  font->SetColor((a << 24) | 0x00FFFFFFu);
  // The caption is raised by half the font height, truncated to whole pixels, then shifted by the
  // caption offset.
  const float y = GetScrY() - float(int(font->GetHeight() * 0.5f)) + m_captionY;
  font->Render(GetScrX() + m_captionX, y, 2, text);
  // The "Main" font comes from the resource manager, so its colour and scale are restored after
  // drawing.
  font->SetColor(0xFFFFFFFFu);
  font->SetScale(oldScale);
}

}  // namespace OrvexFramework

TriggerEntity::TriggerEntity(const std::string& name, OrvexFramework::CButtonListener* listener,
                             TriggerListener* trigger)
    : CButtonEntity(name, listener), m_trigger(trigger) {}

TriggerEntity::~TriggerEntity() = default;

void TriggerEntity::OnLeftButton(bool down) {
  // Releases are ignored, so a press alone flips the state.
  if (down) SetState(!m_state);
}

void TriggerEntity::SetState(bool state) {
  // The base OnLeftButton is called, not this override, so the look changes without toggling
  // again. Either call happens only when the state actually changes.
  if (!m_state && state) CButtonEntity::OnLeftButton(true);
  if (m_state && !state) CButtonEntity::OnLeftButton(false);
  if (state == m_state) return;
  m_state = state;
  if (m_trigger) m_trigger->TriggerStateChanged(GetName(), state);
}
