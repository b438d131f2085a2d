#include "framework/ResourceManager.h"

#include "engine/TextureLoad.h"
#include "engine/kes.h"
#include "engine/kesFont.h"
#include "base/HtmlLog.h"

namespace {

constexpr const char* kSystemFontName = "SystemFont";

void FreeTexture(unsigned long texture) {
  if (!texture) return;
  KES* kes = kesCreate(KES_VERSION);
  kes->Texture_Free(HTEXTURE(texture));
  kes->Release();
}

}  // namespace

CResourceManager* CResourceManager::GetInstance() {
  // Never destroyed: what it holds needs the engine, which is gone at
  // process exit; Clear frees it at shut-down instead.
  static CResourceManager* instance = new CResourceManager;
  return instance;
}

// The built-in font is made on first use, like after Clear: a manager that
// is only asked to clear up (an engine that never started) makes nothing.
CResourceManager::CResourceManager() = default;

CResourceManager::~CResourceManager() { Clear(); }

CResourceManager::FontHolder* CResourceManager::AddFont(const std::string& name, kesFont* font) {
  FontHolder* holder = new FontHolder(font);
  holder->AddRef();  // the map's reference
  m_fonts[name] = holder;
  return holder;
}

CResourceManager::TextureHolder* CResourceManager::Acquire(const std::string& name,
                                                           TexturePointer::ReleaseOperation& release) {
  release = &CResourceManager::ReleaseTexture;
  const auto it = m_textures.find(name);
  if (it != m_textures.end()) return it->second;
  kesTextureFile file;
  try {
    file = TextureLoad(name);
  } catch (...) {
    CHtmlLog::GetInstance()->Error("Texture not found (1):" + name);
    throw;
  }
  if (!file.texture) {
    CHtmlLog::GetInstance()->Error("Texture not found (2):" + name);
    return nullptr;
  }
  TextureHolder* holder = new TextureHolder(file.texture);
  m_textures[name] = holder;
  return holder;
}

CResourceManager::FontHolder* CResourceManager::Acquire(const std::string& name,
                                                        FontPointer::ReleaseOperation& release) {
  release = &CResourceManager::ReleaseFont;
  const auto it = m_fonts.find(name);
  if (it != m_fonts.end()) return it->second;
  // After Clear the built-in font is made again from the program's data.
  if (name == kSystemFontName) return AddFont(name, kesFont::CreateSystemFont());
  return AddFont(name, new kesFont(name.c_str()));
}

void CResourceManager::ReleaseTexture(TextureHolder* holder) {
  for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
    if (it->second == holder) {
      m_textures.erase(it);
      break;
    }
  }
  FreeTexture(holder->GetValue());
  delete holder;
}

void CResourceManager::ReleaseFont(FontHolder* holder) {
  for (const auto& entry : m_fonts)
    if (entry.second == holder) return;  // cached: the map's reference keeps it
  delete holder;
}

void CResourceManager::Clear() {
  // A holder that handles still use stays with them, emptied, and goes
  // with the last of them.
  for (auto& entry : m_textures) {
    TextureHolder* holder = entry.second;
    FreeTexture(holder->GetValue());
    holder->SetValue(0);
    if (holder->GetRefCount() <= 0) delete holder;
  }
  m_textures.clear();
  for (auto& entry : m_fonts) {
    FontHolder* holder = entry.second;
    delete holder->GetValue();
    holder->SetValue(nullptr);
    holder->ReleaseRef();  // the map's reference
    if (holder->GetRefCount() <= 0) delete holder;
  }
  m_fonts.clear();
}
