/*
 * Runs the demo's intro movie through a private engine front. The script starts the movie and
 * decides input; each frame advances the entities and audio and draws the entities.
 */
#include "game/DemoMovie.h"

#include "engine/kes.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/script/ScriptManager.h"

namespace {

// The managers the movie entity reaches through the global engine.
class DemoFront : public OrvexFramework::CEngine {
 public:
  // The engine front's managers are set here directly, so the movie entity finds them through the
  // global engine.
  explicit DemoFront(KES* kes) {
    m_kes = kes;
    m_entityManager = new EntityManager;
    m_audioManager = new AudioManager;
    m_audioManager->OpenDevice();
  }
};

}  // namespace

DemoMovie::DemoMovie(KES* kes) : m_front(std::make_unique<DemoFront>(kes)) {
  CScriptManager::GetInstance()->CallFunction("PlayDemoMovie");
}

DemoMovie::~DemoMovie() = default;

bool DemoMovie::OnEvent(const kesInputEvent& event) {
  // Other event types return false without calling the script.
  if (event.type != INPUT_KEYDOWN && event.type != INPUT_MBUTTONDOWN) return false;
  return CScriptManager::GetInstance()->CallFunction<bool>("OnDemoInput");
}

void DemoMovie::Update(float dt) {
  // Entities advance before the audio, so sounds they start this frame are updated in the same
  // step.
  m_front->GetEntityManager()->Update(dt);
  m_front->GetAudioManager()->Update(dt);
}

void DemoMovie::Render() { m_front->GetEntityManager()->Render(); }
