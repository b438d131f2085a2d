// The one ownership rule for entities that scripts construct: the script
// binding of an entity class names this holder as the class's held type,
// so the constructor's new object is handed to the entity manager at once
// and the holder Lua keeps never deletes it. Lua's collector then frees
// only the holder; the manager deletes the entity once it is dead, or at
// shut-down. Entities passed to scripts as plain pointers are never owned
// by Lua either.
//
//   ScriptEntityClass<MyEntity>("MyEntity").def(luabind::constructor<>())
#pragma once

#include <luabind/class.hpp>

#include "framework/ScriptEntityAdoption.h"

namespace OrvexFramework {

class CEntity;

template <class T>
class ScriptEntityHolder {
 public:
  explicit ScriptEntityHolder(T* entity) : m_entity(entity) { HandScriptEntityToManager(entity); }
  T* get() const { return m_entity; }

 private:
  T* m_entity;
};

// Found by the binding library through argument-dependent lookup.
template <class T>
T* get_pointer(const ScriptEntityHolder<T>& holder) {
  return holder.get();
}

// The script class of an entity kind whose script base is "Entity".
template <class T>
using ScriptEntityClass = luabind::class_<T, luabind::bases<CEntity>, ScriptEntityHolder<T>>;

}  // namespace OrvexFramework
