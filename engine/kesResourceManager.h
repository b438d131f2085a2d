// The engine's resource manager: reads a resource script into one
// descriptor per named resource and creates each resource on its first
// request. Resource groups ("resgroup" in the script, small integers, 0 =
// none) let the application create (Precache) or free (Purge) whole sets at
// once. Names that the script does not define are loaded on the fly as files
// for raw resources, textures, sounds and string tables.
//
// Every problem (a script's syntax, a resource that cannot be built or
// loaded, a name asked for that the script does not define) is one line in
// the engine log, "<script>, line <n>: <what failed>" where the script gives
// the place, and goes to the problem listener too; a name that is not
// defined is reported once.
//
// Resources handed out stay owned by the manager: callers never delete them,
// and a resource becomes invalid when its own group is purged, at RemoveAll
// and when the manager goes.
//
// Resources built from other resources (sprites, animations and distortion
// meshes from a texture, particle systems from a sprite) hold a counted use
// of what they were built from: purging the texture's group while such a
// sprite still exists keeps the texture until the last of its users is freed,
// so nothing the manager owns ever points at a freed texture or sprite.
#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/kes.h"

class kesSprite;
class kesAnimation;
class kesFont;
class kesParticleSystem;
class kesDistortionMesh;
class kesStringTable;

namespace kes {
class ResDesc;
struct ResDescription;
}  // namespace kes

class kesResourceManager {
 public:
  // Receives each problem line as it is written to the engine log.
  using ProblemListener = std::function<void(const std::string& line)>;

  // Reads the script when a name is given (messages go to the engine log
  // and to the listener).
  explicit kesResourceManager(const char* script = nullptr, ProblemListener listener = nullptr);
  ~kesResourceManager();
  kesResourceManager(const kesResourceManager&) = delete;
  kesResourceManager& operator=(const kesResourceManager&) = delete;

  // Frees and forgets every resource, then reads another script.
  void ChangeScript(const char* script = nullptr);
  // Frees and forgets every resource.
  void RemoveAll();

  // Creates every resource of the group (0 = all), kind by kind, stopping at
  // the first that fails. True when none failed. Sounds, music and streams
  // do not fail a group while the engine's own sound is off.
  bool Precache(int group = 0);
  // Frees every resource of the group (0 = all); the descriptors stay, so a
  // later request creates the resource again.
  void Purge(int group = 0);

  // What pictures outside the manager still draw with: texture handles, and
  // the manager's own sprites, animations, particle systems, distortion
  // meshes and fonts shown as they are (by address).
  struct InUse {
    std::unordered_set<HTEXTURE> textures;
    std::unordered_set<const void*> objects;
  };
  // Purge, sparing every resource of the group that is in use: it stays
  // created, together with what it was built from, until a later purge
  // finds it unused. Freeing it under its user would leave that user
  // drawing a freed texture or reading a deleted sprite.
  void Purge(int group, const InUse& inUse);

  // Defined names give the script's resource; other names are loaded as
  // files and remembered under that name in the given group. 0 or null on
  // failure.
  void* GetResource(const char* name, int group = 0);
  HTEXTURE GetTexture(const char* name, int group = 0);
  HEFFECT GetEffect(const char* name, int group = 0);
  HMUSIC GetMusic(const char* name, int group = 0);
  HSTREAM GetStream(const char* name, int group = 0);
  // A string table that the script defines, or the file of that name (null
  // when it cannot be read).
  kesStringTable* GetStringTable(const char* name, int group = 0);

  // Only names that the script defines; 0 or null otherwise.
  HTARGET GetTarget(const char* name);
  kesSprite* GetSprite(const char* name);
  kesAnimation* GetAnimation(const char* name);
  kesFont* GetFont(const char* name);
  kesParticleSystem* GetParticleSystem(const char* name);
  kesDistortionMesh* GetDistortionMesh(const char* name);

  // Whether the named resource of a kind (kes::ResKind) is defined and
  // whether it is created right now.
  bool IsDefined(int kind, const char* name) const;
  bool IsCreated(int kind, const char* name) const;

 private:
  friend class kes::ResDesc;

  void Parse(const char* script);
  // Writes the problem line to the engine log and hands it to the listener.
  void Problem(const std::string& line);
  // Reports, once until the next script, that no resource of that kind and
  // name is defined (and, for kinds loaded on demand, that no file of that
  // name loads). Empty names are not reported.
  void NotDefined(int kind, const char* name);
  kes::ResDesc* Find(int kind, const char* name) const;
  // Find, reporting a name that is not defined.
  kes::ResDesc* Defined(int kind, const char* name);
  kes::ResDesc* Add(const kes::ResDescription& description);
  // The texture descriptor of a name, made on demand for a file that loads;
  // null when the name is neither defined nor a loadable texture file.
  kes::ResDesc* TextureDesc(const char* name, int group);
  kes::ResDesc* FileDesc(int kind, const char* name, int group);

  static constexpr int kKinds = 13;
  KES* kes_;
  ProblemListener listener_;
  std::string script_;                             // the script read last
  std::set<std::pair<int, std::string>> missing_;  // names reported as not defined
  std::vector<std::unique_ptr<kes::ResDesc>> lists_[kKinds];  // in the order added
  std::unordered_map<std::string, kes::ResDesc*> index_[kKinds];
};
