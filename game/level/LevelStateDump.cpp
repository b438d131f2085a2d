#include "game/level/LevelStateDump.h"

#include "game/base/ProfileManager.h"

namespace levelstate {

const char* const kZoneMethodsSnippet =
    "\n-- assign zoom-zone methods ------------------------------------\n"
    "assert(gameState.zoomZones ~= nil);for i,zone in pairs(gameState.zoomZones) do\n"
    "\tAssignZoneMethods(zone);end\n"
    "----------------------------------------------------------------\n";

std::string LuaLiteral(const std::string& name) {
  std::string out = "'";
  for (char c : name) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\000"; break;
      case ';': out += "\\059"; break;
      default: out += c;
    }
  }
  return out + "'";
}

namespace {

// A found object of a restored task: the scene made it again, so it leaves
// the scene once more, or (a tool still in the toolbar) goes back into the
// tool set as an invisible icon.
std::string FoundObjectBlock(const std::string& n) {
  return "\ttask:OnObjectFound(" + n + ")\t\t-- collected object\n\tlocal object = playField:GetObject(" + n +
         ");\tobject:SetToolState(gameState.toolMap[" + n +
         "] ~= nil and true or false);\tif (object:IsToolObject() == true and "
         "playField:GetLevelScreen():GetGamePanel():HasToolObject(object) == true) then\n\t\tplayField:RemoveObject(" +
         n +
         ");\t\tplayField:AddTool(object);\t\tobject:SetOpacity(0.0);\t\tobject:ResetClippingRect();\t\tobject:"
         "RenderIcon(true);\t\tauxAttachInPlace(object, playField);\telse\n\t\tplayField:DeleteObject(" +
         n + ");\tend\n";
}

std::string ObjectStatements(const std::string& n) {
  return "\tassert(playField:HasObject(" + n + "));\ttask:AddObject(" + n + ");";
}

std::string TaskBlock(const CTask& task) {
  std::string text = "do\n\tlocal task = Task(" + LuaLiteral(task.GetLocationName()) + ", " +
                     LuaLiteral(task.GetTextSingular()) + ", " + LuaLiteral(task.GetTextPlural()) + ");";
  for (const std::string& name : task.GetRemainingObjects()) text += ObjectStatements(LuaLiteral(name));
  for (const std::string& name : task.GetFoundObjects()) {
    const std::string n = LuaLiteral(name);
    text += ObjectStatements(n);
    text += FoundObjectBlock(n);
  }
  if (task.IsHighPriorityTask()) text += "\ttask:SetHighPriority(true);";
  if (task.GetRequiredCubeIndex() != -1)
    text += "\ttask:SetRequiredCubeIndex(" + std::to_string(task.GetRequiredCubeIndex()) + ");";
  return text + "\tplayField:GetLevelScreen():AddTask(task);end\n\n";
}

}  // namespace

std::string TaskStateDump(const std::set<std::string>& ignored, const std::list<CTask>& tasks) {
  std::string text;
  if (!ignored.empty()) {
    text += "-- ignore objects ------------------------------------------\ndo\n";
    for (const std::string& name : ignored) text += "\t    playField:IgnoreOnTestPoint(" + LuaLiteral(name) + ");";
    text += "end\n------------------------------------------------------------\n";
  }
  for (const CTask& task : tasks) {
    if (task.GetRemainingObjects().empty() && task.GetFoundObjects().empty()) continue;
    text += TaskBlock(task);
  }
  text +=
      "\tplayField:GetLevelScreen():GetGamePanel():UpdateCounterAndTopObjectPosition();"
      "\tplayField:GetLevelScreen():GetGamePanel():SetCurrentTaskGroup('RootZoomZone');";
  return text;
}

bool DumpCompiles(const std::string& part1, const std::string& part2, const std::string& part3,
                  std::string& message) {
  // The text the scene gets back from the profile on continue
  // (CProfile::GetLastLevelStateDump): the parts in order, a line feed
  // after every ';'.
  std::string joined;
  for (const std::string* part : {&part1, &part2, &part3})
    for (char c : *part) {
      joined += c;
      if (c == ';') joined += '\n';
    }
  return CompileProfileScript(joined, message);
}

}  // namespace levelstate
