#include "game/hint/HintAssistant.h"

#include <cstdlib>

#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/AnimationEffector.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/SpriteExEntity.h"
#include "framework/TextEntity.h"
#include "framework/TextUtils.h"
#include "base/HtmlLog.h"
#include "game/screens/InfoScreen.h"
#include "game/screens/ScriptedDialog.h"
#include "game/comics/ComicScreen.h"
#include "game/hint/HintDialog.h"
#include "game/hint/HintObject.h"

namespace {

constexpr const char* kTipFont = "TextFont";
constexpr const char* kTipBarSprite = "TipBarTexture";
constexpr uint32_t kTipBarColor = 0xCCFFFFFF;
constexpr float kTipBarMargin = 8.0f;
// Text position relative to the tip root: the panel's width minus 60, and
// 25 below the root.
constexpr float kTipTextX = 120.0f - 60.0f;
constexpr float kTipTextY = 25.0f;
// The fade lengths of the tip, in seconds.
constexpr float kCrossFade = 0.21f;
constexpr float kFadeIn = 0.7f;
constexpr float kFullUntil = 6.3f;
constexpr float kGone = 7.0f;
// The factors the fade keys are scaled by: two single-precision values of
// 0.7, a few units of the last place apart; the rise and the hide keep
// their key times to the bit.
constexpr float kRiseFactor = 0.7000000104308128f;
constexpr float kHideFactor = 0.7000001668930054f;

void AddToManager(OrvexFramework::CEntity* entity) {
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(entity);
}

// A play-once opacity fader on the entity.
OrvexFramework::CAnimationEffector* NewFader(OrvexFramework::CEntity* target) {
  auto* fader = new OrvexFramework::CAnimationEffector;
  fader->SetMode(0);
  fader->AttachTo(target);
  AddToManager(fader);
  return fader;
}

// Stops the fader, replaces its keys with the given opacity keys and plays.
void Refade(OrvexFramework::CAnimationEffector* fader, std::initializer_list<OrvexFramework::CAnimationEffector::Key> keys) {
  if (!fader) return;
  fader->Stop();
  fader->EraseAllKeys();
  float last = 0.0f;
  for (const auto& key : keys) {
    fader->SetKey(OrvexFramework::CAnimationEffector::kOpacity, key.time, key.value);
    last = key.time;
  }
  fader->SetAnimationTime(last);
  fader->Play();
}

TextEntity* NewTipText(OrvexFramework::CEntity* root) {
  auto* text = new TextEntity("", nullptr);
  text->SetFont(kTipFont);
  AddToManager(text);
  text->AttachTo(root);
  text->SetLayer(1.0f);
  text->SetZ(2.0f);
  text->SetTextAlignment(2);
  return text;
}

using WeakHandle = std::function<CHintObject*()>;

// The object while it lives and, when it lay in a scene as the window was
// asked for, still lies in one.
CHintObject* InScene(const WeakHandle& ref, bool inField) {
  CHintObject* object = ref();
  return object && (!inField || object->IsInScene()) ? object : nullptr;
}

// The game-object hint's close rule: a click closes the window only on a
// painted pixel of the object. It holds the object weakly. Once the object
// has left the scene (found, removed or deleted) nothing is left to click,
// and any click closes the window.
class CClickOnGameObjectConformer : public CHintDialog::CCloseByClickConformer {
 public:
  CClickOnGameObjectConformer(const WeakHandle& object, bool inField)
      : m_object(object), m_inField(inField) {}
  CClickOnGameObjectConformer* Clone() const override { return new CClickOnGameObjectConformer(m_object, m_inField); }
  bool AcceptsClick(float x, float y) const override {
    const CHintObject* object = InScene(m_object, m_inField);
    return !object || object->TestPoint(x, y);
  }

 private:
  WeakHandle m_object;
  bool m_inField;
};

}  // namespace

void CHintAssistant::Init(OrvexFramework::CQuestionListener* owner, OrvexFramework::CEntity* screen,
                          OrvexFramework::CEntity* playField) {
  m_owner = owner;
  m_playField = playField;
  CreateTipBar(screen);
}

void CHintAssistant::CreateTipBar(OrvexFramework::CEntity* screen) {
  m_tipRoot = new OrvexFramework::CEntity;
  m_tipRoot->SetName("tipRoot");
  AddToManager(m_tipRoot);
  m_tipRoot->AttachTo(screen);
  m_tipRoot->SetXY(kTipX, kTipRestY);
  m_tipRoot->SetOpacity(0.0f);

  m_tipBar = new SpriteExEntity;
  m_tipBar->SetName("tipBar");
  kesResourceManager* resources = OrvexFramework::GetGlobalResourceManager();
  if (kesSprite* sprite = resources ? resources->GetSprite(kTipBarSprite) : nullptr) m_tipBar->SetSpriteCopy(sprite);
  m_tipBar->SetLayer(1.0f);
  AddToManager(m_tipBar);
  m_tipBar->AttachTo(m_tipRoot);
  float tx = 0, ty = 0, w = 0, h = 0;
  if (kesSprite* sprite = m_tipBar->GetSprite()) {
    sprite->GetTextureRect(&tx, &ty, &w, &h);
    sprite->SetHotSpot(w / 2.0f, 5.0f);
  }
  // The bar's right edge sits 8 pixels inside the screen's edge: the whole
  // bar, rounded ends and all, stays in the window.
  m_tipBar->SetX(w / 2.0f + (1024.0f - w) - 512.0f - kTipBarMargin);
  m_tipBar->SetZ(1.0f);
  m_tipBar->SetColorValue(kTipBarColor);

  m_tipText = NewTipText(m_tipRoot);
  m_previousTipText = NewTipText(m_tipRoot);

  m_rootFader = NewFader(m_tipRoot);
  m_textFader = NewFader(m_tipText);
  m_previousTextFader = NewFader(m_previousTipText);
}

float CHintAssistant::SetTipLayer(float layer) {
  if (!m_tipBar) return 0.0f;
  const float previous = m_tipBar->GetEffectiveLayer();
  m_tipBar->SetLayer(layer);
  m_tipText->SetLayer(layer);
  m_previousTipText->SetLayer(layer);
  return previous;
}

int CHintAssistant::ChooseTip(const std::string* texts, int count) {
  int nonEmpty = 0;
  int first = -1;
  for (int i = 0; i < count; ++i)
    if (!texts[i].empty()) {
      ++nonEmpty;
      if (first < 0) first = i;
    }
  if (nonEmpty == 0) return -1;
  // The only non-empty alternative, wherever it stands.
  if (nonEmpty == 1) return first;
  int choice;
  do {
    choice = std::rand() % count;
  } while (texts[choice].empty() || choice == m_lastTipChoice);
  return choice;
}

void CHintAssistant::ShowTip(const std::string& a, const std::string& b, const std::string& c) {
  if (!m_tipRoot) return;
  const std::string texts[3] = {a, b, c};
  const int choice = ChooseTip(texts, 3);
  // Nothing to say: an empty bar is never shown.
  if (choice < 0) return;
  m_lastTipChoice = choice;

  const std::string wrapped = AddNewLineMarkersByWidth(kTipFont, m_tipText->GetTracking(), texts[choice], kTipWrapWidth);
  m_tipRoot->SetXY(kTipX, kTipY);
  for (TextEntity* text : {m_tipText, m_previousTipText}) {
    text->SetFontScale(kTipTextScale);
    text->SetXY(kTipTextX, kTipTextY);
  }

  const float textOpacity = m_tipText->GetOpacity();
  m_previousTipText->SetText(textOpacity != 0.0f ? m_tipText->GetText() : std::string());
  Refade(m_previousTextFader, {{0.0f, textOpacity}, {kCrossFade, 0.0f}});

  m_tipText->SetText(wrapped);
  Refade(m_textFader, {{0.0f, 0.0f}, {kCrossFade, 0.0f}, {kFadeIn, 1.0f}});

  const float o = m_tipRoot->GetOpacity();
  Refade(m_rootFader, {{0.0f, o}, {(1.0f - o) * kRiseFactor, 1.0f}, {kFullUntil, 1.0f}, {kGone, 0.0f}});
}

void CHintAssistant::HideTip() {
  if (!m_tipRoot) return;
  const float o = m_tipRoot->GetOpacity();
  if (!(o > 0.0f)) return;
  Refade(m_rootFader, {{0.0f, o}, {o * kHideFactor, 0.0f}});
  Refade(m_textFader, {{0.0f, m_tipText->GetOpacity()}, {o * kHideFactor * 0.5f, 0.0f}});
}

bool CHintAssistant::IsTipShown() const { return m_tipRoot && m_tipRoot->GetOpacity() > 0.0f; }

void CHintAssistant::StopPlayField() {
  if (m_playField) m_playField->Stop();
}

void CHintAssistant::PlaceDialog(OrvexFramework::CEntity* dialog) {
  dialog->SetLayer(kDialogLayer);
  dialog->SetZ(kDialogDepth);
}

void CHintAssistant::ShowHintDialog(float x, float y, float pointX, float pointY, const std::string& text,
                                    bool withButtons, bool pause) {
  ShowHintDialog(x, y, std::vector<kesVector>{kesVector(pointX, pointY)}, text, withButtons, pause);
}

void CHintAssistant::ShowHintDialog(float x, float y, const std::vector<kesVector>& points, const std::string& text,
                                    bool withButtons, bool pause) {
  if (!m_hintsActive || IsOwnerClosing()) return;
  OpenOrWait([this, x, y, points, text, withButtons, pause] {
    if (!m_hintsActive) return false;
    if (pause)
      StopPlayField();
    else
      KeepRunningUnderNextScreen();
    PlaceDialog(new CHintDialog(x, y, points, text, withButtons, m_owner));
    return true;
  });
}

void CHintAssistant::ShowHintDialog(float x, float y, const std::vector<kesVector>& points, const std::string& text,
                                    CHintObject* object, bool freeCursor) {
  // A window that only a click on the object closes needs an object.
  if (!m_hintsActive || !object || IsOwnerClosing()) return;
  const WeakHandle ref = object->GetWeakHandle();
  const bool inField = object->IsInScene();
  OpenOrWait([this, x, y, points, text, ref, inField, freeCursor] {
    // A window that waited for its turn points at nothing once its object
    // has left the scene: it is not shown.
    if (!m_hintsActive || !InScene(ref, inField)) return false;
    // The window never pauses: the click on the object that closes it also
    // reaches the play field and finds the object.
    KeepRunningUnderNextScreen();
    auto* dialog = new CHintDialog(x, y, points, text, CClickOnGameObjectConformer(ref, inField), m_owner);
    dialog->SetKeepArrowCursor(!freeCursor);
    PlaceDialog(dialog);
    return true;
  });
}

void CHintAssistant::OpenOrWait(std::function<bool()> open) {
  if (m_waitingHints.empty() && !IsHintWindowOpen()) {
    open();
    return;
  }
  m_waitingHints.push_back(std::move(open));
  OpenWaitingHint();
}

bool CHintAssistant::IsHintWindowOpen() const {
  EntityManager* manager = OrvexFramework::GetGlobalEntityManager();
  if (!manager) return false;
  for (OrvexFramework::CScreenEntity* screen : manager->GetScreens()) {
    const auto* hint = dynamic_cast<const CHintDialog*>(screen);
    if (hint && hint->GetListener() == m_owner && !hint->IsClosing()) return true;
  }
  return false;
}

void CHintAssistant::OpenWaitingHint() {
  if (IsOwnerClosing()) {
    m_waitingHints.clear();
    return;
  }
  while (!m_waitingHints.empty() && !IsHintWindowOpen()) {
    const std::function<bool()> open = std::move(m_waitingHints.front());
    m_waitingHints.pop_front();
    if (open()) return;
  }
}

void CHintAssistant::ShowDialog(float, float, const std::string& question, const std::string& caption) {
  if (IsOwnerClosing()) return;
  StopPlayField();
  PlaceDialog(new ScriptedDialog("MSG_DIALOG", "data/Scripts/Screens/OKScreen.lua", caption, question, m_owner));
}

void CHintAssistant::ShowYesNoDialog(const std::string& id, const std::string& question, const std::string& caption) {
  if (IsOwnerClosing()) return;
  StopPlayField();
  PlaceDialog(new ScriptedDialog(id, "data/Scripts/Screens/DialogScreen.lua", caption, question, m_owner));
}

void CHintAssistant::ShowInfoScreen(const std::string& text) {
  if (IsOwnerClosing()) return;
  PlaceDialog(new CInfoScreen(512.0f, 384.0f, text, m_owner));
}

void CHintAssistant::ShowComicScreen(const std::string& name) {
  if (IsOwnerClosing()) return;
  StopPlayField();
  PlaceDialog(new CComicScreen(name, m_owner));
}
