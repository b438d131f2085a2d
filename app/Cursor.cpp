/*
 * Advances and draws an unowned animation at the mouse, updating only while it plays and drawing
 * according to mode.
 */
#include "app/Cursor.h"

#include "engine/kesAnimation.h"

void CCursor::Update(float dt) {
  if (m_animation && m_animation->IsPlaying()) m_animation->Update(dt);
}

void CCursor::Draw(int mode, float x, float y) {
  if (!m_animation) return;
  if (mode == 1)
    m_animation->Render(x, y);
  else if (mode == 4 && GetDrawSmallCopy())
    m_animation->RenderEx(x + 20.0f, y + 15.0f, 0.0f, 0.7f, 0.7f);
}
