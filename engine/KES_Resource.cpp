// Resource files, packs, the ini file and random numbers.
#include <cstdlib>

#include "engine/KES_Impl.h"
#include "platform/Clock.h"

namespace {
uint32_t g_seed = 0;
}

void* KES_Impl::Resource_Load(const char*, uint32_t* size) {
  if (size) *size = 0;
  return nullptr;
}
void KES_Impl::Resource_Free(void* res) { free(res); }
bool KES_Impl::Resource_AttachPack(const char*, const char*) { return false; }
void KES_Impl::Resource_RemovePack(const char*) {}
void KES_Impl::Resource_RemoveAllPacks() { m_files.packs.clear(); }

// Names are made absolute against the program's folder; an absolute name
// ('/' or '\' first, or a drive letter) is taken as it is. Separators
// become '/'.
char* KES_Impl::Resource_MakePath(const char* filename) {
  std::string& path = m_files.madePath;
  if (!filename)
    path = m_appPath;
  else if (filename[0] == '\\' || filename[0] == '/' || (filename[0] && filename[1] == ':'))
    path = filename;
  else
    path = m_appPath + filename;
  for (char& c : path)
    if (c == '\\') c = '/';
  return &path[0];
}

char* KES_Impl::Resource_EnumFiles(const char*) { return nullptr; }
char* KES_Impl::Resource_EnumFolders(const char*) { return nullptr; }

void KES_Impl::Ini_SetInt(const char*, const char*, int) {}
int KES_Impl::Ini_GetInt(const char*, const char*, int def_val) { return def_val; }
void KES_Impl::Ini_SetFloat(const char*, const char*, float) {}
float KES_Impl::Ini_GetFloat(const char*, const char*, float def_val) { return def_val; }
void KES_Impl::Ini_SetString(const char*, const char*, const char*) {}
char* KES_Impl::Ini_GetString(const char*, const char*, const char* def_val) {
  m_files.iniString = def_val ? def_val : "";
  return &m_files.iniString[0];
}

void KES_Impl::Random_Seed(int seed) { g_seed = seed ? uint32_t(seed) : plat::TickMs(); }
int KES_Impl::Random_Int(int min, int) { return min; }
float KES_Impl::Random_Float(float min, float) { return min; }
