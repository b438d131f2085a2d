// Script class "CRenderClipper": no constructor, no bases. The methods are
// forwarding functions that call the virtual operations, so a derived
// class's override is reached from scripts too.
#include "framework/RenderClipperScript.h"

#include <luabind/luabind.hpp>

#include "framework/RenderClipper.h"

namespace {

void SetClippingRect(CRenderClipper& clipper, float a, float b, float c, float d) { clipper.SetClippingRect(a, b, c, d); }
void ResetClippingRect(CRenderClipper& clipper) { clipper.ResetClippingRect(); }
void AssignClippingRect(CRenderClipper& clipper, const CRenderClipper& other) { clipper.AssignClippingRect(other); }

}  // namespace

bool RegisterRenderClipper(lua_State* L) {
  luabind::module(L)[luabind::class_<CRenderClipper>("CRenderClipper")
                         .def("SetClippingRect", &SetClippingRect)
                         .def("ResetClippingRect", &ResetClippingRect)
                         .def("AssignClippingRect", &AssignClippingRect)];
  return true;
}
