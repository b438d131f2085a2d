// A scene object as the hint sees it: what a hint window that waits for a
// click on the object and the highlights that sparkle over it need to know.
// The level's game object implements it, so the hint names no class of
// the level.
#pragma once
#include <functional>

class kesAnimation;
class VuskEntity;

class CHintObject {
 public:
  // The entity that shows the object: a highlight attaches to it and takes
  // its name and its layer.
  virtual VuskEntity* GetHintEntity() = 0;
  // The picture that is drawn and hit-tested now, or null.
  virtual kesAnimation* GetAnimation() const = 0;
  // The object lies in a scene's object list.
  virtual bool IsInScene() const = 0;
  // A screen point falls on a painted pixel of the object.
  virtual bool TestPoint(float x, float y) const = 0;
  // A handle that does not keep the object: asked later, it answers the
  // object while it lives and has not been destroyed, else null.
  virtual std::function<CHintObject*()> GetWeakHandle() const = 0;

 protected:
  CHintObject() = default;
  CHintObject(const CHintObject&) = default;
  CHintObject& operator=(const CHintObject&) = default;
  // Never deleted through the interface: the entity manager owns the
  // object.
  ~CHintObject() = default;
};
