#include "platform/GLDevice.h"

namespace plat {

struct GLDevice::Impl {};

GLDevice::GLDevice() : m_impl(new Impl) {}
GLDevice::~GLDevice() { delete m_impl; }
void GLDevice::Release() {}
void GLDevice::ShowWindow() {}
void GLDevice::SetTitle(const std::string&) {}
void GLDevice::SetStage0Filter(bool) {}
void GLDevice::SetStage0Clamp(bool) {}
std::vector<uint32_t> GLDevice::ReadPixels(int, int, int, int, uint32_t) { return {}; }

}  // namespace plat
