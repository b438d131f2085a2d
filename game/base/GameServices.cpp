/*
 * Casts the global engine to its game services, null when it has none.
 */
#include "game/base/GameServices.h"

#include "framework/Engine.h"

namespace OrvexFramework {

CGameServices* GetGameServices() { return dynamic_cast<CGameServices*>(GetGlobalEngine()); }

}  // namespace OrvexFramework
