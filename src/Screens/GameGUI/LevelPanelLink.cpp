// The game panel is not part of this build yet: the level plays without
// one, and every call answers the neutral value.
#include "src/Screens/GameGUI/LevelPanelLink.h"

namespace levelpanel {

CGamePanel* Create(CLevelScreen*) { return nullptr; }

void Stop(CGamePanel*) {}

void Go(CGamePanel*) {}

void RefreshTasks(CGamePanel*, const std::string&, bool, const std::string&) {}

bool HasTaskObject(CGamePanel*, const std::string&) { return false; }

kesVector GetTaskObjectPosition(CGamePanel*, const std::string&) { return kesVector(0.0f, 0.0f); }

kesVector GetToolTargetPosition(CGamePanel*) { return kesVector(0.0f, 0.0f); }

void CheckToolbarAfterFind(CGamePanel*) {}

float GetEffectiveLayer(CGamePanel*) { return 0.0f; }

std::string GetStateDump(CGamePanel*) { return std::string(); }

void RearmHint(CGamePanel*) {}

void ToolFound(CGamePanel*, CGameObject*) {}

void ToolArrived(CGamePanel*, const std::string&) {}

void ToolUsedUp(CGamePanel*, const std::string&) {}

kesVector ToolReturning(CGamePanel*, const std::string&) { return kesVector(0.0f, 0.0f); }

}  // namespace levelpanel
