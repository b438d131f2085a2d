// The level's calls into its game panel and the panel's toolbar.
#include "game/level/LevelPanelLink.h"

#include "game/level/LevelScreen.h"
#include "game/level/GamePanel.h"
#include "game/level/ToolBar.h"
#include "game/level/GameObject.h"

namespace levelpanel {

// Unlike the other calls here, this one takes no panel and always builds a new one from the level,
// placing it at CLevelScreen::kPanelDepth before handing it back.
CGamePanel* Create(CLevelScreen* level) {
  auto* panel = new CGamePanel(level);
  panel->SetZ(CLevelScreen::kPanelDepth);
  return panel;
}

void Stop(CGamePanel* panel) {
  if (panel) panel->Stop();
}

void Go(CGamePanel* panel) {
  if (panel) panel->Go();
}

void RefreshTasks(CGamePanel* panel, const std::string& foundName, bool isTool, const std::string& usedTool) {
  if (panel) panel->RefreshTasks(foundName, isTool, usedTool);
}

// The check short-circuits, so a null panel answers false without asking anything.
bool HasTaskObject(CGamePanel* panel, const std::string& name) { return panel && panel->HasTaskObject(name); }

// A missing panel also answers (0, 0), so callers cannot tell it apart from a name that no cube
// holds.
kesVector GetTaskObjectPosition(CGamePanel* panel, const std::string& name) {
  return panel ? panel->GetTaskObjectPosition(name) : kesVector(0.0f, 0.0f);
}

kesVector GetToolTargetPosition(CGamePanel* panel) {
  return panel ? panel->GetToolTargetPosition() : kesVector(0.0f, 0.0f);
}

void CheckToolbarAfterFind(CGamePanel* panel) {
  if (panel) panel->CheckToolbarAutoOpen();
}

float GetEffectiveLayer(CGamePanel* panel) { return panel ? panel->GetEffectiveLayer() : 0.0f; }

std::string GetStateDump(CGamePanel* panel) { return panel ? panel->GetStateDump() : std::string(); }

void RestoreState(CGamePanel* panel, const levelstate::SavedPanel& saved) {
  if (panel) panel->RestoreState(saved);
}

void PressToolbarButtonAt(CGamePanel* panel, float x, float y) {
  if (panel) panel->PressToolbarButtonAt(x, y);
}

bool HasToolObject(CGamePanel* panel, const CGameObject* object) { return panel && panel->HasToolObject(object); }

// The counter text is refreshed first, and then the saved group becomes the current one.
void FinishRestore(CGamePanel* panel, const std::string& group) {
  if (!panel) return;
  panel->UpdateCounterText(true);
  panel->SetCurrentTaskGroup(group);
}

void RearmHint(CGamePanel* panel) {
  if (panel) panel->RearmHint();
}

// A null tool is ignored as well, so no slot is added for it.
void ToolFound(CGamePanel* panel, CGameObject* tool) {
  if (panel && tool) panel->GetToolBar()->AddTool(tool);
}

void ToolArrived(CGamePanel* panel, const std::string& name) {
  if (!panel) return;
  panel->GetToolBar()->SetToolIconColor(name, CToolBar::kAvailable);
  panel->BlinkToolbarButton(true);
}

// The panel is expected to have a toolbar here, since GetToolBar's result is used without a check.
void ToolUsedUp(CGamePanel* panel, const std::string& name) {
  if (!panel) return;
  CToolBar* toolbar = panel->GetToolBar();
  toolbar->RemoveTool(name);
  // Closing goes through the panel's own button handling with the close message, as a player press
  // would, while a toolbar that is closed or still holds tools stays as it is.
  if (toolbar->IsEmpty() && toolbar->IsOpen()) panel->ButtonPress("MSG_CLOSE_TOOLBAR");
}

kesVector ToolReturning(CGamePanel* panel, const std::string& name) {
  if (!panel) return kesVector(0.0f, 0.0f);
  CToolBar* toolbar = panel->GetToolBar();
  toolbar->SetToolIconColor(name, CToolBar::kAvailable);
  // With the toolbar open the tool flies to its own slot, and with it closed to the toolbar
  // button, which is the same point a newly found tool flies to.
  return toolbar->IsOpen() ? toolbar->GetToolPosition(name) : panel->GetToolTargetPosition();
}

}  // namespace levelpanel
