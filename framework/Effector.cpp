/*
 * Sets the effector active and invisible, then refreshes its render state.
 */
#include "framework/Effector.h"

namespace OrvexFramework {

CEffector::CEffector() {
  m_active = true;
  m_visible = false;
  UpdateRenderState();
}

CEffector::~CEffector() = default;

}  // namespace OrvexFramework
