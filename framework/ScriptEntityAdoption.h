// How an entity that a script constructed gets its owner: the script
// binding's holder (ScriptEntityHolder.h) calls this for every new object.
// Kept apart from the holder so that its definition compiles without the
// binding library.
#pragma once

namespace OrvexFramework {

class CEntity;

// Hands a script-made entity to the global engine's entity manager
// (EntityManager::AdoptEntity). Without a manager the entity cannot be
// owned by anyone; a warning is logged and it is kept alive.
void HandScriptEntityToManager(CEntity* entity);

}  // namespace OrvexFramework
