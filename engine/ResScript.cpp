// Resource-script reader: tokenizer, keyword table and grammar.
#include "engine/ResScript.h"

#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "engine/kes.h"

namespace kes {
namespace {

// Token kinds.
enum {
  // Kinds 12 to 23 are in the same order as the RES_ kinds, which ReadText's subtraction and
  // ResKindName rely on.
  TOK_EOF = 1,
  TOK_NUMBER = 2,
  TOK_TEXT = 3,
  TOK_BOOL = 4,
  TOK_EQUALS = 5,
  TOK_COLON = 6,
  TOK_COMMA = 7,
  TOK_OPEN = 8,
  TOK_CLOSE = 9,
  TOK_INCLUDE = 11,
  TOK_RES_FIRST = 12,  // "Resource" .. "StringTable" = 12 .. 23
  TOK_RES_LAST = 23,

  // The parameters must stay contiguous from PAR_FILENAME to PAR_MESH, since IsParameter tests
  // that range.
  PAR_FILENAME = 26,
  PAR_RESGROUP,
  PAR_MIPMAP,
  PAR_AMPLIFY,
  PAR_SIZE,
  PAR_ZBUFFER,
  PAR_TEXTURE,
  PAR_RECT,
  PAR_HOTSPOT,
  PAR_BLENDMODE,
  PAR_COLOR,
  PAR_ZORDER,
  PAR_FLIP,
  PAR_SCALE,
  PAR_PROPORTION,
  PAR_ROTATION,
  PAR_FRAMES,
  PAR_FPS,
  PAR_MODE,
  PAR_TRACKING,
  PAR_SPACING,
  PAR_SPRITE,
  PAR_MESH,  // 48

  // The value words are matched only inside ReadFlags, which tells the blend set from the mode set
  // by the parameter.
  VAL_COLORMUL = 51,
  VAL_COLORADD,
  VAL_ALPHABLEND,
  VAL_ALPHAADD,
  VAL_ZWRITE,
  VAL_NOZWRITE,
  VAL_FORWARD,
  VAL_REVERSE,
  VAL_PINGPONG,
  VAL_NOPINGPONG,
  VAL_LOOP,
  VAL_NOLOOP,
  VAL_CIRCLE,
  VAL_RECT,
  VAL_ALPHA,  // 65
};

struct Keyword {
  const char* text;
  int kind;
};

// Tried in this order; the first whose whole text equals the next characters
// wins, whatever follows it (so "Fonts" reads as "Font" and "s").
const Keyword kKeywords[] = {
    {"=", TOK_EQUALS},
    {":", TOK_COLON},
    {",", TOK_COMMA},
    {"{", TOK_OPEN},
    {"}", TOK_CLOSE},
    {"true", TOK_BOOL},
    {"false", TOK_BOOL},
    {"Include", TOK_INCLUDE},
    {"Resource", 12},
    {"Texture", 13},
    {"Sound", 14},
    {"Music", 15},
    {"Stream", 16},
    {"Target", 17},
    {"Sprite", 18},
    {"Animation", 19},
    {"Font", 20},
    {"Particle", 21},
    {"Distortion", 22},
    {"StringTable", 23},
    {"filename", PAR_FILENAME},
    {"resgroup", PAR_RESGROUP},
    {"mipmap", PAR_MIPMAP},
    {"amplify", PAR_AMPLIFY},
    {"size", PAR_SIZE},
    {"zbuffer", PAR_ZBUFFER},
    {"texture", PAR_TEXTURE},
    {"rect", PAR_RECT},
    {"hotspot", PAR_HOTSPOT},
    {"blendmode", PAR_BLENDMODE},
    {"color", PAR_COLOR},
    {"zorder", PAR_ZORDER},
    {"flip", PAR_FLIP},
    {"scale", PAR_SCALE},
    {"proportion", PAR_PROPORTION},
    {"rotation", PAR_ROTATION},
    {"frames", PAR_FRAMES},
    {"fps", PAR_FPS},
    {"mode", PAR_MODE},
    {"tracking", PAR_TRACKING},
    {"spacing", PAR_SPACING},
    {"sprite", PAR_SPRITE},
    {"mesh", PAR_MESH},
    {"COLORMUL", VAL_COLORMUL},
    {"COLORADD", VAL_COLORADD},
    {"ALPHABLEND", VAL_ALPHABLEND},
    {"ALPHAADD", VAL_ALPHAADD},
    {"ZWRITE", VAL_ZWRITE},
    {"NOZWRITE", VAL_NOZWRITE},
    {"FORWARD", VAL_FORWARD},
    {"REVERSE", VAL_REVERSE},
    {"PINGPONG", VAL_PINGPONG},
    {"NOPINGPONG", VAL_NOPINGPONG},
    {"LOOP", VAL_LOOP},
    {"NOLOOP", VAL_NOLOOP},
    {"CIRCLE", VAL_CIRCLE},
    {"RECT", VAL_RECT},
    {"ALPHA", VAL_ALPHA},
};

// ResKindName indexes this table by position, so it checks entries are neither added nor removed
// unnoticed.
static_assert(sizeof kKeywords / sizeof kKeywords[0] == 58, "the keyword table has 58 entries");

bool IsResourceType(int kind) { return kind >= TOK_RES_FIRST && kind <= TOK_RES_LAST; }
bool IsParameter(int kind) { return kind >= PAR_FILENAME && kind <= PAR_MESH; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexLetter(char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class Tokenizer {
 public:
  // Only a pointer into text is kept, so the string must outlive the tokenizer.
  Tokenizer(const std::string& name, const std::string& text) : name_(name), text_(text.c_str()) {}

  int Next() {
    SkipBlanks();
    // start_ is set after the blanks are skipped, so PutBack never recounts a line feed.
    start_ = pos_;
    const char c = text_[pos_];
    if (c == '\0') {
      kind_ = TOK_EOF;
      token_.clear();
    } else if (c == '"') {
      // A quoted text ends at the next quote or at the line's end, with no escapes; an unclosed
      // one runs to the line end.
      size_t end = pos_ + 1;
      while (text_[end] && text_[end] != '"' && text_[end] != '\n' && text_[end] != '\r') ++end;
      token_.assign(text_ + pos_ + 1, end - pos_ - 1);
      // The closing character is consumed, a line feed without being counted.
      pos_ = text_[end] ? end + 1 : end;
      kind_ = TOK_TEXT;
    } else if (IsDigit(c) || c == '-' || c == '.') {
      size_t end = pos_;
      while (IsDigit(text_[end]) || text_[end] == '-' || text_[end] == '.') ++end;
      kind_ = TOK_NUMBER;
      // Letters a to f straight after the digits turn it into text, so "7fa" is read as the text
      // "7fa", not as 7.
      if (IsHexLetter(text_[end])) {
        while (IsHexLetter(text_[end])) ++end;
        kind_ = TOK_TEXT;
      }
      token_.assign(text_ + pos_, end - pos_);
      pos_ = end;
    } else if (!MatchKeyword()) {
      size_t end = pos_;
      while (!IsTextEnd(text_[end])) ++end;
      token_.assign(text_ + pos_, end - pos_);
      pos_ = end;
      kind_ = TOK_TEXT;
    }
    return kind_;
  }

  // The last token is read again by the next Next().
  void PutBack() { pos_ = start_; }

  int kind() const { return kind_; }
  const std::string& token() const { return token_; }
  const std::string& name() const { return name_; }
  int line() const { return line_; }

 private:
  // A ';' starts a comment up to the line feed, which the next pass then counts.
  void SkipBlanks() {
    for (;;) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '\n') {
        ++pos_;
        ++line_;
      } else if (c == ';') {
        while (text_[pos_] && text_[pos_] != '\n') ++pos_;
      } else {
        return;
      }
    }
  }

  // Matching is case-sensitive and needs only a prefix: "Texture" is the resource type and
  // "texture" the parameter, and "ALPHABLEND" comes before "ALPHA" so it is not cut short.
  bool MatchKeyword() {
    for (const Keyword& k : kKeywords) {
      size_t i = 0;
      while (k.text[i] && text_[pos_ + i] == k.text[i]) ++i;
      if (k.text[i] == '\0') {
        kind_ = k.kind;
        token_ = k.text;
        pos_ += i;
        return true;
      }
    }
    return false;
  }

  // Quotes and ';' are not ends, so they stay inside a bare word.
  static bool IsTextEnd(char c) {
    return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ':' || c == '=' ||
           c == '{' || c == '}';
  }

  std::string name_;
  const char* text_;  // zero-terminated
  size_t pos_ = 0;
  size_t start_ = 0;
  int line_ = 1;
  int kind_ = TOK_EOF;
  std::string token_;
};

// ---- Values ----

int ToInt(const std::string& text) {
  // strtol gives 0 for text with no leading digits; a value beyond int is clamped, so
  // "99999999999" reads as INT_MAX.
  const long v = strtol(text.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}

float ToFloat(const std::string& text) {
  // The C locale makes '.' the decimal point whatever the process locale; it is created once and
  // kept.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  const double v = strtod_l(text.c_str(), nullptr, c_locale);
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  // Values too large for a float become infinity rather than being undefined on conversion.
  if (v > double(std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
  if (v < -double(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::infinity();
  return float(v);
}

// Only a leading 't' or 'T' counts, so "true" and "TRUE" are true while "1" and "yes" are false.
bool ToBool(const std::string& text) { return !text.empty() && (text[0] == 't' || text[0] == 'T'); }

// Hexadecimal digits shifted in from the right; any character that is not a
// digit counts as 15.
uint32_t ToColor(const std::string& text) {
  uint32_t value = 0;
  for (char c : text) {
    // For example "FF8000" gives 0xFF8000 and "xyz" gives 0xFFF; beyond eight digits the earliest
    // ones shift out.
    uint32_t digit = 15;
    if (c >= '0' && c <= '9')
      digit = uint32_t(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = uint32_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = uint32_t(c - 'A' + 10);
    value = (value << 4) | digit;
  }
  return value;
}

// Which parameters each kind reads.
bool Accepts(int kind, int param) {
  // An animation takes the sprite's parameters plus frames, fps and mode through the fallthrough.
  switch (kind) {
    case RES_RESOURCE:
    case RES_EFFECT:
    case RES_STREAM:
    case RES_STRINGTABLE:
      return param == PAR_FILENAME || param == PAR_RESGROUP;
    case RES_TEXTURE:
      return param == PAR_FILENAME || param == PAR_RESGROUP || param == PAR_MIPMAP;
    case RES_MUSIC:
      return param == PAR_FILENAME || param == PAR_RESGROUP || param == PAR_AMPLIFY;
    case RES_TARGET:
      return param == PAR_RESGROUP || param == PAR_SIZE || param == PAR_ZBUFFER;
    case RES_ANIMATION:
      if (param == PAR_FRAMES || param == PAR_FPS || param == PAR_MODE) return true;
      [[fallthrough]];
    case RES_SPRITE:
      return param == PAR_TEXTURE || param == PAR_RECT || param == PAR_HOTSPOT || param == PAR_BLENDMODE ||
             param == PAR_COLOR || param == PAR_ZORDER || param == PAR_FLIP || param == PAR_RESGROUP;
    case RES_FONT:
      return param == PAR_FILENAME || param == PAR_RESGROUP || param == PAR_MIPMAP ||
             param == PAR_BLENDMODE || param == PAR_COLOR || param == PAR_ZORDER || param == PAR_SCALE ||
             param == PAR_PROPORTION || param == PAR_ROTATION || param == PAR_TRACKING ||
             param == PAR_SPACING;
    case RES_PARTICLE:
      return param == PAR_FILENAME || param == PAR_SPRITE || param == PAR_RESGROUP;
    case RES_DISTORT:
      return param == PAR_TEXTURE || param == PAR_RECT || param == PAR_MESH || param == PAR_BLENDMODE ||
             param == PAR_COLOR || param == PAR_ZORDER || param == PAR_RESGROUP;
    default:
      return false;
  }
}

class Reader {
 public:
  Reader(ResScriptHost& host, std::vector<ResDescription>* out) : host_(host), out_(out) {
    // Descriptions already in the vector are indexed, so a second script read into it can use them
    // as bases and cannot redefine them.
    for (size_t i = 0; i < out_->size(); ++i) index_[{(*out_)[i].kind, (*out_)[i].name}] = i;
  }

  // False only when the first script cannot be loaded; errors inside it are logged and reading
  // goes on.
  bool ReadFile(const std::string& name) {
    std::string text;
    if (!host_.LoadScript(name, &text)) {
      host_.Log("Script '" + name + "' not found.");
      return false;
    }
    ReadText(name, text);
    return true;
  }

  void ReadText(const std::string& name, const std::string& text) {
    // The name is recorded before reading, so a script that includes itself or one of its
    // includers is refused instead of read again.
    scripts_.insert(name);
    Tokenizer t(name, text);
    for (;;) {
      const int kind = t.Next();
      if (kind == TOK_EOF) return;
      if (kind == TOK_INCLUDE) {
        t.Next();
        // Whatever token follows Include is taken as the script name.
        Include(t, t.token());
      } else if (IsResourceType(kind)) {
        // A type keyword's offset from TOK_RES_FIRST is the same offset from RES_RESOURCE.
        ReadResource(t, kind - TOK_RES_FIRST + RES_RESOURCE);
      } else {
        Message(t, "Unrecognized resource specificator ", t.token(), ".");
        SkipToResource(t);
      }
    }
  }

 private:
  void Include(const Tokenizer& t, const std::string& name) {
    if (scripts_.count(name)) {
      Message(t, "Script ", name, " already has been parsed.");
      return;
    }
    std::string text;
    if (!host_.LoadScript(name, &text)) {
      Message(t, "Script ", name, " not found.");
      return;
    }
    ReadText(name, text);
  }

  // Skips tokens up to the next "Include" or resource type keyword, which
  // is left to be read next.
  static void SkipToResource(Tokenizer& t) {
    for (;;) {
      const int kind = t.Next();
      if (kind == TOK_EOF || kind == TOK_INCLUDE || IsResourceType(kind)) {
        t.PutBack();
        return;
      }
    }
  }

  // The token after the type is the name whatever its kind, and the line is taken here, before any
  // base or block.
  void ReadResource(Tokenizer& t, int kind) {
    t.Next();
    const std::string name = t.token();
    const int line = t.line();
    // Names are unique per kind, so a sprite and a texture may both be called "hero".
    if (index_.count({kind, name})) {
      Message(t, "Resource ", name, " of the same type already has been defined.");
      SkipToResource(t);
      return;
    }
    ResDescription desc;
    int next = t.Next();
    if (next == TOK_COLON) {
      t.Next();
      // A base copies every field of an earlier resource of the same kind; kind, name, script and
      // line are then set anew below.
      auto base = index_.find({kind, t.token()});
      if (base == index_.end())
        Message(t, "Base resource ", t.token(), " is not defined.");
      else
        desc = (*out_)[base->second];
      next = t.Next();
    }
    desc.kind = kind;
    desc.name = name;
    desc.script = t.name();
    desc.line = line;
    if (next != TOK_OPEN) {
      Message(t, "Illegal resource syntax, ", t.token(), " found; '{' expected.");
      // The offending token may itself begin the next resource.
      t.PutBack();
      SkipToResource(t);
      return;
    }
    ReadBlock(t, &desc);
    // A block ended without '}' is still stored, with whatever parameters it read.
    index_[{kind, name}] = out_->size();
    out_->push_back(std::move(desc));
  }

  void ReadBlock(Tokenizer& t, ResDescription* desc) {
    for (;;) {
      const int kind = t.Next();
      if (kind == TOK_CLOSE) return;
      if (kind == TOK_EOF || IsResourceType(kind)) {
        Message(t, "'}' missed, ", t.token(), " encountered.");
        t.PutBack();
        return;
      }
      // A known parameter that this kind does not take is reported and skipped like an unknown
      // word.
      if (IsParameter(kind) && Accepts(desc->kind, kind)) {
        ReadParameter(t, kind, desc);
        continue;
      }
      Message(t, "Unsupported resource parameter ", t.token(), ".");
      // Skipping stops before the next parameter, '}', type or end, so the block resumes there.
      for (;;) {
        const int skipped = t.Next();
        if (skipped == TOK_EOF || skipped == TOK_CLOSE || IsParameter(skipped) || IsResourceType(skipped)) {
          t.PutBack();
          break;
        }
      }
    }
  }

  // A separator token (whatever it is) and the value token after it.
  static const std::string& Value(Tokenizer& t) {
    // The separator is not checked: "size = 640, 480" reads '=' and 640, then ',' and 480.
    t.Next();
    t.Next();
    return t.token();
  }

  void ReadParameter(Tokenizer& t, int param, ResDescription* d) {
    switch (param) {
      case PAR_FILENAME:
        d->filename = Value(t);
        break;
      case PAR_RESGROUP:
        d->group = ToInt(Value(t));
        break;
      case PAR_MIPMAP:
        d->mipmap = ToBool(Value(t));
        break;
      case PAR_AMPLIFY:
        d->amplify = ToInt(Value(t));
        break;
      case PAR_SIZE:
        d->width = ToInt(Value(t));
        d->height = ToInt(Value(t));
        break;
      case PAR_ZBUFFER:
        d->zbuffer = ToBool(Value(t));
        break;
      case PAR_TEXTURE:
        d->texture = Value(t);
        break;
      case PAR_RECT:
        d->rectX = ToFloat(Value(t));
        d->rectY = ToFloat(Value(t));
        d->rectW = ToFloat(Value(t));
        d->rectH = ToFloat(Value(t));
        break;
      case PAR_HOTSPOT:
        d->hotX = ToFloat(Value(t));
        d->hotY = ToFloat(Value(t));
        break;
      case PAR_BLENDMODE:
        ReadFlags(t, param, &d->blend);
        break;
      case PAR_COLOR:
        d->color = ToColor(Value(t));
        break;
      case PAR_ZORDER:
        d->z = ToFloat(Value(t));
        break;
      case PAR_FLIP:
        d->flipX = ToBool(Value(t));
        d->flipY = ToBool(Value(t));
        break;
      case PAR_SCALE:
        d->scale = ToFloat(Value(t));
        break;
      case PAR_PROPORTION:
        d->proportion = ToFloat(Value(t));
        break;
      case PAR_ROTATION:
        d->rotation = ToFloat(Value(t));
        break;
      case PAR_FRAMES:
        d->frames = ToInt(Value(t));
        break;
      case PAR_FPS:
        d->fps = ToFloat(Value(t));
        break;
      case PAR_MODE:
        ReadFlags(t, param, &d->mode);
        break;
      case PAR_TRACKING:
        d->tracking = ToFloat(Value(t));
        break;
      case PAR_SPACING:
        d->spacing = ToFloat(Value(t));
        break;
      case PAR_SPRITE:
        d->sprite = Value(t);
        break;
      case PAR_MESH:
        d->meshColumns = ToInt(Value(t));
        d->meshRows = ToInt(Value(t));
        break;
      default:
        break;
    }
  }

  // Pairs of "=" or "," and a value word, for as long as they come.
  void ReadFlags(Tokenizer& t, int param, int* flags) {
    for (;;) {
      // Flags start from the current value, a base's included, and each pair sets or clears bits.
      const int sep = t.Next();
      if (sep != TOK_EQUALS && sep != TOK_COMMA) {
        t.PutBack();
        return;
      }
      const int value = t.Next();
      int set = 0, clear = 0;
      if (param == PAR_BLENDMODE) {
        switch (value) {
          case VAL_COLORMUL:
            clear = BLEND_COLORADD;
            break;
          case VAL_COLORADD:
            set = BLEND_COLORADD;
            break;
          case VAL_ALPHABLEND:
            set = BLEND_ALPHABLEND;
            break;
          case VAL_ALPHAADD:
            clear = BLEND_ALPHABLEND;
            break;
          case VAL_ZWRITE:
            set = BLEND_ZWRITE;
            break;
          case VAL_NOZWRITE:
            clear = BLEND_ZWRITE;
            break;
        }
      } else {
        switch (value) {
          case VAL_FORWARD:
            clear = 1;
            break;
          case VAL_REVERSE:
            set = 1;
            break;
          case VAL_PINGPONG:
            set = 2;
            break;
          case VAL_NOPINGPONG:
            clear = 2;
            break;
          case VAL_LOOP:
            set = 4;
            break;
          case VAL_NOLOOP:
            clear = 4;
            break;
        }
      }
      if (!set && !clear)
        Message(t, "Unsupported value ", t.token(), ".");
      else
        *flags = (*flags | set) & ~clear;
    }
  }

  void Message(const Tokenizer& t, const char* before, const std::string& token, const char* after) {
    // An empty token is shown as "<EOF>", the only empty token Next gives.
    const std::string shown = token.empty() ? "<EOF>" : token;
    char head[32];
    // The line number fits the 32 bytes whatever its size.
    std::snprintf(head, sizeof head, ", line %d: ", t.line());
    host_.Log(t.name() + head + before + "'" + shown + "'" + after);
  }

  ResScriptHost& host_;
  std::vector<ResDescription>* out_;
  std::set<std::string> scripts_;
  // Keys pair kind and name, giving each description's position in the output vector.
  std::map<std::pair<int, std::string>, size_t> index_;
};

}  // namespace

const char* ResKindName(int kind) {
  if (kind < RES_RESOURCE || kind > RES_STRINGTABLE) return "";
  // Relies on "Resource" being the ninth keyword and the types following in RES_ order.
  return kKeywords[8 + kind - RES_RESOURCE].text;
}

bool EngineScriptHost::LoadScript(const std::string& name, std::string* text) {
  uint32_t size = 0;
  void* data = kes_->Resource_Load(name.c_str(), &size);
  if (!data) return false;
  // The script is read as zero-terminated text.
  const char* chars = static_cast<const char*>(data);
  size_t length = 0;
  while (length < size && chars[length]) ++length;
  text->assign(chars, length);
  // The loaded data is freed only after it has been copied into text.
  kes_->Resource_Free(data);
  return true;
}

void EngineScriptHost::Log(const std::string& line) { kes_->System_Log("%s", line.c_str()); }

bool ReadResourceScript(const std::string& name, ResScriptHost& host, std::vector<ResDescription>* out) {
  // Each call gets a fresh Reader, so a script read once may be read again by a later call.
  Reader reader(host, out);
  return reader.ReadFile(name);
}

void ReadResourceScriptText(const std::string& name, const std::string& text, ResScriptHost& host,
                            std::vector<ResDescription>* out) {
  Reader reader(host, out);
  // Text after an embedded zero is not part of the script.
  reader.ReadText(name, std::string(text.c_str()));
}

}  // namespace kes
