/*
 * Backs the script-test fixture: it resets the script host and reruns the program's registrations,
 * points the HTML log at a file in the test's folder with fixed system texts, and reads that file
 * back as rows by scanning the log's markup. LuaTest::SetUp opens the log before it builds the
 * state, so rows written during registration land in the test's file. TearDown shuts the host down
 * before it points the log nowhere. LogTexts rereads the whole file on every call, so it sees each
 * row written up to that moment.
 */
#include "support/LuaTestSupport.h"

#include <lua.hpp>

#include "base/HtmlLog.h"
#include "game/application/ScriptRegistrationTable.h"
#include "support/test_support.h"

namespace luatest {

namespace {

// The same texts in every run, so the log's header reads alike on any machine.
const CHtmlLog::SystemTexts kFixedTexts = {"TESTBOX", "Linux", "English", "Test CPU", "Test video", "1 MB"};

// Drops only the '\r' of each "\r\n" pair, so the markup searches below match a log written with
// Windows line ends; a lone '\r' stays. Example: "a\r\nb\r" becomes "a\nb\r".
std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// Undoes only these three references, scanning left to right without going back, so "&amp;lt;"
// becomes "&lt;" and is not undone a second time; any other '&' is copied as it stands.
std::string Unescape(const std::string& text) {
  static const struct {
    const char* reference;
    char character;
  } kReferences[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& r : kReferences) {
      const std::string reference = r.reference;
      if (text.compare(i, reference.size(), reference) == 0) {
        out += r.character;
        i += reference.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace

// The host's state is reset before the registrations run, so each test starts from a state no
// earlier test touched. The first registration or wave that fails stops the build: null is
// answered and the later waves never run.
lua_State* FreshScriptState(const std::vector<ScriptWave>& laterWaves) {
  CScriptManager::ResetState();
  if (!RunScriptRegistrations()) return nullptr;
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  for (ScriptWave wave : laterWaves)
    if (!wave(state)) return nullptr;
  return state;
}

// The texts and the file name are set before WriteHeader, so the header it writes carries the
// fixed texts.
std::string OpenTestLog() {
  const std::string path = testsupport::TempDir() + "Log.html";
  CHtmlLog* log = CHtmlLog::GetInstance();
  log->SetSystemTexts(&kFixedTexts);
  log->SetFileName(path);
  log->WriteHeader();
  return path;
}

void CloseTestLog() {
  CHtmlLog::GetInstance()->SetFileName("");
  CHtmlLog::GetInstance()->SetSystemTexts(nullptr);
}

std::vector<LogRow> ReadLogRows(const std::string& path) { return ParseLogRows(testsupport::ReadFile(path)); }

// Each row is found by the markup that ends its level: the level name lies between the nearest
// '">' before that markup and the markup itself, and the row's text runs up to the row's closing
// markup. A row whose end is missing stops the scan, so a half-written last row is left out.
std::vector<LogRow> ParseLogRows(const std::string& html) {
  const std::string text = WithoutCarriageReturns(html);
  // A row's level ends in this markup; its name follows the colour.
  const std::string levelEnd = ":</FONT>\n\t\t</STRONG></FONT>";
  const std::string rowEnd = "\t</FONT></TD>\n</TR>\n";
  std::vector<LogRow> rows;
  size_t at = 0;
  while ((at = text.find(levelEnd, at)) != std::string::npos) {
    // rfind from the level's end finds the '">' that closes the colour attribute; nameStart + 2
    // skips those two characters.
    const size_t nameStart = text.rfind("\">", at);
    const size_t textStart = at + levelEnd.size();
    const size_t textEnd = text.find(rowEnd, textStart);
    if (nameStart == std::string::npos || textEnd == std::string::npos) break;
    rows.push_back({text.substr(nameStart + 2, at - nameStart - 2),
                    Unescape(text.substr(textStart, textEnd - textStart))});
    at = textEnd;
  }
  return rows;
}

std::vector<std::string> LogTexts(const std::string& level) {
  std::vector<std::string> texts;
  for (const LogRow& row : ReadLogRows(CHtmlLog::GetInstance()->GetFileName()))
    if (row.level == level) texts.push_back(row.text);
  return texts;
}

void RunLua(const std::string& code) { CScriptManager::GetInstance()->DoString(code); }

// Loads and calls the chunk itself with lua_pcall rather than through DoString, so a failure is
// answered as text and never logged as an error row; a syntax error in the expression fails at
// load and is answered the same way.
std::string Eval(const std::string& expression) {
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  if (!state) return "error: no script state";
  CLuaStackGuard guard(state);
  // tostring makes the single result a string for any value: Eval("1+1") answers "2", Eval("nil")
  // answers "nil".
  const std::string chunk = "return tostring(" + expression + ")";
  if (luaL_loadstring(state, chunk.c_str()) != LUA_OK || lua_pcall(state, 0, 1, 0) != LUA_OK)
    return "error: " + CScriptManager::ErrorText(state, -1);
  // The value whole: ErrorText cuts a long text as an error row would.
  size_t length = 0;
  // Read with its length, so a text that holds NUL bytes comes back whole.
  const char* text = lua_tolstring(state, -1, &length);
  return text ? std::string(text, length) : std::string();
}

// The ASSERT stops the test before its body when the state cannot be built.
void LuaTest::SetUp() {
  OpenTestLog();
  ASSERT_NE(FreshScriptState(LaterWaves()), nullptr) << "the registrations failed on a fresh state";
}

// The host shuts down before the log closes, so rows written during shutdown still reach the
// test's file.
void LuaTest::TearDown() {
  CScriptManager::Shutdown();
  CloseTestLog();
}

}  // namespace luatest
