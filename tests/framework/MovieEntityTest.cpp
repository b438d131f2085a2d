// The movie entity on a started headless engine, with its soundtrack on a
// manual audio output and a fixed frame time of 1/32 s: which picture is
// drawn when (pixels read back), the end, repeat, the soundtrack and its
// pull on the clock, the warnings, and the script class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/AudioManager.h"
#include "framework/MovieEntity.h"
#include "platform/GLDevice.h"
#include "support/EntityTestSupport.h"
#include "support/HeadlessEngineFixture.h"
#include "support/audio_fixtures.h"
#include "tools/movie/MovieWriter.h"

namespace {

using OrvexFramework::CMovieEntity;
using moviewriter::ColourRun;
using moviewriter::MovieSpec;

constexpr float kDt = 0.03125f;
constexpr int kRate = 32000;            // the output and the soundtracks: 1000 frames per update
constexpr uint32_t kNothing = 0x000000u;  // the cleared screen
constexpr uint32_t kMovieRed = 0xFFFF0000u, kMovieBlue = 0xFF0000FFu, kMovieGreen = 0xFF00FF00u;

// The colour is near another (the encoder is lossy).
bool NearColour(uint32_t a, uint32_t b, int tolerance = 16) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// The engine front over the started engine, its audio manager on a manual
// output at the soundtracks' rate.
std::unique_ptr<entitytest::TestEngine> MovieFront(KES* kes) {
  auto front = std::make_unique<entitytest::TestEngine>();
  front->SetKES(kes);
  front->UseManualAudio(kRate);
  return front;
}

class MovieEntityTest : public HeadlessEngineFixture {
 protected:
  MovieEntityTest() { engineStage = EngineStage::kStarted; }
  void SetUp() override {
    HeadlessEngineFixture::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    front = MovieFront(kes);
    movie = std::make_unique<CMovieEntity>();
    movie->SetXY(32, 24);
  }
  void TearDown() override {
    movie.reset();
    front.reset();
    HeadlessEngineFixture::TearDown();
  }

  // A movie file of 16 × 16 pixels at 25 frames per second.
  std::string Movie(const std::string& name, const std::vector<ColourRun>& runs, int size = 16) {
    MovieSpec spec;
    spec.width = spec.height = size;
    return testsupport::WriteTempFile(name, moviewriter::SolidColourMovie(spec, runs));
  }
  // A soundtrack of `seconds` at the output's rate.
  std::string Sound(const std::string& name, double seconds) {
    return testsupport::WriteTempFile(
        name, testsupport::Wav16(1, kRate, std::vector<int16_t>(size_t(seconds * kRate), 1000)));
  }

  // One frame: the output mixes one frame time of sound, then the entity
  // updates.
  void Frame(int audioFrames = kRate / 32) {
    Pull(audioFrames);
    movie->Update(kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Pull(int frames) {
    if (frames <= 0) return;
    front->PullAudio(frames);
  }
  // Draws the entity on black and reads the pixel back.
  uint32_t Drawn(int x = 32, int y = 24) {
    kes->Gfx_BeginScene();
    kes->Gfx_Clear(0xFF000000u);
    movie->Render();
    kes->Gfx_EndScene();
    std::vector<uint32_t> px = testsupport::EngineDevice()->ReadPixels(x, y, 1, 1);
    return px.empty() ? 0xDEADBEEFu : px[0] & 0xFFFFFFu;
  }
  static std::vector<plat::AudioTraceSound> Sounds() {
    std::vector<plat::AudioTraceDevice> trace = plat::GetAudioTrace();
    return trace.empty() ? std::vector<plat::AudioTraceSound>() : trace.front().sounds;
  }

  std::unique_ptr<entitytest::TestEngine> front;
  std::unique_ptr<CMovieEntity> movie;
};

TEST_F(MovieEntityTest, ShowsEachFrameOnePeriodAfterItsTime) {
  movie->PlayMovie(Movie("m.ogv", {{kMovieRed, 5}, {kMovieBlue, 5}}), "");
  ASSERT_TRUE(movie->IsPlaying());
  EXPECT_EQ(Drawn(), kNothing) << "nothing before the first update";
  // Update n has the clock at n/32 s; frame k is due at (k + 1)/25 s.
  const struct {
    int update;
    uint32_t colour;
  } steps[] = {{1, kNothing}, {2, kMovieRed}, {7, kMovieRed}, {8, kMovieBlue}, {12, kMovieBlue}};
  int done = 0;
  for (const auto& step : steps) {
    Frames(step.update - done);
    done = step.update;
    const uint32_t drawn = Drawn();
    EXPECT_TRUE(step.colour == kNothing ? drawn == kNothing : NearColour(drawn, step.colour))
        << "update " << step.update << ": 0x" << std::hex << drawn;
  }
  EXPECT_EQ(Drawn(32 + 8, 24), kNothing) << "the 16-pixel picture is centred on the entity";
  EXPECT_TRUE(NearColour(Drawn(32 + 7, 24 - 8), kMovieBlue));
}

TEST_F(MovieEntityTest, TheStartDecodesOnlyTheFirstPictureAndTheQueueGrowsAFrameAtATime) {
  // Decoding the whole queue in the frame that starts the movie stalled
  // that frame: the start decodes one picture, each update at most one
  // more than it shows, up to the limit.
  for (size_t limit : {size_t(10), size_t(3)}) {
    movie = std::make_unique<CMovieEntity>();
    movie->SetXY(32, 24);
    if (limit != 10) movie->SetQueueLimit(limit);
    movie->PlayMovie(Movie("q.ogv", {{kMovieRed, 20}, {kMovieBlue, 20}}), "");
    ASSERT_TRUE(movie->IsPlaying());
    EXPECT_EQ(movie->GetQueuedCount(), 1u) << "limit " << limit;
    size_t before = movie->GetQueuedCount(), most = before;
    for (int update = 1; update <= 40; ++update) {
      Frame();
      const size_t now = movie->GetQueuedCount();
      EXPECT_LE(now, before + 1) << "limit " << limit << ", update " << update;
      most = std::max(most, now);
      before = now;
    }
    EXPECT_EQ(most, limit) << "the queue still fills to its limit";
    EXPECT_TRUE(NearColour(Drawn(), kMovieBlue)) << std::hex << Drawn();
  }
}

TEST_F(MovieEntityTest, AJumpOfTheClockShowsTheFrameDueThen) {
  movie->PlayMovie(Movie("m.ogv", {{kMovieRed, 20}, {kMovieBlue, 10}}), "");
  Frames(2);
  ASSERT_TRUE(NearColour(Drawn(), kMovieRed));
  movie->Update(0.8f);  // index 21: frame 20 is due, a few frames from 1 on are queued
  EXPECT_TRUE(NearColour(Drawn(), kMovieBlue)) << std::hex << Drawn();
}

TEST_F(MovieEntityTest, AtTheEndStopsAndDrawsNothing) {
  movie->PlayMovie(Movie("m.ogv", {{kMovieRed, 2}, {kMovieBlue, 1}}), "");
  Frames(4);  // index 3: the last frame
  EXPECT_TRUE(NearColour(Drawn(), kMovieBlue));
  Frame();  // index 3 again
  EXPECT_TRUE(movie->IsPlaying());
  EXPECT_TRUE(NearColour(Drawn(), kMovieBlue)) << "the last frame stays for its period";
  Frame();  // index 4
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_EQ(Drawn(), kNothing);
  Frames(3);
  EXPECT_EQ(Drawn(), kNothing);
}

TEST_F(MovieEntityTest, RepeatRestartsThePictureAndTheSoundtrack) {
  const std::string sound = Sound("s.wav", 1.0);
  movie->SetRepeat(true);
  EXPECT_TRUE(movie->GetRepeat());
  movie->PlayMovie(Movie("m.ogv", {{kMovieRed, 2}, {kMovieBlue, 1}}), sound);
  Frames(5);
  EXPECT_TRUE(NearColour(Drawn(), kMovieBlue));
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(Sounds()[0].position, 5000);
  Frame();  // index 4: the end, and at once the start again
  EXPECT_TRUE(movie->IsPlaying());
  EXPECT_EQ(movie->GetClock(), 0.0f);
  ASSERT_EQ(Sounds().size(), 1u) << plat::FormatAudioTrace();
  EXPECT_EQ(Sounds()[0].file, sound);
  EXPECT_EQ(Sounds()[0].starts, 1);
  EXPECT_EQ(Sounds()[0].position, 0) << "a fresh soundtrack from its beginning";
  Frame();
  EXPECT_EQ(Sounds()[0].position, 1000);
  EXPECT_EQ(Drawn(), kNothing);
  Frame();
  EXPECT_TRUE(NearColour(Drawn(), kMovieRed)) << "the first frame again";
}

TEST_F(MovieEntityTest, DuplicateFramesKeepTheTimesOfTheFramesAfterThem) {
  MovieSpec spec;
  moviewriter::MovieWriter writer(spec);
  const size_t n = size_t(spec.width * spec.height);
  ASSERT_TRUE(writer.AddFrame(std::vector<uint32_t>(n, kMovieRed), 2));  // frames 0, 1, 2
  ASSERT_TRUE(writer.AddFrame(std::vector<uint32_t>(n, kMovieBlue)));    // frame 3
  ASSERT_TRUE(writer.AddFrame(std::vector<uint32_t>(n, kMovieGreen)));   // frame 4
  movie->PlayMovie(testsupport::WriteTempFile("d.ogv", writer.Finish()), "");
  // Frame 3 is due at 0.16 s (update 6), frame 4 at 0.2 s (update 7).
  Frames(5);
  EXPECT_TRUE(NearColour(Drawn(), kMovieRed));
  Frame();
  EXPECT_TRUE(NearColour(Drawn(), kMovieBlue));
  Frame();
  EXPECT_TRUE(NearColour(Drawn(), kMovieGreen));
}

TEST_F(MovieEntityTest, AMovieOfAnotherSizeShowsNoStaleFrame) {
  movie->PlayMovie(Movie("big.ogv", {{kMovieRed, 20}}, 32), "");
  Frames(3);
  ASSERT_TRUE(NearColour(Drawn(32 + 12, 24), kMovieRed));
  movie->StopMovie();
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_EQ(Drawn(), kNothing);
  movie->PlayMovie(Movie("small.ogv", {{kMovieBlue, 20}}, 8), "");
  EXPECT_EQ(Drawn(), kNothing);
  Frame();
  EXPECT_EQ(Drawn(), kNothing) << "no frame is due yet";
  Frame();
  EXPECT_TRUE(NearColour(Drawn(), kMovieBlue));
  EXPECT_EQ(Drawn(32 + 12, 24), kNothing);
}

TEST_F(MovieEntityTest, TheSoundtrackPlaysAtTheSoundVolumeAndGoesWithStop) {
  front->GetAudioManager()->SetSoundVolume(0.5f);
  const std::string sound = Sound("s.wav", 1.0);
  const std::string file = Movie("m.ogv", {{kMovieRed, 20}});
  movie->PlayMovie(file, sound);
  movie->PlayMovie(file, sound);  // already playing: nothing
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_TRUE(Sounds()[0].playing);
  EXPECT_FALSE(Sounds()[0].repeat);
  EXPECT_FALSE(Sounds()[0].streamed);
  EXPECT_EQ(Sounds()[0].volume, 0.5f);
  movie->StopMovie();
  EXPECT_TRUE(Sounds().empty());
  movie->StopMovie();  // idle: nothing
  EXPECT_FALSE(movie->IsPlaying());
}

// The clock after one update, with the soundtrack mixed ahead of it or not.
struct PullCase {
  const char* name;
  int audioFrames;  // mixed before the update (1000 = in step)
  float clock;
};

void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }

class MovieClockPull : public MovieEntityTest, public testing::WithParamInterface<PullCase> {};

TEST_P(MovieClockPull, FollowsTheSoundtrackOnlyWhenItLagsByMoreThan50Ms) {
  movie->PlayMovie(Movie("m.ogv", {{kMovieRed, 20}}), Sound("s.wav", 1.0));
  Frame(GetParam().audioFrames);
  EXPECT_FLOAT_EQ(movie->GetClock(), GetParam().clock);
}

INSTANTIATE_TEST_SUITE_P(Cases, MovieClockPull,
                         testing::Values(PullCase{"InStep", 1000, kDt},
                                         PullCase{"SoundAheadBy100MsPullsTheClock", 4200, 4200.0f / kRate},
                                         PullCase{"SoundAheadBy40MsDoesNot", 2280, kDt},
                                         PullCase{"SoundBehindDoesNotPullBack", 0, kDt}),
                         [](const testing::TestParamInfo<PullCase>& info) { return std::string(info.param.name); });

TEST_F(MovieEntityTest, WithoutAPlayableSoundtrackKeepsItsOwnClock) {
  movie->PlayMovie(Movie("m.ogv", {{kMovieRed, 20}}), "missing.ogg");
  EXPECT_TRUE(movie->IsPlaying());
  EXPECT_EQ(movie->GetSoundtrack(), nullptr);
  Frame(5000);
  EXPECT_FLOAT_EQ(movie->GetClock(), kDt);
}

TEST_F(MovieEntityTest, DrawsWithItsScreenOpacityInTheAlpha) {
  auto parent = std::make_unique<entitytest::Probe>("parent");
  movie->AttachTo(parent.get());
  parent->SetOpacity(0.5f);
  movie->SetOpacity(0.8f);  // alpha: truncate(255 × 0.4) = 102
  movie->PlayMovie(Movie("m.ogv", {{0xFFFFFFFFu, 4}}), "");
  Frames(2);
  const uint32_t drawn = Drawn();
  EXPECT_TRUE(NearColour(drawn, 0x666666u, 3)) << std::hex << drawn;
  movie->Detach();
}

// Files that do not play, with their warnings, and files that do.
TEST_F(MovieEntityTest, WarnsAboutFilesItCannotPlay) {
  const std::string missing = testsupport::TempDir() + "Movies/none.ogv";
  movie->PlayMovie(missing, "");
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_TRUE(HasRow("Warning", "Can't open movie file: " + missing));
  const std::string vorbis = testsupport::WriteTempFile("v.ogg", moviewriter::VorbisOnlyOgg(0.5));
  movie->PlayMovie(vorbis, "");
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_TRUE(HasRow("Warning", "Theora stream not found in file: " + vorbis));
  Frames(3);
  EXPECT_EQ(Drawn(), kNothing);

  MovieSpec spec;
  spec.audio = spec.audioFirst = true;
  movie->PlayMovie(testsupport::WriteTempFile("vf.ogv", moviewriter::SolidColourMovie(spec, {{kMovieGreen, 5}})), "");
  EXPECT_TRUE(movie->IsPlaying());
  Frames(2);
  EXPECT_TRUE(NearColour(Drawn(), kMovieGreen));
}

// ---- Script class ----

class MovieEntityScriptTest : public WithHeadlessEngine<luatest::LuaTest, HeadlessEngine> {
 protected:
  MovieEntityScriptTest() { engineStage = EngineStage::kStarted; }
  void SetUp() override {
    WithHeadlessEngine::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    front = MovieFront(kes);
  }
  void TearDown() override {
    front.reset();
    WithHeadlessEngine::TearDown();
  }
  std::unique_ptr<entitytest::TestEngine> front;
};

TEST_F(MovieEntityScriptTest, CreateMovieEntityAddsAPlayingMovieToTheManager) {
  MovieSpec spec;
  const std::string file = testsupport::WriteTempFile("m.ogv", moviewriter::SolidColourMovie(spec, {{kMovieRed, 3}}));
  Run("movie = CreateMovieEntity()\n"
      "movie:SetRepeat(true)\n"
      "movie:PlayMovie('" + file + "', '')\n"
      "movie:SetXY(10, 20)\n");
  EXPECT_EQ(EvalText("movie:IsPlaying()"), "true");
  const std::vector<OrvexFramework::CEntity*> pending = front->GetEntityManager()->GetPending();
  ASSERT_EQ(pending.size(), 1u);
  auto* made = dynamic_cast<CMovieEntity*>(pending[0]);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->GetRepeat());
  EXPECT_EQ(made->GetX(), 10.0f);
  Run("movie:StopMovie()");
  EXPECT_EQ(EvalText("movie:IsPlaying()"), "false");
  EXPECT_EQ(EvalText("MovieEntity ~= nil"), "true");
  EXPECT_NE(EvalText("pcall(MovieEntity)"), "true") << "scripts cannot construct one";
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
