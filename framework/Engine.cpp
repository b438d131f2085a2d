#include "framework/Engine.h"

#include "engine/kesResourceManager.h"
#include "framework/AudioManager.h"
#include "framework/EntityManager.h"
#include "framework/StringManager.h"

namespace OrvexFramework {

namespace {
CEngine* g_engine = nullptr;
}  // namespace

CEngine* GetGlobalEngine() { return g_engine; }

CEngine::CEngine() { g_engine = this; }

CEngine::~CEngine() {
  // Managers go in the designed order: string manager, entity manager,
  // audio manager, resource manager.
  delete m_stringManager;
  m_stringManager = nullptr;
  // The pointer stays set while the manager is being deleted: entity
  // destructors may still call it then. Afterwards it reads null.
  delete m_entityManager;
  m_entityManager = nullptr;
  // (audio manager)
  delete m_audioManager;
  m_audioManager = nullptr;
  delete m_resourceManager;
  m_resourceManager = nullptr;
  if (g_engine == this) g_engine = nullptr;
}

}  // namespace OrvexFramework
