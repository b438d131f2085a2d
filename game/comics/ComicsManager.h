// The comics manager: the one recorder, store and player of the story's
// comic scenes, and the owner of their characters.
//
// Scripts record each scene once, by name, between BeginComic and EndComic,
// as a list of actions on registered characters. A comic screen plays a
// scene step by step: each step runs the actions up to and including the
// next line of text, then the scene waits for the player.
//
// The characters are entities that the entity manager does not own: they
// live as long as the manager. While a comic screen is open they hang from
// its attaching node (a child of the screen), which updates them and hands
// them back, hidden, when the screen goes.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Entity.h"
#include "game/comics/ComicActions.h"
#include "timer/RefCounted.h"

class CComicScreen;
class kesAnimation;
class VuskAnimationEffector;

// How a character enters, passed as a number by the scripts.
using ECharacterAppearance = int;
constexpr ECharacterAppearance kAppearAtLeft = 0;
constexpr ECharacterAppearance kAppearAtRight = 1;

class CComicsManager : public IComicExecutor {
 public:
  // The duration of an action recorded without one, in seconds.
  static constexpr float kDefaultDuration = 0.5f;
  // Where the characters stand: their hot spot (the middle of their feet)
  // at the screen's bottom edge; at the right they stand at x 924, at the
  // left 100 pixels right of the script's screen indent.
  static constexpr float kRightX = 924.0f;
  static constexpr float kLeftOffset = 100.0f;
  static constexpr float kGroundY = 768.0f;
  // A silent character is drawn at half brightness; the speaker at full.
  static constexpr uint32_t kDimmedColor = 0xFF808080u;
  static constexpr uint32_t kLitColor = 0xFFFFFFFFu;

  class CCharacter : public OrvexFramework::CEntity {
   public:
    // Draws a copy of the animation (none: draws nothing). An animation
    // that holds its texture itself passes that hold along; one without
    // (the scripts' "CreateAnimation") counts as one use of the game
    // manager's cached texture, which the character gives back when it
    // goes. Stands at y 768, hidden, with a fader of its own that joins the
    // entity manager.
    CCharacter(const std::string& name, const kesAnimation* animation, uint32_t cueColor,
               std::shared_ptr<void> textureHold = {});
    // Gives the texture back (see above), deletes the animation and ends
    // the fader.
    ~CCharacter() override;

    // The animation runs.
    void Update(float dt) override;
    // The animation's frame at the screen position, turned and scaled with
    // the holder, its alpha scaled by the screen opacity.
    void Render() override;

    kesAnimation* GetAnimation() const { return m_animation.get(); }
    uint32_t GetCueColor() const { return m_cueColor; }
    // The opacity fader; null once the entity manager has deleted it.
    VuskAnimationEffector* GetEffector() const;
    // The entity it is placed, faded and paused with (null: none), which
    // does not take it among its children.
    void SetHolder(OrvexFramework::CEntity* holder) { SetParentWithoutAttaching(holder); }

   private:
    std::unique_ptr<kesAnimation> m_animation;
    std::shared_ptr<void> m_textureHold;
    uint32_t m_cueColor;
    VuskAnimationEffector* m_effector;
  };

  // The instance, made on first use ("GetComicsManager"): it exists before
  // the start-up script's "LoadGlobalComicsData" runs, so the script's own
  // calls of "GetComicsManager" reach it.
  static CComicsManager* GetInstance();
  // The instance when one exists, without making it.
  static CComicsManager* GetExisting();
  // Ends the instance (scenes and characters); the next GetInstance makes a
  // fresh one. The program calls it in its exit order; tests between cases.
  static void Destroy();

  // Recording.
  void BeginComic(const std::string& name);
  void EndComic();
  void ShowCharacter(const std::string& name, ECharacterAppearance appearance,
                     float duration = kDefaultDuration);
  void AddCharacterCue(const std::string& name, const std::string& text, float duration = kDefaultDuration);
  void HideCharacter(const std::string& name, float duration = kDefaultDuration);
  void FadeCharacter(const std::string& name, float duration = kDefaultDuration);
  // colour: "0x" and hexadecimal digits, or a decimal number. The
  // character draws a copy of the animation (see CCharacter). A character
  // already registered under the name stays in use by the open comic
  // screen until that screen lets it go, and is then deleted.
  void RegisterCharacter(const std::string& name, const kesAnimation* animation, const std::string& colour,
                         std::shared_ptr<void> textureHold = {});

  // Playing. DoComic starts the scene and runs its first step; an unknown
  // name plays nothing. UpdateCurrentComic runs the next step and answers
  // whether actions remain after it.
  bool DoComic(const std::string& name);
  bool UpdateCurrentComic();

  // Hangs every registered character from a new attaching node on the
  // screen. The node of a screen opened before lets its characters go.
  void AttachRegisteredCharacters(OrvexFramework::CEntity* screen);
  // The comic screen the attaching node serves, or null.
  CComicScreen* GetCurrentComicScreen() const;
  // A screen's destructor: when the attaching node serves it, the node lets
  // its characters go now (hidden), before the screen is half destroyed.
  void OnScreenGone(OrvexFramework::CEntity* screen);

  // The registered character of that name, or null.
  CCharacter* FindCharacter(const std::string& name) const;
  // The scene's number of actions; -1 when there is no such scene.
  int GetSceneLength(const std::string& name) const;

  // The executor's work on the characters.
  void ExecuteShowCharacter(const std::string& name, int appearance, float duration) override;
  void ExecuteAddCharacterCue(const std::string& name, const std::string& text, float duration) override;
  void ExecuteHideCharacter(const std::string& name, float duration) override;
  void ExecuteFadeCharacter(const std::string& name, float duration) override;

  CComicsManager(const CComicsManager&) = delete;
  CComicsManager& operator=(const CComicsManager&) = delete;

 private:
  class CWeakAttachingNode;
  using Scene = std::vector<CPointer<CComicAction>>;

  CComicsManager() = default;
  ~CComicsManager() override;

  // Calls the start-up script's "LoadGlobalComicsData" once.
  void LoadGlobalComicsData();
  // Appends to the scene being recorded; without one: the Error row.
  void Record(const char* method, CComicAction* action);
  // The node's end: it no longer serves anything.
  void NodeGone(CWeakAttachingNode* node);
  // Deletes the replaced characters that no node holds any more.
  void FreeRetiredCharacters();

  CWeakAttachingNode* m_attachingNode = nullptr;
  bool m_globalDataLoaded = false;
  std::map<std::string, std::unique_ptr<CCharacter>> m_characters;
  std::map<std::string, Scene> m_scenes;
  // The scene being recorded and the one being played, by name: the map's
  // entries stay put, so the pointers stay valid.
  std::string m_recordingName;
  Scene* m_recording = nullptr;
  std::string m_playingName;
  Scene* m_playing = nullptr;
  size_t m_cursor = 0;
  // Characters replaced under their name while a node still held them.
  std::vector<std::unique_ptr<CCharacter>> m_retired;
};
