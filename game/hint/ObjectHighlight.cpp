/*
 * Builds two highlight effects on a CHintObject's entity. PickOpaquePoints samples random opaque
 * texels of the object's current frame. HighlightGameObject puts a particle emitter on those
 * points, with an effector hopping it between them, and hands it to a CHighlightParticleHelper.
 * The helper attaches to the object, stops the emission at one time and destroys itself at a later
 * one. HighlightActiveZone attaches a star sprite with keyed scale, opacity and angle, and a
 * CMortalEffector built with kActiveZoneLife.
 */
#include "game/hint/ObjectHighlight.h"

#include <algorithm>
#include <cstdint>

#include "engine/kesAnimation.h"
#include "engine/kesParticle.h"
#include "engine/kesResourceManager.h"
#include "framework/AnimationEffectorEx.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/ParticleSystemEntity.h"
#include "framework/SpriteExEntity.h"
#include "game/hint/HintObject.h"
#include "game/base/VuskAnimationEffector.h"

namespace {

constexpr int kHighlightPoints = 10;
// A texel counts as opaque only with alpha strictly above this, so an alpha of exactly 48 is
// rejected.
constexpr int kHighlightAlphaThreshold = 48;
// The emitter visits the ten points once every 0.25 s.
constexpr float kHopCycle = 0.25f;
// The star's life in seconds: 0.25 s past its last blink key at 2.44 s, so the final keys play
// before it ends.
constexpr float kActiveZoneLife = 2.69f;

}  // namespace

// The object must not be null, since its entity is used at once; a null particle is allowed and
// simply never touched. Attaching to the object's entity makes the helper, and its particle child,
// follow the object.
CHighlightParticleHelper::CHighlightParticleHelper(CHintObject* object, CParticleSystemEntity* particle,
                                                   float stopTime, float endTime)
    : m_stopTime(stopTime), m_endTime(endTime), m_particle(particle) {
  VuskEntity* entity = object->GetHintEntity();
  SetName("HighlightParticleHelper_" + entity->GetName());
  AttachTo(entity);
  if (m_particle) m_particle->AttachTo(this);
}

// Emission is stopped only if the particle is still this helper's child, so a particle moved
// elsewhere keeps its own state.
CHighlightParticleHelper::~CHighlightParticleHelper() {
  if (CParticleSystemEntity* particle = Particle()) particle->SetGeneration(false);
}

// The stored pointer is only compared with the children, never dereferenced, so a particle no
// longer among them is not touched.
CParticleSystemEntity* CHighlightParticleHelper::Particle() const {
  if (!m_particle) return nullptr;
  const auto& children = GetChildren();
  return std::find(children.begin(), children.end(), m_particle) != children.end() ? m_particle : nullptr;
}

// Elapsed time grows before the dead check, and the stop step runs once because m_generating
// guards it. Example: stopTime 5, endTime 8 gives emission up to 5 s, then three more seconds for
// the emitted particles before the helper removes itself.
void CHighlightParticleHelper::Update(float dt) {
  VuskEntity::Update(dt);
  m_elapsed += dt;
  if (IsDead()) return;
  if (m_elapsed >= m_stopTime && m_generating) {
    m_generating = false;
    if (CParticleSystemEntity* particle = Particle()) particle->SetGeneration(false);
  }
  if (m_elapsed >= m_endTime) {
    Detach();
    Destroy();
  }
}

// Each draw is independent, so the same texel can be answered twice. Example: frame at (64, 32),
// hot spot (20, 10), texel (70, 40) gives the point (70-64-20, 40-32-10) = (-14, -2).
std::vector<kesVector> PickOpaquePoints(const CHintObject* object, int count, int threshold, int maxDraws) {
  std::vector<kesVector> points;
  const kesAnimation* picture = object ? object->GetAnimation() : nullptr;
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!picture || !kes || count <= 0) return points;
  float tx, ty, fw, fh;
  picture->GetTextureRect(&tx, &ty, &fw, &fh);
  const int w = int(fw), h = int(fh);
  // A frame without width or height has no texel to draw.
  if (w <= 0 || h <= 0) return points;
  const HTEXTURE texture = picture->GetTexture();
  // A texture whose texels cannot be read gives no point.
  if (kesTextureAlpha(kes, texture, 0, 0) < 0) return points;
  // The loop ends at `count` points or after `maxDraws` draws; a non-positive maxDraws gives no
  // point.
  for (int draw = 0; draw < maxDraws && int(points.size()) < count; ++draw) {
    const int x = kes->Random_Int(0, w - 1) + int(tx);
    const int y = kes->Random_Int(0, h - 1) + int(ty);
    const int alpha = kesTextureAlpha(kes, texture, x, y);  // -1 outside the texture
    if (alpha >= 0 && alpha > threshold)
      points.emplace_back(float(x) - tx - picture->GetHotX(), float(y) - ty - picture->GetHotY());
  }
  return points;
}

// The particle entity is registered and named after the object, and takes its layer. It is placed
// in the object's frame only through the helper, which becomes its parent.
void HighlightGameObject(CHintObject* object, Timer* /*timer*/, float duration) {
  if (!object) return;
  std::vector<kesVector> points = PickOpaquePoints(object, kHighlightPoints, kHighlightAlphaThreshold);
  // Without an opaque texel the sparkle sits on the hot spot.
  if (points.empty()) points.emplace_back(0.0f, 0.0f);

  auto* particle = new CParticleSystemEntity(false);
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(particle);
  kesResourceManager* resources = OrvexFramework::GetGlobalResourceManager();
  particle->SetParticleSystem("data/ParticleSystem/highlightMistery.psi",
                              resources ? resources->GetSprite("HintPointerParticle") : nullptr);
  VuskEntity* entity = object->GetHintEntity();
  particle->SetName(entity->GetName() + "_GameObject_HihglightEffect_PSystem");
  particle->SetLayer(entity->GetEffectiveLayer());
  particle->SetZ(1.0f);
  particle->m_drawWithOpacity = true;

  // The points are in the object's own frame: the entity tree turns and
  // scales them with the object.
  auto* hop = new VuskAnimationEffector;
  hop->AttachTo(particle);
  hop->SetMode(4);
  for (size_t i = 0; i < points.size(); ++i) {
    // Keys are spread evenly over the cycle: ten points land at 0, 0.025, … 0.225 s. The single
    // fallback point gets one key at 0.
    const float time = float(i) / float(points.size()) * kHopCycle;
    hop->SetKey(VuskAnimationEffector::kX, time, points[i].x);
    hop->SetKey(VuskAnimationEffector::kY, time, points[i].y);
  }

  const kesParticleSystem* system = particle->GetParticleSystem();
  // The end time leaves two of the longest particle lives after emission stops. Example: duration
  // 5 and life 1.5 give stop 5 and end 8. Without a system, the end equals the stop.
  const float longestLife = system ? system->info.fParticleLifeMax : 0.0f;
  // The helper is not kept here: its constructor ties it to the object and the particle to it, and
  // from then on it stops and removes the effect.
  new CHighlightParticleHelper(object, particle, duration, duration + 2.0f * longestLife);
  particle->SetGeneration(true);
  hop->Play();
}

void HighlightActiveZone(CHintObject* object, Timer* /*timer*/, float /*duration*/) {
  if (!object) return;
  auto* star = new SpriteExEntity;
  star->SetSpriteByName("HighlightBlink");
  if (kesSprite* sprite = star->GetSprite()) sprite->SetBlendMode(0);
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(star);
  VuskEntity* entity = object->GetHintEntity();
  star->SetName(entity->GetName() + "_GameObject_HighlightActiveZone");
  star->SetLayer(entity->GetEffectiveLayer());
  star->AttachTo(entity);
  star->SetXY(0.0f, 0.0f);
  star->SetZ(1.0f);

  // The scale keys give the star's size on screen whatever the object's.
  const float sx = star->GetScrScaleX();
  const float sy = star->GetScrScaleY();
  struct Key {
    float time, scale, opacity;
  };
  static const Key kKeys[] = {{0.0f, 0.1f, 0.0f},  {0.2f, 0.6f, 1.0f},   {0.76f, 0.2f, 0.2f},
                              {1.12f, 1.0f, 1.0f}, {1.84f, 0.01f, 0.0f}, {2.12f, 0.4f, 1.0f},
                              {2.44f, 0.05f, 0.0f}};
  // The angle keys only grow, so the star keeps turning one way until its last key.
  static const float kAngles[][2] = {
      {0.0f, 0.0f}, {0.76f, 1.5707964f}, {1.84f, 7.8539815f}, {2.44f, 8.6393795f}};
  auto* blink = new VuskAnimationEffector;
  blink->AttachTo(star);
  blink->SetMode(0);
  for (const Key& key : kKeys) {
    blink->SetKey(VuskAnimationEffector::kScaleX, key.time, key.scale / sx);
    blink->SetKey(VuskAnimationEffector::kScaleY, key.time, key.scale / sy);
    blink->SetKey(VuskAnimationEffector::kOpacity, key.time, key.opacity);
  }
  for (const auto& angle : kAngles) blink->SetKey(VuskAnimationEffector::kAngle, angle[0], angle[1]);
  blink->Play();

  // The mortal effector goes on the star itself, so the star's life is fixed here and no duration
  // argument is used.
  auto* death = new OrvexFramework::CMortalEffector(kActiveZoneLife);
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(death);
  death->AttachTo(star);
}
