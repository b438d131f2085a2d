#include "framework/Engine.h"

#include "engine/kesResourceManager.h"
#include "framework/AudioManager.h"

namespace OrvexFramework {

namespace {
CEngine* g_engine = nullptr;
}  // namespace

CEngine* GetGlobalEngine() { return g_engine; }

CEngine::CEngine() { g_engine = this; }

CEngine::~CEngine() {
  // Managers go in the designed order: string manager, entity manager,
  // audio manager, resource manager.
  // (string manager)
  // (entity manager)
  // (audio manager)
  delete m_audioManager;
  m_audioManager = nullptr;
  delete m_resourceManager;
  m_resourceManager = nullptr;
  if (g_engine == this) g_engine = nullptr;
}

}  // namespace OrvexFramework
