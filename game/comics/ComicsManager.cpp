/*
 * The manager holds the registered comic characters and the recorded scenes, and plays a scene one
 * step at a time for the comic screen. Scripts record actions into a named scene between
 * BeginComic and EndComic. DoComic picks a scene and runs its first step, and UpdateCurrentComic
 * runs each later step, executing actions up to and including the first blocking one.
 * AttachRegisteredCharacters hangs every character under a node that is a child of the screen; the
 * screen and the node report their end through OnScreenGone and NodeGone. A character replaced
 * while a node holds it waits in the retired list until no node holds it.
 */
#include "game/comics/ComicsManager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/kesAnimation.h"
#include "framework/EntityManager.h"
#include "base/HtmlLog.h"
#include "base/Utils.h"
#include "framework/script/ScriptManager.h"
#include "game/base/GameManager.h"
#include "game/comics/ComicScreen.h"
#include "game/comics/ComicsManagerScript.h"
#include "game/base/VuskAnimationEffector.h"

namespace {

// The single instance: null before the first GetInstance and after Destroy.
CComicsManager* g_instance = nullptr;

void Warn(const std::string& method, const std::string& text) {
  CHtmlLog::GetInstance()->Warning(method + " : " + text);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// ---- Characters ----

CComicsManager::CCharacter::CCharacter(const std::string& name, const kesAnimation* animation,
                                       uint32_t cueColor, std::shared_ptr<void> textureHold)
    : m_animation(animation ? new kesAnimation(*animation) : nullptr),
      m_textureHold(std::move(textureHold)),
      m_cueColor(cueColor) {
  SetName(name);
  // The character starts on the ground line and hidden. The fields are written directly, so the
  // position and render state are refreshed by hand afterwards.
  m_y = kGroundY;
  OnPositionChanged();
  SetZ(0.0f);
  m_visible = false;
  UpdateRenderState();
  // The effector is a child of the character. GetEffector finds it only while it is still among
  // the character's children.
  m_effector = new VuskAnimationEffector;
  m_effector->AttachTo(this);
}

CComicsManager::CCharacter::~CCharacter() {
  // The stored pointer may refer to an effector already detached or destroyed elsewhere, so it is
  // looked up among the children before it is touched.
  if (VuskAnimationEffector* effector = GetEffector()) {
    effector->Detach();
    // The entity manager owns it; without one nobody else would free it.
    if (effector->GetManagerSlot() == ManagerSlot::None) {
      delete effector;
    } else {
      effector->Destroy();
    }
  }
  // A texture use is given back only when the character came without a hold. This matches the
  // retain taken in RegisterCharacter.
  if (m_animation && !m_textureHold && m_animation->GetTexture()) {
    if (GameManager* games = GameManager::GetExisting()) games->ReleaseTexture(m_animation->GetTexture());
  }
}

VuskAnimationEffector* CComicsManager::CCharacter::GetEffector() const {
  const std::vector<CEntity*>& children = GetChildren();
  // Membership is checked instead of dereferencing m_effector, so an effector no longer attached
  // is never returned.
  const bool present = std::find(children.begin(), children.end(), m_effector) != children.end();
  return present ? m_effector : nullptr;
}

void CComicsManager::CCharacter::Update(float dt) {
  if (m_animation) m_animation->Update(dt);
}

void CComicsManager::CCharacter::Render() {
  if (!m_animation) return;
  const uint32_t color = m_animation->GetColor();
  // For this draw only, the animation's own alpha is scaled by the screen opacity. For example,
  // alpha 255 at opacity 0.5 draws with alpha 127 after truncation.
  const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(color >> 24) * GetScrOpacity());
  m_animation->SetColor((alpha << 24) | (color & 0x00FFFFFFu));
  m_animation->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
  // The colour is restored after drawing, so the dimmed or lit colour set by actions survives from
  // frame to frame.
  m_animation->SetColor(color);
}

// ---- The attaching node ----

// A child of the comic screen that updates the characters while the screen
// runs. The characters hang from the node rather than from the screen, so
// that they move, fade and pause with the screen while its end neither
// takes them along nor leaves them pointing at it.
class CComicsManager::CWeakAttachingNode : public OrvexFramework::CEntity {
 public:
  CWeakAttachingNode(OrvexFramework::CEntity* screen, std::vector<CCharacter*> characters)
      : m_screen(screen), m_characters(std::move(characters)) {
    m_visible = true;
    UpdateRenderState();
    SetZ(1.0f);
    AttachTo(screen);
    if (EntityManager* manager = GetManager()) manager->AddEntity(this);
    // Each character takes this node as holder. A newer node that takes a character over becomes
    // its parent, which Release checks.
    for (CCharacter* character : m_characters) character->SetHolder(this);
  }

  ~CWeakAttachingNode() override {
    // The node releases first, then tells the manager. The manager drops its pointer only if this
    // is still its current node.
    Release();
    if (CComicsManager* comics = CComicsManager::GetExisting()) comics->NodeGone(this);
  }

  void Update(float dt) override {
    // Characters are updated only through the node, so their animations advance while the screen
    // runs.
    for (CCharacter* character : m_characters) character->Update(dt);
  }

  OrvexFramework::CEntity* GetScreen() const { return m_screen; }
  bool Holds(const CCharacter* character) const {
    return std::find(m_characters.begin(), m_characters.end(), character) != m_characters.end();
  }

  // Lets every character it still holds go, hidden. A character that a
  // newer node took over is not this node's any more and stays as it is.
  void Release() {
    std::vector<CCharacter*> characters;
    // Swapping empties the list before any call. From then on Holds is false for every character,
    // and a second Release does nothing.
    characters.swap(m_characters);
    for (CCharacter* character : characters) {
      if (character->GetParent() != this) continue;
      character->SetVisible(false);
      character->SetHolder(nullptr);
    }
  }

 private:
  OrvexFramework::CEntity* m_screen;
  std::vector<CCharacter*> m_characters;
};

// ---- The instance ----

CComicsManager* CComicsManager::GetInstance() {
  if (!g_instance) {
    // The exit handler is registered once, through the static's one-time initialisation on the
    // first creation.
    static bool exitHandler = (std::atexit(&CComicsManager::Destroy), true);
    (void)exitHandler;
    // Set before the script runs: the script asks for the instance too.
    g_instance = new CComicsManager;
    g_instance->LoadGlobalComicsData();
  }
  return g_instance;
}

CComicsManager* CComicsManager::GetExisting() { return g_instance; }

void CComicsManager::Destroy() {
  CComicsManager* instance = g_instance;
  // The global is cleared before the delete, so GetExisting returns null while the destructor
  // runs.
  g_instance = nullptr;
  delete instance;
}

CComicsManager::~CComicsManager() {
  // The node is not deleted here, since it is the screen's child. Only its characters are let go
  // before the character map goes with the manager.
  if (m_attachingNode) m_attachingNode->Release();
  m_attachingNode = nullptr;
}

void CComicsManager::LoadGlobalComicsData() {
  // The global comics script runs at most once per instance.
  if (m_globalDataLoaded) return;
  m_globalDataLoaded = true;
  CScriptManager::GetInstance()->CallFunction("LoadGlobalComicsData");
}

// ---- Recording ----

void CComicsManager::BeginComic(const std::string& name) {
  const auto existing = m_scenes.find(name);
  if (existing != m_scenes.end()) {
    Warn("CComicsManager::BeginComic",
         "Comic scene with name " + Quoted(name) +
             " already exists and will be overwritten with other one with same name.");
    // A duplicate name empties the existing scene in place, so the map entry and any pointer to it
    // stay.
    existing->second.clear();
  }
  if (m_recording) {
    Warn("CComicsManager::BeginComic",
         "Current comic scene " + Quoted(m_recordingName) + " hasn't been closed by calling method " +
             Quoted("EndScene()") + " and will be closed because the new one (" + Quoted(name) + ") begins.");
    // EndComic only clears the recording state, so the actions already recorded stay in the old
    // scene.
    EndComic();
  }
  // operator[] creates an empty scene for a new name; m_recording points at the map's entry.
  m_recording = &m_scenes[name];
  m_recordingName = name;
}

void CComicsManager::EndComic() {
  if (!m_recording) {
    Warn("CComicsManager::EndComic", " Attempt to close not existing comic scene.");
    return;
  }
  m_recording = nullptr;
  m_recordingName.clear();
}

void CComicsManager::Record(const char* method, CComicAction* action) {
  // The counted reference is taken before the check, so it is the only holder of a refused action
  // when this returns.
  const CPointer<CComicAction> held(action);
  if (!m_recording) {
    // An action has no time of its own; outside a scene it has no place
    // in one either, so the time shown is 0.
    CHtmlLog::GetInstance()->Error(
        std::string(method) + " : " + "Attempt to create comic scene action (time: " + ToString(0.0f) +
        ", duration: " + ToString(action->GetDuration()) + ", ...) without creating the last one (scene).");
    return;
  }
  m_recording->push_back(held);
}

void CComicsManager::ShowCharacter(const std::string& name, ECharacterAppearance appearance, float duration) {
  // The appearance enum travels as an int; ExecuteShowCharacter compares it with kAppearAtLeft.
  Record("CComicsManager::ShowCharacter", new CShowCharacterAction(name, appearance, duration));
}

void CComicsManager::AddCharacterCue(const std::string& name, const std::string& text, float duration) {
  Record("CComicsManager::AddCharacterCue", new CAddCharacterCueAction(name, text, duration));
}

void CComicsManager::HideCharacter(const std::string& name, float duration) {
  Record("CComicsManager::HideCharacter", new CHideCharacterAction(name, duration));
}

void CComicsManager::FadeCharacter(const std::string& name, float duration) {
  Record("CComicsManager::FadeCharacter", new CFadeCharacterAction(name, duration));
}

void CComicsManager::RegisterCharacter(const std::string& name, const kesAnimation* animation,
                                       const std::string& colour, std::shared_ptr<void> textureHold) {
  // The character draws its own copy of the animation and gives one use of
  // its texture back to the cache when it goes. Without a hold, that use is
  // taken here: the script's animation gives its own uses back when Lua
  // collects it, which would otherwise free the texture under the character.
  if (!textureHold && animation && animation->GetTexture()) {
    if (GameManager* games = GameManager::GetExisting()) games->RetainTexture(animation->GetTexture());
  }
  auto character =
      std::make_unique<CCharacter>(name, animation, ParseColor(colour.c_str()), std::move(textureHold));
  // The slot is looked up or created by name, so registering a name twice replaces the character.
  std::unique_ptr<CCharacter>& slot = m_characters[name];
  // A replaced character that the current node still updates moves to m_retired instead of being
  // freed; one not held is freed by the assignment below. For example, re-registering "X" during a
  // comic keeps the old X alive until the node lets go.
  if (slot && m_attachingNode && m_attachingNode->Holds(slot.get())) m_retired.push_back(std::move(slot));
  slot = std::move(character);
}

CComicsManager::CCharacter* CComicsManager::FindCharacter(const std::string& name) const {
  const auto found = m_characters.find(name);
  return found == m_characters.end() ? nullptr : found->second.get();
}

int CComicsManager::GetSceneLength(const std::string& name) const {
  const auto found = m_scenes.find(name);
  // -1 tells an unknown scene apart from an empty one, which gives 0.
  return found == m_scenes.end() ? -1 : static_cast<int>(found->second.size());
}

// ---- Playing ----

bool CComicsManager::DoComic(const std::string& name) {
  // The warning comes only when the previous scene had actions left; it is replaced either way.
  if (m_playing && m_cursor < m_playing->size()) {
    Warn("CComicsManager::DoComic", " New comic scene " + Quoted(name) + " was started while previous one " +
                                        Quoted(m_playingName) + " hadn't been completed");
  }
  const auto found = m_scenes.find(name);
  // An unknown name leaves nothing playing, so the update below warns and returns false.
  m_playing = found == m_scenes.end() ? nullptr : &found->second;
  m_playingName = m_playing ? name : std::string();
  m_cursor = 0;
  return UpdateCurrentComic();
}

bool CComicsManager::UpdateCurrentComic() {
  if (!m_playing) {
    Warn("CComicsManager::UpdateCurrentComic", " Attempt to update comic logic without starting");
    return false;
  }
  // The scene is held while its actions run: a cue's script may record it
  // anew.
  const Scene scene = *m_playing;
  // Once the cursor is at the end, nothing runs and the answer is false.
  if (m_cursor >= scene.size()) return false;
  bool blocking = false;
  // Actions run until one blocks, and the blocking one counts as run. For example, with show,
  // show, cue "Hi", hide, the first call runs three and leaves the cursor at 3 (answer true). The
  // next call runs the hide and answers false.
  while (!blocking && m_cursor < scene.size()) {
    const CPointer<CComicAction>& action = scene[m_cursor];
    action->Execute(this);
    blocking = action->IsBlocking();
    ++m_cursor;
  }
  // The check uses the live scene, which a cue's script may have cleared or recorded anew in the
  // meantime.
  return m_playing && m_cursor < m_playing->size();
}

void CComicsManager::AttachRegisteredCharacters(OrvexFramework::CEntity* screen) {
  if (m_attachingNode) {
    // The screen opened before (fading out, say) gives its characters up.
    m_attachingNode->Release();
    // Retired characters are freed now that the old node has let go; none is held while
    // m_attachingNode still names the released node.
    FreeRetiredCharacters();
  }
  std::vector<CCharacter*> characters;
  // Every registered character is collected, whether or not the scene uses it.
  for (const auto& entry : m_characters) characters.push_back(entry.second.get());
  // The node attaches itself to the screen and joins the entity manager; the manager keeps only a
  // pointer to it.
  m_attachingNode = new CWeakAttachingNode(screen, std::move(characters));
}

CComicScreen* CComicsManager::GetCurrentComicScreen() const {
  if (!m_attachingNode) return nullptr;
  // The node's parent is the screen it attached to. A screen of another kind gives null.
  return dynamic_cast<CComicScreen*>(m_attachingNode->GetParent());
}

void CComicsManager::OnScreenGone(OrvexFramework::CEntity* screen) {
  // Only the end of the screen the current node belongs to counts. The end of an older screen
  // changes nothing.
  if (!m_attachingNode || !screen || m_attachingNode->GetScreen() != screen) return;
  m_attachingNode->Release();
  // The pointer is dropped without a delete, since the node is a child of the screen.
  m_attachingNode = nullptr;
  FreeRetiredCharacters();
}

void CComicsManager::NodeGone(CWeakAttachingNode* node) {
  // The end of a node that is no longer current is ignored.
  if (m_attachingNode != node) return;
  m_attachingNode = nullptr;
  FreeRetiredCharacters();
}

void CComicsManager::FreeRetiredCharacters() {
  auto held = [this](const std::unique_ptr<CCharacter>& c) {
    return m_attachingNode && m_attachingNode->Holds(c.get());
  };
  // Only retired characters that the current node still holds are kept. With no node, every
  // retired character is freed.
  m_retired.erase(std::remove_if(m_retired.begin(), m_retired.end(),
                                 [&](const std::unique_ptr<CCharacter>& c) { return !held(c); }),
                  m_retired.end());
}

// ---- The actions' work ----

void CComicsManager::ExecuteShowCharacter(const std::string& name, int appearance, float duration) {
  CCharacter* character = FindCharacter(name);
  if (!character) return;
  // Opacity is keyed from 0 to 1 over the duration. Without an effector, the character simply
  // appears.
  if (VuskAnimationEffector* fader = character->GetEffector()) {
    fader->EraseAllKeys();
    fader->SetMode(0);
    fader->SetKey(VuskAnimationEffector::kOpacity, 0.0f, 0.0f);
    fader->SetKey(VuskAnimationEffector::kOpacity, duration, 1.0f);
    fader->Play();
  }
  // Any appearance other than the left one puts the character at a fixed right x, mirrored by a
  // negative x scale. The left one sits at the script's indent plus a fixed offset.
  const bool atRight = appearance != kAppearAtLeft;
  const float indent = CallGetScreenLeftIndent();
  character->SetX(atRight ? kRightX : indent + kLeftOffset);
  character->SetScaleX(atRight ? -1.0f : 1.0f);
  character->SetVisible(true);
}

void CComicsManager::ExecuteAddCharacterCue(const std::string& name, const std::string& text, float) {
  CCharacter* character = FindCharacter(name);
  if (!character) return;
  if (CComicScreen* screen = GetCurrentComicScreen()) {
    // The speaker's x goes along so the speech panel can point at the one who speaks.
    screen->SetComicText(text, character->GetCueColor(), character->GetX());
  } else {
    Warn("CComicsManager::ExecuteAddCharacterCue",
         "No comic screen is open to show the line of " + Quoted(name) + ": " + Quoted(text));
  }
  if (kesAnimation* animation = character->GetAnimation()) {
    // A cue lights its speaker again after a fade dimmed it; SetColor is skipped when the colour
    // is already lit.
    if (animation->GetColor() != kLitColor) animation->SetColor(kLitColor);
  }
}

void CComicsManager::ExecuteHideCharacter(const std::string& name, float duration) {
  CCharacter* character = FindCharacter(name);
  if (!character) return;
  VuskAnimationEffector* fader = character->GetEffector();
  // Without an effector, nothing happens and the character stays visible.
  if (!fader) return;
  fader->EraseAllKeys();
  fader->SetMode(0);
  fader->SetKey(VuskAnimationEffector::kOpacity, 0.0f, 1.0f);
  // Opacity runs from 1 to 0 over the duration. The visible flag itself is not cleared.
  fader->SetKey(VuskAnimationEffector::kOpacity, duration, 0.0f);
  fader->Play();
}

void CComicsManager::ExecuteFadeCharacter(const std::string& name, float) {
  CCharacter* character = FindCharacter(name);
  if (!character) return;
  // Dimming changes only the animation colour, which Render keeps apart from opacity. The duration
  // is not used.
  if (kesAnimation* animation = character->GetAnimation()) animation->SetColor(kDimmedColor);
}
