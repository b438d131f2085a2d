// The level's calls into its game panel and the panel's toolbar, in one
// place: the level screen, its play field and its state dump reach the
// panel only through these. Every call accepts a null panel (a level being
// made or torn down) and then does nothing or answers the neutral value.
#pragma once
#include <string>

#include "engine/kesVector.h"

class CGameObject;
class CGamePanel;
class CLevelScreen;
namespace levelstate {
struct SavedPanel;
}

namespace levelpanel {

// The level's panel, attached to the level at its depth; null when this
// build has no panel.
CGamePanel* Create(CLevelScreen* level);

// The panel pauses while another screen is over the level.
void Stop(CGamePanel* panel);
void Go(CGamePanel* panel);

// The panel's task refresh: cubes, groups and counter.
void RefreshTasks(CGamePanel* panel, const std::string& foundName, bool isTool, const std::string& usedTool);
// Whether a cube of the panel shows the name.
bool HasTaskObject(CGamePanel* panel, const std::string& name);
// Where a found task object flies: its cube, (0, 0) when no cube holds it.
kesVector GetTaskObjectPosition(CGamePanel* panel, const std::string& name);
// Where a found tool flies: the toolbar button.
kesVector GetToolTargetPosition(CGamePanel* panel);
// After a find: the toolbar opens when the current group has no cube left
// and a tool waits in the closed toolbar.
void CheckToolbarAfterFind(CGamePanel* panel);
// The panel's effective layer (0 without a panel).
float GetEffectiveLayer(CGamePanel* panel);
// The panel's part of the level-state dump (empty without a panel).
std::string GetStateDump(CGamePanel* panel);
// A saved panel brought back (LevelStateDump.h).
void RestoreState(CGamePanel* panel, const levelstate::SavedPanel& saved);
// A click that a window over the level took: the toolbar button shown
// (open or close) is pressed when the click lies on it.
void PressToolbarButtonAt(CGamePanel* panel, float x, float y);
// Whether the toolbar holds the tool.
bool HasToolObject(CGamePanel* panel, const CGameObject* object);
// After a restore: the counter, and the group shown.
void FinishRestore(CGamePanel* panel, const std::string& group);
// Cheat key H: the hint button is ready at once.
void RearmHint(CGamePanel* panel);

// Toolbar. A found tool takes a slot with its icon still faint.
void ToolFound(CGamePanel* panel, CGameObject* tool);
// The tool reached the panel: its icon in full colour, a short blink.
void ToolArrived(CGamePanel* panel, const std::string& name);
// The tool was used up: its slot goes, and an open toolbar left empty
// closes.
void ToolUsedUp(CGamePanel* panel, const std::string& name);
// The tool goes back: its icon in full colour again; answers where it
// flies (its slot while the toolbar is open, else the toolbar button).
kesVector ToolReturning(CGamePanel* panel, const std::string& name);

}  // namespace levelpanel
