// Script classes "CompositionElement" and "CompositionSequence". Scripts
// make them through "CreateCompositionElement" and
// "CreateCompositionSequence"; the entity manager owns what they make.
#include "game/entities/CompositionScript.h"

#include <luabind/luabind.hpp>

#include "engine/kesAnimation.h"
#include "framework/AnimationFromTexture.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/script/ScriptCalls.h"
#include "game/entities/CompositionSequence.h"

// Runs a sequence's end action by calling the global script function with that name, passing the
// sequence as its only argument.
template <>
void CScriptInvocationArg<CCompositionSequence*>::Invoke(CCompositionSequence* const& sequence) {
  // The host reports and drops script errors; anything else is dropped too.
  try {
    CallScriptFunction<void>(GetFunctionName().c_str(), sequence);
  } catch (...) {
  }
}

namespace {

// The element takes ownership of the animation made from the texture name, even when that
// animation is null.
CCompositionElement* CreateCompositionElement(const std::string& textureName) {
  auto* element = new CCompositionElement(CreateAnimationByTextureName(textureName));
  // Without a global entity manager, the element is returned but no manager holds it.
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(element);
  return element;
}

CCompositionSequence* CreateCompositionSequence() {
  auto* sequence = new CCompositionSequence;
  // Sequences are adopted rather than added; OnAttached later skips adding a sequence whose slot
  // is already pending or listed.
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AdoptEntity(sequence);
  return sequence;
}

// Calls the virtual SetVisible, so a sequence passed in as an element gets its own handling of
// visibility.
void SetVisible(CCompositionElement* e, bool visible) { e->SetVisible(visible); }
// Also virtual; each call switches the element's blend colour on as well as setting its value.
void SetBlendColor(CCompositionElement* e, unsigned long color) { e->SetBlendColor(color); }
// The script's Rewind reaches the sequence override, which also rewinds every element and resets
// the current time.
void Rewind(CCompositionSequence* s, bool toEnd) { s->Rewind(toEnd); }

}  // namespace

// Always reports success; binding errors come from luabind itself.
bool RegisterCompositionElement(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  using OrvexFramework::CEntity;
  // With CEntity as its base, script code can call the entity methods on an element, and an
  // element returned by a sequence can be passed back to any function that takes a CEntity.
  luabind::module(L)[class_<CCompositionElement, bases<CEntity>>("CompositionElement")
                         .def("GetTexture", &CCompositionElement::GetTexture)
                         .def("GetEffector", &CCompositionElement::GetEffector)
                         .def("GetParentElement", &CCompositionElement::GetParentElement)
                         .def("SetParentElement", &CCompositionElement::SetParentElement)
                         .def("SetHotSpot", &CCompositionElement::SetHotSpot)
                         .def("SetVisible", &SetVisible)
                         .def("SetBlendColor", &SetBlendColor),
                     luabind::def("CreateCompositionElement", &CreateCompositionElement)];
  return true;
}

bool RegisterCompositionSequence(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  // Listing both CCompositionElement and CRenderClipper as bases lets scripts use the element
  // methods, and any methods bound for the clipper, on a sequence. A sequence can also be passed
  // to AddElement of another sequence, which rejects cycles.
  luabind::module(L)[class_<CCompositionSequence, bases<CCompositionElement, CRenderClipper>>("CompositionSequence")
                         .def("Play", &CCompositionSequence::Play)
                         .def("PlayAt", &CCompositionSequence::PlayAt)
                         .def("AddElement", &CCompositionSequence::AddElement)
                         .def("RemoveElement", &CCompositionSequence::RemoveElement)
                         .def("RegisterParentInfo", &CCompositionSequence::RegisterParentInfo)
                         .def("GetDuration", &CCompositionSequence::GetDuration)
                         .def("SetDuration", &CCompositionSequence::SetDuration)
                         .def("GetSpeed", &CCompositionSequence::GetSpeed)
                         .def("SetSpeed", &CCompositionSequence::SetSpeed)
                         .def("GetCurrentTime", &CCompositionSequence::GetCurrentTime)
                         .def("IsCyclic", &CCompositionSequence::IsCyclic)
                         .def("SetCyclic", &CCompositionSequence::SetCyclic)
                         .def("GetElementByName", &CCompositionSequence::GetElementByName)
                         .def("Rewind", &Rewind)
                         .def("Pause", &CCompositionSequence::Pause)
                         .def("Resume", &CCompositionSequence::Resume)
                         .def("DestroysOnEnd", &CCompositionSequence::DestroysOnEnd)
                         .def("SetDestroysOnEnd", &CCompositionSequence::SetDestroysOnEnd)
                         .def("SetConsiderParentOpacity", &CCompositionSequence::SetConsiderParentOpacity)
                         .def("SetEndAction", &CCompositionSequence::SetEndAction),
                     luabind::def("CreateCompositionSequence", &CreateCompositionSequence)];
  return true;
}
