/*
 * Implements the scene object: it owns its scene animation and an optional icon, and records each
 * in a process-wide set so script code can refuse to give an animation already owned by one object
 * to another. The destructor takes both out of that set before deleting them, and tells the play
 * field to forget the object. Each object gets a serial from a running counter, so a weak
 * reference can tell a live object from a newer one made at the same address. Render fades the
 * picture's four corner colours by the effective opacity for one draw and then puts them back.
 * TestPoint maps a screen point into the picture's texture and checks the alpha there.
 */
#include "game/level/GameObject.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/kesAnimation.h"
#include "engine/kesResourceManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/ParticleSystemEntity.h"
#include "base/Profiler.h"
#include "game/level/PlayField.h"

namespace {

// The animations that live game objects own.
std::set<const kesAnimation*>& OwnedAnimations() {
  // A function-local static, so the set is built on first use whichever object is constructed
  // first.
  static std::set<const kesAnimation*> owned;
  return owned;
}

// The first call returns 1, so a serial of 0 (the default of an empty CWeakRef) never equals a
// real object's serial.
uint64_t NextSerial() {
  static uint64_t last = 0;
  return ++last;
}

}  // namespace

CGameObject* CGameObject::CWeakRef::Get() const {
  // The entity list is asked first, so dynamic_cast never touches an address that no live entity
  // has.
  if (!OrvexFramework::CEntity::IsLive(m_object)) return nullptr;
  auto* object = dynamic_cast<CGameObject*>(const_cast<OrvexFramework::CEntity*>(m_object));
  // A matching serial rejects a newer object made at a reused address; IsDead rejects one that is
  // destroyed but still listed.
  return object && object->GetSerial() == m_serial && !object->IsDead() ? object : nullptr;
}

std::function<CHintObject*()> CGameObject::GetWeakHandle() const {
  // The lambda captures the reference by value, so the handle holds only an address and a serial
  // and never keeps the object.
  const CWeakRef ref(this);
  return [ref]() -> CHintObject* { return ref.Get(); };
}

bool CGameObject::IsOwnedAnimation(const kesAnimation* animation) {
  return animation && OwnedAnimations().count(animation) != 0;
}

CGameObject::CGameObject(const std::string& name, kesAnimation* animation, float x, float y, float z,
                         float angle, float scaleX, float scaleY)
    : m_serial(NextSerial()) {
  SetName(name);
  m_animation = animation;
  // The animation counts as owned from here on, so IsOwnedAnimation refuses to let a script give
  // it to a second object.
  if (m_animation) OwnedAnimations().insert(m_animation);
  if (m_animation && m_animation->GetSpeed() > 0.0f) m_animation->Play();
  SetX(x);
  SetY(y);
  SetZ(z);
  SetAngle(angle);
  SetScaleX(scaleX);
  SetScaleY(scaleY);
}

CGameObject::~CGameObject() {
  // The play field drops the object from its list before anything is freed, so that list never
  // holds a dangling pointer.
  if (m_playField) m_playField->ForgetObject(this);
  // Each animation leaves the set before it is deleted. Erasing a null or absent pointer does
  // nothing, so an object without an icon is fine.
  OwnedAnimations().erase(m_icon);
  OwnedAnimations().erase(m_animation);
  delete m_icon;
  delete m_animation;
}

void CGameObject::Update(float dt) {
  VuskEntity::Update(dt);
  if (m_animation) m_animation->Update(dt);
}

kesAnimation* CGameObject::GetAnimation() const { return m_showIcon && m_icon ? m_icon : m_animation; }

kesAnimation* CGameObject::GetDisplayAnimation() const { return m_icon ? m_icon : m_animation; }

void CGameObject::SetIcon(kesAnimation* icon) {
  // Setting the same icon again must not delete it and then keep the freed pointer.
  if (icon == m_icon) return;
  OwnedAnimations().erase(m_icon);
  delete m_icon;
  m_icon = icon;
  if (m_icon) OwnedAnimations().insert(m_icon);
}

void CGameObject::Render() {
  KES_PROFILE_ZONE("CGameObject::Render");
  const CEntity* parent = GetParent();
  // The parent's screen opacity multiplies the object's own, e.g. 0.5 × 0.4 = 0.2; at 0.01 or less
  // nothing is drawn.
  const float opacity = GetOpacity() * (parent ? parent->GetScrOpacity() : 1.0f);
  if (!IsVisible() || opacity <= 0.01f) return;
  kesAnimation* picture = GetAnimation();
  if (!picture) return;
  BeginClipping();
  uint32_t colors[4];
  for (int i = 0; i < 4; ++i) {
    colors[i] = picture->GetColor(i);
    // Example: corner alpha 200 at opacity 0.5 gives 100. The min on the next line caps an opacity
    // above 1, e.g. 255 × 1.2 = 306 becomes 255.
    const uint32_t alpha = uint32_t(float(colors[i] >> 24) * opacity);
    picture->SetColor((colors[i] & 0x00FFFFFFu) | (std::min(alpha, 255u) << 24), i);
  }
  const float angle = GetAngle() + (parent ? parent->GetScrAngle() : 0.0f);
  const float sx = GetScaleX() * (parent ? parent->GetScrScaleX() : 1.0f);
  const float sy = GetScaleY() * (parent ? parent->GetScrScaleY() : 1.0f);
  picture->RenderEx(GetScrX(), GetScrY(), angle, sx, sy);
  // The original colours are restored after drawing; otherwise the next frame would fade the
  // already faded colours again.
  for (int i = 0; i < 4; ++i) picture->SetColor(colors[i], i);
  EndClipping();
}

bool CGameObject::TestPoint(float x, float y) const {
  const kesAnimation* picture = GetAnimation();
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!picture || !kes) return false;
  float dx = x - GetScrX();
  float dy = y - GetScrY();
  const float angle = GetScrAngle();
  // Turning the offset by minus the screen angle undoes the object's rotation about its screen
  // position.
  if (angle != 0.0f) {
    const float c = std::cos(-angle), s = std::sin(-angle);
    const float rx = dx * c - dy * s;
    dy = dx * s + dy * c;
    dx = rx;
  }
  // A scale of 0 gives an infinite or undefined offset, which the frame
  // test below refuses.
  dx /= GetScrScaleX();
  dy /= GetScrScaleY();
  // Adding the hot spot turns an offset from the anchor into a position from the frame's top-left
  // corner.
  dx += picture->GetHotX();
  dy += picture->GetHotY();
  float tx, ty, w, h;
  picture->GetTextureRect(&tx, &ty, &w, &h);
  // Written as a negated conjunction, the test also rejects the NaN that a zero scale can give.
  if (!(dx >= 0.0f && dy >= 0.0f && dx < w && dy < h)) return false;
  // The frame position is shifted by the frame's origin in the texture to get the texel that is
  // read.
  const int px = int(tx + dx), py = int(ty + dy);
  return kesTextureAlpha(kes, picture->GetTexture(), px, py) > 0;
}

CParticleSystemEntity* CGameObject::GetParticleSystem() const {
  // The particle entity is a child; whoever destroyed it took it out of
  // the children as it went.
  if (!m_particle) return nullptr;
  const auto& children = GetChildren();
  // The entity is returned only while it is still a child and not dead; otherwise the stored
  // pointer may be stale.
  return std::find(children.begin(), children.end(), m_particle) != children.end() && !m_particle->IsDead()
             ? m_particle
             : nullptr;
}

void CGameObject::AttachParticleSystem(const std::string& description, const std::string& spriteName,
                                       bool generate) {
  if (CParticleSystemEntity* old = GetParticleSystem()) old->Destroy();
  // Cleared before a new entity is made, so GetParticleSystem gives null until the new one is
  // attached.
  m_particle = nullptr;
  auto* particle = new CParticleSystemEntity(false);
  particle->SetName(GetName() + "_GameObject_PSystem");
  kesResourceManager* resources = OrvexFramework::GetGlobalResourceManager();
  particle->SetParticleSystem(description, resources ? resources->GetSprite(spriteName.c_str()) : nullptr);
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(particle);
  particle->AttachTo(this);
  particle->SetXY(0.0f, 0.0f);
  particle->SetZ(-0.001f);
  particle->SetOpacity(0.5f);
  particle->SetGeneration(generate);
  // Stored last, after the entity is attached as a child, which is what GetParticleSystem checks
  // for.
  m_particle = particle;
}

void CGameObject::SetFoundTrail(bool on) {
  // A new trail is made with generation already set as asked; the next line sets it again in both
  // cases.
  if (!GetParticleSystem())
    AttachParticleSystem("data/ParticleSystem/FoundObjectTrail.psi", "FoundObjectTrailParticle", on);
  if (CParticleSystemEntity* particle = GetParticleSystem()) particle->SetGeneration(on);
}
