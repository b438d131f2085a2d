// Resource scripts: the tokenizer's quirks, the grammar with its messages,
// base resources, includes, and scripts read through the engine.
#include "engine/ResScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/kes.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

using kes::ResDescription;

namespace {

// Scripts from memory; messages collected.
struct MemoryHost : kes::ResScriptHost {
  // Script texts by name; LoadScript serves only names present here, so a missing key plays the
  // part of a missing file.
  std::map<std::string, std::string> files;
  // Each message the reader passes to Log, in order; tests compare the list whole, so the wording
  // and the file-and-line prefix are both checked.
  std::vector<std::string> log;
  // Every name LoadScript was asked for, found or not, so a test can see which includes reached
  // the host and which the reader turned away itself.
  std::vector<std::string> loaded;
  // Records the request before the lookup, then copies the text out and returns true, or returns
  // false and leaves *text untouched when the name is absent.
  bool LoadScript(const std::string& name, std::string* text) override {
    loaded.push_back(name);
    auto it = files.find(name);
    if (it == files.end()) return false;
    *text = it->second;
    return true;
  }
  void Log(const std::string& line) override { log.push_back(line); }
};

// Linear search for the first description with both the kind and the name; returns nullptr when
// none matches, so callers assert before dereferencing.
const ResDescription* Find(const std::vector<ResDescription>& list, int kind, const std::string& name) {
  for (const ResDescription& d : list)
    if (d.kind == kind && d.name == name) return &d;
  return nullptr;
}

// One table-driven grammar case: the script stored as main.res, the exact list of messages
// expected, and a check run on the descriptions read.
struct GrammarCase {
  const char* title;
  const char* script;
  std::vector<std::string> messages;
  std::function<void(const std::vector<ResDescription>&)> check;
};

// Cases print as their titles, not as dumps of their bytes.
void PrintTo(const GrammarCase& c, std::ostream* out) { *out << c.title; }

class GrammarTest : public testing::TestWithParam<GrammarCase> {};

// Every case must still return true: grammar errors are only logged and never fail the read, and
// the resources around them are kept.
TEST_P(GrammarTest, ReadsResourcesAndReportsExactly) {
  const GrammarCase& c = GetParam();
  MemoryHost host;
  // The case's script is the only file this host knows, so any Include in it would be reported as
  // not found.
  host.files["main.res"] = c.script;
  std::vector<ResDescription> out;
  ASSERT_TRUE(kes::ReadResourceScript("main.res", host, &out));
  EXPECT_EQ(host.log, c.messages);
  c.check(out);
}

// Each entry becomes its own test named by its title, so titles must be unique and made only of
// letters, digits and underscores.
const GrammarCase kGrammar[] = {
    {"TextureOnOneLine",
     "Texture bg { filename = data\\Textures\\bg.png resgroup = 1 }",
     {},
     [](const std::vector<ResDescription>& r) {
       // An unquoted value keeps its backslashes as written, and mipmap stays false when it is not
       // given.
       ASSERT_EQ(r.size(), 1u);
       EXPECT_EQ(r[0].kind, kes::RES_TEXTURE);
       EXPECT_EQ(r[0].name, "bg");
       EXPECT_EQ(r[0].filename, "data\\Textures\\bg.png");
       EXPECT_EQ(r[0].group, 1);
       EXPECT_FALSE(r[0].mipmap);
     }},
    {"CommentOnLastLineWithoutLineEnd",
     "; textures\nTexture t\n{\n  filename = \"a b.png\" ; spaces need quotes\n  mipmap = true\n} ; end",
     {},
     [](const std::vector<ResDescription>& r) {
       // Comments run from ';' to the line end, including a last line with no line end, and a
       // quoted value may hold spaces.
       ASSERT_EQ(r.size(), 1u);
       EXPECT_EQ(r[0].filename, "a b.png");
       EXPECT_TRUE(r[0].mipmap);
     }},
    {"EmptyScript",
     "  \n; only a comment",
     {},
     [](const std::vector<ResDescription>& r) { EXPECT_TRUE(r.empty()); }},
    {"EveryKindByItsKeyword",
     "Resource r {} Texture t {} Sound s {} Music m {} Stream st {} Target tg {} Sprite sp {}\n"
     "Animation a {} Font f {} Particle p {} Distortion d {} StringTable tb {}",
     {},
     [](const std::vector<ResDescription>& r) {
       // The twelve keywords in this order yield kinds RES_RESOURCE through RES_RESOURCE + 11, so
       // the kind constants run consecutively in keyword order.
       ASSERT_EQ(r.size(), 12u);
       for (int i = 0; i < 12; ++i) EXPECT_EQ(r[i].kind, kes::RES_RESOURCE + i) << i;
       // The keyword Sound maps to the kind RES_EFFECT, while that kind's printable name stays the
       // keyword.
       EXPECT_STREQ(kes::ResKindName(kes::RES_EFFECT), "Sound");
       EXPECT_STREQ(kes::ResKindName(kes::RES_STRINGTABLE), "StringTable");
     }},
    {"SpriteParameters",
     "Sprite s {\n texture = tex\n rect = -1.5, .5, 64, 32\n hotspot = 32 : 16\n color = FF00FF00\n"
     " zorder = 0.25\n flip = true, False\n blendmode = COLORADD, ZWRITE, ALPHAADD\n resgroup = -3\n}",
     {},
     [](const std::vector<ResDescription>& r) {
       ASSERT_EQ(r.size(), 1u);
       const ResDescription& s = r[0];
       EXPECT_EQ(s.texture, "tex");
       // ".5" reads as 0.5 and a leading minus is kept.
       EXPECT_FLOAT_EQ(s.rectX, -1.5f);
       EXPECT_FLOAT_EQ(s.rectY, 0.5f);
       EXPECT_FLOAT_EQ(s.rectW, 64);
       EXPECT_FLOAT_EQ(s.rectH, 32);
       EXPECT_FLOAT_EQ(s.hotX, 32);  // any token separates the values
       EXPECT_FLOAT_EQ(s.hotY, 16);
       // The colour is read as hexadecimal without any prefix.
       EXPECT_EQ(s.color, 0xFF00FF00u);
       EXPECT_FLOAT_EQ(s.z, 0.25f);
       // flip takes two booleans, X then Y, and both true and False are accepted whatever their
       // letter case.
       EXPECT_TRUE(s.flipX);
       EXPECT_FALSE(s.flipY);
       // ALPHAADD is listed, yet the test requires the mask to be exactly COLORADD | ZWRITE, so
       // ALPHAADD adds no bit of its own here.
       EXPECT_EQ(s.blend, BLEND_COLORADD | BLEND_ZWRITE);
       // resgroup accepts a negative number.
       EXPECT_EQ(s.group, -3);
     }},
    {"SpriteDefaults",
     "Sprite s { }",
     {},
     [](const std::vector<ResDescription>& r) {
       ASSERT_EQ(r.size(), 1u);
       // With an empty body: no texture, blend BLEND_DEFAULT, opaque white 0xFFFFFFFF, z 0.5 and
       // group 0.
       EXPECT_EQ(r[0].texture, "");
       EXPECT_EQ(r[0].blend, BLEND_DEFAULT);
       EXPECT_EQ(r[0].color, 0xFFFFFFFFu);
       EXPECT_FLOAT_EQ(r[0].z, 0.5f);
       EXPECT_EQ(r[0].group, 0);
     }},
    {"AnimationModeAndTiming",
     "Animation a { texture = t rect = 0,0,32,32 frames = 8 fps = 24.5 mode = REVERSE, PINGPONG, NOLOOP }\n"
     "Animation b { mode = FORWARD }",
     {},
     [](const std::vector<ResDescription>& r) {
       ASSERT_EQ(r.size(), 2u);
       EXPECT_EQ(r[0].frames, 8);
       EXPECT_FLOAT_EQ(r[0].fps, 24.5f);
       // The three mode flags combine to 3; FORWARD alone gives 4, and resource b also shows the
       // defaults of one frame at 12 fps.
       EXPECT_EQ(r[0].mode, 3);
       EXPECT_EQ(r[1].frames, 1);
       EXPECT_FLOAT_EQ(r[1].fps, 12.0f);
       EXPECT_EQ(r[1].mode, 4);
     }},
    {"FontTargetMusicMeshParticle",
     "Font f { filename = a.fnt mipmap = true scale = 2 proportion = 0.5 rotation = 1.5 tracking = -1"
     " spacing = 1.25 color = 80808080 }\n"
     "Target tg { size = 640, 480 zbuffer = true }\n"
     "Music m { filename = a.ogg amplify = 70 }\n"
     "Distortion d { texture = t mesh = 16, 8 }\n"
     "Particle p { filename = a.psi sprite = spark }",
     {},
     [](const std::vector<ResDescription>& r) {
       ASSERT_EQ(r.size(), 5u);
       // Font floats accept integers, fractions and negatives alike.
       EXPECT_FLOAT_EQ(r[0].scale, 2);
       EXPECT_FLOAT_EQ(r[0].proportion, 0.5f);
       EXPECT_FLOAT_EQ(r[0].rotation, 1.5f);
       EXPECT_FLOAT_EQ(r[0].tracking, -1);
       EXPECT_FLOAT_EQ(r[0].spacing, 1.25f);
       EXPECT_EQ(r[0].color, 0x80808080u);
       EXPECT_TRUE(r[0].mipmap);
       // size gives width then height; mesh, checked below, gives columns then rows.
       EXPECT_EQ(r[1].width, 640);
       EXPECT_EQ(r[1].height, 480);
       EXPECT_TRUE(r[1].zbuffer);
       EXPECT_EQ(r[2].amplify, 70);
       EXPECT_EQ(r[3].meshColumns, 16);
       EXPECT_EQ(r[3].meshRows, 8);
       EXPECT_EQ(r[4].sprite, "spark");
     }},
    {"ColourStartingWithDigitsIsCutAtTheLetters",
     "Sprite s {\n color = 80FF00FF\n}",
     {"main.res, line 2: Unsupported resource parameter '00FF'."},
     [](const std::vector<ResDescription>& r) {
       ASSERT_EQ(r.size(), 1u);
       // Only 80FF is taken as the value, read as hex 0x80FF; the remaining 00FF is read as the
       // next parameter's name and reported.
       EXPECT_EQ(r[0].color, 0x80FFu);
     }},
    {"KeywordPrefixSplitsAName",
     "Font Fontface { filename = a.fnt }\nFont \"Fontface\" { filename = b.fnt }",
     {"main.res, line 1: Illegal resource syntax, 'face' found; '{' expected."},
     [](const std::vector<ResDescription>& r) {
       // Unquoted, Fontface splits into the keyword Font and 'face', so the first resource fails
       // at its head and is dropped; quoting keeps the name whole, and the second one is not
       // refused because the first never counted.
       ASSERT_EQ(r.size(), 1u);
       EXPECT_EQ(r[0].name, "Fontface");
       EXPECT_EQ(r[0].filename, "b.fnt");
     }},
    {"MissingBraceAtEndKeepsParameters",
     "Sprite s {\n rect = 1, 2, 3, 4\n",
     {"main.res, line 3: '}' missed, '<EOF>' encountered."},
     [](const std::vector<ResDescription>& r) {
       ASSERT_EQ(r.size(), 1u);
       EXPECT_FLOAT_EQ(r[0].rectH, 4);
     }},
    {"MissingBraceBeforeNextResource",
     "Sprite a { rect = 1, 2, 3, 4\nSprite b { rect = 5, 6, 7, 8 }",
     {"main.res, line 2: '}' missed, 'Sprite' encountered."},
     [](const std::vector<ResDescription>& r) {
       // A resource keyword inside a body closes the open resource with a message and starts the
       // next one, so both sprites survive with their own rects.
       ASSERT_EQ(r.size(), 2u);
       EXPECT_FLOAT_EQ(r[0].rectX, 1);
       EXPECT_FLOAT_EQ(r[1].rectX, 5);
     }},
    {"BaseResourceIsCopied",
     "Sprite a { texture = t rect = 0, 0, 64, 64 hotspot = 1, 1 resgroup = 2 }\n"
     "Sprite b : a { hotspot = 32, 32 }",
     {},
     [](const std::vector<ResDescription>& r) {
       // The derived sprite starts as a copy of its base, group included, and then its own
       // parameters override the copy; the base itself is left unchanged.
       const ResDescription* b = Find(r, kes::RES_SPRITE, "b");
       ASSERT_NE(b, nullptr);
       EXPECT_EQ(b->texture, "t");
       EXPECT_FLOAT_EQ(b->rectW, 64);
       EXPECT_FLOAT_EQ(b->hotX, 32);
       EXPECT_EQ(b->group, 2);
       EXPECT_FLOAT_EQ(Find(r, kes::RES_SPRITE, "a")->hotX, 1);
     }},
    {"BaseMustBeOfTheSameKind",
     "Texture a { filename = a.png }\nSprite b : a { rect = 0, 0, 8, 8 }",
     {"main.res, line 2: Base resource 'a' is not defined."},
     [](const std::vector<ResDescription>& r) {
       // Bases are looked up only among resources of the same kind, so the texture a is not found:
       // b keeps its own rect and gets none of the texture's filename.
       const ResDescription* b = Find(r, kes::RES_SPRITE, "b");
       ASSERT_NE(b, nullptr);
       EXPECT_EQ(b->filename, "");
       EXPECT_FLOAT_EQ(b->rectW, 8);
     }},
    {"SecondDefinitionIsRefused",
     "Texture t { filename = a.png }\nTexture t { filename = b.png } rubbish\nSprite t { }",
     {"main.res, line 2: Resource 't' of the same type already has been defined."},
     [](const std::vector<ResDescription>& r) {
       // The refused second t is dropped along with everything up to the next resource keyword, so
       // 'rubbish' draws no message; a sprite may reuse the name t because names are per kind.
       ASSERT_EQ(r.size(), 2u);
       EXPECT_EQ(r[0].filename, "a.png");
       EXPECT_EQ(r[1].kind, kes::RES_SPRITE);
     }},
    {"UnrecognizedSpecificatorIsSkipped",
     "foo bar = 1\nTexture t { filename = a.png }",
     {"main.res, line 1: Unrecognized resource specificator 'foo'."},
     [](const std::vector<ResDescription>& r) { ASSERT_EQ(r.size(), 1u); }},
    {"UnsupportedParameterSkipsToTheNextOne",
     "Texture t {\n frames = 3, 4 x\n filename = a.png\n}\nTarget g { filename = x }",
     {"main.res, line 2: Unsupported resource parameter 'frames'.",
      "main.res, line 5: Unsupported resource parameter 'filename'."},
     [](const std::vector<ResDescription>& r) {
       // After an unsupported parameter, the rest of it ('3, 4 x') is skipped without further
       // messages, and filename on the next line is still read; Target takes no filename.
       ASSERT_EQ(r.size(), 2u);
       EXPECT_EQ(r[0].filename, "a.png");
       EXPECT_EQ(r[1].kind, kes::RES_TARGET);
     }},
    {"ParametersOfOtherKindsAreRefused",
     "Sprite s { frames = 2 }\nDistortion d { hotspot = 1, 1 }\nParticle p { texture = t }\n"
     "Font f { rect = 1, 2, 3, 4 }\nStringTable st { mipmap = true }",
     {"main.res, line 1: Unsupported resource parameter 'frames'.",
      "main.res, line 2: Unsupported resource parameter 'hotspot'.",
      "main.res, line 3: Unsupported resource parameter 'texture'.",
      "main.res, line 4: Unsupported resource parameter 'rect'.",
      "main.res, line 5: Unsupported resource parameter 'mipmap'."},
     [](const std::vector<ResDescription>& r) { EXPECT_EQ(r.size(), 5u); }},
    {"UnsupportedValueKeepsTheList",
     "Sprite s {\n blendmode = COLORADD, FOO, CIRCLE, ZWRITE\n}\nAnimation a { mode = ZWRITE }",
     {"main.res, line 2: Unsupported value 'FOO'.", "main.res, line 2: Unsupported value 'CIRCLE'.",
      "main.res, line 4: Unsupported value 'ZWRITE'."},
     [](const std::vector<ResDescription>& r) {
       // FOO and CIRCLE are each reported while the known flags around them are kept; the expected
       // mask also holds BLEND_ALPHABLEND, which the script never names, and a mode of only an
       // unsupported value gives 4, as FORWARD alone does.
       ASSERT_EQ(r.size(), 2u);
       EXPECT_EQ(r[0].blend, BLEND_COLORADD | BLEND_ALPHABLEND | BLEND_ZWRITE);
       EXPECT_EQ(r[1].mode, 4);
     }},
    {"HeadWithoutOpeningBrace",
     "Texture t filename = a.png }\nTexture u { filename = b.png }",
     {"main.res, line 1: Illegal resource syntax, 'filename' found; '{' expected."},
     [](const std::vector<ResDescription>& r) {
       // Without '{', the whole resource is dropped up to the next keyword, and its stray '}'
       // draws no message of its own.
       ASSERT_EQ(r.size(), 1u);
       EXPECT_EQ(r[0].name, "u");
     }},
    {"HeadRunIntoTheNextResource",
     "Texture t\nTexture u { filename = b.png }",
     {"main.res, line 2: Illegal resource syntax, 'Texture' found; '{' expected."},
     [](const std::vector<ResDescription>& r) {
       // The keyword that broke the head is not consumed: it starts resource u, which is read
       // normally.
       ASSERT_EQ(r.size(), 1u);
       EXPECT_EQ(r[0].name, "u");
     }},
    {"UnterminatedQuoteEndsAtTheLineWithoutCountingIt",
     "Texture t {\n filename = \"a.png\n resgroup = 3\n bad\n}",
     {"main.res, line 3: Unsupported resource parameter 'bad'."},
     [](const std::vector<ResDescription>& r) {
       ASSERT_EQ(r.size(), 1u);
       EXPECT_EQ(r[0].filename, "a.png");
       EXPECT_EQ(r[0].group, 3);
     }},
    {"NumbersAsTheRunTimeLibraryReadsThem",
     "Target t { size = 12abc, -7 }\nSprite s { rect = 1.5.5, x, 1e, 2 }",
     {},
     [](const std::vector<ResDescription>& r) {
       // Numbers come from a token's leading numeric prefix, 0 when there is none, and the rest is
       // dropped without a message: 12abc gives 12, 1.5.5 gives 1.5, x gives 0 and 1e gives 1.
       ASSERT_EQ(r.size(), 2u);
       EXPECT_EQ(r[0].width, 12);
       EXPECT_EQ(r[0].height, -7);
       EXPECT_FLOAT_EQ(r[1].rectX, 1.5f);
       EXPECT_FLOAT_EQ(r[1].rectY, 0);
       EXPECT_FLOAT_EQ(r[1].rectW, 1);
       EXPECT_FLOAT_EQ(r[1].rectH, 2);
     }},
};

// The name generator uses each case's title, so a failure names the case rather than an index.
INSTANTIATE_TEST_SUITE_P(Scripts, GrammarTest, testing::ValuesIn(kGrammar),
                         [](const testing::TestParamInfo<GrammarCase>& info) { return info.param.title; });

TEST(ResScriptTest, MissingScriptIsReported) {
  MemoryHost host;
  std::vector<ResDescription> out;
  // A missing top script fails the whole read and logs a message without file and line, since
  // there is no script to point into.
  EXPECT_FALSE(kes::ReadResourceScript("data\\Resource\\none.res", host, &out));
  EXPECT_EQ(host.log, std::vector<std::string>{"Script 'data\\Resource\\none.res' not found."});
  EXPECT_TRUE(out.empty());
}

TEST(ResScriptTest, IncludesAreReadInPlaceAndOnlyOnce) {
  MemoryHost host;
  host.files["main.res"] =
      "Texture t { filename = t.png }\n"
      "Include a.res\n"
      "Include \"a.res\"\n"
      "Include missing.res\n"
      "Sprite last : inner { }";
  // a.res includes b.res before defining fromA, so inner already exists when fromA, and later
  // last, use it as a base.
  host.files["a.res"] = "Include b.res\nSprite fromA : inner { hotspot = 2, 2 }\n";
  host.files["b.res"] =
      "\n\nSprite inner { texture = t rect = 0, 0, 16, 16 }\nInclude main.res\nInclude a.res";
  std::vector<ResDescription> out;
  ASSERT_TRUE(kes::ReadResourceScript("main.res", host, &out));

  // Includes are read in place, depth first, so b.res's messages come before main.res's; the top
  // script counts as parsed, and quoted and unquoted spellings of a.res name the same script.
  EXPECT_EQ(host.log, (std::vector<std::string>{
                          "b.res, line 4: Script 'main.res' already has been parsed.",
                          "b.res, line 5: Script 'a.res' already has been parsed.",
                          "main.res, line 3: Script 'a.res' already has been parsed.",
                          "main.res, line 4: Script 'missing.res' not found.",
                      }));
  std::vector<std::string> names;
  for (const ResDescription& d : out) names.push_back(d.name);
  // Descriptions appear in reading order across files, with included ones at the point of their
  // Include.
  EXPECT_EQ(names, (std::vector<std::string>{"t", "inner", "fromA", "last"}));
  // Bases defined in included scripts serve later scripts.
  EXPECT_EQ(Find(out, kes::RES_SPRITE, "last")->texture, "t");
  // fromA copied inner's rect, while its own hotspot replaced inner's.
  EXPECT_FLOAT_EQ(Find(out, kes::RES_SPRITE, "fromA")->rectW, 16);
  // Scripts already parsed are refused before the host is asked, so a.res is requested once and
  // main.res never again, while the missing script is still requested.
  EXPECT_EQ(host.loaded, (std::vector<std::string>{"main.res", "a.res", "b.res", "missing.res"}));
}

TEST(ResScriptTest, DefinitionsAlreadyPresentCountAsDefined) {
  MemoryHost host;
  // The output vector already holds a sprite named base, and the reader treats it as defined.
  std::vector<ResDescription> out(1);
  out[0].kind = kes::RES_SPRITE;
  out[0].name = "base";
  out[0].rectW = 10;
  // ReadResourceScriptText parses the given text under the given name without asking the host to
  // load it.
  kes::ReadResourceScriptText("more.res", "Sprite base { }\nSprite d : base { }", host, &out);
  EXPECT_EQ(host.log, std::vector<std::string>{
                          "more.res, line 1: Resource 'base' of the same type already has been defined."});
  ASSERT_EQ(out.size(), 2u);
  // The refused redefinition adds nothing, so d lands at index 1 and copies rectW 10 from the
  // preexisting entry.
  EXPECT_FLOAT_EQ(out[1].rectW, 10);
}

TEST(ResScriptTest, TextEndsAtAZeroByte) {
  MemoryHost host;
  // The explicit length keeps the zero byte and the second definition inside the string, so only
  // the reader's stop at the zero leaves b out.
  host.files["z.res"] = std::string("Texture a { }\0Texture b { }", 27);
  std::vector<ResDescription> out;
  ASSERT_TRUE(kes::ReadResourceScript("z.res", host, &out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name, "a");
}

// Through the engine: scripts are files read with Resource_Load, messages go
// to the engine log.
class EngineScriptTest : public HeadlessEngineTest {
 protected:
  // Splits the engine log at each '\n'; a last fragment without a line end is left out.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::string text = Log(), line;
    for (char c : text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    return lines;
  }
};

TEST_F(EngineScriptTest, IncludedFilesAreReadThroughTheEngine) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteTempFile("res/inner.res", "Texture t { filename = t.png resgroup = 4 }\r\nbad\r\n");
  // Include paths are absolute, built from the temporary folder, so the engine host is given
  // complete paths.
  const std::string main = testsupport::WriteTempFile(
      "res/main.res", "Include \"" + dir + "res/inner.res\"\r\nInclude \"" + dir + "res/gone.res\"\r\n");
  // This host loads scripts through the engine and sends the messages to the engine log.
  kes::EngineScriptHost host(kes);
  std::vector<ResDescription> out;
  ASSERT_TRUE(kes::ReadResourceScript(main, host, &out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].group, 4);
  const std::vector<std::string> lines = LogLines();
  const std::vector<std::string> expected = {
      dir + "res/inner.res, line 2: Unrecognized resource specificator 'bad'.",
      main + ", line 2: Script '" + dir + "res/gone.res' not found.",
  };
  // The engine log may hold other lines too, so each expected line is only searched for, in any
  // position.
  for (const std::string& e : expected) EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << e;
}

TEST_F(EngineScriptTest, MissingTopScriptIsLogged) {
  kes::EngineScriptHost host(kes);
  std::vector<ResDescription> out;
  const std::string name = testsupport::TempDir() + "none.res";
  // The same message as with the memory host, this time found in the engine log.
  EXPECT_FALSE(kes::ReadResourceScript(name, host, &out));
  const std::vector<std::string> lines = LogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Script '" + name + "' not found."), lines.end());
}

}  // namespace
