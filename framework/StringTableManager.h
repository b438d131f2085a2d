// The application string table: the texts of the message boxes that the
// application shows itself. Four built-in entries make sure that those
// messages exist even without the file.
#pragma once
#include <string>

class kesStringTable;

// Keys and texts of the built-in entries, and the missing-key marker.
constexpr const char* kNoSoundCardKey = "NO_SOUND_CARD";
constexpr const char* kNoSoundCardText = "Sound card not detected. The game will continue without audio.";
constexpr const char* kWarningKey = "WARNING";
constexpr const char* kWarningText = "Warning!";
constexpr const char* kForcingFullscreenKey = "FORCING_FULLSCREEN";
constexpr const char* kForcingFullscreenText =
    "Your screen resolution is not supported for windowed game mode.\n"
    "Game will be automatically switched to full screen.";
constexpr const char* kCannotSwitchWindowedKey = "CANNOT_SWITCH_WINDOWED";
constexpr const char* kCannotSwitchWindowedText =
    "The game cannot be switched to windowed mode\n"
    "because your screen resolution is not supported.";
constexpr const char* kNoStringMarker = "$ NO STRING $";

class StringTableManager {
 public:
  // The one instance, made on first use, destroyed at process exit.
  static StringTableManager* GetInstance();

  // Replaces the table by the file's (read through the path resolver; a
  // missing or malformed file gives no file entries) and adds the four
  // built-in entries, which shadow file entries of the same keys.
  void Load(const std::string& path);
  // Deletes the table (which holds a reference to the engine object), as
  // if nothing had been loaded: the program's end does this in its fixed
  // order of singletons.
  void Unload();
  // The key's text; a missing key gives the marker followed directly by the
  // key, and with no table loaded the marker alone.
  std::string GetString(const std::string& key) const;
  // Whether the loaded table has the key (false before any load).
  bool HasString(const std::string& key) const;

  StringTableManager() = default;
  ~StringTableManager();
  StringTableManager(const StringTableManager&) = delete;
  StringTableManager& operator=(const StringTableManager&) = delete;

 private:
  kesStringTable* m_table = nullptr;  // owned; null until the first load
};
