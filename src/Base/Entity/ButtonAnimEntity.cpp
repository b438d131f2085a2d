/*
 * Implements a push button drawn by an animation. The constructor and SetAnimation create an
 * AnimExEntity child holding a copy of a resource animation, and register it, the hand cursor and
 * the button with the entity manager. Each Update turns the local rectangle into the GUI
 * rectangle; unless the button is paused, Update then runs the GUI input step, the hotkey and the
 * hand cursor. The hover and press handlers record their state and report it. GetAnimation and
 * GetHandCursor return a child only while it is still attached to this button.
 */
#include "src/Base/Entity/ButtonAnimEntity.h"

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesResourceManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/SpriteEntity.h"
#include "framework/SpriteExEntity.h"

using OrvexFramework::CButtonListener;
using OrvexFramework::CEngine;
using OrvexFramework::CSpriteEntity;

ButtonAnimEntity::ButtonAnimEntity(const std::string& animation, const std::string& name,
                                   CButtonListener* listener) {
  // A zero-width local rectangle makes TestPoint use the animation's texels.
  m_localRect = kesRect(0, 0, 0, 0);
  m_listener = listener;
  SetName(name);
  SetXY(0.0f, 0.0f);
  OnPositionChanged();
  SetZ(1.0f);
  SetAnimation(animation);
  // Attached and named like the sprite button's, so it dies with the button.
  m_handCursor = MakeButtonHandCursor(*this);
  if (EntityManager* manager = GetManager()) manager->AddEntity(this);
}

ButtonAnimEntity::~ButtonAnimEntity() { ClearCallbacks(); }

void ButtonAnimEntity::SetAnimation(const std::string& name) {
  // Only a child still attached to this button is torn down; one that has left it is not touched.
  if (AnimExEntity* old = GetAnimation()) {
    old->Stop();
    old->Detach();
    old->Destroy();
  }
  m_animation = new AnimExEntity;
  m_animation->AttachTo(this);
  m_animation->SetName("buttonAnimation");
  CEngine* engine = GetEngine();
  kesResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
  // An unknown name gives no animation: the child draws nothing and the
  // button is hit-tested by its rectangle.
  m_animation->SetAnimationCopy(resources ? resources->GetAnimation(name.c_str()) : nullptr);
  if (EntityManager* manager = GetManager()) manager->AddEntity(m_animation);
}

void ButtonAnimEntity::SetScreenRect(float x, float y, float w, float h) {
  CGUIEntity::SetRect(GetScrX() + x, GetScrY() + y, w, h);
}

void ButtonAnimEntity::SetRect(float x, float y, float w, float h) { m_localRect = kesRect(x, y, x + w, y + h); }

AnimExEntity* ButtonAnimEntity::GetAnimation() const {
  return IsChildOf(*this, m_animation) ? m_animation : nullptr;
}

CSpriteEntity* ButtonAnimEntity::GetHandCursor() const {
  return IsChildOf(*this, m_handCursor) ? m_handCursor : nullptr;
}

void ButtonAnimEntity::Update(float dt) {
  // Runs even while paused. Example: SetRect(10, 20, 30, 40) stores (10, 20, 40, 60), which is
  // turned back into x 10, y 20, w 30, h 40, offset by the screen position.
  SetScreenRect(m_localRect.x1, m_localRect.y1, m_localRect.x2 - m_localRect.x1, m_localRect.y2 - m_localRect.y1);
  if (IsPaused()) return;
  CGUIEntity::Update(dt);
  // The entity manager updates the animation child itself: advancing it
  // here too would run it at twice the frame time.
  CEngine* engine = GetEngine();
  KES* kes = engine ? engine->GetKES() : nullptr;
  // The hotkey sends only a press, never a release. A paused button ignores the hotkey because of
  // the return above.
  if (m_hotKey != 0 && kes && kes->Input_KeyDown(m_hotKey)) OnLeftButton(true);
  FollowMouse(*this, m_handCursor);
}

void ButtonAnimEntity::Stop() { m_paused = true; }

void ButtonAnimEntity::Go() {
  m_paused = false;
  // Resuming also clears any press made before Stop.
  m_pressed = false;
}

void ButtonAnimEntity::OnDeactivate() {
  if (CSpriteEntity* cursor = GetHandCursor()) cursor->SetVisible(false);
}

void ButtonAnimEntity::OnMouseOver(bool over) {
  if (IsPaused()) return;
  m_hoverLook = over;
  ReportHover(GetName(), over);
}

void ButtonAnimEntity::OnLeftButton(bool down) {
  if (IsPaused()) return;
  m_pressed = down;
  ReportButton(GetName(), down);
}

bool ButtonAnimEntity::TestPoint(float x, float y) {
  AnimExEntity* child = GetAnimation();
  kesAnimation* animation = child ? child->GetAnimation() : nullptr;
  // The texel test applies only when the button is not paused, the child has an animation and the
  // local rectangle has zero width, as it does after construction.
  if (IsPaused() || !animation || m_localRect.x1 != m_localRect.x2) return CGUIEntity::TestPoint(x, y);
  return ButtonTexelHit(*this, animation, x, y);
}
