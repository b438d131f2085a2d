// The headless engine of the tests: HeadlessEngineCore makes, starts and
// ends an engine with the options a test needs (size, window mode, sound,
// title, frame and render functions, depth buffer and texture filtering)
// on the offscreen video driver, its program folder and engine log in the
// test's folder. WithHeadlessEngine is the one gtest fixture over it: every
// test that needs an engine derives from it (HeadlessEngineTest for the
// engine's own tests). Above the engine, tests use HeadlessEngine
// (HeadlessEngineFixture.h), which also empties the framework's caches.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/kes.h"
#include "platform/GLDevice.h"
#include "support/EngineAccess.h"
#include "support/test_support.h"

// How a test's engine is set up: on the offscreen video driver, with its
// program folder and engine log ("app.log") in the test's folder unless it
// reads the shipped data.
struct HeadlessEngineOptions {
  int width = 64;
  int height = 48;
  // Full screen when false (the window then covers the offscreen desktop).
  bool windowed = true;
  // The engine's own sound state; off, it opens no audio device. Unset
  // leaves the engine's default (on).
  std::optional<bool> sound = false;
  // The window title; null leaves the engine's default.
  const char* title = nullptr;
  // Called every frame of System_Start. With one the engine also keeps
  // running while its window has no focus (a headless window may never
  // get it).
  bool (*frameFunc)() = nullptr;
  bool (*renderFunc)() = nullptr;
  // Pixel-exact drawing turns these off; unset leaves the engine default.
  std::optional<bool> zbuffer;
  std::optional<bool> textureFilter;
  // The program folder stays the test program's own, beside which the
  // shipped data/ lies, and the engine log is left to the test.
  bool shippedData = false;
};

// The engine object of one test: the one way a test makes, starts and ends
// an engine (the test of kesCreate's own version check and reference count
// excepted). Tests reach it through the fixture WithHeadlessEngine below.
class HeadlessEngineCore {
 public:
  // Makes the engine object, its program folder in the test's folder
  // unless the test reads the shipped data. It sets no state: the engine
  // keeps its defaults until Configure.
  void Create(bool shippedData = false) {
    kes = kesCreate(KES_VERSION);
    ASSERT_NE(kes, nullptr);
    if (!shippedData) testsupport::SetEngineProgramFolder(testsupport::TempDir());
  }
  // Sets the engine log and the states of the options on the engine that
  // Create made (the log is emptied each time).
  void Configure(const HeadlessEngineOptions& options) {
    if (!options.shippedData) kes->System_SetStateString(KES_LOGFILE, "app.log");
    if (options.title) kes->System_SetStateString(KES_TITLE, options.title);
    if (options.sound) kes->System_SetStateBool(KES_USESOUND, *options.sound);
    kes->System_SetStateBool(KES_WINDOWED, options.windowed);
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
  // Create, then Configure.
  void Open(const HeadlessEngineOptions& options = {}) {
    Create(options.shippedData);
    if (kes) Configure(options);
  }
  // Opens the headless device (needed for textures and drawing).
  void Start() { ASSERT_TRUE(kes->System_Initiate()) << kes->System_GetErrorMessage(); }
  // Drops only this test's reference: objects that still hold the engine
  // (sprites, fonts the test keeps in members) end it when they go.
  void Drop() {
    if (kes) kes->Release();
    kes = nullptr;
  }
  // Ends the engine, whoever else still holds a reference.
  void Close() {
    testsupport::ReleaseEngine();
    kes = nullptr;
  }
  // The engine's device (after Start).
  plat::GLDevice* Device() const { return testsupport::EngineDevice(); }

  KES* kes = nullptr;
};

// How far a fixture takes its engine before each test.
enum class EngineStage {
  kCreated,  // made, its states at the engine's defaults
  kOpened,   // made and configured with the fixture's options
  kStarted,  // configured and started (the headless device is open)
};

// The one fixture that gives a test an engine. Base is the fixture it runs
// around: ::testing::Test, or a script fixture whose Lua state then lives
// inside the engine's lifetime (made after it, closed before it). Engine is
// HeadlessEngineCore or, above the engine, HeadlessEngine. A derived
// fixture sets engineOptions, engineStage and dropEngineAtEnd in its
// constructor.
template <class Base = ::testing::Test, class Engine = HeadlessEngineCore>
class WithHeadlessEngine : public Base {
 protected:
  void SetUp() override {
    testsupport::KeepDecodedPictures();
    if (engineStage == EngineStage::kCreated)
      engine_.Create(engineOptions.shippedData);
    else
      engine_.Open(engineOptions);
    kes = engine_.kes;
    if (!kes) return;
    if (engineStage == EngineStage::kStarted) Start();
    if (::testing::Test::HasFatalFailure()) return;
    Base::SetUp();
  }
  void TearDown() override {
    Base::TearDown();
    if (dropEngineAtEnd)
      engine_.Drop();
    else
      engine_.Close();
    kes = nullptr;
    device = nullptr;
  }

  // Opens the headless device (for a fixture that stops at kOpened).
  void Start() {
    engine_.Start();
    device = engine_.Device();
  }

  HeadlessEngineOptions engineOptions;
  EngineStage engineStage = EngineStage::kOpened;
  // Drops only the fixture's reference at the end, so that objects the test
  // keeps in members (sprites, fonts) end the engine when they go; otherwise
  // the engine is ended whoever still holds it.
  bool dropEngineAtEnd = false;
  Engine engine_;
  KES* kes = nullptr;
  plat::GLDevice* device = nullptr;  // after Start
};

// An engine test's fixture: the engine made and configured, not started,
// its log in the test's folder, dropped at the end.
class HeadlessEngineTest : public WithHeadlessEngine<> {
 protected:
  HeadlessEngineTest() { dropEngineAtEnd = true; }
  std::string LogPath() const { return testsupport::TempDir() + "app.log"; }
  std::string Log() const { return testsupport::ReadFile(LogPath()); }
};
