// Resource descriptors and the manager that keeps them.
#include "engine/kesResourceManager.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/ResScript.h"
#include "engine/kesAnimation.h"
#include "engine/kesDistortionMesh.h"
#include "engine/kesFont.h"
#include "engine/kesParticle.h"
#include "engine/kesSprite.h"
#include "engine/kesStringTable.h"

namespace kes {

namespace {

// Limits of the numbers a script gives. Texture rectangles and hot spots
// lie within a texture of at most this size (with room for negative
// offsets); meshes and render targets are allocated from their sizes.
constexpr float kMaxCoordinate = 65536.0f;
constexpr int kMaxMeshNodesPerSide = 512;
constexpr int kMaxTargetSize = 8192;

bool InRange(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

bool IsSoundKind(int kind) { return kind == RES_EFFECT || kind == RES_MUSIC || kind == RES_STREAM; }

}  // namespace

// One named resource: its description from the script and, while it is
// created, the resource itself.
class ResDesc {
 public:
  ResDesc(kesResourceManager* owner, const ResDescription& d) : owner_(owner), kes_(owner->kes_), d_(d) {}
  virtual ~ResDesc() = default;
  ResDesc(const ResDesc&) = delete;
  ResDesc& operator=(const ResDesc&) = delete;

  const ResDescription& description() const { return d_; }
  bool created() const { return created_; }

  // Creates the resource when needed; true when it exists afterwards. A
  // resource whose group was purged while others still used it is taken
  // back into service.
  // A resource that could not be created is not tried again until its
  // group is purged, so a damaged or missing file is read and logged once,
  // not on every request.
  bool Get() {
    if (created_) {
      releasePending_ = false;
      return true;
    }
    if (failed_) return false;
    refused_ = false;
    created_ = Create();
    failed_ = !created_;
    // A failure that Refuse did not describe: the resource's file (or the
    // engine object) could not be made. Sounds load as nothing while the
    // engine's own sound is off; that is no failure of the content.
    if (failed_ && !refused_ && !(IsSoundKind(d_.kind) && !kes_->System_GetStateBool(KES_USESOUND)))
      Report(d_.filename.empty() ? std::string("could not be created.")
                                 : "the file '" + d_.filename + "' could not be loaded.");
    return created_;
  }

  // Frees the resource. While resources built from it exist it stays until
  // the last of them is freed.
  void Free() {
    failed_ = false;
    if (!created_) return;
    if (users_ > 0) {
      releasePending_ = true;
      return;
    }
    Destroy();
    created_ = false;
    releasePending_ = false;
    if (ResDesc* used = uses_) {
      uses_ = nullptr;
      if (--used->users_ == 0 && used->releasePending_) used->Free();
    }
  }

  // Marks a created resource as loaded from outside (on-demand files).
  void SetCreated() { created_ = true; }

  // The created engine object of kinds handed out by address (sprites,
  // animations, particle systems, distortion meshes, fonts, string
  // tables); null for the others and while not created.
  virtual const void* object() const { return nullptr; }

 protected:
  virtual bool Create() = 0;
  virtual void Destroy() = 0;

  // Records that the resource being created is built from another one.
  void Use(ResDesc* used) {
    uses_ = used;
    ++used->users_;
  }

  // A description the resource cannot be built from.
  bool Refuse(const char* format, double a, double b) {
    char problem[160];
    std::snprintf(problem, sizeof problem, format, a, b);
    Report(problem);
    refused_ = true;
    return false;
  }

  // One problem of this resource: where it is defined, its kind and name,
  // then the text.
  void Report(const std::string& problem) {
    std::string line;
    if (!d_.script.empty()) line = d_.script + ", line " + std::to_string(d_.line) + ": ";
    line += std::string(ResKindName(d_.kind)) + " '" + d_.name + "': " + problem;
    owner_->Problem(line);
  }

  bool CheckRect(bool needArea) {
    const ResDescription& d = d_;
    if (!InRange(d.rectX) || !InRange(d.rectY) || !InRange(d.rectW) || !InRange(d.rectH) || d.rectW < 0 ||
        d.rectH < 0)
      return Refuse("rectangle of size %g x %g is out of range.", d.rectW, d.rectH);
    if (needArea && (d.rectW < 1 || d.rectH < 1))
      return Refuse("frames of %g x %g pixels are too small.", d.rectW, d.rectH);
    if (!InRange(d.hotX) || !InRange(d.hotY))
      return Refuse("hot spot %g, %g is out of range.", d.hotX, d.hotY);
    return true;
  }

  ResDesc* Lookup(int kind, const std::string& name) const { return owner_->Find(kind, name.c_str()); }

  // The texture named by the description (none for an empty name), used by
  // the resource being created.
  HTEXTURE UseTexture() {
    if (d_.texture.empty()) return 0;
    ResDesc* texture = owner_->TextureDesc(d_.texture.c_str(), d_.group);
    if (!texture || !texture->Get()) return 0;
    Use(texture);
    return texture->handle_;
  }

  kesResourceManager* owner_;
  KES* kes_;
  ResDescription d_;

 public:
  // Engine resources are handles; raw files keep their buffer.
  uint32_t handle_ = 0;
  void* data_ = nullptr;

 private:
  bool created_ = false;
  bool failed_ = false;  // Create failed; not tried again until freed
  bool refused_ = false;  // Create described its own failure
  bool releasePending_ = false;
  int users_ = 0;            // created resources built from this one
  ResDesc* uses_ = nullptr;  // what this resource was built from
};

namespace {

class RResource : public ResDesc {
 public:
  using ResDesc::ResDesc;

 protected:
  bool Create() override {
    data_ = kes_->Resource_Load(d_.filename.c_str());
    return data_ != nullptr;
  }
  void Destroy() override {
    kes_->Resource_Free(data_);
    data_ = nullptr;
  }
};

class RTexture : public ResDesc {
 public:
  using ResDesc::ResDesc;

 protected:
  bool Create() override {
    handle_ = kes_->Texture_Load(d_.filename.c_str(), 0, d_.mipmap);
    return handle_ != 0;
  }
  void Destroy() override {
    kes_->Texture_Free(handle_);
    handle_ = 0;
  }
};

class REffect : public ResDesc {
 public:
  using ResDesc::ResDesc;

 protected:
  bool Create() override {
    handle_ = kes_->Effect_Load(d_.filename.c_str(), 0);
    return handle_ != 0;
  }
  void Destroy() override {
    kes_->Effect_Free(handle_);
    handle_ = 0;
  }
};

class RMusic : public ResDesc {
 public:
  using ResDesc::ResDesc;

 protected:
  bool Create() override {
    handle_ = kes_->Music_Load(d_.filename.c_str(), 0);
    if (handle_) kes_->Music_SetAmplification(handle_, d_.amplify);
    return handle_ != 0;
  }
  void Destroy() override {
    kes_->Music_Free(handle_);
    handle_ = 0;
  }
};

class RStream : public ResDesc {
 public:
  using ResDesc::ResDesc;

 protected:
  bool Create() override {
    handle_ = kes_->Stream_Load(d_.filename.c_str(), 0);
    return handle_ != 0;
  }
  void Destroy() override {
    kes_->Stream_Free(handle_);
    handle_ = 0;
  }
};

class RTarget : public ResDesc {
 public:
  using ResDesc::ResDesc;

 protected:
  bool Create() override {
    if (d_.width < 1 || d_.height < 1 || d_.width > kMaxTargetSize || d_.height > kMaxTargetSize)
      return Refuse("size %g x %g is out of range.", d_.width, d_.height);
    handle_ = kes_->Target_Create(d_.width, d_.height, d_.zbuffer);
    return handle_ != 0;
  }
  void Destroy() override {
    kes_->Target_Free(handle_);
    handle_ = 0;
  }
};

class RSprite : public ResDesc {
 public:
  using ResDesc::ResDesc;
  kesSprite* sprite() const { return sprite_.get(); }

 protected:
  bool Create() override {
    if (!CheckRect(false)) return false;
    const HTEXTURE texture = UseTexture();
    sprite_ = std::make_unique<kesSprite>(texture, d_.rectX, d_.rectY, d_.rectW, d_.rectH);
    sprite_->SetColor(d_.color);
    sprite_->SetZ(d_.z);
    sprite_->SetBlendMode(d_.blend);
    sprite_->SetHotSpot(d_.hotX, d_.hotY);
    sprite_->SetFlip(d_.flipX, d_.flipY, false);
    return true;
  }
  void Destroy() override { sprite_.reset(); }
  const void* object() const override { return sprite_.get(); }

 private:
  std::unique_ptr<kesSprite> sprite_;
};

class RAnimation : public ResDesc {
 public:
  using ResDesc::ResDesc;
  kesAnimation* animation() const { return animation_.get(); }

 protected:
  bool Create() override {
    if (!CheckRect(true)) return false;
    if (d_.frames < 1) return Refuse("frame count %g is out of range.", d_.frames, 0);
    if (!std::isfinite(d_.fps) || d_.fps <= 0) return Refuse("frame rate %g is out of range.", d_.fps, 0);
    const HTEXTURE texture = UseTexture();
    animation_ =
        std::make_unique<kesAnimation>(texture, d_.frames, d_.fps, d_.rectX, d_.rectY, d_.rectW, d_.rectH);
    animation_->SetColor(d_.color);
    animation_->SetZ(d_.z);
    animation_->SetBlendMode(d_.blend);
    animation_->SetHotSpot(d_.hotX, d_.hotY);
    animation_->SetFlip(d_.flipX, d_.flipY, false);
    animation_->SetMode(d_.mode);
    return true;
  }
  void Destroy() override { animation_.reset(); }
  const void* object() const override { return animation_.get(); }

 private:
  std::unique_ptr<kesAnimation> animation_;
};

class RFont : public ResDesc {
 public:
  using ResDesc::ResDesc;
  kesFont* font() const { return font_.get(); }

 protected:
  bool Create() override {
    // A missing description file is a failure (the engine has logged it),
    // not an empty font.
    uint32_t size = 0;
    void* data = kes_->Resource_Load(d_.filename.c_str(), &size);
    if (!data) return false;
    if (size == 0) {
      kes_->Resource_Free(data);
      return Refuse("the file is empty.", 0, 0);
    }
    font_ =
        std::make_unique<kesFont>(size, static_cast<const char*>(data), d_.filename.c_str(), 0, d_.mipmap);
    kes_->Resource_Free(data);
    font_->SetColor(d_.color);
    font_->SetZ(d_.z);
    font_->SetBlendMode(d_.blend);
    font_->SetScale(d_.scale);
    font_->SetProportion(d_.proportion);
    font_->SetTracking(d_.tracking);
    font_->SetSpacing(d_.spacing);
    font_->SetRotation(d_.rotation);
    return true;
  }
  void Destroy() override { font_.reset(); }
  const void* object() const override { return font_.get(); }

 private:
  std::unique_ptr<kesFont> font_;
};

class RParticle : public ResDesc {
 public:
  using ResDesc::ResDesc;
  kesParticleSystem* system() const { return system_.get(); }

 protected:
  bool Create() override {
    uint32_t size = 0;
    void* data = kes_->Resource_Load(d_.filename.c_str(), &size);
    if (!data) return false;
    kesParticleSystemInfo info;
    const bool complete = info.FromBytes(data, size);
    kes_->Resource_Free(data);
    if (!complete)
      return Refuse("the description holds %g bytes, not %g.", size,
                    double(kesParticleSystemInfo::kFileSize));
    // A sprite name that is not defined gives a system without a sprite
    // (reported: the content surely meant one).
    info.sprite = nullptr;
    if (ResDesc* sprite = Lookup(RES_SPRITE, d_.sprite)) {
      if (sprite->Get()) {
        info.sprite = static_cast<RSprite*>(sprite)->sprite();
        Use(sprite);
      }
    } else if (!d_.sprite.empty()) {
      Report("the sprite '" + d_.sprite + "' is not defined; the system has none.");
    }
    system_ = std::make_unique<kesParticleSystem>(&info);
    return true;
  }
  void Destroy() override { system_.reset(); }
  const void* object() const override { return system_.get(); }

 private:
  std::unique_ptr<kesParticleSystem> system_;
};

class RDistort : public ResDesc {
 public:
  using ResDesc::ResDesc;
  kesDistortionMesh* mesh() const { return mesh_.get(); }

 protected:
  bool Create() override {
    if (d_.meshColumns < 2 || d_.meshRows < 2 || d_.meshColumns > kMaxMeshNodesPerSide ||
        d_.meshRows > kMaxMeshNodesPerSide)
      return Refuse("mesh of %g x %g nodes is out of range.", d_.meshColumns, d_.meshRows);
    if (!CheckRect(false)) return false;
    mesh_ = std::make_unique<kesDistortionMesh>(d_.meshColumns, d_.meshRows);
    mesh_->SetTexture(UseTexture());
    mesh_->SetTextureRect(d_.rectX, d_.rectY, d_.rectW, d_.rectH);
    mesh_->SetBlendMode(d_.blend);
    mesh_->Clear(d_.color, d_.z);
    return true;
  }
  void Destroy() override { mesh_.reset(); }
  const void* object() const override { return mesh_.get(); }

 private:
  std::unique_ptr<kesDistortionMesh> mesh_;
};

class RStringTable : public ResDesc {
 public:
  using ResDesc::ResDesc;
  kesStringTable* table() const { return table_.get(); }
  void Adopt(std::unique_ptr<kesStringTable> table) {
    table_ = std::move(table);
    SetCreated();
  }

 protected:
  bool Create() override {
    auto table = std::make_unique<kesStringTable>(d_.filename.c_str());
    // A file that cannot be read is a failure (the engine has logged it).
    if (!table->IsLoaded()) return false;
    table_ = std::move(table);
    return true;
  }
  void Destroy() override { table_.reset(); }
  const void* object() const override { return table_.get(); }

 private:
  std::unique_ptr<kesStringTable> table_;
};

std::unique_ptr<ResDesc> MakeDesc(kesResourceManager* owner, const ResDescription& d) {
  switch (d.kind) {
    case RES_RESOURCE:
      return std::make_unique<RResource>(owner, d);
    case RES_TEXTURE:
      return std::make_unique<RTexture>(owner, d);
    case RES_EFFECT:
      return std::make_unique<REffect>(owner, d);
    case RES_MUSIC:
      return std::make_unique<RMusic>(owner, d);
    case RES_STREAM:
      return std::make_unique<RStream>(owner, d);
    case RES_TARGET:
      return std::make_unique<RTarget>(owner, d);
    case RES_SPRITE:
      return std::make_unique<RSprite>(owner, d);
    case RES_ANIMATION:
      return std::make_unique<RAnimation>(owner, d);
    case RES_FONT:
      return std::make_unique<RFont>(owner, d);
    case RES_PARTICLE:
      return std::make_unique<RParticle>(owner, d);
    case RES_DISTORT:
      return std::make_unique<RDistort>(owner, d);
    case RES_STRINGTABLE:
      return std::make_unique<RStringTable>(owner, d);
    default:
      return nullptr;
  }
}

}  // namespace
}  // namespace kes

using kes::ResDesc;
using kes::ResDescription;

kesResourceManager::kesResourceManager(const char* script, ProblemListener listener)
    : kes_(kesCreate(KES_VERSION)), listener_(std::move(listener)) {
  Parse(script);
}

kesResourceManager::~kesResourceManager() {
  RemoveAll();
  kes_->Release();
}

void kesResourceManager::ChangeScript(const char* script) {
  RemoveAll();
  Parse(script);
}

namespace {

// Scripts come through the engine; their messages are the manager's
// problems.
class ManagerScriptHost : public kes::EngineScriptHost {
 public:
  ManagerScriptHost(KES* kes, std::function<void(const std::string&)> problem)
      : EngineScriptHost(kes), problem_(std::move(problem)) {}
  void Log(const std::string& line) override { problem_(line); }

 private:
  std::function<void(const std::string&)> problem_;
};

}  // namespace

void kesResourceManager::Parse(const char* script) {
  if (!script) return;
  script_ = script;
  std::vector<ResDescription> descriptions;
  ManagerScriptHost host(kes_, [this](const std::string& line) { Problem(line); });
  kes::ReadResourceScript(script, host, &descriptions);
  for (const ResDescription& d : descriptions) Add(d);
}

void kesResourceManager::Problem(const std::string& line) {
  kes_->System_Log("%s", line.c_str());
  if (listener_) listener_(line);
}

void kesResourceManager::NotDefined(int kind, const char* name) {
  if (!name || !*name || !missing_.insert({kind, name}).second) return;
  std::string line = std::string(kes::ResKindName(kind)) + " '" + name + "' is not defined";
  if (!script_.empty()) line += " in " + script_;
  const bool onDemand = kind == kes::RES_RESOURCE || kind == kes::RES_TEXTURE || kind == kes::RES_EFFECT ||
                        kind == kes::RES_MUSIC || kind == kes::RES_STREAM || kind == kes::RES_STRINGTABLE;
  line += onDemand ? ", and no file of that name could be loaded." : ".";
  Problem(line);
}

void kesResourceManager::RemoveAll() {
  // Freeing in any order is safe: a resource still used by another one is
  // freed together with its last user.
  for (auto& list : lists_)
    for (auto& desc : list) desc->Free();
  for (int kind = 0; kind < kKinds; ++kind) {
    index_[kind].clear();
    lists_[kind].clear();
  }
  missing_.clear();
}

bool kesResourceManager::Precache(int group) {
  const bool soundOff = !kes_->System_GetStateBool(KES_USESOUND);
  for (int kind = kes::RES_RESOURCE; kind < kKinds; ++kind) {
    // Newest first; descriptors added meanwhile (textures loaded on demand
    // for sprites) are not visited.
    auto& list = lists_[kind];
    for (size_t i = list.size(); i-- > 0;) {
      ResDesc* desc = list[i].get();
      if (group != 0 && desc->description().group != group) continue;
      if (desc->Get()) continue;
      // Without the engine's own sound every sound loads as nothing; that
      // is not a fault of the group.
      if (soundOff && kes::IsSoundKind(kind)) continue;
      return false;
    }
  }
  return true;
}

void kesResourceManager::Purge(int group) {
  for (auto& list : lists_)
    for (size_t i = 0; i < list.size(); ++i)
      if (group == 0 || list[i]->description().group == group) list[i]->Free();
}

void kesResourceManager::Purge(int group, const InUse& inUse) {
  for (int kind = 0; kind < kKinds; ++kind)
    for (auto& desc : lists_[kind]) {
      if (group != 0 && desc->description().group != group) continue;
      if (desc->created()) {
        const bool usedTexture = kind == kes::RES_TEXTURE && inUse.textures.count(desc->handle_) != 0;
        const void* object = desc->object();
        if (usedTexture || (object && inUse.objects.count(object) != 0)) continue;
      }
      desc->Free();
    }
}

ResDesc* kesResourceManager::Find(int kind, const char* name) const {
  if (kind < 0 || kind >= kKinds || !name) return nullptr;
  auto it = index_[kind].find(name);
  return it == index_[kind].end() ? nullptr : it->second;
}

ResDesc* kesResourceManager::Add(const ResDescription& description) {
  std::unique_ptr<ResDesc> desc = kes::MakeDesc(this, description);
  if (!desc) return nullptr;
  ResDesc* raw = desc.get();
  index_[description.kind][description.name] = raw;
  lists_[description.kind].push_back(std::move(desc));
  return raw;
}

bool kesResourceManager::IsDefined(int kind, const char* name) const { return Find(kind, name) != nullptr; }

bool kesResourceManager::IsCreated(int kind, const char* name) const {
  const ResDesc* desc = Find(kind, name);
  return desc && desc->created();
}

// A file loaded under its own name joins the kind's list, so the next
// request finds it.
ResDesc* kesResourceManager::FileDesc(int kind, const char* name, int group) {
  if (!name) return nullptr;
  if (ResDesc* desc = Find(kind, name)) return desc;
  uint32_t handle = 0;
  void* data = nullptr;
  switch (kind) {
    case kes::RES_RESOURCE:
      data = kes_->Resource_Load(name);
      break;
    case kes::RES_TEXTURE:
      handle = kes_->Texture_Load(name, 0, false);
      break;
    case kes::RES_EFFECT:
      handle = kes_->Effect_Load(name, 0);
      break;
    case kes::RES_MUSIC:
      handle = kes_->Music_Load(name, 0);
      break;
    case kes::RES_STREAM:
      handle = kes_->Stream_Load(name, 0);
      break;
    default:
      return nullptr;
  }
  if (!handle && !data) {
    // Sounds load as nothing while the engine's own sound is off.
    if (!(kes::IsSoundKind(kind) && !kes_->System_GetStateBool(KES_USESOUND))) NotDefined(kind, name);
    return nullptr;
  }
  ResDescription d;
  d.kind = kind;
  d.name = d.filename = name;
  d.group = group;
  ResDesc* desc = Add(d);
  desc->handle_ = handle;
  desc->data_ = data;
  desc->SetCreated();
  return desc;
}

ResDesc* kesResourceManager::TextureDesc(const char* name, int group) {
  return FileDesc(kes::RES_TEXTURE, name, group);
}

namespace {

// The descriptor's resource, created when needed.
ResDesc* Got(ResDesc* desc) { return desc && desc->Get() ? desc : nullptr; }

}  // namespace

ResDesc* kesResourceManager::Defined(int kind, const char* name) {
  ResDesc* desc = Find(kind, name);
  if (!desc) NotDefined(kind, name);
  return desc;
}

void* kesResourceManager::GetResource(const char* name, int group) {
  ResDesc* desc = Got(FileDesc(kes::RES_RESOURCE, name, group));
  return desc ? desc->data_ : nullptr;
}

HTEXTURE kesResourceManager::GetTexture(const char* name, int group) {
  ResDesc* desc = Got(FileDesc(kes::RES_TEXTURE, name, group));
  return desc ? desc->handle_ : 0;
}

HEFFECT kesResourceManager::GetEffect(const char* name, int group) {
  ResDesc* desc = Got(FileDesc(kes::RES_EFFECT, name, group));
  return desc ? desc->handle_ : 0;
}

HMUSIC kesResourceManager::GetMusic(const char* name, int group) {
  ResDesc* desc = Got(FileDesc(kes::RES_MUSIC, name, group));
  return desc ? desc->handle_ : 0;
}

HSTREAM kesResourceManager::GetStream(const char* name, int group) {
  ResDesc* desc = Got(FileDesc(kes::RES_STREAM, name, group));
  return desc ? desc->handle_ : 0;
}

kesStringTable* kesResourceManager::GetStringTable(const char* name, int group) {
  if (!name) return nullptr;
  if (ResDesc* desc = Find(kes::RES_STRINGTABLE, name))
    return desc->Get() ? static_cast<kes::RStringTable*>(desc)->table() : nullptr;
  auto table = std::make_unique<kesStringTable>(name);
  if (!table->IsLoaded()) {
    NotDefined(kes::RES_STRINGTABLE, name);
    return nullptr;
  }
  ResDescription d;
  d.kind = kes::RES_STRINGTABLE;
  d.name = d.filename = name;
  d.group = group;
  auto* desc = static_cast<kes::RStringTable*>(Add(d));
  desc->Adopt(std::move(table));
  return desc->table();
}

HTARGET kesResourceManager::GetTarget(const char* name) {
  ResDesc* desc = Got(Defined(kes::RES_TARGET, name));
  return desc ? desc->handle_ : 0;
}

kesSprite* kesResourceManager::GetSprite(const char* name) {
  ResDesc* desc = Got(Defined(kes::RES_SPRITE, name));
  return desc ? static_cast<kes::RSprite*>(desc)->sprite() : nullptr;
}

kesAnimation* kesResourceManager::GetAnimation(const char* name) {
  ResDesc* desc = Got(Defined(kes::RES_ANIMATION, name));
  return desc ? static_cast<kes::RAnimation*>(desc)->animation() : nullptr;
}

kesFont* kesResourceManager::GetFont(const char* name) {
  ResDesc* desc = Got(Defined(kes::RES_FONT, name));
  return desc ? static_cast<kes::RFont*>(desc)->font() : nullptr;
}

kesParticleSystem* kesResourceManager::GetParticleSystem(const char* name) {
  ResDesc* desc = Got(Defined(kes::RES_PARTICLE, name));
  return desc ? static_cast<kes::RParticle*>(desc)->system() : nullptr;
}

kesDistortionMesh* kesResourceManager::GetDistortionMesh(const char* name) {
  ResDesc* desc = Got(Defined(kes::RES_DISTORT, name));
  return desc ? static_cast<kes::RDistort*>(desc)->mesh() : nullptr;
}
