// Reader of resource scripts: text files that name the engine's resources
// (textures, sprites, animations, fonts, particle systems, distortion meshes,
// string tables, render targets, sounds and raw files) with their parameters
// and resource groups. The reader turns a script, and the scripts it
// includes, into one description per resource; kesResourceManager builds the
// resources from those descriptions on demand.
//
// Problems are logged one line each as "<script>, line <n>: <text>" and the
// reader goes on after them, as far as the script lets it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class KES;

namespace kes {

// Resource kinds; the numbers are the manager's list numbers. The script's
// type keywords "Resource" to "StringTable" map to 1 to 12 in this order.
enum ResKind {
  RES_SCRIPT = 0,  // names of the scripts read (no resource)
  RES_RESOURCE = 1,
  RES_TEXTURE = 2,
  RES_EFFECT = 3,  // "Sound"
  RES_MUSIC = 4,
  RES_STREAM = 5,
  RES_TARGET = 6,
  RES_SPRITE = 7,
  RES_ANIMATION = 8,
  RES_FONT = 9,
  RES_PARTICLE = 10,
  RES_DISTORT = 11,
  RES_STRINGTABLE = 12,
  RES_KIND_COUNT = 13
};

// The script's type keyword of a kind ("Texture", "Sound", ...); empty for
// RES_SCRIPT and numbers out of range.
const char* ResKindName(int kind);

// Every parameter a script can give, with the defaults of a resource that
// has no base. Each kind reads only its own parameters; the rest keep their
// defaults (or the base's values).
struct ResDescription {
  int kind = RES_RESOURCE;
  std::string name;
  int group = 0;  // "resgroup"; 0 = none

  // Where the resource is defined (its head): the script's name and the
  // line, for messages. Empty and 0 for resources loaded on demand.
  std::string script;
  int line = 0;

  std::string filename;  // file-based kinds
  bool mipmap = false;   // textures and fonts
  int amplify = 50;      // music

  int width = 256, height = 256;  // render target "size"
  bool zbuffer = false;

  std::string texture;                               // sprites, animations, meshes
  float rectX = 0, rectY = 0, rectW = 0, rectH = 0;  // "rect"
  float hotX = 0, hotY = 0;                          // "hotspot"
  int blend = 2;                                     // "blendmode": the engine's blend word
  uint32_t color = 0xFFFFFFFF;
  float z = 0.5f;  // "zorder"
  bool flipX = false, flipY = false;

  int frames = 1;  // animations
  float fps = 12.0f;
  int mode = 4;  // forward, loop

  float scale = 1.0f, proportion = 1.0f, rotation = 0.0f, tracking = 0.0f, spacing = 1.0f;  // fonts

  std::string sprite;  // particle systems: the name of a sprite resource

  int meshColumns = 2, meshRows = 2;  // distortion meshes
};

// What the reader needs from its surroundings: the text of a script by its
// name, and a place for its messages.
class ResScriptHost {
 public:
  virtual ~ResScriptHost() = default;
  // The whole text of the named script; false when it cannot be read.
  virtual bool LoadScript(const std::string& name, std::string* text) = 0;
  // One message line, without a line end.
  virtual void Log(const std::string& line) = 0;
};

// Scripts come through the engine's Resource_Load (packs, then disk) and
// messages go to the engine log.
class EngineScriptHost : public ResScriptHost {
 public:
  explicit EngineScriptHost(KES* kes) : kes_(kes) {}
  bool LoadScript(const std::string& name, std::string* text) override;
  void Log(const std::string& line) override;

 private:
  KES* kes_;
};

// Reads the script of that name and every script it includes (each at most
// once) and appends a description for every resource defined, in the order
// of definition. A second definition of a kind and name already in *out is
// refused. Returns false only when the script itself cannot be read
// ("Script '<name>' not found." is logged then).
bool ReadResourceScript(const std::string& name, ResScriptHost& host, std::vector<ResDescription>* out);

// Reads a script given as text (the name is used in messages and counts as
// read, so the script cannot include itself).
void ReadResourceScriptText(const std::string& name, const std::string& text, ResScriptHost& host,
                            std::vector<ResDescription>* out);

}  // namespace kes
