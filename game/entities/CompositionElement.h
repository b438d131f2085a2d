// A piece of a cut-out composition: one animation drawn as a single
// textured quad under its own key-frame effector, optionally hanging from a
// parent element so that it moves with it.
#pragma once
#include <cstdint>

#include "app/Math2D.h"
#include "engine/kes.h"
#include "framework/AnimationEffectorEx.h"
#include "framework/Entity.h"

class CAnimation;
class CCompositionSequence;

class CCompositionElement : public OrvexFramework::CEntity, public OrvexFramework::CLifeWindowTarget {
 public:
  // Takes ownership of the animation (which may be null).
  explicit CCompositionElement(CAnimation* animation);
  // Deletes the effector and the animation.
  ~CCompositionElement() override;

  void Update(float dt) override;
  void Render() override;

  virtual void SetTransformDirty(bool dirty);
  // Element-level visibility: what a sequence tests before drawing.
  virtual void SetVisible(bool visible) { m_elementVisible = visible; }
  virtual void Rewind(bool toEnd);
  virtual void SetBlendColor(unsigned long color);

  void OnLifeWindow(bool inside) override { SetVisible(inside); }

  CAnimation* GetTexture() const { return m_animation; }
  OrvexFramework::CAnimationEffectorEx* GetEffector() const { return m_effector; }
  CCompositionElement* GetParentElement() const { return m_parentElement; }
  void SetParentElement(CCompositionElement* parent);
  void SetHotSpot(float x, float y);

  bool IsElementVisible() const { return m_elementVisible; }
  bool IsTransformDirty() const { return (m_flags & kDirty) != 0; }
  bool HasBlendColor() const { return (m_flags & kBlendColor) != 0; }
  uint32_t GetBlendColor() const { return m_blendColor; }
  float GetOpacityFactor() const { return m_opacityFactor; }
  void SetOpacityFactor(float factor) { m_opacityFactor = factor; }
  float GetHotX() const { return m_hotX; }
  float GetHotY() const { return m_hotY; }
  const Transform2D& GetWorldTransform() const { return m_world; }
  int32_t GetCachedFrameId() const { return m_cachedFrameId; }

  // The sequence that holds the element, or null.
  CCompositionSequence* GetOwnerSequence() const { return m_owner; }

 protected:
  friend class CCompositionSequence;
  enum : uint32_t { kBlendColor = 1, kDirty = 2 };

  void UpdateTransform();
  // The frame id of the current render context (0 without one).
  static int32_t CurrentFrameId();

  uint32_t m_flags = kDirty;

 private:
  CAnimation* m_animation;
  OrvexFramework::CAnimationEffectorEx* m_effector;
  CCompositionElement* m_parentElement = nullptr;
  float m_cached[5] = {0, 0, 0, 0, 0};
  float m_hotX = 0.0f;
  float m_hotY = 0.0f;
  int32_t m_cachedFrameId = -1;
  Transform2D m_world;
  Transform2D m_local;
  float m_opacityFactor = 1.0f;
  kesQuad m_quad{};
  bool m_elementVisible = true;
  uint32_t m_blendColor = 0;
  CCompositionSequence* m_owner = nullptr;
};
