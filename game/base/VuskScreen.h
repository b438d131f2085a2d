// The game layer's screen base: made, it becomes the game manager's current
// screen, joins the entity manager and goes on top of the screen stack; it
// owns a timer for the screen's delayed actions, which runs while the
// screen is updated. Deleting it takes it off both stacks.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "framework/ScreenEntity.h"
#include "timer/Timer.h"

namespace OrvexFramework {
class CQuestionListener;
}

class VuskScreen : public OrvexFramework::CScreenEntity {
 public:
  explicit VuskScreen(const std::string& name);
  ~VuskScreen() override;

  // The fade and hot keys, then the screen's timer.
  void Update(float dt) override;
  // Whether losing the window focus may open the pause screen over it.
  virtual bool CanPauseOnFocusLoss();
  // The question listener is going away (a closing level). A screen that
  // answers it lets go of it and answers nobody from now on: true. Any
  // other screen is left alone: false.
  virtual bool LetGoOfListener(const OrvexFramework::CQuestionListener* listener);

  Timer* GetTimer() { return &m_timer; }

  // The call as this screen's own: it runs only while the screen lives and
  // is not closing. The wrapper holds no pointer that can outlive the
  // screen, so it may be kept anywhere: an action of the screen's timer
  // still gets its update in the pass that freed the screen.
  std::function<void()> OwnCall(std::function<void()> call) const;

 protected:
  // LetGoOfListener for a screen that answers the listener it holds in
  // `held`: lets go of it when it is `listener`.
  static bool LetGo(OrvexFramework::CQuestionListener*& held, const OrvexFramework::CQuestionListener* listener) {
    if (!listener || held != listener) return false;
    held = nullptr;
    return true;
  }

 private:
  // Points at the screen until its destructor begins; calls made with
  // OwnCall look through it.
  std::shared_ptr<const VuskScreen*> m_self;
  Timer m_timer;
};
