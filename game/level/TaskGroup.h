// A column of task cubes on the game panel, one per task location.
#pragma once
#include <string>
#include <vector>

#include "engine/kesVector.h"
#include "game/level/SlideMover.h"
#include "game/base/VuskEntity.h"

class AnimExEntity;
class CGameObject;
class CGamePanel;
class SpriteExEntity;
class TextEntity;
class Timer;
class VuskAnimationEffector;

// One cube of a task group: the turning cube picture with the icon of the
// one object it shows and the previous icon fading out. Its caption fades
// in and out with the mouse; nothing gives it a text.
struct CTaskCube {
  int index = 0;
  std::string objectName;
  AnimExEntity* cube = nullptr;
  CSlideMover slide;
  SpriteExEntity* icon = nullptr;
  VuskAnimationEffector* iconFade = nullptr;
  SpriteExEntity* prevIcon = nullptr;
  VuskAnimationEffector* prevIconFade = nullptr;
  int rotations = 0;
  bool hovered = false;
  TextEntity* caption = nullptr;
  VuskAnimationEffector* captionFade = nullptr;
  float restingY = 0.0f;

  bool IsShown() const;
  bool IsFree() const { return IsShown() && objectName.empty(); }
  void SetObject(CGameObject* object, bool animate);
  void Clear();
  bool RotateCube();
  void UpdateHover(float mx, float my);
};

// A column of six cubes, one per task location, sliding in from the left.
class CTaskGroup : public VuskEntity {
 public:
  static constexpr int kCubes = 6;
  // The column between the screen's top and the panel's bar: the top
  // cube's middle while all six show, the step from one cube to the next
  // (and of each drop), and how far the cap's middle lies above the top
  // shown cube's. The cap's plinth then rests on that cube's lid, and with
  // six cubes its arch still lies on the screen.
  static constexpr float kFirstCubeY = 104.0f;
  static constexpr float kCubeStep = 90.0f;
  static constexpr float kCapAboveCube = 90.0f;

  CTaskGroup(CGamePanel* panel, const std::string& name, float layer);
  CTaskGroup(const CTaskGroup&) = delete;
  CTaskGroup& operator=(const CTaskGroup&) = delete;
  ~CTaskGroup() override;

  void Update(float dt) override;
  void Hide() override;
  void Show() override;
  bool IsShown() const { return m_shown; }
  bool IsSliding() const;

  bool HasObject(const std::string& name) const;
  void OnObjectFound(const std::string& name);
  bool HasFreeCube() const { return FirstFreeCubeIndex() >= 0; }
  int FirstFreeCubeIndex() const;
  std::vector<bool> FreeCubes() const;
  // Puts the object on the first free cube; its icon fades in.
  void PlaceObject(CGameObject* object, bool animate);
  int VisibleCubeCount() const;
  // The cap on the top shown cube: as high as six shown cubes put it, one
  // step lower for each cube gone.
  void UpdateTopPosition();
  // Every cube at the resting place its breaks give it (one step down for
  // each broken cube at or below it), then the cap on the top shown one:
  // a restored column stands as the same column played without a break.
  void LayOutCubes();
  void RemoveEmptyCube(Timer* timer);
  std::string GetCubeObjectName(int i) const;
  bool IsCubeGone(int i) const;
  void HideCube(int i);
  float GetCubeY(int i) const;
  void SetCubeY(int i, float y);
  kesVector GetObjectPosition(const std::string& name) const;
  float GetObjectScale(const std::string& name) const;
  const CTaskCube& GetCube(int i) const { return m_cubes[size_t(i)]; }
  SpriteExEntity* GetTopCap() const { return m_topCap; }

 private:
  const CTaskCube* FindCube(const std::string& name) const;

  CGamePanel* m_panel;
  bool m_shown = false;
  std::vector<CTaskCube> m_cubes;
  VuskAnimationEffector* m_slide = nullptr;
  SpriteExEntity* m_topCap = nullptr;
  CSlideMover m_topSlide;
};
