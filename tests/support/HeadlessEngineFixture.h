// The headless engine of the tests above the engine: HeadlessEngine makes
// and ends it with the options a test needs (HeadlessEngine.h) and empties
// the framework's process-wide caches when it ends. Fixtures take it through
// WithHeadlessEngine<Base, HeadlessEngine>; HeadlessEngineFixture is that
// fixture for framework tests, with the HTML log ("Log.html") in the test's
// folder too; its Start() opens the headless device for textures.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/FontTable.h"
#include "framework/ResourceManager.h"
#include "base/HtmlLog.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

// Lines of the engine log.
inline std::vector<std::string> EngineLogLines() {
  std::vector<std::string> lines;
  std::string text = testsupport::ReadFile(testsupport::TempDir() + "app.log");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
inline bool EngineLogHas(const std::string& line) {
  for (const std::string& l : EngineLogLines())
    if (l == line) return true;
  return false;
}

// Whether Log.html holds a row of that level ("Info", "Debug", "Error",
// "Warning") whose message is exactly text.
inline bool HasRow(const std::string& level, const std::string& text) {
  static const char* const kColours[][2] = {
      {"Info", "black"}, {"Debug", "green"}, {"Error", "red"}, {"Warning", "blue"}};
  std::string colour;
  for (const auto& entry : kColours)
    if (level == entry[0]) colour = entry[1];
  std::string file = testsupport::ReadFile(testsupport::TempDir() + "Log.html");
  std::string plain;
  for (char c : file)
    if (c != '\r') plain += c;
  const std::string row = "<FONT color=\"" + colour + "\">" + level + ":</FONT>\n\t\t</STRONG></FONT>" +
                          CHtmlLog::EscapeHtml(text) + "\t</FONT></TD>";
  return plain.find(row) != std::string::npos;
}

// An uncompressed 32-bit TGA image (top row first) of one colour.
inline std::string Tga(int width, int height, uint32_t argb = 0xFF336699u) {
  std::string data(18, '\0');
  data[2] = 2;  // uncompressed true colour
  data[12] = char(width & 0xFF);
  data[13] = char(width >> 8);
  data[14] = char(height & 0xFF);
  data[15] = char(height >> 8);
  data[16] = 32;
  data[17] = 0x28;  // 8 alpha bits, top-left origin
  for (int i = 0; i < width * height; ++i) {
    data += char(argb & 0xFF);
    data += char((argb >> 8) & 0xFF);
    data += char((argb >> 16) & 0xFF);
    data += char(argb >> 24);
  }
  return data;
}

// The engine object of one test above the engine and the framework caches
// that depend on it.
class HeadlessEngine : public HeadlessEngineCore {
 public:
  // Empties the caches (what they hold belongs to this engine) and ends it.
  void Close() {
    CResourceManager::GetInstance()->Clear();
    DeleteAllFonts();
    HeadlessEngineCore::Close();
  }
};

// The framework tests' fixture: the engine of WithHeadlessEngine, made and
// configured (started when the fixture sets engineStage, or when a test
// calls Start()), and the HTML log in the test's folder.
class HeadlessEngineFixture : public WithHeadlessEngine<::testing::Test, HeadlessEngine> {
 protected:
  void SetUp() override {
    WithHeadlessEngine::SetUp();
    CHtmlLog* log = CHtmlLog::GetInstance();
    log->SetFileName(testsupport::TempDir() + "Log.html");
    log->WriteHeader();
  }
  void TearDown() override {
    WithHeadlessEngine::TearDown();
    CHtmlLog::GetInstance()->SetFileName("");
  }
};
