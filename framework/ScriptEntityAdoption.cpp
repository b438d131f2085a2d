/*
 * Passes an entity that a script constructed to the global entity manager, which takes over
 * deleting it. A null entity is ignored, and a missing manager only logs a warning.
 */
#include "framework/ScriptEntityAdoption.h"

#include "framework/Engine.h"
#include "framework/Entity.h"
#include "framework/EntityManager.h"
#include "base/HtmlLog.h"

namespace OrvexFramework {

void HandScriptEntityToManager(CEntity* entity) {
  if (!entity) return;
  EntityManager* manager = OrvexFramework::GetGlobalEntityManager();
  if (!manager) {
    CHtmlLog::GetInstance()->Warning("HandScriptEntityToManager : no entity manager owns the script's entity \"" +
                                     entity->GetName() + "\"");
    return;
  }
  manager->AdoptEntity(entity);
}

}  // namespace OrvexFramework
