// The resource manager over real scripts and files: groups precached and
// purged, on-demand files, every kind built from its description, refused
// numbers, resources that use other resources, and the game's own
// data/Resource/main.res.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ResScript.h"
#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesDistortionMesh.h"
#include "engine/kesFont.h"
#include "engine/kesParticle.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "engine/kesStringTable.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

namespace {

// Wraps a path in double quotes so the script reads it as one quoted string value; every temp-file
// path in a script goes through it.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// A particle description: emission and life as given, everything else 0.
std::string PsiBytes(int32_t emission, float lifetime) {
  // The description is exactly 128 bytes, all zero except emission at offset 4 and lifetime at
  // offset 8, copied in host byte order. For example, PsiBytes(10, 2.5f) later reads back as
  // info.nEmission 10 and info.fLifetime 2.5. ShortParticleDescriptionFails relies on 128 being
  // the required length, since it shows that 100 bytes are refused.
  std::string bytes(128, '\0');
  std::memcpy(&bytes[4], &emission, 4);
  std::memcpy(&bytes[8], &lifetime, 4);
  return bytes;
}

// Each test gets a headless engine, a temp folder of its own, and an engine log file in that
// folder, so Log() holds only what this test caused.
class ResManagerTest : public HeadlessEngineTest {
 protected:
  // Set in the constructor, so it is already in place when HeadlessEngineTest::SetUp runs.
  ResManagerTest() { engineOptions.shippedData = true; }  // the game's own resource script
  void SetUp() override {
    // Every test gets a valid p.psi in the temp folder. The problem case for a particle system
    // with an undefined sprite names {dir}p.psi and needs this file to load so that only the
    // sprite is reported.
    File("p.psi", PsiBytes(10, 1.0f));
    HeadlessEngineTest::SetUp();
    // If the base setup failed fatally, stop here before kes is used.
    ASSERT_FALSE(HasFatalFailure());
    logPath_ = dir_ + "engine.log";
    // Routes the engine log to this test's own file. GameScriptReadsCleanly expects the file to be
    // empty, so nothing may be logged before this point that the test counts.
    kes->System_SetStateString(KES_LOGFILE, logPath_.c_str());
  }
  void TearDown() override {
    // Clears the log file setting while kes still exists, before the base teardown runs.
    kes->System_SetStateString(KES_LOGFILE, nullptr);
    HeadlessEngineTest::TearDown();
  }
  // Writes the script and returns its path.
  std::string Script(const std::string& text) { return testsupport::WriteTempFile("res/test.res", text); }
  // Writes data to name under the temp folder and returns the full path. Names may contain
  // folders, such as "Font/test.fnt" or "gone/missing.file".
  std::string File(const std::string& name, const std::string& data) {
    return testsupport::WriteTempFile(name, data);
  }
  // Re-reads the whole log file on every call, so it sees lines written since the last call.
  std::string Log() const { return testsupport::ReadFile(logPath_); }
  // The match must end at a line end but may start anywhere in that line. A prefix the logger adds
  // is therefore tolerated, while a message that is only the start of a longer line does not
  // match.
  bool Logged(const std::string& line) const { return Log().find(line + "\n") != std::string::npos; }

  // Used as a plain prefix (dir_ + "missing.bin"), so it is expected to end with a path separator.
  const std::string dir_ = testsupport::TempDir();
  std::string logPath_;
};

// Walks one manager through definition, precache, purge and on-demand re-creation, then group 0 as
// the whole set.
TEST_F(ResManagerTest, GroupsArePrecachedPurgedAndUsedAgain) {
  const std::string a = File("a.bin", "alpha"), b = File("b.bin", "beta");
  const std::string t = File("t.txt", "[KESSTRINGTABLE]\nHello = \"world\"\n");
  // Resource a and StringTable text share group 1 while b sits alone in group 2, so precaching
  // group 1 must create two kinds and leave b untouched.
  kesResourceManager rm(Script("Resource a { filename = " + Quoted(a) + " resgroup = 1 }\n" +
                               "Resource b { filename = " + Quoted(b) + " resgroup = 2 }\n" +
                               "StringTable text { filename = " + Quoted(t) + " resgroup = 1 }\n")
                            .c_str());
  // Reading the script only defines. Nothing is created until a precache or a get.
  EXPECT_FALSE(rm.IsCreated(kes::RES_RESOURCE, "a"));

  EXPECT_TRUE(rm.Precache(1));
  EXPECT_TRUE(rm.IsCreated(kes::RES_RESOURCE, "a"));
  EXPECT_TRUE(rm.IsCreated(kes::RES_STRINGTABLE, "text"));
  EXPECT_FALSE(rm.IsCreated(kes::RES_RESOURCE, "b"));
  // GetResource returns the file's bytes. Only the five bytes written are compared, since no
  // terminator is promised.
  EXPECT_EQ(std::memcmp(rm.GetResource("a"), "alpha", 5), 0);
  EXPECT_STREQ(rm.GetStringTable("text")->GetString("Hello"), "world");

  rm.Purge(1);
  EXPECT_FALSE(rm.IsCreated(kes::RES_RESOURCE, "a"));
  EXPECT_FALSE(rm.IsCreated(kes::RES_STRINGTABLE, "text"));
  // A purge destroys the objects but keeps their definitions, which is what makes the re-creation
  // below possible.
  EXPECT_TRUE(rm.IsDefined(kes::RES_RESOURCE, "a"));

  // Asking again creates it again.
  ASSERT_NE(rm.GetResource("a"), nullptr);
  // Both gets after the purge build a fresh object from the kept definition.
  EXPECT_EQ(std::memcmp(rm.GetResource("a"), "alpha", 5), 0);
  EXPECT_STREQ(rm.GetStringTable("text")->GetString("Hello"), "world");

  // Group 0 acts as every group here. Precaching it creates b of group 2, and purging it frees
  // both a and b.
  EXPECT_TRUE(rm.Precache(0));
  EXPECT_TRUE(rm.IsCreated(kes::RES_RESOURCE, "b"));
  rm.Purge(0);
  EXPECT_FALSE(rm.IsCreated(kes::RES_RESOURCE, "a"));
  EXPECT_FALSE(rm.IsCreated(kes::RES_RESOURCE, "b"));
}

// Shows that a precache is all-or-nothing in effect: one missing file leaves every resource of the
// group uncreated.
TEST_F(ResManagerTest, PrecacheStopsAtTheFirstFailure) {
  const std::string ok = File("ok.bin", "x"), missing = dir_ + "missing.bin";
  const std::string t = File("t.txt", "[KESSTRINGTABLE]\n");
  // Within a kind the newest definition comes first; later kinds come after.
  kesResourceManager rm(Script("Resource first { filename = " + Quoted(ok) + " resgroup = 3 }\n" +
                               "Resource second { filename = " + Quoted(missing) + " resgroup = 3 }\n" +
                               "StringTable table { filename = " + Quoted(t) + " resgroup = 3 }\n")
                            .c_str());
  // With newest-first order, second (the missing file) is tried first and fails. Neither first, an
  // older Resource, nor table, a later kind, is ever created.
  EXPECT_FALSE(rm.Precache(3));
  EXPECT_FALSE(rm.IsCreated(kes::RES_RESOURCE, "first"));
  EXPECT_FALSE(rm.IsCreated(kes::RES_STRINGTABLE, "table"));
  // The failure is logged with the full path that was tried.
  EXPECT_TRUE(Logged("Can't load resource: " + missing));
}

// With no script, any name is taken as a file path. The loaded file is then remembered as a
// definition under that path.
TEST_F(ResManagerTest, UndefinedNamesAreLoadedAsFilesOnce) {
  const std::string raw = File("raw.bin", "raw"), table = File("table.txt", "[KESSTRINGTABLE]\nK = \"v\"\n");
  kesResourceManager rm;
  // The second argument puts the file into group 7. Later calls without a group find the same
  // object.
  void* first = rm.GetResource(raw.c_str(), 7);
  ASSERT_NE(first, nullptr);
  // The same pointer both times, so the file is read and built only once.
  EXPECT_EQ(rm.GetResource(raw.c_str()), first);
  EXPECT_TRUE(rm.IsDefined(kes::RES_RESOURCE, raw.c_str()));

  kesStringTable* st = rm.GetStringTable(table.c_str(), 7);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(rm.GetStringTable(table.c_str()), st);
  EXPECT_STREQ(st->GetString("K"), "v");

  // They joined the group they were asked for.
  rm.Purge(7);
  // Purging group 7 frees both files loaded on demand, which proves they joined that group.
  EXPECT_FALSE(rm.IsCreated(kes::RES_RESOURCE, raw.c_str()));
  EXPECT_FALSE(rm.IsCreated(kes::RES_STRINGTABLE, table.c_str()));
  // Precaching group 7 reloads them from their recorded definitions.
  EXPECT_TRUE(rm.Precache(7));
  EXPECT_STREQ(rm.GetStringTable(table.c_str())->GetString("K"), "v");

  // Files that do not exist are neither returned nor remembered.
  const std::string none = dir_ + "none.txt";
  // A missing file yields null and leaves no definition behind, so a later call tries the file
  // again.
  EXPECT_EQ(rm.GetResource(none.c_str()), nullptr);
  EXPECT_EQ(rm.GetStringTable(none.c_str()), nullptr);
  EXPECT_FALSE(rm.IsDefined(kes::RES_STRINGTABLE, none.c_str()));
  // Kinds without on-demand loading answer null for unknown names.
  EXPECT_EQ(rm.GetSprite(raw.c_str()), nullptr);
  EXPECT_EQ(rm.GetFont("none"), nullptr);
  // Targets are handles, and 0 stands for none.
  EXPECT_EQ(rm.GetTarget("none"), 0u);
}

// A description whose file is missing fails its group with a log line.
struct MissingFileCase {
  // Used as the test name suffix and in failure output.
  const char* title;
  // The script keyword that opens the definition of thing.
  const char* kind;
  // Returns whether the get for thing produced an object. Every case expects false.
  std::function<bool(kesResourceManager&)> get;
};

// Cases print as their titles, not as dumps of their bytes.
void PrintTo(const MissingFileCase& c, std::ostream* out) { *out << c.title; }

// Runs FailsThePrecacheAndIsLogged once for each kind in kMissingFiles.
class MissingFileTest : public ResManagerTest, public testing::WithParamInterface<MissingFileCase> {};

TEST_P(MissingFileTest, FailsThePrecacheAndIsLogged) {
  const MissingFileCase& c = GetParam();
  // The folder gone/ does not exist either, so the path cannot be opened in any way.
  const std::string missing = dir_ + "gone/missing.file";
  const std::string ok = File("ok.bin", "x");
  // The group also holds a loadable Resource, so the failure comes from thing alone.
  kesResourceManager rm(Script(std::string(c.kind) + " thing { filename = " + Quoted(missing) +
                               " resgroup = 1 }\nResource ok { filename = " + Quoted(ok) +
                               " resgroup = 1 }\n")
                            .c_str());
  // One unloadable file is enough to fail the whole group.
  EXPECT_FALSE(rm.Precache(1));
  EXPECT_TRUE(Logged("Can't load resource: " + missing));
  // The get after the failed precache must not produce an object either.
  EXPECT_FALSE(c.get(rm));
}

// Only kinds built from a file named in their description are listed. Sprites, animations, meshes
// and targets are covered by BadNumberTest instead.
const MissingFileCase kMissingFiles[] = {
    {"Font", "Font", [](kesResourceManager& rm) { return rm.GetFont("thing") != nullptr; }},
    {"Particle", "Particle", [](kesResourceManager& rm) { return rm.GetParticleSystem("thing") != nullptr; }},
    {"StringTable", "StringTable",
     [](kesResourceManager& rm) { return rm.GetStringTable("thing") != nullptr; }},
    {"Resource", "Resource", [](kesResourceManager& rm) { return rm.GetResource("thing") != nullptr; }},
};

// Test names come from the titles. Those titles hold only letters, as parameter names require.
INSTANTIATE_TEST_SUITE_P(Kinds, MissingFileTest, testing::ValuesIn(kMissingFiles),
                         [](const testing::TestParamInfo<MissingFileCase>& info) {
                           return info.param.title;
                         });

// A refused resource is remembered: repeated gets neither retry the file nor log it again, until a
// purge clears that memory.
TEST_F(ResManagerTest, AResourceRefusedOnceIsReadAndLoggedOnce) {
  const std::string missing = dir_ + "gone/missing.file";
  kesResourceManager rm(
      Script("Resource thing { filename = " + Quoted(missing) + " resgroup = 1 }\n").c_str());
  // Three gets, each returning null.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rm.GetResource("thing"), nullptr);
  const std::string line = "Can't load resource: " + missing + "\n";
  const std::string log = Log();
  const size_t first = log.find(line);
  ASSERT_NE(first, std::string::npos) << log;
  // A second search starting just past the first match must find nothing, so the line appears
  // exactly once.
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged again: " << log;
  // A purge forgets the refusal: the file may have come since.
  File("gone/missing.file", "here now");
  // Group 0 covers group 1, where thing is defined, and the purge drops the remembered refusal.
  rm.Purge(0);
  // Now the get reads the file that has appeared and returns an object.
  EXPECT_NE(rm.GetResource("thing"), nullptr);
}

TEST_F(ResManagerTest, ShortParticleDescriptionFails) {
  const std::string psi = File("short.psi", std::string(100, '\0'));
  // No resgroup is given, so the failure surfaces through the get rather than a precache. The log
  // line states both the actual byte count and the required one.
  kesResourceManager rm(Script("Particle p { filename = " + Quoted(psi) + " }").c_str());
  EXPECT_EQ(rm.GetParticleSystem("p"), nullptr);
  EXPECT_TRUE(Logged("Particle 'p': the description holds 100 bytes, not 128."));
}

// With engine sound off, sound definitions neither load nor fail a precache. Their files
// (click.wav and the others) do not even exist here.
TEST_F(ResManagerTest, SoundsDoNotFailAGroupWhileTheEngineSoundIsOff) {
  const std::string ok = File("ok.bin", "x");
  kesResourceManager rm(Script("Sound click { filename = click.wav resgroup = 1 }\n"
                               "Music theme { filename = theme.ogg resgroup = 1 }\n"
                               "Stream voice { filename = voice.ogg resgroup = 1 }\n"
                               "Sprite after { rect = 0, 0, 4, 4 resgroup = 1 }\n"
                               "Resource raw { filename = " +
                               Quoted(ok) + " resgroup = 1 }\n")
                            .c_str());
  // A precondition of this test: the headless engine must have sound off.
  ASSERT_FALSE(kes->System_GetStateBool(KES_USESOUND));
  // The precache succeeds even though three sound entries could not be loaded.
  EXPECT_TRUE(rm.Precache(1));
  // Resources of later kinds were still created.
  EXPECT_TRUE(rm.IsCreated(kes::RES_SPRITE, "after"));
  // The effect stays uncreated, shown by a 0 handle, rather than failing.
  EXPECT_EQ(rm.GetEffect("click"), 0u);
}

// Reads back every sprite field set in the script, including inheritance through "derived : base"
// and an animation's frame settings.
TEST_F(ResManagerTest, SpritesAndAnimationsFromTheirDescriptions) {
  kesResourceManager rm(
      Script("Sprite base { rect = 8, 16, 64, 32 hotspot = 32, 16 color = \"80FF0000\"\n"
             "  zorder = 0.25 blendmode = COLORADD, ZWRITE flip = true, false }\n"
             "Sprite derived : base { hotspot = 1, 2 }\n"
             "Animation run { rect = 0, 0, 16, 16 frames = 4 fps = 8 mode = REVERSE, NOLOOP }\n")
          .c_str());
  kesSprite* base = rm.GetSprite("base");
  ASSERT_NE(base, nullptr);
  float x, y, w, h;
  base->GetTextureRect(&x, &y, &w, &h);
  // The rect's four numbers map in order to x, y, width and height of the texture rectangle.
  EXPECT_EQ(std::vector<float>({x, y, w, h}), std::vector<float>({8, 16, 64, 32}));
  EXPECT_FLOAT_EQ(base->GetHotX(), 32);
  EXPECT_FLOAT_EQ(base->GetHotY(), 16);
  // One color and one z value in the script apply to all four corners.
  for (int corner = 0; corner < 4; ++corner) {
    EXPECT_EQ(base->GetColor(corner), 0x80FF0000u) << corner;
    EXPECT_FLOAT_EQ(base->GetZ(corner), 0.25f) << corner;
  }
  // ALPHABLEND is expected even though the script names only COLORADD and ZWRITE.
  EXPECT_EQ(base->GetBlendMode(), BLEND_COLORADD | BLEND_ALPHABLEND | BLEND_ZWRITE);
  // The flags start opposite to the expected values, so the checks prove that GetFlip wrote both
  // of them.
  bool fx = false, fy = true;
  base->GetFlip(&fx, &fy);
  EXPECT_TRUE(fx);
  EXPECT_FALSE(fy);
  // A second get returns the cached sprite rather than building another.
  EXPECT_EQ(rm.GetSprite("base"), base);

  // derived takes rect and color from base and overrides only the hot spot.
  kesSprite* derived = rm.GetSprite("derived");
  ASSERT_NE(derived, nullptr);
  derived->GetTextureRect(&x, &y, &w, &h);
  EXPECT_FLOAT_EQ(w, 64);
  EXPECT_FLOAT_EQ(derived->GetHotX(), 1);
  EXPECT_EQ(derived->GetColor(0), 0x80FF0000u);

  kesAnimation* run = rm.GetAnimation("run");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->GetFrames(), 4);
  EXPECT_FLOAT_EQ(run->GetSpeed(), 8);
  EXPECT_EQ(run->GetMode(), 1);
  // With 4 frames the indices run 0 to 3, so a reverse animation starts at 3.
  EXPECT_EQ(run->GetFrame(), 3);  // reverse starts at the last frame
  // An animation is not a sprite resource.
  EXPECT_EQ(rm.GetSprite("run"), nullptr);
}

TEST_F(ResManagerTest, FontFromItsDescription) {
  // A one-character font file. Its 20-pixel character is what GetHeight reports below.
  const std::string fnt = File("Font/test.fnt", "[KESFONT]\nChar=\"A\",0,0,10,20,1,2\n");
  // The color here is written without quotes, while the sprite test quotes it; the expected values
  // show both forms are accepted.
  kesResourceManager rm(Script("Font main { filename = " + Quoted(fnt) +
                               " scale = 2 proportion = 0.5 rotation = 0.25 tracking = 3 spacing = 1.5"
                               " color = FF102030 zorder = 0.75 blendmode = COLORADD }")
                            .c_str());
  kesFont* font = rm.GetFont("main");
  ASSERT_NE(font, nullptr);
  EXPECT_FLOAT_EQ(font->GetScale(), 2);
  EXPECT_FLOAT_EQ(font->GetProportion(), 0.5f);
  EXPECT_FLOAT_EQ(font->GetRotation(), 0.25f);
  EXPECT_FLOAT_EQ(font->GetTracking(), 3);
  EXPECT_FLOAT_EQ(font->GetSpacing(), 1.5f);
  EXPECT_EQ(font->GetColor(), 0xFF102030u);
  EXPECT_FLOAT_EQ(font->GetZ(), 0.75f);
  // As with sprites, ALPHABLEND joins the COLORADD the script names.
  EXPECT_EQ(font->GetBlendMode(), BLEND_COLORADD | BLEND_ALPHABLEND);
  ASSERT_NE(font->GetSprite('A'), nullptr);
  EXPECT_FLOAT_EQ(font->GetHeight(), 20);
}

// A particle system's sprite is looked up by name when the system is built, across groups. A name
// that is not defined leaves the system without a sprite.
TEST_F(ResManagerTest, ParticleSystemsFindTheirSprite) {
  const std::string psi = File("ParticleSystem/test.psi", PsiBytes(10, 2.5f));
  // dot is in group 2 and sparks in group 1, so building sparks must reach into another group.
  kesResourceManager rm(Script("Sprite dot { rect = 0, 0, 8, 8 resgroup = 2 }\n"
                               "Particle sparks { filename = " +
                               Quoted(psi) + " sprite = dot resgroup = 1 }\n" +
                               "Particle lonely { filename = " + Quoted(psi) + " sprite = nothing }\n")
                            .c_str());
  kesParticleSystem* sparks = rm.GetParticleSystem("sparks");
  ASSERT_NE(sparks, nullptr);
  EXPECT_EQ(sparks->info.nEmission, 10);
  EXPECT_FLOAT_EQ(sparks->info.fLifetime, 2.5f);
  // The system holds the very sprite the manager hands out, not a copy of it.
  EXPECT_EQ(sparks->info.sprite, rm.GetSprite("dot"));

  kesParticleSystem* lonely = rm.GetParticleSystem("lonely");
  ASSERT_NE(lonely, nullptr);
  // lonely is still built. It just has no sprite.
  EXPECT_EQ(lonely->info.sprite, nullptr);
}

// A purged sprite stays alive as long as a particle system that is still created points at it. It
// is freed once its own group is purged and its last user has gone.
TEST_F(ResManagerTest, PurgingASpriteKeepsItForTheParticleSystemThatUsesIt) {
  // A negative lifetime is accepted in the description.
  const std::string psi = File("p.psi", PsiBytes(5, -1));
  kesResourceManager rm(Script("Sprite dot { rect = 0, 0, 8, 8 resgroup = 2 }\n"
                               "Particle sparks { filename = " +
                               Quoted(psi) + " sprite = dot resgroup = 1 }\n")
                            .c_str());
  // Building sparks in group 1 also creates dot through it.
  ASSERT_TRUE(rm.Precache(1));
  kesParticleSystem* sparks = rm.GetParticleSystem("sparks");
  kesSprite* dot = sparks->info.sprite;
  ASSERT_NE(dot, nullptr);

  // dot's own group is purged while sparks still uses it.
  rm.Purge(2);
  // Still alive (the sanitizer would report a read of freed memory).
  EXPECT_FLOAT_EQ(sparks->info.sprite->GetWidth(), 8);
  // Asking for the sprite takes it back into service: no second sprite.
  EXPECT_EQ(rm.GetSprite("dot"), dot);

  rm.Purge(2);
  // Purging group 2 again keeps dot for sparks once more. Purging group 1 then frees sparks, and
  // with its last user gone, dot as well.
  rm.Purge(1);
  EXPECT_FALSE(rm.IsCreated(kes::RES_PARTICLE, "sparks"));
  EXPECT_FALSE(rm.IsCreated(kes::RES_SPRITE, "dot"));

  // Purging the user first frees it alone; the sprite's own group decides.
  ASSERT_TRUE(rm.Precache(1));
  // Freeing the user first leaves dot, because group 2 has not been purged this time.
  rm.Purge(1);
  EXPECT_TRUE(rm.IsCreated(kes::RES_SPRITE, "dot"));
  rm.Purge(2);
  // Now dot's group is purged with no user left, so it is freed.
  EXPECT_FALSE(rm.IsCreated(kes::RES_SPRITE, "dot"));
}

// Cell size is the rect divided by the gaps between nodes: 120 / (4 − 1) = 40 and 60 / (3 − 1) =
// 30.
TEST_F(ResManagerTest, DistortionMeshFromItsDescription) {
  kesResourceManager rm(
      Script("Distortion water { rect = 0, 0, 120, 60 mesh = 4, 3 color = \"80FFFFFF\" zorder = 0.125 }")
          .c_str());
  kesDistortionMesh* mesh = rm.GetDistortionMesh("water");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetColumns(), 4);
  EXPECT_EQ(mesh->GetRows(), 3);
  EXPECT_FLOAT_EQ(mesh->GetCellWidth(), 40);
  EXPECT_FLOAT_EQ(mesh->GetCellHeight(), 30);
  // Indices 3 and 2 are the last of the 4 columns and the last of the 3 rows, so the color reaches
  // the far corner node.
  EXPECT_EQ(mesh->GetColor(3, 2), 0x80FFFFFFu);
  EXPECT_FLOAT_EQ(mesh->GetZ(1, 1), 0.125f);
  // With no blendmode given, the mesh uses BLEND_DEFAULT.
  EXPECT_EQ(mesh->GetBlendMode(), BLEND_DEFAULT);
}

// Numbers from the script are checked before anything is built from them.
struct BadNumberCase {
  // Used as the test name suffix.
  const char* title;
  // The start of a definition, left open so the test can append the group and the closing brace.
  const char* script;
  // The exact log line the refusal must produce.
  const char* message;
};

// Cases print as their titles, not as dumps of their bytes.
void PrintTo(const BadNumberCase& c, std::ostream* out) { *out << c.title; }

// Runs IsRefusedWithALogLine once for each case in kBadNumbers.
class BadNumberTest : public ResManagerTest, public testing::WithParamInterface<BadNumberCase> {};

TEST_P(BadNumberTest, IsRefusedWithALogLine) {
  const BadNumberCase& c = GetParam();
  // Every case becomes one definition named x in group 1.
  kesResourceManager rm(Script(std::string(c.script) + " resgroup = 1 }").c_str());
  EXPECT_FALSE(rm.Precache(1));
  EXPECT_TRUE(Logged(c.message)) << Log();
  // None of the kinds that could hold x returns anything, so a refused definition creates no
  // object of any kind.
  EXPECT_EQ(rm.GetSprite("x"), nullptr);
  EXPECT_EQ(rm.GetAnimation("x"), nullptr);
  EXPECT_EQ(rm.GetDistortionMesh("x"), nullptr);
  EXPECT_EQ(rm.GetTarget("x"), 0u);
}

// Each number is refused before anything is built, whether it is below a minimum (1 column, 0
// frames, 0 fps, zero or negative sizes) or far above any sensible size. For EnormousRect the
// width 99999999, read as a float, rounds to 100000000 and is printed as 1e+08. For EmptyFrames
// the zero width fails the frame size check.
const BadNumberCase kBadNumbers[] = {
    {"MeshOfOneColumn", "Distortion x { mesh = 1, 4", "Distortion 'x': mesh of 1 x 4 nodes is out of range."},
    {"HugeMesh", "Distortion x { mesh = 100000, 100000",
     "Distortion 'x': mesh of 100000 x 100000 nodes is out of range."},
    {"NegativeMesh", "Distortion x { mesh = -2, 2", "Distortion 'x': mesh of -2 x 2 nodes is out of range."},
    {"NoFrames", "Animation x { rect = 0, 0, 8, 8 frames = 0",
     "Animation 'x': frame count 0 is out of range."},
    {"NegativeFrames", "Animation x { rect = 0, 0, 8, 8 frames = -3",
     "Animation 'x': frame count -3 is out of range."},
    {"ZeroFps", "Animation x { rect = 0, 0, 8, 8 fps = 0", "Animation 'x': frame rate 0 is out of range."},
    {"NegativeFps", "Animation x { rect = 0, 0, 8, 8 fps = -12",
     "Animation 'x': frame rate -12 is out of range."},
    {"EmptyFrames", "Animation x { rect = 0, 0, 0, 8",
     "Animation 'x': frames of 0 x 8 pixels are too small."},
    {"NegativeWidth", "Sprite x { rect = 0, 0, -5, 8",
     "Sprite 'x': rectangle of size -5 x 8 is out of range."},
    {"EnormousRect", "Sprite x { rect = 0, 0, 99999999, 8",
     "Sprite 'x': rectangle of size 1e+08 x 8 is out of range."},
    {"EnormousHotSpot", "Sprite x { rect = 0, 0, 8, 8 hotspot = 100000, 0",
     "Sprite 'x': hot spot 100000, 0 is out of range."},
    {"TargetOfNoSize", "Target x { size = 0, 256", "Target 'x': size 0 x 256 is out of range."},
    {"HugeTarget", "Target x { size = 65536, 65536", "Target 'x': size 65536 x 65536 is out of range."},
};

// Test names come from the titles.
INSTANTIATE_TEST_SUITE_P(Scripts, BadNumberTest, testing::ValuesIn(kBadNumbers),
                         [](const testing::TestParamInfo<BadNumberCase>& info) { return info.param.title; });

TEST_F(ResManagerTest, ScriptMessagesGoToTheEngineLog) {
  // frames is not a parameter that Texture accepts.
  const std::string path = Script("Texture t { frames = 2 }\n");
  kesResourceManager rm(path.c_str());
  // The message names the script path and line, so a parse problem can be found in the file.
  EXPECT_TRUE(Logged(path + ", line 1: Unsupported resource parameter 'frames'."));
  // The unsupported parameter is reported, but the texture is still defined.
  EXPECT_TRUE(rm.IsDefined(kes::RES_TEXTURE, "t"));
}

// Every problem reaches the listener as the line the engine log holds:
// where the script defines the resource, and what failed.
struct ProblemCase {
  // Used as the test name suffix.
  const char* title;
  const char* script;  // "{dir}" stands for the test's folder
  // Runs the queries that may raise problems. It is called twice by the test.
  std::function<void(kesResourceManager&)> use;
  std::vector<std::string> lines;  // "{script}" stands for the script's path
};

void PrintTo(const ProblemCase& c, std::ostream* out) { *out << c.title; }

// Adds the substitution of the {dir} and {script} placeholders used in the cases.
class ProblemTest : public ResManagerTest, public testing::WithParamInterface<ProblemCase> {
 protected:
  // Replaces every {dir}, then every {script}. Scanning resumes after the inserted text, so a path
  // that itself contains a placeholder is not rescanned and cannot loop.
  std::string Expand(std::string text, const std::string& script) const {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"{dir}", dir_}, {"{script}", script}})
      for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
  }
};

TEST_P(ProblemTest, ReachesTheListenerAndTheEngineLogOnce) {
  const ProblemCase& c = GetParam();
  // Script texts use only {dir}, so {script} is replaced with nothing.
  const std::string path = Script(Expand(c.script, ""));
  std::vector<std::string> heard;
  // The second constructor argument is a listener that receives each problem line. Here it
  // collects them in order.
  kesResourceManager rm(path.c_str(), [&](const std::string& line) { heard.push_back(line); });
  // Asked twice: a failure is reported once.
  c.use(rm);
  c.use(rm);
  std::vector<std::string> expected;
  for (const std::string& line : c.lines) expected.push_back(Expand(line, path));
  // Exact equality: every expected line is heard once, in order, and nothing else is heard.
  EXPECT_EQ(heard, expected);
  // Each line heard must also appear, whole, in the engine log.
  for (const std::string& line : expected) EXPECT_TRUE(Logged(line)) << Log();
}

const ProblemCase kProblems[] = {
    {"ADefinitionCutShortByTheEndOfTheScript", "Sprite a { texture = \"t\"\n  rect = 0, 0,",
     [](kesResourceManager&) {}, {"{script}, line 2: '}' missed, '<EOF>' encountered."}},
    {"AResourceWhoseFileIsMissing", "\nResource r { filename = \"{dir}gone.bin\" }",
     [](kesResourceManager& rm) { rm.GetResource("r"); },
     {"{script}, line 2: Resource 'r': the file '{dir}gone.bin' could not be loaded."}},
    {"ANumberRefused", "Sprite ok { }\nSprite x { rect = 0, 0, -5, 8 }",
     [](kesResourceManager& rm) { rm.GetSprite("x"); },
     {"{script}, line 2: Sprite 'x': rectangle of size -5 x 8 is out of range."}},
    {"ASpriteThatIsNotDefined", "Sprite ok { }",
     [](kesResourceManager& rm) { rm.GetSprite("Nope"); }, {"Sprite 'Nope' is not defined in {script}."}},
    {"EachKindWithoutFilesThatIsNotDefined", "",
     [](kesResourceManager& rm) {
       rm.GetAnimation("A");
       rm.GetFont("F");
       rm.GetParticleSystem("P");
       rm.GetDistortionMesh("D");
       rm.GetTarget("T");
     },
     {"Animation 'A' is not defined in {script}.", "Font 'F' is not defined in {script}.",
      "Particle 'P' is not defined in {script}.", "Distortion 'D' is not defined in {script}.",
      "Target 'T' is not defined in {script}."}},
    {"ANameThatIsNeitherDefinedNorAFile", "",
     [](kesResourceManager& rm) {
       rm.GetResource("none.bin");
       rm.GetStringTable("none.txt");
     },
     {"Resource 'none.bin' is not defined in {script}, and no file of that name could be loaded.",
      "StringTable 'none.txt' is not defined in {script}, and no file of that name could be loaded."}},
    {"ASpriteWhoseTextureIsNeitherDefinedNorAFile", "Sprite s { texture = \"NoTexture\" }",
     [](kesResourceManager& rm) { rm.GetSprite("s"); },
     {"Texture 'NoTexture' is not defined in {script}, and no file of that name could be loaded."}},
    {"AParticleSystemWhoseSpriteIsNotDefined", "Particle p { filename = \"{dir}p.psi\" sprite = \"Spark\" }",
     [](kesResourceManager& rm) { rm.GetParticleSystem("p"); },
     {"{script}, line 1: Particle 'p': the sprite 'Spark' is not defined; the system has none."}},
    {"SoundsWhileTheEngineSoundIsOffAndEmptyNamesAreNoProblem", "Sound s { filename = \"{dir}gone.wav\" }",
     [](kesResourceManager& rm) {
       // With sound off, a missing sound file is no problem.
       rm.GetEffect("s");
       rm.GetMusic("gone.ogg");
       // An empty name is no problem either.
       rm.GetSprite("");
     },
     {}},
};

// Test names come from the titles.
INSTANTIATE_TEST_SUITE_P(Kinds, ProblemTest, testing::ValuesIn(kProblems),
                         [](const testing::TestParamInfo<ProblemCase>& info) { return info.param.title; });

// ChangeScript replaces every definition with the new script's. RemoveAll drops the definitions as
// well as the objects.
TEST_F(ResManagerTest, ChangeScriptForgetsTheOldResources) {
  const std::string raw = File("raw.bin", "r");
  const std::string first = File("one.res", "Resource one { filename = " + Quoted(raw) + " }");
  const std::string second = File("two.res", "Resource two { filename = " + Quoted(raw) + " }");
  kesResourceManager rm(first.c_str());
  // one is created before the change.
  ASSERT_NE(rm.GetResource("one"), nullptr);
  rm.ChangeScript(second.c_str());
  // The old script's definitions are gone after the change.
  EXPECT_FALSE(rm.IsDefined(kes::RES_RESOURCE, "one"));
  EXPECT_NE(rm.GetResource("two"), nullptr);
  // The new script may include a script that the old one read.
  rm.ChangeScript(first.c_str());
  // Changing back re-reads the first script, so one is defined again.
  EXPECT_TRUE(rm.IsDefined(kes::RES_RESOURCE, "one"));
  rm.RemoveAll();
  // RemoveAll leaves nothing defined.
  EXPECT_FALSE(rm.IsDefined(kes::RES_RESOURCE, "one"));
}

// The source tree's data/ folder.
std::string SourceDataFolder() { return testsupport::SourceDir() + "data"; }

// ---- With a device: textures and render targets ----

class ResManagerDeviceTest : public ResManagerTest {
 protected:
  // Adds a started engine with a 320x240 screen. Tests are skipped when the renderer cannot load a
  // texture.
  void SetUp() override {
    ResManagerTest::SetUp();
    kes->System_SetStateInt(KES_SCREENWIDTH, 320);
    kes->System_SetStateInt(KES_SCREENHEIGHT, 240);
    Start();
    // Stop here if starting the engine failed fatally.
    ASSERT_FALSE(HasFatalFailure());
    sheet_ = SourceDataFolder() + "/Textures/demo_sheet.png";
    // A probe load decides whether the texture tests can run at all. The probe is freed at once,
    // so the manager's own loads stand alone.
    const HTEXTURE probe = kes->Texture_Load(sheet_.c_str());
    if (!probe) GTEST_SKIP() << "the renderer does not load textures yet";
    kes->Texture_Free(probe);
  }
  void TearDown() override {
    // Shuts down what Start began, before the base teardown.
    kes->System_Shutdown();
    ResManagerTest::TearDown();
  }
  // The full path of demo_sheet.png in the source tree's data folder.
  std::string sheet_;
};

TEST_F(ResManagerDeviceTest, TextureFilesAreLoadedOnce) {
  kesResourceManager rm;
  // A file path as a texture name, with no script: loaded on demand and remembered.
  const HTEXTURE first = rm.GetTexture(sheet_.c_str());
  ASSERT_NE(first, 0u);
  // The second get returns the same handle, so the file is loaded once.
  EXPECT_EQ(rm.GetTexture(sheet_.c_str()), first);
  EXPECT_EQ(kes->Texture_GetWidth(first, true), 256);
  // A missing file gives the 0 handle.
  EXPECT_EQ(rm.GetTexture((dir_ + "none.png").c_str()), 0u);
}

// A texture outlives its own group's purge while sprites, animations or meshes built on it are
// still created. It is freed with its last user.
TEST_F(ResManagerDeviceTest, TexturesOutliveThePurgeWhileSpritesUseThem) {
  kesResourceManager rm(
      Script("Texture sheet { filename = " + Quoted(sheet_) + " resgroup = 1 }\n" +
             "Sprite star { texture = sheet rect = 128, 0, 64, 64 resgroup = 2 }\n" +
             "Animation anim { texture = sheet rect = 0, 0, 32, 32 frames = 2 resgroup = 2 }\n" +
             "Distortion mesh { texture = sheet rect = 0, 0, 64, 64 resgroup = 2 }\n" +
             "Sprite loose { texture = " + Quoted(sheet_) + " rect = 0, 0, 8, 8 resgroup = 3 }\n")
          .c_str());
  // Precaching the users in group 2 also creates the texture of group 1 they name.
  ASSERT_TRUE(rm.Precache(2));
  const HTEXTURE texture = rm.GetTexture("sheet");
  ASSERT_NE(texture, 0u);
  // All three users share the one texture handle.
  EXPECT_EQ(rm.GetSprite("star")->GetTexture(), texture);
  EXPECT_EQ(rm.GetAnimation("anim")->GetTexture(), texture);
  EXPECT_EQ(rm.GetDistortionMesh("mesh")->GetTexture(), texture);

  // The texture's group goes, its users stay: the texture stays with them.
  rm.Purge(1);
  EXPECT_TRUE(rm.IsCreated(kes::RES_TEXTURE, "sheet"));
  // The kept texture is still a live texture, not only a record.
  EXPECT_EQ(kes->Texture_GetWidth(texture, true), 256);

  // With the last user gone the texture is freed too.
  rm.Purge(2);
  EXPECT_FALSE(rm.IsCreated(kes::RES_TEXTURE, "sheet"));
  EXPECT_FALSE(rm.IsCreated(kes::RES_SPRITE, "star"));

  // Used again: everything is built anew.
  ASSERT_NE(rm.GetSprite("star"), nullptr);
  EXPECT_TRUE(rm.IsCreated(kes::RES_TEXTURE, "sheet"));
  EXPECT_NE(rm.GetSprite("star")->GetTexture(), 0u);

  // A sprite naming a file loads it on demand in the sprite's group.
  ASSERT_TRUE(rm.Precache(3));
  // loose names the file, not the definition, so the texture is recorded under the path and joins
  // group 3.
  EXPECT_TRUE(rm.IsCreated(kes::RES_TEXTURE, sheet_.c_str()));
  rm.Purge(3);
  // Purging group 3 frees that path-named texture and leaves the sheet definition's texture
  // untouched.
  EXPECT_FALSE(rm.IsCreated(kes::RES_TEXTURE, sheet_.c_str()));
}

// A purge told what pictures outside the manager still draw with frees the
// rest of the group and leaves those (and what they are built from) for a
// later purge that finds them unused.
TEST_F(ResManagerDeviceTest, APurgeSparesWhatIsStillInUse) {
  // The second texture, used by face and spin.
  const std::string other = SourceDataFolder() + "/Textures/demo_buttons.png";
  kesResourceManager rm(
      Script("Texture sheet { filename = " + Quoted(sheet_) + " resgroup = 7 }\n" +
             "Texture buttons { filename = " + Quoted(other) + " resgroup = 7 }\n" +
             "Sprite star { texture = sheet rect = 128, 0, 64, 64 resgroup = 7 }\n" +
             "Sprite face { texture = buttons rect = 0, 0, 32, 32 resgroup = 7 }\n" +
             "Animation spin { texture = buttons rect = 0, 0, 32, 32 frames = 2 resgroup = 7 }\n")
          .c_str());
  ASSERT_TRUE(rm.Precache(7));
  // Both textures were created by the group 7 precache.
  const HTEXTURE sheet = rm.GetTexture("sheet"), buttons = rm.GetTexture("buttons");
  ASSERT_NE(sheet, 0u);
  ASSERT_NE(buttons, 0u);
  kesSprite* face = rm.GetSprite("face");

  // For each case, what is reported as in use and what must survive the purge.
  struct Case {
    const char* what;
    bool sheetInUse, faceInUse;
    bool sheetKept, buttonsKept, starKept, faceKept, spinKept;
  };
  // A texture in use keeps only itself, and star on it is still freed. A sprite in use keeps
  // itself and its texture, while spin on the same texture is freed.
  const Case cases[] = {
      {"nothing in use", false, false, false, false, false, false, false},
      {"a copy drawn over the sheet", true, false, true, false, false, false, false},
      {"the face sprite itself", false, true, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round starts from a fully precached group, because the previous round ended with a
    // plain purge.
    ASSERT_TRUE(rm.Precache(7));
    // Refreshed each round, since the previous round freed the old sprite.
    face = rm.GetSprite("face");
    // InUse lists texture handles and objects that the purge must spare.
    kesResourceManager::InUse inUse;
    if (c.sheetInUse) inUse.textures.insert(rm.GetTexture("sheet"));
    if (c.faceInUse) inUse.objects.insert(face);
    // Another group's purge touches nothing of this one.
    rm.Purge(8, inUse);
    EXPECT_TRUE(rm.IsCreated(kes::RES_SPRITE, "star"));
    rm.Purge(7, inUse);
    EXPECT_EQ(rm.IsCreated(kes::RES_TEXTURE, "sheet"), c.sheetKept);
    EXPECT_EQ(rm.IsCreated(kes::RES_TEXTURE, "buttons"), c.buttonsKept);
    EXPECT_EQ(rm.IsCreated(kes::RES_SPRITE, "star"), c.starKept);
    EXPECT_EQ(rm.IsCreated(kes::RES_SPRITE, "face"), c.faceKept);
    EXPECT_EQ(rm.IsCreated(kes::RES_ANIMATION, "spin"), c.spinKept);
    // What stays is whole: the kept sprite still draws a live texture (the
    // sanitizer would report a read of a deleted sprite).
    if (c.faceKept) {
      // The kept sprite still points at a texture that answers its width.
      EXPECT_EQ(kes->Texture_GetWidth(face->GetTexture(), false), 512);
    }
    if (c.sheetKept) {
      EXPECT_EQ(kes->Texture_GetWidth(rm.GetTexture("sheet"), true), 256);
    }
    // Once unused, the next purge frees it.
    rm.Purge(7);
    EXPECT_FALSE(rm.IsCreated(kes::RES_TEXTURE, "sheet"));
    EXPECT_FALSE(rm.IsCreated(kes::RES_TEXTURE, "buttons"));
    EXPECT_FALSE(rm.IsCreated(kes::RES_SPRITE, "face"));
  }
}

// Render targets are created from a size. Precache and purge work on them as on other kinds; the
// test is skipped if the renderer makes none.
TEST_F(ResManagerDeviceTest, RenderTargets) {
  kesResourceManager rm(Script("Target rt { size = 64, 32 zbuffer = true resgroup = 5 }").c_str());
  const HTARGET target = rm.GetTarget("rt");
  if (!target) GTEST_SKIP() << "the renderer does not create render targets yet";
  // The same handle on the second get.
  EXPECT_EQ(rm.GetTarget("rt"), target);
  rm.Purge(5);
  EXPECT_FALSE(rm.IsCreated(kes::RES_TARGET, "rt"));
  // After the purge, the precache creates the target again.
  EXPECT_TRUE(rm.Precache(5));
  EXPECT_NE(rm.GetTarget("rt"), 0u);
}

// A relative, backslash-separated path to the game's own script, not a temp file.
const char kGameScript[] = "data\\Resource\\main.res";

// The game's own script reads without a message and defines a resource of
// every kind the demo uses.
TEST_F(ResManagerTest, GameScriptReadsCleanly) {
  kesResourceManager rm(kGameScript);
  // An empty log means reading the script produced no message at all.
  EXPECT_EQ(Log(), "");
  EXPECT_TRUE(rm.IsDefined(kes::RES_TEXTURE, "DemoSheet"));
  EXPECT_TRUE(rm.IsDefined(kes::RES_SPRITE, "Button"));
  EXPECT_TRUE(rm.IsDefined(kes::RES_ANIMATION, "Ball"));
  EXPECT_TRUE(rm.IsDefined(kes::RES_DISTORT, "Water"));
  EXPECT_TRUE(rm.IsDefined(kes::RES_FONT, "Main"));
  EXPECT_TRUE(rm.IsDefined(kes::RES_PARTICLE, "Sparkle"));
  // The string table is created by this get, not by a precache.
  kesStringTable* text = rm.GetStringTable("English");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->GetString("LOADING"), "Loading...");
  // The expected text holds a newline and double quotes, as the table gives them back.
  EXPECT_STREQ(
      text->GetString("HINT_FIRST_OBJECT"),
      "Find the objects listed on the panel and click them in the scene.\nUse the \"Hint\" button when "
      "you are stuck.");
}

// With a device the init group loads completely.
TEST_F(ResManagerDeviceTest, GameScriptInitGroupLoads) {
  kesResourceManager rm(kGameScript);
  // No parse message names main.res.
  EXPECT_EQ(Log().find("main.res, line"), std::string::npos) << Log();
  EXPECT_TRUE(rm.Precache(1)) << Log();
  // No file of group 1 failed to load.
  EXPECT_EQ(Log().find("Can't"), std::string::npos) << Log();

  // All six sprites share the DemoSheet texture.
  for (const char* name : {"Button", "ButtonOver", "Star", "Gem", "Arrow", "Spark"}) {
    kesSprite* sprite = rm.GetSprite(name);
    ASSERT_NE(sprite, nullptr) << name;
    EXPECT_EQ(sprite->GetTexture(), rm.GetTexture("DemoSheet")) << name;
  }
  ASSERT_NE(rm.GetAnimation("Ball"), nullptr);
  EXPECT_EQ(rm.GetAnimation("Ball")->GetFrames(), 8);
  // The water mesh uses a different texture, DemoScene.
  EXPECT_EQ(rm.GetDistortionMesh("Water")->GetTexture(), rm.GetTexture("DemoScene"));
  for (const char* name : {"Main", "Title"}) {
    kesFont* font = rm.GetFont(name);
    ASSERT_NE(font, nullptr) << name;
    EXPECT_NE(font->GetTexture(), 0u) << name;
    EXPECT_NE(font->GetSprite('A'), nullptr) << name;
  }
  // Both particle systems point at the one Spark sprite the manager hands out.
  for (const char* name : {"Sparkle", "Smoke"})
    EXPECT_EQ(rm.GetParticleSystem(name)->info.sprite, rm.GetSprite("Spark")) << name;
}

// The start sequence's pictures: the six sprites of the logo and loading
// screens are not in the init group (nothing after the start sequence shows
// them) but in group 256, which the loading screen precaches and the main
// menu frees; the groups the loading screen precaches each hold something
// and load completely.
TEST_F(ResManagerDeviceTest, GameScriptHoldsTheStartSequencesSpritesAndGroups) {
  // Precaching init first shows that these sprites stay out of it.
  kesResourceManager rm(kGameScript);
  ASSERT_TRUE(rm.Precache(1)) << Log();
  struct Expected {
    const char* name;
    float w, h, hotX, hotY;
  };
  const Expected startSprites[] = {
      {"DistributorLogo", 512, 384, 0, 0}, {"TavikLogo", 512, 384, 0, 0},  // half size, drawn stretched
      {"LoadBackground", 1024, 768, 0, 0}, {"LoadBorder", 864, 40, 432, 20},
      {"ProgressLine", 824, 12, 412, 6},   {"ProgressBall", 32, 32, 16, 16},
  };
  for (const Expected& e : startSprites) {
    // Not created by the init group's precache.
    EXPECT_FALSE(rm.IsCreated(kes::RES_SPRITE, e.name)) << e.name << " is not in the init group";
    // The logo screens draw theirs before the loading screen precaches:
    // a sprite comes on demand.
    kesSprite* sprite = rm.GetSprite(e.name);
    ASSERT_NE(sprite, nullptr) << e.name;
    EXPECT_NE(sprite->GetTexture(), 0u) << e.name;
    float x, y, w, h, hotX, hotY;
    sprite->GetTextureRect(&x, &y, &w, &h);
    sprite->GetHotSpot(&hotX, &hotY);
    // Exact comparisons, since the sizes are whole numbers read from the script.
    EXPECT_EQ(w, e.w) << e.name;
    EXPECT_EQ(h, e.h) << e.name;
    EXPECT_EQ(hotX, e.hotX) << e.name;
    EXPECT_EQ(hotY, e.hotY) << e.name;
  }
  // The main menu's purge of group 256 takes them again.
  rm.Purge(256);
  for (const Expected& e : startSprites) EXPECT_FALSE(rm.IsCreated(kes::RES_SPRITE, e.name)) << e.name;
  // Their textures go with them.
  for (const char* texture : {"LogoGlimfin", "LogoTavik", "LoadPicture", "LoadBar"})
    EXPECT_FALSE(rm.IsCreated(kes::RES_TEXTURE, texture)) << texture;
  // The screen scripts show whole textures; the buttons use sprites.
  const struct {
    int group;
    std::vector<std::pair<int, const char*>> resources;
  } groups[] = {
      {254,
       {{kes::RES_TEXTURE, "DialogWindow"},
        {kes::RES_TEXTURE, "DialogInputField"},
        {kes::RES_SPRITE, "DialogButtonUp"},
        {kes::RES_SPRITE, "DialogButtonOver"},
        {kes::RES_SPRITE, "DialogButtonDown"}}},
      {255, {{kes::RES_TEXTURE, "InfoWindow"}, {kes::RES_TEXTURE, "PausePanel"}, {kes::RES_TEXTURE, "PauseShade"}}},
      {256,
       {{kes::RES_SPRITE, "IntroSkip"},
        {kes::RES_SPRITE, "DistributorLogo"},
        {kes::RES_SPRITE, "LoadBackground"},
        {kes::RES_SPRITE, "ProgressBall"}}},
      {257, {{kes::RES_SPRITE, "TavikLogoMini"}, {kes::RES_SPRITE, "GameLogoSmall"}}},
  };
  // For each group: nothing created before its precache, the precache succeeds, and every listed
  // resource comes with it and is usable. Group 256 is precached again here after its purge above.
  for (const auto& g : groups) {
    for (const auto& [kind, name] : g.resources) EXPECT_FALSE(rm.IsCreated(kind, name)) << name << " waits";
    EXPECT_TRUE(rm.Precache(g.group)) << "group " << g.group << ": " << Log();
    for (const auto& [kind, name] : g.resources) {
      EXPECT_TRUE(rm.IsCreated(kind, name)) << name << " comes with group " << g.group;
      if (kind == kes::RES_TEXTURE) {
        EXPECT_NE(rm.GetTexture(name), 0u) << name;
      } else {
        ASSERT_NE(rm.GetSprite(name), nullptr) << name;
        EXPECT_NE(rm.GetSprite(name)->GetTexture(), 0u) << name;
      }
    }
  }
  // No load failure was logged over the whole sequence.
  EXPECT_EQ(Log().find("Can't"), std::string::npos) << Log();
}

}  // namespace
