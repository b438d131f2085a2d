// One object of a scene: a named, animated picture that the play field
// hit-tests by its pixels. It may be a tool, may show a small icon instead
// of its scene picture (on its way to the panel, in the toolbar) and may
// carry a particle system such as the trail of a found object.
#pragma once
#include <cstdint>
#include <string>

#include "framework/RenderClipper.h"
#include "game/base/VuskEntity.h"
#include "game/hint/HintObject.h"

class kesAnimation;
class CParticleSystemEntity;
class CPlayField;

class CGameObject : public VuskEntity, public CRenderClipper, public CHintObject {
 public:
  // Takes the animation (the object deletes it) and starts it when its
  // frame rate is positive; angle in radians. The play field never passes a
  // null animation; the object then draws nothing and is never hit.
  CGameObject(const std::string& name, kesAnimation* animation, float x, float y, float z, float angle,
              float scaleX, float scaleY);
  CGameObject(const CGameObject&) = delete;
  CGameObject& operator=(const CGameObject&) = delete;
  // Deletes the icon and the animation; each gives its texture uses back
  // to the texture cache it came from as it goes.
  ~CGameObject() override;

  // Advances the scene animation.
  void Update(float dt) override;
  // The picture (GetAnimation) at the screen position, turned and scaled
  // with the parents, faded by the effective opacity, clipped; nothing at
  // an effective opacity of 0.01 or less.
  void Render() override;

  // The icon while the show-icon flag is set and an icon exists, else the
  // scene animation: the picture that is drawn and hit-tested.
  kesAnimation* GetAnimation() const override;
  // The icon whenever one is set, else the scene animation (what the
  // panel's cubes and the toolbar show).
  kesAnimation* GetDisplayAnimation() const;
  kesAnimation* GetSceneAnimation() const { return m_animation; }
  kesAnimation* GetIcon() const { return m_icon; }

  bool IsToolObject() const { return m_tool; }
  void SetToolState(bool tool) { m_tool = tool; }
  // Takes the icon; a previous one is deleted.
  void SetIcon(kesAnimation* icon);
  void RenderIcon(bool on) { m_showIcon = on; }
  bool IsIconRendered() const { return m_showIcon; }

  // A particle entity named name + "_GameObject_PSystem" with the
  // description and the resource manager's sprite, attached at (0, 0),
  // depth -0.001, opacity 0.5, generation as given; an earlier one is
  // destroyed first.
  void AttachParticleSystem(const std::string& description, const std::string& spriteName, bool generate);
  // The found-object trail ("FoundObjectTrail.psi"), made on first use,
  // switched on or off.
  void SetFoundTrail(bool on);
  // The attached particle entity while it lives, else null.
  CParticleSystemEntity* GetParticleSystem() const;

  // The play field whose object list holds the object (set and cleared by
  // the play field), or null. A deleted object leaves that list.
  CPlayField* GetPlayField() const { return m_playField; }
  void SetPlayField(CPlayField* field) { m_playField = field; }

  // Whether a live game object owns the animation (as its picture or its
  // icon): such an animation must not be handed to another owner.
  static bool IsOwnedAnimation(const kesAnimation* animation);

  // The pixel hit test: the point taken into the picture's frame (inverse
  // turn and scale, hot spot); hit when it lies inside the frame on a
  // texel whose alpha is not 0.
  bool TestPoint(float x, float y) const override;

  // The hint's view of the object.
  VuskEntity* GetHintEntity() override { return this; }
  bool IsInScene() const override { return m_playField != nullptr; }
  std::function<CHintObject*()> GetWeakHandle() const override;

  // A number that no other game object of the process has had: with
  // CEntity::IsLive it tells this object from a newer one made later at
  // the same address, for holders that must not keep the object alive.
  uint64_t GetSerial() const { return m_serial; }

  // A handle that does not keep the object: delayed work (a timer's
  // action, a window that waits for a click on the object) holds one and
  // asks it for the object when the time comes.
  class CWeakRef {
   public:
    CWeakRef() = default;
    explicit CWeakRef(const CGameObject* object) : m_object(object), m_serial(object ? object->GetSerial() : 0) {}
    // The object while it lives and has not been destroyed, else null. The
    // address is only compared until the entity list vouches for it.
    CGameObject* Get() const;

   private:
    const OrvexFramework::CEntity* m_object = nullptr;
    uint64_t m_serial = 0;
  };

 private:
  uint64_t m_serial;
  bool m_tool = false;
  kesAnimation* m_animation = nullptr;
  kesAnimation* m_icon = nullptr;
  CParticleSystemEntity* m_particle = nullptr;
  bool m_showIcon = false;
  CPlayField* m_playField = nullptr;
};
