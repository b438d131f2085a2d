#include "game/hint/HintDialog.h"

#include "engine/kes.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/GUIEntity.h"
#include "framework/QuestionListener.h"
#include "game/base/GlobalScriptFunctions.h"
#include "game/hint/HintAssistant.h"
#include "game/hint/HintDialogScript.h"

namespace {

// Where head and shaft lie on the arrow texture, in texels. The head's hot
// spot is its tip; the shaft's is the middle of its left end, which sits
// under the head's back.
constexpr float kHeadW = 82.0f, kHeadH = 96.0f;
constexpr float kHeadHotX = 10.0f, kHeadHotY = 48.0f;
constexpr float kShaftU = 82.0f;
constexpr float kShaftW = 136.0f, kShaftH = 96.0f;
constexpr float kShaftHotY = 48.0f;
constexpr float kShaftX = 72.0f;
// A shaft at horizontal scale 1 is 136 texels long, 68 screen pixels at
// the arrow's half size: its scale for a length is that length / 68.
constexpr float kShaftUnit = 68.0f;
constexpr float kPointerDepth = -0.05f;

void AddToManager(OrvexFramework::CEntity* entity) {
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(entity);
}

SpriteExEntity* PointerPart(OrvexFramework::CEntity* arrow, float u, float w, float h, float hotX,
                            float hotY) {
  auto* part = new SpriteExEntity;
  part->CreateSprite(CHintDialog::kPointerTexture, u, 0.0f, w, h);
  if (kesSprite* sprite = part->GetSprite()) sprite->SetHotSpot(hotX, hotY);
  AddToManager(part);
  part->AttachTo(arrow);
  part->SetVisible(true);
  return part;
}

}  // namespace

// ---- CPointer ----

CHintDialog::CPointer::CPointer() = default;

void CHintDialog::CPointer::Build() {
  m_head = PointerPart(this, 0.0f, kHeadW, kHeadH, kHeadHotX, kHeadHotY);
  m_shaft = PointerPart(this, kShaftU, kShaftW, kShaftH, 0.0f, kShaftHotY);
  m_shaft->SetX(kShaftX);
}

// ---- CHintDialog ----

CHintDialog::CHintDialog(float x, float y, float pointX, float pointY, const std::string& text,
                         bool withButtons, OrvexFramework::CQuestionListener* listener)
    : CHintDialog(x, y, std::vector<kesVector>{kesVector(pointX, pointY)}, text, withButtons, listener) {}

CHintDialog::CHintDialog(float x, float y, const std::vector<kesVector>& points, const std::string& text,
                         bool withButtons, OrvexFramework::CQuestionListener* listener)
    : CHintDialog(x, y, points, text, withButtons, withButtons ? kScriptWithButtons : kScriptWithoutButtons,
                  nullptr, listener) {}

CHintDialog::CHintDialog(float x, float y, const std::vector<kesVector>& points, const std::string& text,
                         const CCloseByClickConformer& closeRule, OrvexFramework::CQuestionListener* listener)
    : CHintDialog(x, y, points, text, false, kScriptGameObject, closeRule.Clone(), listener) {}

CHintDialog::CHintDialog(float x, float y, const std::vector<kesVector>& points, const std::string& text,
                         bool withButtons, const char* script, CCloseByClickConformer* closeRule,
                         OrvexFramework::CQuestionListener* listener)
    : ScriptedDialog(kScreenName, script, GlobalScript::GetTextString(kCaptionKey), text, listener,
                     DeferredStart{}),
      m_withButtons(withButtons),
      m_closeRule(closeRule) {
  StartDialog();
  // The hint scripts lay the window out around the screen centre.
  SetXY(x - 512.0f, y - 384.0f);
  OnPositionChanged();
  const kesVector from(x, y);
  for (const kesVector& to : points) CreatePointer(from, to);
}

CHintDialog::~CHintDialog() = default;

float CHintDialog::ShaftScaleFor(float distance) {
  return (distance > kShaftCut ? distance - kShaftCut : distance) / kShaftUnit;
}

void CHintDialog::CreatePointer(const kesVector& from, const kesVector& to) {
  auto* arrow = new CPointer;
  kesResourceManager* resources = OrvexFramework::GetGlobalResourceManager();
  if (kesSprite* holder = resources ? resources->GetSprite(kPointerHolderSprite) : nullptr)
    arrow->SetSpriteCopy(holder);
  arrow->SetColorValue(0);
  AddToManager(arrow);
  arrow->AttachTo(this);
  arrow->SetZ(kPointerDepth);
  arrow->Build();

  arrow->SetScrX(to.x);
  arrow->SetScrY(to.y);
  arrow->SetVisible(true);
  // The arrow's x axis runs from the target towards the window.
  arrow->SetAngle((from - to).Angle());

  arrow->GetShaft()->SetScaleX(ShaftScaleFor((from - to).Length()));
  arrow->GetShaft()->OnScaleChanged();
  arrow->SetScale(kPointerScale);
  arrow->OnScaleChanged();
  m_pointers.push_back(arrow);
}

bool CHintDialog::OnCheckBox(float x, float y) {
  for (OrvexFramework::CEntity* child : GetChildren()) {
    if (child->GetName() != kDisableTutorial) continue;
    auto* gui = dynamic_cast<OrvexFramework::CGUIEntity*>(child);
    if (gui && gui->TestPoint(x, y)) return true;
  }
  return false;
}

void CHintDialog::Update(float dt) {
  ScriptedDialog::Update(dt);
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes || !kes->Input_KeyDown(KESK_LBUTTON) || m_withButtons || IsClosing()) return;
  float mx = 0.0f, my = 0.0f;
  kes->Input_GetMousePos(&mx, &my);
  // A click on a piece of a screen that closes above it is that screen's.
  if (IsUnderClosingScreenAt(mx, my)) return;
  if (m_closeRule && !m_closeRule->AcceptsClick(mx, my)) return;
  if (OnCheckBox(mx, my)) return;
  // Only the first closing click goes on to the owner: more clicks before
  // the answer (0.2 s later) close nothing more.
  const bool firstClose = !m_closedByClick;
  m_closedByClick = true;
  ButtonPress(kClickOnScreen);
  if (!firstClose) return;
  if (auto* owner = dynamic_cast<CHintAssistant*>(GetListener())) owner->OnHintClosedByClick(mx, my);
}

void CHintDialog::ButtonPress(const std::string& name) {
  if (!m_withButtons && name == kClickOnScreen) {
    ScriptedDialog::ButtonPress("YES");
  } else if (name == kDisableTutorial) {
    ToggleTutorial();
  } else {
    ScriptedDialog::ButtonPress(name);
  }
}

void CHintDialog::ToggleTutorial() {
  // Only a level keeps the tutorial's switch; elsewhere (a mini-game) the
  // check box does nothing.
  auto* owner = dynamic_cast<CHintAssistant*>(GetListener());
  if (!owner || !owner->KeepsTutorialSwitch()) return;
  owner->SetHintsActive(!owner->IsHintsActive());
  CallHintDialogChangeCheckboxState(!owner->IsHintsActive());
}
