// The level's play field: the scene handling of CPlayField plus the
// hidden-object rules the program owns. It reports a found object to the
// scene ("OnObjectFound") and to the level screen, keeps the player's tools
// (picked up from the toolbar, carried under the mouse, applied to other
// objects: "CanToolBeApplied", "OnToolApply", "OnSetTool"), masks the game
// panel's strip with the object "GamePanelMask" so clicks there never
// reach the scene, and has two cheat keys (TAB tints the remaining task
// objects, H re-arms the hint button). Which object counts as found and
// what a tool does, the scene script decides.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/kesVector.h"
#include "framework/script/ScriptGlobalHold.h"
#include "game/level/PlayField.h"

class CLevelScreen;

class CHiddenObjectsPlayField : public CPlayField {
 public:
  // The play field's rectangle starts right of the game panel.
  static constexpr float kLeft = 120.0f;
  static constexpr const char* kMaskName = "GamePanelMask";
  static constexpr const char* kMaskTexture = "data/Texture/GUI/Panel/GamePanelMask.png";
  // The colour a task object takes under the cheat tint (added).
  static constexpr uint32_t kCheatTint = 0xFF888800;

  // Named "playField" (and the Lua global "playField" set to it), the
  // rectangle from x 120 over the rest of the screen, the mask object made.
  explicit CHiddenObjectsPlayField(CLevelScreen* level);
  // Destroys every tool the player still owns. The Lua globals "playField"
  // and "play_field" go when they still name this field.
  ~CHiddenObjectsPlayField() override;

  // The base update; the carried tool follows the mouse (a right press
  // sends it back); the cheat keys in cheat mode.
  void Update(float dt) override;
  // Presses only, on a hovered object that is not the mask: a carried tool
  // is offered to the object ("CanToolBeApplied"), else the scene hears
  // "OnObjectMouseDown".
  void OnLeftMouseButton(bool down) override;
  // A press with a tool carried sends the tool back and puts it away.
  void OnRightMouseButton(bool down) override;
  // The base reload, then the Lua global "play_field" names this play field.
  void ReloadScene() override;
  // The base load with "play_field" set before the scene runs.
  bool Load(const std::string& scene, bool restore) override;

  CLevelScreen* GetLevel() const { return m_level; }

  // The scene found the object: the scene hears "OnObjectFound", the object
  // shows its icon, leaves the object list and flies to the panel; a tool
  // joins the tool set and the toolbar. Nothing for an object that is not
  // in this scene (found already). An object the scene deletes in its
  // callbacks counts for its task and goes no further.
  void OnObjectFound(CGameObject* object);

  // Tools. SetTool with the carried tool puts it away; null puts any tool
  // away. The tool set holds the tools found and not used up.
  void SetTool(CGameObject* tool);
  void SetToolByName(const std::string& name);
  CGameObject* GetTool() const { return m_activeTool; }
  bool IsActiveToolObject(const std::string& name) const;
  bool HasTool(const CGameObject* object) const;
  // The tool of that name in the tool set, or null.
  CGameObject* GetToolByName(const std::string& name) const;
  // On a target that the scene accepts ("OnToolApply") the tool is used
  // up; otherwise (no target, or refused) it flies back to the toolbar.
  void ApplyTool(CGameObject* tool, CGameObject* target);
  void ShowWrongObjectEffect() {}
  // The object goes above the panel and joins the tool set.
  void AddTool(CGameObject* object);
  void RemoveTool(CGameObject* object);
  const std::map<std::string, CGameObject*>& GetTools() const { return m_tools; }

  // No object under the mouse where it is now, or only the mask (the panel
  // asks before sending a carried tool back on a click beside the toolbar).
  // Asked of the position, not of the hover: a press can come in the same
  // frame as the move that brought the mouse over an object, before the
  // hover has followed.
  bool IsCursorOverEmptySpace();

  // Cheat tint of the remaining task objects.
  void ToggleTaskObjectTint();
  bool IsTintOn() const { return m_tintOn; }

 private:
  void CreateMask();
  void RestoreTint(CGameObject* object);
  // Sets the Lua global "play_field" to this play field and holds it, so
  // the destructor can tell whether it still names this one.
  void SetSceneGlobal();
  // Where a tool that goes back flies: its toolbar slot while the toolbar
  // is open, else the panel's tool target.
  kesVector GetToolHomePosition(const CGameObject* tool) const;

  CLevelScreen* m_level;
  CGameObject* m_activeTool = nullptr;
  std::map<std::string, CGameObject*> m_tools;
  bool m_tintOn = false;
  std::map<CGameObject*, uint32_t> m_savedColors;
  ScriptGlobalHold m_globalHold;  // on "play_field"
  ScriptGlobalHold m_fieldHold;   // on "playField"
};
