-- StoryEnd.lua: how the story ends, in one place. LevelParts.lua runs this
-- file at its top, so it runs whenever a level scene's file runs; it
-- defines the global table StoryEnd and nothing else. The level whose
-- table has ENDS_STORY = true is the story's last (LevelParts.Install wires
-- it here); no other file names that level. The program calls nothing
-- here itself; the last level's callbacks, made by LevelParts.Install,
-- call:
--   StoryEnd.OnWin(level)      the won level shows the comic "Victory",
--                              then "Closing" as soon as the first one
--                              closes;
--   StoryEnd.OnComicReport(level, id, value)  the comics' reports: after
--                              "Closing" the story is finished
--                              (StoryEnd.Finish);
--   StoryEnd.OnSceneLoad(level, restore)  a continued last level goes on
--                              with its comics;
-- and the main menu reads StoryEnd.endingDue while it is made (set only
-- while the last level goes back to the menu at the story's end) to show
-- the ending. The comics themselves are recorded in GameInit.lua. Each
-- function writes its Log row under the level's file name. Written for
-- Lua 5.2.

StoryEnd = {
  -- The last level name of a player who has finished the story: it names
  -- no scene, and the program knows it too (the menu's "Play" asks before
  -- a new game starts).
  STORY_END = "TheEnd",
  -- The comics that end the story, in order; the last level's state notes
  -- the one on screen under the key comic.
  COMICS = {"Victory", "Closing"},
}

local function Row(level, text)
  Log(string.match(level.FILE, "[^/]*$") .. ": " .. text)
end

local function LevelScreen()
  return playField:GetLevelScreen()
end

local function ShowComic(name)
  gameState.comic = name
  LevelScreen():ShowComicScreen(name)
end

function StoryEnd.OnWin(level)
  Row(level, "TellVictory")
  ShowComic(StoryEnd.COMICS[1])
end

-- Each comic's "COMIC_CLOSED" opens the next one; the last one's ends the
-- story.
function StoryEnd.OnComicReport(level, id, value)
  if id ~= "ComicScreen" or value ~= "COMIC_CLOSED" then return end
  for i, name in ipairs(StoryEnd.COMICS) do
    if gameState.comic == name then
      if i < #StoryEnd.COMICS then
        ShowComic(StoryEnd.COMICS[i + 1])
      else
        gameState.comic = nil
        StoryEnd.Finish(level)
      end
      return
    end
  end
end

-- A won last level that is continued was left during its last comics:
-- they show again, from the one that was on screen (the first when the
-- saved level does not say), and end the story as before. A level left
-- while its last find was still flying to the panel has nothing left to
-- find either: it is won now.
function StoryEnd.OnSceneLoad(level, restore)
  if not restore then return end
  if not gameState.won then
    if not LevelScreen():HasUncompletedTask() then OnWin() end
    return
  end
  local comic = StoryEnd.COMICS[1]
  for _, name in ipairs(StoryEnd.COMICS) do
    if gameState.comic == name then comic = name end
  end
  Row(level, "ContinueStory " .. comic)
  ShowComic(comic)
end

-- The story is over. The player's profile keeps it as its last level:
-- the name StoryEnd.STORY_END with no saved state, so the menu shows the
-- lamp lit and its next "Play" asks before a new game starts. Then the
-- level stops being the profiles' current level screen (a second call is
-- needed when the manager still remembered an earlier level): that writes
-- the profile file without asking the level for its state, and no later
-- save writes the finished level back. The level goes back to the main
-- menu, which is made at once and, while StoryEnd.endingDue is set, shows
-- the ending; the credits follow from there.
function StoryEnd.Finish(level)
  Row(level, "FinishStory")
  local profiles = GetGameManager():GetProfileManager()
  local profile = profiles:GetCurrentProfile()
  if profile ~= nil then
    profile:SetLastLevelName(StoryEnd.STORY_END)
    profile:SetLastLevelStateDump("", "", "")
  end
  for _ = 1, 2 do
    if profiles:GetCurrentLevelScreen() == nil then break end
    profiles:SetCurrentLevelScreen(nil)
  end
  StoryEnd.endingDue = true
  LevelScreen():ExitToMenu()
  StoryEnd.endingDue = nil
end
