#include "game/entities/ButtonEntityBase.h"

#include "engine/kes.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "engine/kesVector.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/SpriteEntity.h"
#include "framework/script/ScriptManager.h"
#include "game/base/GameKeys.h"

using OrvexFramework::CButtonListener;
using OrvexFramework::CEngine;
using OrvexFramework::CEntity;
using OrvexFramework::CSpriteEntity;

namespace {

constexpr float kHandCursorZ = 100000.0f;
constexpr float kHandCursorLayer = 1000000.0f;

// Runs a copy: the callback may replace itself (a script function that
// binds another one) while it runs.
void Run(const ButtonEntityBase::Callback& callback) {
  if (!callback) return;
  const ButtonEntityBase::Callback copy = callback;
  copy();
}

KES* KesOf(const CEntity& entity) {
  CEngine* engine = entity.GetEngine();
  return engine ? engine->GetKES() : nullptr;
}

}  // namespace

bool ButtonTexelHit(const CEntity& entity, const kesSprite* sprite, float x, float y) {
  if (!sprite || !sprite->GetTexture()) return false;
  KES* kes = KesOf(entity);
  if (!kes) return false;
  const float scaleX = entity.GetScrScaleX();
  const float scaleY = entity.GetScrScaleY();
  // A picture of no width or height covers no texel; dividing by its scale
  // would give infinities.
  if (scaleX == 0.0f || scaleY == 0.0f) return false;
  kesVector local(x - entity.GetScrX(), y - entity.GetScrY());
  local.Rotate(-entity.GetScrAngle());
  const double px = double(local.x) / double(scaleX) + double(sprite->GetHotX());
  const double py = double(local.y) / double(scaleY) + double(sprite->GetHotY());
  float tx = 0, ty = 0, tw = 0, th = 0;
  sprite->GetTextureRect(&tx, &ty, &tw, &th);
  const long long rectW = static_cast<long long>(tw);
  const long long rectH = static_cast<long long>(th);
  // Compared before converting, so no infinity, NaN or huge value becomes
  // an integer. Truncation toward zero keeps points just left of or above
  // the rectangle (between -1 and 0) in its first column or row.
  if (!(px > -1.0 && py > -1.0 && px < double(rectW) && py < double(rectH))) return false;
  const long long u = static_cast<long long>(px);
  const long long v = static_cast<long long>(py);
  const long long texelX = static_cast<long long>(tx) + u;
  const long long texelY = static_cast<long long>(ty) + v;
  if (texelX < 0 || texelY < 0 || texelX >= kes->Texture_GetWidth(sprite->GetTexture(), false) ||
      texelY >= kes->Texture_GetHeight(sprite->GetTexture(), false))
    return false;  // outside the texture: transparent
  return kesTextureAlpha(kes, sprite->GetTexture(), int(texelX), int(texelY)) > 0;
}

bool IsChildOf(const CEntity& entity, const CEntity* child) {
  if (!child) return false;
  for (const CEntity* c : entity.GetChildren())
    if (c == child) return true;
  return false;
}

ButtonEntityBase::ButtonEntityBase(CButtonListener* listener) : CPushButton(listener) {
  m_localRect = kesRect(0, 0, 0, 0);
  SetXY(0.0f, 0.0f);
  OnPositionChanged();
  SetZ(1.0f);
}

ButtonEntityBase::~ButtonEntityBase() {
  m_onDown = nullptr;
  m_onUp = nullptr;
  m_onEnter = nullptr;
  m_onLeave = nullptr;
}

void ButtonEntityBase::MakeHandCursor() {
  auto* cursor = new CSpriteEntity;
  cursor->AttachTo(this);
  cursor->SetName(GetName() + "_Button_HandCursor");
  CEngine* engine = GetEngine();
  kesResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
  cursor->SetSprite(resources ? resources->GetSprite("HandCursor") : nullptr);
  cursor->SetVisible(false);
  cursor->SetZ(kHandCursorZ);
  cursor->SetLayer(kHandCursorLayer);
  if (EntityManager* manager = engine ? engine->GetEntityManager() : nullptr) manager->AddEntity(cursor);
  m_handCursor = cursor;
}

CSpriteEntity* ButtonEntityBase::GetHandCursor() const {
  return IsChildOf(*this, m_handCursor) ? m_handCursor : nullptr;
}

void ButtonEntityBase::SetOnMouseDown(const std::string& functionName) {
  m_onDown = BindScriptFunctionCall(functionName);
}

void ButtonEntityBase::SetScreenRect(float x, float y, float w, float h) {
  CGUIEntity::SetRect(GetScrX() + x, GetScrY() + y, w, h);
}

void ButtonEntityBase::SetRect(float x, float y, float w, float h) {
  m_localRect = kesRect(x, y, x + w, y + h);
  PlaceScreenRect();
}

void ButtonEntityBase::PlaceScreenRect() {
  SetScreenRect(m_localRect.x1, m_localRect.y1, m_localRect.x2 - m_localRect.x1, m_localRect.y2 - m_localRect.y1);
}

void ButtonEntityBase::OnPositionChanged() {
  CPushButton::OnPositionChanged();
  PlaceScreenRect();
}

void ButtonEntityBase::OnAttached() {
  CPushButton::OnAttached();
  PlaceScreenRect();
}

void ButtonEntityBase::Update(float dt) {
  PlaceScreenRect();
  if (IsPaused()) return;
  CGUIEntity::Update(dt);
  KES* kes = KesOf(*this);
  // A press that opened a screen over this button paused it before its
  // release could reach it (a quick click brings both in one frame, a slow
  // one lets go over the new screen): once the button runs again with the
  // mouse button up, the press is over and the button looks released. A
  // press by the hot key stays down until the button goes.
  if (IsPressed() && !m_pressedByKey && kes && !kes->Input_GetKeyState(KESK_LBUTTON)) EndPressLook();
  if (m_hotKey != 0 && gamekeys::KeyDown(m_hotKey)) {
    OnLeftButton(true);
    m_pressedByKey = IsPressed();
  }
  // The hand cursor follows the mouse.
  if (kes && IsChildOf(*this, m_handCursor)) {
    float mx = 0, my = 0;
    kes->Input_GetMousePos(&mx, &my);
    m_handCursor->SetXY(mx, my);
    m_handCursor->OnPositionChanged();
  }
}

void ButtonEntityBase::OnDeactivate() {
  if (CSpriteEntity* cursor = GetHandCursor()) cursor->SetVisible(false);
}

void ButtonEntityBase::OnMouseOver(bool over) {
  // A leave always ends the highlight, even while the button is paused (its
  // screen covered): nothing else would end it later.
  if (!over) EndHoverLook();
  if (IsPaused() || IsInClosingScreen()) return;
  ShowHover(over);
  ReportHover(over);
}

void ButtonEntityBase::OnLeftButton(bool down) {
  // A release always ends the pressed look, even while the button is
  // paused: a quick click whose press opened a screen over it brings its
  // release in the same frame, and no other release would come.
  m_pressedByKey = false;
  if (!down) EndPressLook();
  // A closing screen's button tells nobody: a release that comes while its
  // screen fades out, or its hot key.
  if (IsPaused() || IsInClosingScreen()) return;
  ShowPress(down);
  ReportButton(down);
}

bool ButtonEntityBase::TestPoint(float x, float y) {
  // Another entity's update asks too, before this button's own update in
  // the frame: the rectangle is taken where the button stands now (its
  // parent may have moved since; HitsDrawnButton places it too).
  if (!IsPaused()) return HitsDrawnButton(x, y);
  PlaceScreenRect();
  return CGUIEntity::TestPoint(x, y);
}

bool ButtonEntityBase::HitsDrawnButton(float x, float y) {
  PlaceScreenRect();
  const kesSprite* picture = HitPicture();
  if (!picture || m_localRect.x1 != m_localRect.x2) return CGUIEntity::TestPoint(x, y);
  return ButtonTexelHit(*this, picture, x, y);
}

void ButtonEntityBase::ReportHover(bool over) { Run(over ? m_onEnter : m_onLeave); }

void ButtonEntityBase::ReportButton(bool down) { Run(down ? m_onDown : m_onUp); }
