// The headless engine of the tests above the engine: HeadlessEngine makes
// and ends it with the options a test needs (size, sound, frame function);
// HeadlessEngineFixture is the gtest fixture over it for framework tests,
// with the HTML log ("Log.html") in the test's folder too; its Start()
// opens the headless device for textures. The framework's process-wide
// caches are emptied after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/KES_Impl.h"
#include "engine/kes.h"
#include "framework/FontTable.h"
#include "framework/ResourceManager.h"
#include "framework/base/HtmlLog.h"
#include "platform/GLDevice.h"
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

// How a test's engine is set up. It is always windowed (on the offscreen
// video driver), with its program folder and engine log ("app.log") in the
// test's folder.
struct HeadlessEngineOptions {
  int width = 64;
  int height = 48;
  // The engine's own sound state; off, it opens no audio device.
  bool sound = false;
  // Called every frame of System_Start. With one the engine also keeps
  // running while its window has no focus (a headless window may never
  // get it).
  bool (*frameFunc)() = nullptr;
  bool (*renderFunc)() = nullptr;
  // Pixel-exact drawing turns these off; unset leaves the engine default.
  std::optional<bool> zbuffer;
  std::optional<bool> textureFilter;
};

// The engine object of one test and the framework caches that depend on it:
// the one way a test above the engine makes and ends an engine.
class HeadlessEngine {
 public:
  // Makes the engine with its folders in the test's folder.
  void Open(const HeadlessEngineOptions& options = {}) {
    kes = kesCreate(KES_VERSION);
    ASSERT_NE(kes, nullptr);
    KES_Impl::_Instance()->m_appPath = testsupport::TempDir();
    kes->System_SetStateString(KES_LOGFILE, "app.log");
    kes->System_SetStateBool(KES_USESOUND, options.sound);
    kes->System_SetStateBool(KES_WINDOWED, true);
    kes->System_SetStateInt(KES_SCREENWIDTH, options.width);
    kes->System_SetStateInt(KES_SCREENHEIGHT, options.height);
    if (options.zbuffer) kes->System_SetStateBool(KES_ZBUFFER, *options.zbuffer);
    if (options.textureFilter) kes->System_SetStateBool(KES_TEXTUREFILTER, *options.textureFilter);
    if (options.frameFunc) {
      kes->System_SetStateBool(KES_DONTSUSPEND, true);
      kes->System_SetStateFunc(KES_FRAMEFUNC, options.frameFunc);
    }
    if (options.renderFunc) kes->System_SetStateFunc(KES_RENDERFUNC, options.renderFunc);
  }
  // Opens the headless device (needed for textures and drawing).
  void Start() { ASSERT_TRUE(kes->System_Initiate()) << kes->System_GetErrorMessage(); }
  // Open, then Start.
  void OpenAndStart(const HeadlessEngineOptions& options = {}) {
    Open(options);
    if (kes) Start();
  }
  // Empties the caches (what they hold belongs to this engine) and ends it.
  void Close() {
    CResourceManager::GetInstance()->Clear();
    DeleteAllFonts();
    while (KES_Impl::_Instance()) KES_Impl::_Instance()->Release();
    kes = nullptr;
  }
  // The engine's device (after Start).
  plat::GLDevice* Device() const { return KES_Impl::_Instance() ? KES_Impl::_Instance()->_Device() : nullptr; }

  KES* kes = nullptr;
};

class HeadlessEngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.Open();
    kes = engine_.kes;
    CHtmlLog* log = CHtmlLog::GetInstance();
    log->SetFileName(testsupport::TempDir() + "Log.html");
    log->WriteHeader();
  }
  void TearDown() override {
    engine_.Close();
    CHtmlLog::GetInstance()->SetFileName("");
  }

  void Start() { engine_.Start(); }

  KES* kes = nullptr;

 private:
  HeadlessEngine engine_;
};
