// The strip along the left edge of a level: the bar with the counter of
// open tasks, the hint, menu and toolbar buttons, the task groups whose
// cubes show the objects to find, and the toolbar. It slides in when the
// scene shows it, reports every button to the scene ("GAME_PANEL"), picks
// tools up from the open toolbar and opens the in-game menu (also on ESC).
#pragma once
#include <map>
#include <string>

#include "engine/kesVector.h"
#include "framework/ButtonListener.h"
#include "framework/QuestionListener.h"
#include "game/level/CubeRules.h"
#include "game/base/VuskEntity.h"
#include "game/hint/PanelHint.h"

class AnimExEntity;
class ButtonExEntity;
class CGameObject;
class CLevelScreen;
class CParticleSystemEntity;
class CTaskGroup;
class CToolBar;
class SpriteExEntity;
class TextEntity;
class Timer;
class VuskAnimationEffector;
namespace levelstate {
struct SavedPanel;
}

class CGamePanel : public VuskEntity,
                   public OrvexFramework::CQuestionListener,
                   public OrvexFramework::CButtonListener {
 public:
  static constexpr float kWidth = 120.0f;
  // Seconds the hint button needs to come back after a hint.
  static constexpr float kHintRegeneration = CPanelHint::kRegeneration;
  // Seconds the spark flies to the object.
  static constexpr float kHintFlight = CPanelHint::kFlight;

  explicit CGamePanel(CLevelScreen* level);
  CGamePanel(const CGamePanel&) = delete;
  CGamePanel& operator=(const CGamePanel&) = delete;
  ~CGamePanel() override;

  void Update(float dt) override;
  void OnActivate() override {}
  void OnDeactivate() override {}

  // Buttons and the panel's own requests.
  void ButtonPress(const std::string& name) override;
  void ButtonRelease(const std::string&) override {}
  void ButtonMouseOver(const std::string& name) override;
  void ButtonMouseOut(const std::string&) override {}
  void OnInput(const std::string&, const std::string&) override {}
  // "MSG_QUIT_CONFIRMATION" answered yes: save, leave the level.
  void OnAnswer(const std::string& id, bool yes) override;

  // Sliding in and out (0.5 s from x -190).
  bool IsMoving() const;
  bool IsHiddenPanel() const { return m_hidden; }
  void ShowPanel();
  void HidePanel();

  float GetWidth() const { return kWidth; }
  CToolBar* GetToolBar();
  CToolBar* ToolBar() const { return m_toolBar; }
  CLevelScreen* GetLevel() const { return m_level; }
  void AttachToRoot(OrvexFramework::CEntity* entity);
  // The parent of the bar, the groups and the toolbar; the slide moves it.
  VuskEntity* GetRoot() const { return m_root; }
  ButtonExEntity* GetHintButton() const { return m_hint.GetButton(); }
  kesVector GetToolTargetPosition() const;
  bool IsToolBarButtonLocked() const { return m_toolBarLocked; }
  void LockToolBarButton(bool lock) { m_toolBarLocked = lock; }
  // The tool is in a slot of the toolbar or waits for one.
  bool HasToolObject(const CGameObject* object) const;
  void AddToolObject(CGameObject* object);
  void OpenToolbar();
  // A click that a window over the level took, while the panel was
  // stopped under it: when it lies on the toolbar button shown (open or
  // close), that button is pressed.
  void PressToolbarButtonAt(float x, float y);

  // Task groups and cubes.
  bool HasTaskObject(const std::string& name) const;
  kesVector GetTaskObjectPosition(const std::string& name) const;
  float GetTaskObjectScale(const std::string& name) const;
  void RefreshTasks(const std::string& foundName, bool flag, const std::string& usedTool);
  void EnsureTaskGroup(const std::string& name);
  void CreateTaskGroups();
  void SetCurrentTaskGroup(const std::string& name);
  void SwitchTaskGroup();
  std::string GetCurrentTaskGroupName() const;
  // The restore of a saved level, one call per cube of a group: the
  // object the cube showed (nil: the cube had broken), or a cube that was
  // shown empty.
  void AddTaskObject(const std::string& group, int index, float y, CGameObject* object);
  void AddEmptyTaskCube(const std::string& group, int index, float y);
  const std::map<std::string, CTaskGroup*>& GetTaskGroups() const { return m_groups; }
  CTaskGroup* GetCurrentTaskGroup() const { return m_current; }
  // After a find or a group switch: the toolbar opens when the current
  // group shows no cube and a tool waits in the closed toolbar.
  void CheckToolbarAutoOpen();

  void UpdateCounterText(bool refresh);
  const std::string& GetCounterText() const;
  void BlinkToolbarButton(bool shortBlink);
  // The panel's piece of the saved level: what each cube shows, the tools.
  std::string GetStateDump() const;
  // Brings a saved panel back (checked against the level before): each
  // cube as it was, then the toolbar's tools.
  void RestoreState(const levelstate::SavedPanel& saved);

  // The hint: its button, spark and recharge.
  CPanelHint& GetHint() { return m_hint; }
  bool IsHintButtonEnabled() const { return m_hint.IsButtonEnabled(); }
  // Cheat key: the countdown ends and the button is back at once.
  void RearmHint() { m_hint.Rearm(); }
  float GetHintRemaining() const { return m_hint.GetRemaining(); }
  // Picks the object the hint points at; false when there is none.
  bool ChooseHintObject(std::string* name) const;

 private:
  // The hint's questions: an object of the cubes, the toolbar or another
  // group that lies in the scene, and where the scene says it is; the
  // play field's timer.
  bool FindHintTarget(kesVector* position);
  Timer* GetHintTimer();
  void Init();
  bool IsToolCarried() const;
  std::string DrawCubeObject(const CTaskGroup* group) const;

  CLevelScreen* m_level;
  std::map<std::string, CTaskGroup*> m_groups;
  CTaskGroup* m_current = nullptr;
  ButtonExEntity* m_openToolBar = nullptr;
  bool m_toolBarLocked = false;
  ButtonExEntity* m_closeToolBar = nullptr;
  VuskAnimationEffector* m_blink = nullptr;
  TextEntity* m_counter = nullptr;
  CToolBar* m_toolBar = nullptr;
  VuskEntity* m_root = nullptr;
  bool m_hidden = true;
  CPanelHint m_hint;
  VuskAnimationEffector* m_slide = nullptr;
};
