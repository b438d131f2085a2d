/*
 * Builds and runs the level's bottom panel. A root entity slides in and out and carries the bar,
 * which holds the task counter, the toolbar open and close buttons with a blinking highlight, the
 * hint button with its spark, activation animation and regeneration progress, and the menu button.
 * Every button press goes through ButtonPress, which first passes it to the level screen and then
 * acts on it. Task groups are kept in a map ordered by name, with one current group shown.
 * RefreshTasks gathers each open task's next object, lets the cube rules fill free cubes and then
 * breaks the cubes left empty. Update handles picking up and dropping tools with the mouse, Escape
 * and hint regeneration.
 */
#include "game/level/GamePanel.h"

#include <algorithm>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/AnimationEffectorEx.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/ParticleSystemEntity.h"
#include "framework/SpriteExEntity.h"
#include "framework/TextEntity.h"
#include "base/HtmlLog.h"
#include "game/entities/ButtonExEntity.h"
#include "game/base/GameServices.h"
#include "game/base/GameKeys.h"
#include "game/base/ProfileManager.h"
#include "game/level/LevelStateDump.h"
#include "game/menu/InGameMenuScreen.h"
#include "game/menu/MenuScreen.h"
#include "game/level/LevelScreen.h"
#include "game/level/GamePanelScript.h"
#include "game/level/PanelEntities.h"
#include "game/level/TaskGroup.h"
#include "game/level/ToolBar.h"
#include "game/level/GameObject.h"
#include "game/level/HiddenObjectsPlayField.h"
#include "timer/Timer.h"
#include "game/base/VuskAnimationEffector.h"

using OrvexFramework::CEntity;
using namespace panelentities;

namespace {

// Where the panel's pieces sit: the bar on the root, the rest on the bar.
struct Place {
  float x, y;
};
constexpr Place kBar{90.0f, 682.0f};
constexpr Place kCounter{-55.0f, 12.0f};
constexpr Place kToolBarButton{-27.0f, -46.0f};
constexpr Place kHintButton{47.0f, 7.0f};
// The activation animation sits this far up and left of the hint button.
constexpr Place kActivationOffset{-5.0f, -15.0f};
constexpr Place kMenuButton{-30.0f, 70.0f};
// The highlight's hot spot over the toolbar button.
constexpr Place kHighlightHotSpot{68.0f, 48.0f};
// The root slides in from here to 0 in half a second.
constexpr float kSlideStartX = -190.0f;
constexpr float kSlideTime = 0.5f;

// The look gets "Up", "Over" and "Down" suffixes for the three states, e.g. "ToolBarOpenButtonUp".
// The name is both the entity name and the message the panel gets, which is why
// PressToolbarButtonAt can pass GetName to ButtonPress.
ButtonExEntity* NewButton(const std::string& name, const std::string& look, CGamePanel* listener) {
  auto* button = new ButtonExEntity(look + "Up", look + "Over", look + "Down", name, listener);
  button->SetName(name);
  return button;
}

CParticleSystemEntity* NewParticle(const std::string& name, const char* file, const char* sprite) {
  auto* particle = new CParticleSystemEntity(false);
  particle->SetName(name);
  kesResourceManager* resources = OrvexFramework::GetGlobalResourceManager();
  particle->SetParticleSystem(file, resources ? resources->GetSprite(sprite) : nullptr);
  // Generation is off, so the effect emits nothing until something switches it on.
  particle->SetGeneration(false);
  AddToManager(particle);
  return particle;
}

}  // namespace

CGamePanel::CGamePanel(CLevelScreen* level) : m_level(level) {
  SetName("GamePanel");
  // A panel made without a level stays unattached, and every method that needs the level checks
  // m_level.
  if (level) AttachTo(level);
  m_root = new VuskEntity;
  m_root->SetName("root");
  m_root->AttachTo(this);
  // The toolbar sits two layers above the panel's effective layer; task groups use one above and
  // the bar three above.
  m_toolBar = new CToolBar(this, GetEffectiveLayer() + 2.0f);
  Init();
}

CGamePanel::~CGamePanel() = default;

void CGamePanel::AttachToRoot(CEntity* entity) {
  if (entity && m_root) entity->AttachTo(m_root);
}

void CGamePanel::Init() {
  const float l = GetEffectiveLayer();
  SpriteExEntity* bar = NewSpriteEntity("panelBar", "GamePanel_PanelBar", kBar.x, kBar.y, l + 3.0f);
  bar->SetZ(10.0f);
  bar->AttachTo(m_root);

  // The counter hangs on the bar, so it slides with the root; UpdateCounterText fills it.
  m_counter = new TextEntity("counter", nullptr);
  m_counter->SetFont("GamePanelCounterFont");
  AddToManager(m_counter);
  m_counter->AttachTo(bar);
  m_counter->SetXY(kCounter.x, kCounter.y);
  m_counter->SetZ(1.0f);
  m_counter->SetFontScale(1.0f);

  // The hint's entities are made here, among the panel's, in the order
  // they are drawn and listed.
  CPanelHint::Parts hint;
  hint.panel = this;
  hint.panelWidth = kWidth;
  hint.spark = NewParticle("Hint_PSystem", "data/ParticleSystem/HintPoint.psi", "HintPointerParticle");
  hint.spark->AttachTo(this);
  hint.spark->SetXY(0.0f, 0.0f);
  hint.spark->SetZ(10.0f);
  hint.spark->SetLayer(l);
  hint.spark->SetOpacity(0.75f);
  hint.tail =
      NewParticle("HintTail_PSystem", "data/ParticleSystem/FoundObjectTrail.psi", "FoundObjectTrailParticle");
  hint.tail->AttachTo(hint.spark);
  hint.tail->SetZ(1.0f);
  hint.tail->SetLayer(l);
  hint.path = new VuskAnimationEffector;
  hint.path->AttachTo(hint.spark);
  hint.path->SetMode(0);
  // The spark draws in screen coordinates, wherever the root has slid.
  hint.spark->SetScrXY(0.0f, 0.0f);

  m_openToolBar = NewButton("MSG_OPEN_TOOLBAR", "ToolBarOpenButton", this);
  m_openToolBar->AttachTo(bar);
  m_openToolBar->SetXY(kToolBarButton.x, kToolBarButton.y);
  m_openToolBar->SetZ(1.0f);
  m_openToolBar->SetLayer(l);
  m_closeToolBar = NewButton("MSG_CLOSE_TOOLBAR", "ToolBarCloseButton", this);
  m_closeToolBar->AttachTo(bar);
  m_closeToolBar->SetXY(kToolBarButton.x, kToolBarButton.y);
  m_closeToolBar->SetZ(1.0f);
  m_closeToolBar->SetLayer(l);
  // Both toolbar buttons sit at the same spot, and only one is shown and running at a time;
  // ButtonPress swaps them.
  m_closeToolBar->SetVisible(false);
  m_closeToolBar->Stop();

  SpriteExEntity* highlight =
      NewSpriteEntity("toolBarOpenButtonHighlight", "ToolBarOpenButtonHighlightTexture", 0.0f, 0.0f, l + 3.0f);
  if (kesSprite* sprite = highlight->GetSprite()) {
    sprite->SetBlendMode(0);
    sprite->SetHotSpot(kHighlightHotSpot.x, kHighlightHotSpot.y);
  }
  highlight->AttachTo(m_openToolBar);
  highlight->SetZ(0.1f);
  // The highlight starts fully transparent; only m_blink's opacity keys make it show.
  highlight->SetOpacity(0.0f);
  m_blink = new VuskAnimationEffector;
  m_blink->AttachTo(highlight);
  m_blink->SetMode(0);

  hint.button = NewButton("MSG_HINT", "GamePanel_HintButton", this);
  hint.button->AttachTo(bar);
  hint.button->SetXY(kHintButton.x, kHintButton.y);
  hint.button->SetZ(1.0f);

  hint.activation = new AnimExEntity;
  hint.activation->SetAnimationByName("HintActivationAnim", true);
  // The activation animation is loaded stopped, so it does not play on its own.
  if (kesAnimation* anim = hint.activation->GetAnimation()) anim->Stop();
  hint.activation->SetName("HintActivationAnim");
  AddToManager(hint.activation);
  hint.activation->AttachTo(bar);
  hint.activation->SetXY(kHintButton.x + kActivationOffset.x, kHintButton.y + kActivationOffset.y);
  hint.activation->SetZ(10.0f);
  hint.activation->SetLayer(l + 3.0f);

  hint.progress =
      NewSpriteEntity("hintProgress", "HintRegenerationProgressTexture", kHintButton.x, kHintButton.y, l + 3.0f);
  hint.progress->AttachTo(bar);
  hint.progress->SetZ(0.5f);
  if (kesSprite* sprite = hint.progress->GetSprite()) {
    float tx = 0, ty = 0, w = 0, h = 0;
    sprite->GetTextureRect(&tx, &ty, &w, &h);
    hint.progressHeight = h - ty;
  }
  hint.progressText = NewSpriteEntity("hintProgress", "HintRegenerationProgressTextTexture", kHintButton.x,
                                      kHintButton.y, l + 3.0f);
  hint.progressText->AttachTo(bar);
  hint.progressText->SetZ(0.6f);
  hint.progress->SetVisible(false);
  hint.progressText->SetVisible(false);
  // The hint gets two callbacks, one to find a target and one for the play field's timer; both
  // capture this, so the hint must not call them after the panel is gone.
  m_hint.Attach(hint, {[this](kesVector* position) { return FindHintTarget(position); },
                       [this] { return GetHintTimer(); }});

  ButtonExEntity* menu = NewButton("MSG_INGAME_MENU", "GamePanel_MenuButton", this);
  menu->AttachTo(bar);
  menu->SetXY(kMenuButton.x, kMenuButton.y);
  menu->SetZ(1.0f);

  m_slide = new VuskAnimationEffector;
  m_slide->AttachTo(m_root);
  // Two keys move the root's x from -190 at time 0 to 0 at 0.5 s; HidePanel plays the same keys in
  // reverse.
  m_slide->SetKey(VuskAnimationEffector::kX, 0.0f, kSlideStartX);
  m_slide->SetKey(VuskAnimationEffector::kX, kSlideTime, 0.0f);
  m_slide->SetToStart();
}

bool CGamePanel::IsMoving() const { return IsRunning(m_slide); }

void CGamePanel::ShowPanel() {
  // Each call does something only when the panel is hidden, so calling it again does not restart
  // the slide.
  if (!m_hidden) return;
  m_slide->Stop();
  m_slide->SetMode(0);
  m_slide->Play();
  m_hidden = false;
}

void CGamePanel::HidePanel() {
  if (m_hidden) return;
  m_slide->Stop();
  m_slide->SetMode(OrvexFramework::CAnimationEffector::kModeReverse);
  m_slide->Play();
  m_hidden = true;
}

CToolBar* CGamePanel::GetToolBar() {
  // A getter with a side effect: once the toolbar is empty, any blink still running stops.
  if (m_toolBar && m_toolBar->IsEmpty() && IsRunning(m_blink)) m_blink->Stop();
  return m_toolBar;
}

kesVector CGamePanel::GetToolTargetPosition() const {
  return m_openToolBar ? kesVector(m_openToolBar->GetScrX(), m_openToolBar->GetScrY()) : kesVector(0.0f, 0.0f);
}

bool CGamePanel::HasToolObject(const CGameObject* object) const {
  if (!object || !m_toolBar) return false;
  if (m_toolBar->HasTool(object->GetName())) return true;
  // A tool counts whether it is in a slot or still waiting for one.
  const std::vector<std::string> waiting = m_toolBar->GetWaitingToolNames();
  return std::find(waiting.begin(), waiting.end(), object->GetName()) != waiting.end();
}

void CGamePanel::AddToolObject(CGameObject* object) {
  if (!object || !m_toolBar) return;
  m_toolBar->AddTool(object);
  m_toolBar->SetToolIconColor(object->GetName(), CToolBar::kAvailable);
}

void CGamePanel::OpenToolbar() {
  // Goes through ButtonPress, so the level sees the input, the sound plays and the lock and motion
  // checks still apply.
  if (m_toolBar && !m_toolBar->IsOpen()) ButtonPress("MSG_OPEN_TOOLBAR");
}

void CGamePanel::PressToolbarButtonAt(float x, float y) {
  for (ButtonExEntity* button : {m_openToolBar, m_closeToolBar}) {
    // Only the button that is shown can be hit; the first hit presses it and ends the search.
    if (button && button->IsVisible() && button->HitsDrawnButton(x, y)) {
      ButtonPress(button->GetName());
      return;
    }
  }
}

// The group must not be null. A cube is drawn at random until one holds an object; with two filled
// cubes out of N, each draw succeeds with chance 2/N.
std::string CGamePanel::DrawCubeObject(const CTaskGroup* group) const {
  // Draws among the cubes until one holds an object; a group whose shown
  // cubes are all empty gives nothing rather than drawing for ever.
  bool any = false;
  // The scan checks every cube index, so the loop below always has an object to find.
  for (int i = 0; i < CTaskGroup::kCubes; ++i) any = any || !group->GetCubeObjectName(i).empty();
  if (!any) return std::string();
  for (;;) {
    const int i = std::rand() % CTaskGroup::kCubes;
    const std::string name = group->GetCubeObjectName(i);
    if (!name.empty()) return name;
  }
}

bool CGamePanel::ChooseHintObject(std::string* name) const {
  name->clear();
  if (m_current && m_current->VisibleCubeCount() > 0) *name = DrawCubeObject(m_current);
  if (name->empty() && m_toolBar && !m_toolBar->IsEmpty()) {
    // Random slots are drawn until one holds a tool name.
    for (;;) {
      const std::string tool = m_toolBar->GetToolNameAt(std::rand() % CToolBar::kSlots);
      if (!tool.empty()) {
        *name = tool;
        break;
      }
    }
  }
  // Other groups are searched only when the level still has an open task and there are at least
  // two groups.
  if (name->empty() && m_level && m_level->HasUncompletedTask() && m_groups.size() >= 2) {
    for (const auto& group : m_groups) {
      if (group.second == m_current || group.second->VisibleCubeCount() == 0) continue;
      const std::string drawn = DrawCubeObject(group.second);
      // Each later group overwrites the name, so the last group in name order that yields an
      // object wins.
      if (!drawn.empty()) *name = drawn;
    }
  }
  return !name->empty();
}

bool CGamePanel::FindHintTarget(kesVector* position) {
  std::string name;
  if (!ChooseHintObject(&name)) return false;
  CHiddenObjectsPlayField* field = m_level ? m_level->GetPlayField() : nullptr;
  // The chosen object must be in the scene or be an active tool before the scene is asked where it
  // is.
  if (!field || (!field->HasObject(name) && !field->IsActiveToolObject(name))) return false;
  // A scene that cannot say where the object is costs no hint.
  return CallSceneHintPosition(name, position);
}

Timer* CGamePanel::GetHintTimer() {
  CHiddenObjectsPlayField* field = m_level ? m_level->GetPlayField() : nullptr;
  return field ? field->GetTimer() : nullptr;
}

bool CGamePanel::IsToolCarried() const {
  CHiddenObjectsPlayField* field = m_level ? m_level->GetPlayField() : nullptr;
  return field && field->GetTool() != nullptr;
}

void CGamePanel::ButtonMouseOver(const std::string&) { PlaySound("MouseOver"); }

void CGamePanel::ButtonPress(const std::string& name) {
  PlaySound("OnButtonPress");
  if (m_level) m_level->OnInput(CLevelScreen::kPanelInputId, name);
  if (name == "MSG_HINT") {
    // The hint is spent only when its button is enabled and no tool is on the cursor.
    if (IsHintButtonEnabled() && !IsToolCarried()) m_hint.Apply();
  } else if (name == "MSG_INGAME_MENU") {
    // While the panel is hidden or sliding, the menu opens only if the level has no task groups.
    if ((m_hidden || IsMoving()) && !m_groups.empty()) return;
    auto* menu = new InGameMenuSceen("IngameMenu", this);
    menu->SetLayer(10.0f);
    menu->SetZ(100.0f);
    if (m_level) menu->AttachTo(m_level);
    menu->ScreenShow();
  } else if (name == "MSG_OPEN_TOOLBAR") {
    // A locked or sliding toolbar ignores the press. Closing checks motion only, so a locked
    // toolbar can still close.
    if (m_toolBarLocked || !m_toolBar || m_toolBar->IsMoving()) return;
    m_openToolBar->SetVisible(false);
    m_openToolBar->Stop();
    m_closeToolBar->SetVisible(true);
    m_closeToolBar->Go();
    m_toolBar->Show();
  } else if (name == "MSG_CLOSE_TOOLBAR") {
    if (!m_toolBar || m_toolBar->IsMoving()) return;
    m_openToolBar->SetVisible(true);
    m_openToolBar->Go();
    m_closeToolBar->SetVisible(false);
    m_closeToolBar->Stop();
    m_toolBar->Hide();
  }
}

void CGamePanel::OnAnswer(const std::string& id, bool yes) {
  // Only a yes to the quit confirmation acts. The profiles are saved, the panel hides, the play
  // field stops and the level is destroyed before the main menu is made.
  if (id != "MSG_QUIT_CONFIRMATION" || !yes) return;
  CProfileManager::GetInstance()->SaveProfiles();
  HidePanel();
  if (!m_level) return;
  if (m_level->GetPlayField()) m_level->GetPlayField()->Stop();
  m_level->ScreenDestroy();
  new CMenuScreen("MainMenuScreen");
  if (OrvexFramework::CGameServices* app = OrvexFramework::GetGameServices()) app->SetCustomCursor("CursorArrow");
}

void CGamePanel::Update(float dt) {
  VuskEntity::Update(dt);
  KES* kes = OrvexFramework::GetGlobalKES();
  CHiddenObjectsPlayField* field = m_level ? m_level->GetPlayField() : nullptr;
  // A screen closing over the level (the in-game menu or a dialog fading
  // out) still covers it: a second click or Escape meant for that screen
  // does nothing here.
  const bool covered = IsUnderClosingScreen();
  // A left press while the toolbar is open either drops the carried tool (only over empty space,
  // used on nothing) or picks up the tool whose slot lies under the mouse and marks it carried.
  if (kes && field && !covered && m_toolBar && m_toolBar->IsOpen() && kes->Input_KeyDown(KESK_LBUTTON)) {
    float mx = 0.0f, my = 0.0f;
    kes->Input_GetMousePos(&mx, &my);
    if (CGameObject* carried = field->GetTool()) {
      if (field->IsCursorOverEmptySpace()) {
        field->ApplyTool(carried, nullptr);
        field->SetTool(nullptr);
      }
    } else if (CGameObject* tool = field->GetToolByName(m_toolBar->GetToolNameAt(mx, my))) {
      m_toolBar->SetToolIconColor(tool->GetName(), CToolBar::kCarried);
      field->SetTool(tool);
    }
  }
  // Each press of Escape is one request, however long it is held and
  // however short it is between two frames.
  if (!covered && gamekeys::KeyDown(KESK_ESCAPE)) ButtonPress("MSG_INGAME_MENU");
  // Runs every frame; BlinkToolbarButton(false) restarts the long blink only when the toolbar
  // holds tools and no blink is running, so the blink repeats while tools remain.
  m_hint.UpdateRegeneration(dt);
  BlinkToolbarButton(false);
}

void CGamePanel::BlinkToolbarButton(bool shortBlink) {
  if (!m_blink) return;
  // A short blink always restarts, over 2 s. A long one starts, over 5 s, only when the toolbar
  // has tools and no blink is running; otherwise it returns.
  float d = 2.0f;
  if (m_toolBar && !m_toolBar->IsEmpty() && !IsRunning(m_blink)) {
    d = shortBlink ? 2.0f : 5.0f;
  } else if (!shortBlink) {
    return;
  }
  m_blink->Stop();
  m_blink->EraseAllKeys();
  m_blink->SetAnimationTime(0.0f);
  static const float kLevels[9] = {0.0f, 0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 0.0f};
  for (int i = 0; i < 9; ++i)
    m_blink->SetKey(VuskAnimationEffector::kOpacity, d * float(i) / 8.0f, kLevels[i]);
  m_blink->Play();
}

void CGamePanel::UpdateCounterText(bool refresh) {
  int open = 0;
  if (m_level) {
    // Counts tasks, not objects: tasks with 2, 0 and 1 objects left show "2".
    for (const CTask& task : m_level->GetTaskList()) open += task.GetNumberOfObjects() > 0 ? 1 : 0;
  }
  if (m_counter) m_counter->SetText(std::to_string(open));
  if (refresh) {
    for (auto& group : m_groups) group.second->UpdateTopPosition();
  }
}

const std::string& CGamePanel::GetCounterText() const {
  // A static empty string, so the returned reference stays valid when there is no counter.
  static const std::string kNone;
  return m_counter ? m_counter->GetText() : kNone;
}

// ---- Task groups ----

bool CGamePanel::HasTaskObject(const std::string& name) const {
  for (const auto& group : m_groups) {
    if (group.second->HasObject(name)) return true;
  }
  return false;
}

kesVector CGamePanel::GetTaskObjectPosition(const std::string& name) const {
  for (const auto& group : m_groups) {
    if (group.second->HasObject(name)) return group.second->GetObjectPosition(name);
  }
  return kesVector(0.0f, 0.0f);
}

float CGamePanel::GetTaskObjectScale(const std::string& name) const {
  for (const auto& group : m_groups) {
    if (group.second->HasObject(name)) return group.second->GetObjectScale(name);
  }
  return 1.0f;
}

void CGamePanel::EnsureTaskGroup(const std::string& name) {
  // Groups are made on first mention; the first group made becomes the current one.
  if (m_groups.count(name) == 0) m_groups[name] = new CTaskGroup(this, name, GetEffectiveLayer() + 1.0f);
  if (!m_current) SetCurrentTaskGroup(name);
}

void CGamePanel::CreateTaskGroups() {
  if (!m_level) return;
  for (const CTask& task : m_level->GetTaskList()) {
    if (task.GetNumberOfObjects() > 0) EnsureTaskGroup(task.GetLocationName());
  }
}

void CGamePanel::SetCurrentTaskGroup(const std::string& name) {
  const auto found = m_groups.find(name);
  // An unknown name changes nothing.
  if (found == m_groups.end()) return;
  if (m_current) m_current->Hide();
  m_current = found->second;
  m_current->Show();
}

std::string CGamePanel::GetCurrentTaskGroupName() const {
  if (m_current) return m_current->GetName();
  CHtmlLog::GetInstance()->Warning(std::string("CGamePanel::GetCurrentTaskGroupName") + " : " +
                                   "There isn't any task group for level \"" + (m_level ? m_level->GetName() : "") +
                                   "\"");
  return std::string();
}

void CGamePanel::SwitchTaskGroup() {
  if (!m_current || m_groups.empty()) {
    CHtmlLog::GetInstance()->Warning(std::string("CGamePanel::SwitchTaskGroup") + " : " + "Current level \"" +
                                     (m_level ? m_level->GetName() : "") +
                                     "\" has no task groups. May be this level is under construction");
    return;
  }
  if (m_current->IsSliding()) return;
  // upper_bound gives the next name in order, and the end wraps to the first. With "a", "b", "c"
  // and "c" current, "a" comes next; with one group nothing switches.
  auto next = m_groups.upper_bound(m_current->GetName());
  if (next == m_groups.end()) next = m_groups.begin();
  if (next->second != m_current) {
    // An open toolbar is closed before the groups change.
    if (m_toolBar && m_toolBar->IsOpen()) ButtonPress("MSG_CLOSE_TOOLBAR");
    m_current->Hide();
    m_current = next->second;
    m_current->Show();
  }
  CheckToolbarAutoOpen();
}

void CGamePanel::CheckToolbarAutoOpen() {
  // The toolbar opens on its own only when the current group shows no cube and the toolbar holds a
  // tool.
  if (!m_current || m_current->VisibleCubeCount() > 0 || !m_toolBar || m_toolBar->IsEmpty()) return;
  // The toolbar's own Hide slides it out without the entity's hidden flag,
  // so a closed toolbar counts as well as a hidden one.
  if (!m_toolBar->IsOpen() || m_toolBar->IsHidden()) ButtonPress("MSG_OPEN_TOOLBAR");
}

void CGamePanel::RefreshTasks(const std::string& foundName, bool, const std::string& usedTool) {
  if (!m_level) return;
  // Groups are built on the first refresh.
  if (m_groups.empty()) CreateTaskGroups();
  if (!foundName.empty() || !usedTool.empty()) {
    for (auto& group : m_groups) {
      // The found name goes only to the first group, in name order, that holds it.
      if (group.second->HasObject(foundName)) {
        group.second->OnObjectFound(foundName);
        break;
      }
    }
  }
  CHiddenObjectsPlayField* field = m_level->GetPlayField();
  std::map<std::string, cuberules::Candidates> candidates;
  // Each open task offers one object, the first it still has to find: the
  // second object of a task of two comes once the first is found.
  for (const CTask& task : m_level->GetTaskList()) {
    if (task.GetNumberOfObjects() == 0) continue;
    const std::string& n = *task.GetRemainingObjects().begin();
    // An object already on a cube is not offered again.
    if (HasTaskObject(n)) continue;
    CGameObject* object = field ? field->GetObject(n) : nullptr;
    if (!object) continue;
    // A task added after the groups were built still gets its group.
    if (m_groups.count(task.GetLocationName()) == 0) EnsureTaskGroup(task.GetLocationName());
    cuberules::Candidates& c = candidates[task.GetLocationName()];
    // Candidates are sorted into tools, high-priority objects keyed by their required cube index,
    // and plain objects, for PlanFill to place.
    if (object->IsToolObject()) {
      c.tools.push_back(n);
    } else if (task.IsHighPriorityTask()) {
      c.priority[task.GetRequiredCubeIndex()].push_back(n);
    } else {
      c.plain.push_back(n);
    }
  }
  UpdateCounterText(false);
  // Cubes fill with animation only when a find or a used tool caused the refresh, e.g. not on the
  // first build.
  const bool animate = !foundName.empty() || !usedTool.empty();
  for (auto& group : m_groups) {
    const auto c = candidates.find(group.first);
    // Groups with no candidates or no free cube are skipped; each pair's second is the name of the
    // object to place.
    if (c == candidates.end() || !group.second->HasFreeCube()) continue;
    for (const auto& placed : cuberules::PlanFill(group.second->FreeCubes(), c->second)) {
      group.second->PlaceObject(field->GetObject(placed.second), animate);
    }
  }
  Timer* timer = field ? field->GetTimer() : nullptr;
  for (auto& group : m_groups) {
    // Free cubes left after filling are broken, using the play field's timer, which may be null.
    if (group.second->HasFreeCube()) group.second->RemoveEmptyCube(timer);
  }
}

void CGamePanel::AddTaskObject(const std::string& group, int index, float y, CGameObject* object) {
  EnsureTaskGroup(group);
  CTaskGroup* g = m_groups[group];
  // A null object stands for a broken cube: its height is set and then it is hidden.
  if (object) {
    g->PlaceObject(object, false);
    g->SetCubeY(index, y);
  } else {
    g->SetCubeY(index, y);
    g->HideCube(index);
  }
}

// The cube stays shown and free. Objects go into the first free cube, so
// this relies on a group's empty cubes lying below all its filled ones, as
// they always do: a refresh fills the first free cube first, and breaks it
// when it has nothing to put there.
void CGamePanel::AddEmptyTaskCube(const std::string& group, int index, float y) {
  EnsureTaskGroup(group);
  m_groups[group]->SetCubeY(index, y);
}

std::string CGamePanel::GetStateDump() const {
  levelstate::SavedPanel saved;
  for (const auto& group : m_groups) {
    const CTaskGroup* g = group.second;
    // Every index of every group is saved, kCubes per group; tools follow in slot order, then the
    // waiting ones.
    for (int i = 0; i < CTaskGroup::kCubes; ++i) {
      levelstate::SavedCube cube;
      cube.group = group.first;
      cube.index = i;
      cube.y = g->GetCubeY(i);
      // A broken cube, a shown cube with nothing on it, or the object on it.
      cube.gone = g->IsCubeGone(i);
      if (!cube.gone) cube.object = g->GetCubeObjectName(i);
      saved.cubes.push_back(cube);
    }
  }
  for (int i = 0; m_toolBar && i < CToolBar::kSlots; ++i) {
    const std::string tool = m_toolBar->GetToolNameAt(i);
    if (!tool.empty()) saved.tools.push_back(tool);
  }
  // The tools that wait for a slot come back waiting, in their order.
  if (m_toolBar)
    for (const std::string& tool : m_toolBar->GetWaitingToolNames()) saved.tools.push_back(tool);
  return levelstate::PanelStateText(saved);
}

void CGamePanel::RestoreState(const levelstate::SavedPanel& saved) {
  CHiddenObjectsPlayField* field = m_level ? m_level->GetPlayField() : nullptr;
  if (!field) return;
  // Objects are looked up by name in the play field.
  const auto object = [field](const std::string& name) { return field->GetObject(name); };
  for (const levelstate::SavedCube& cube : saved.cubes) {
    if (cube.gone) {
      AddTaskObject(cube.group, cube.index, cube.y, nullptr);
    } else if (!cube.object.empty()) {
      AddTaskObject(cube.group, cube.index, cube.y, object(cube.object));
    } else {
      AddEmptyTaskCube(cube.group, cube.index, cube.y);
    }
  }
  // The cubes stand where their breaks put them, whatever heights the save
  // names (a save of another layout, or a damaged one).
  for (auto& group : m_groups) group.second->LayOutCubes();
  // Tools are added back in saved order, so slotted tools take their slots before the waiting
  // ones.
  for (const std::string& tool : saved.tools) AddToolObject(object(tool));
}
