// The framework's small cache of textures and fonts by name, apart from the
// engine's resource-script manager. Users hold counted handles
// (CValueHolderPointer) to cached entries: a texture is freed when its last
// handle goes; a font stays cached until Clear. The built-in font
// "SystemFont" needs no file.
#pragma once
#include <map>
#include <string>
#include <utility>

#include "timer/RefCounted.h"

class kesFont;

// A counted value. Deleting the holder does not free the value.
template <class T>
class CValueHolder : public RefCounted {
 public:
  explicit CValueHolder(T value) : m_value(value) {}
  T GetValue() const { return m_value; }
  void SetValue(T value) { m_value = value; }

 private:
  T m_value;
};

// A counted handle to a holder of manager M. When the last handle lets go,
// the manager's release operation for the holder runs (or, without a
// manager, the holder is deleted). Copying takes one more reference.
template <class T, class M>
class CValueHolderPointer {
 public:
  using Holder = CValueHolder<T>;
  using ReleaseOperation = void (M::*)(Holder*);

  // An empty handle.
  CValueHolderPointer() = default;
  // The manager's entry of that name, loaded when needed. The manager's
  // loader may throw; nothing is held then. A load that fails without
  // throwing gives an empty handle.
  CValueHolderPointer(M* manager, const std::string& name) {
    Holder* holder = manager->Acquire(name, m_release);
    if (!holder) return;
    m_holder = holder;
    m_manager = manager;
    m_holder->AddRef();
  }
  CValueHolderPointer(const CValueHolderPointer& other)
      : m_holder(other.m_holder), m_manager(other.m_manager), m_release(other.m_release) {
    if (m_holder) m_holder->AddRef();
  }
  CValueHolderPointer(CValueHolderPointer&& other) noexcept
      : m_holder(std::exchange(other.m_holder, nullptr)),
        m_manager(std::exchange(other.m_manager, nullptr)),
        m_release(std::exchange(other.m_release, nullptr)) {}
  CValueHolderPointer& operator=(CValueHolderPointer other) noexcept {
    std::swap(m_holder, other.m_holder);
    std::swap(m_manager, other.m_manager);
    std::swap(m_release, other.m_release);
    return *this;
  }
  virtual ~CValueHolderPointer() { Reset(); }

  // Lets go of the holder; the handle is empty afterwards.
  void Reset() {
    Holder* holder = std::exchange(m_holder, nullptr);
    M* manager = std::exchange(m_manager, nullptr);
    const ReleaseOperation release = std::exchange(m_release, nullptr);
    if (!holder) return;
    holder->ReleaseRef();
    if (holder->GetRefCount() > 0) return;
    if (manager && release)
      (manager->*release)(holder);
    else
      delete holder;
  }

  bool IsEmpty() const { return m_holder == nullptr; }
  Holder* GetHolder() const { return m_holder; }
  // The held value; T() for an empty handle.
  T GetValue() const { return m_holder ? m_holder->GetValue() : T(); }

 private:
  Holder* m_holder = nullptr;
  M* m_manager = nullptr;
  ReleaseOperation m_release = nullptr;
};

class CResourceManager {
 public:
  using TextureHolder = CValueHolder<unsigned long>;
  using FontHolder = CValueHolder<kesFont*>;
  using TexturePointer = CValueHolderPointer<unsigned long, CResourceManager>;
  using FontPointer = CValueHolderPointer<kesFont*, CResourceManager>;

  // The one manager, made on first use (with the built-in "SystemFont"),
  // never destroyed before process exit.
  static CResourceManager* GetInstance();

  // Release operation of textures: removes the entry, frees the texture
  // and deletes the holder.
  void ReleaseTexture(TextureHolder* holder);
  // Release operation of fonts: the font map keeps its entries alive, so
  // this deletes only a holder that Clear has already taken out.
  void ReleaseFont(FontHolder* holder);

  // Frees every texture and font and empties both maps. Called by the
  // engine front's shut-down while the engine still exists. Handles still
  // held afterwards stay safe: they keep their holder (with value 0 or
  // null) until they let go.
  void Clear();

  // Used by the handles' constructors. Texture: the cached entry, or the
  // texture loaded with TextureLoad (an exception of the loader goes on
  // after the Error row "Texture not found (1):<name>"; a load without
  // texture gives null after "Texture not found (2):<name>"; failures are
  // not cached). Font: the cached entry, or the font built from the file of
  // that name ("SystemFont": the built-in font, never from a file).
  TextureHolder* Acquire(const std::string& name, TexturePointer::ReleaseOperation& release);
  FontHolder* Acquire(const std::string& name, FontPointer::ReleaseOperation& release);

  // Whether a texture of that name is cached (for diagnostics).
  bool HasTexture(const std::string& name) const { return m_textures.count(name) != 0; }

  CResourceManager(const CResourceManager&) = delete;
  CResourceManager& operator=(const CResourceManager&) = delete;

 private:
  CResourceManager();
  ~CResourceManager();
  FontHolder* AddFont(const std::string& name, kesFont* font);

  std::map<std::string, TextureHolder*> m_textures;  // holds no reference
  std::map<std::string, FontHolder*> m_fonts;        // holds one reference each
};
