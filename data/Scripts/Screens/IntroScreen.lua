-- IntroScreen.lua: the intro movie. The program runs this file twice:
--   * while the loading screen loads, and then calls LoadIntroData(), which
--     fills the table introData (the intro screen does not exist yet);
--   * when the intro screen is made (its global is introScreen), and then
--     calls OnCreateContent() once: the movie with its soundtrack, centred,
--     the screen's duration, a skip button over the whole screen and a hint.
-- The intro screen calls OnUpdate(dt) every frame (it does nothing, and it
-- is also called while another screen's file owns these names), and when
-- it is deleted, after the next screen's script has run, FreeIntroData(),
-- which drops introData, then OnFreeContent(), which does nothing: the
-- content dies with its screen.
-- A click anywhere, or the end of the movie, closes the intro.
-- Written for Lua 5.2.

-- The movie's length in seconds: tools/make_intro_movie.py makes the movie
-- this long (its SECONDS).
local MOVIE_SECONDS = 8

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

local function IntroDataTable()
  return {
    movie = "data/Movies/intro.ogv",
    sound = "data/Movies/intro_sound.ogg",
    seconds = MOVIE_SECONDS,
  }
end

function LoadIntroData()
  Log("IntroScreen.lua: LoadIntroData")
  introData = IntroDataTable()
end

function OnCreateContent()
  Log("IntroScreen.lua: OnCreateContent")
  -- Made before the loading screen ran LoadIntroData (a test, a debug
  -- start): the data are made here.
  local data = introData or IntroDataTable()
  local movie = CreateMovieEntity()
  movie:SetName("IntroMovie")
  movie:AttachTo(introScreen)
  movie:SetXY(512, 384)
  movie:PlayMovie(data.movie, data.sound)
  introScreen:SetDuration(data.seconds)

  IntroScreen = {
    movie = movie,
    skip = Parts.ClickAnywhere(introScreen, "IntroSkip", 2),
    hint = Parts.Text(introScreen, "GUITextFont", "INTRO_SKIP", 512, 730, 1),
  }
end

function OnUpdate(dt)
end

function FreeIntroData()
  Log("IntroScreen.lua: FreeIntroData")
  introData = nil
end

function OnFreeContent()
  Log("IntroScreen.lua: OnFreeContent")
end
