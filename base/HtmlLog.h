// The run log "Log.html": a head, the last few earlier runs, a header block
// for this run describing the computer, and one table row per logged line.
// Every operation opens and closes the file itself, and the file ends with
// the closing footer after every row, so it is complete HTML at all times.
// Line ends on disk are CR LF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class CHtmlLog {
 public:
  // The one log of the process, made on first use, alive until exit.
  static CHtmlLog* GetInstance();

  void SetFileName(const std::string& path);
  const std::string& GetFileName() const { return filePath_; }

  // Starts this run: rewrites the file with the head, the kept earlier runs,
  // the new run header and the footer.
  void WriteHeader();

  // One row each; the message is cut to kMaxRowText bytes (CutText) and
  // then HTML-escaped (&, <, >).
  void Info(const std::string& text);
  void Debug(const std::string& text);
  void Error(const std::string& text);
  void Warning(const std::string& text);

  // Writes one row whose cell holds the given markup as it is.
  void WriteRow(const std::string& html);

  // Decimal text of a 16-bit number, no padding.
  static std::string FormatTimePart(uint16_t number);

  // "&", "<" and ">" as character references.
  static std::string EscapeHtml(const std::string& text);

  // The most bytes of a message that one row keeps: far more than any
  // message of the game, so that a text a script or a save file built
  // (megabytes) fills neither the file nor memory.
  static constexpr size_t kMaxRowText = 4096;
  // The text whole when it has at most `limit` bytes. Else its first bytes,
  // ended before a UTF-8 character that would be split, and the note
  // " ... (N more bytes left out)" with the count of the bytes not kept;
  // the whole answer has at most `limit` bytes (which must leave room for
  // the note: 48 bytes), so a text cut once passes a later cut to the
  // same limit whole. Reads no more of `text` than it keeps, so a caller
  // can cut a text where it lies (in a script's state, say) without
  // copying it whole.
  static std::string CutText(const char* text, size_t length, size_t limit = kMaxRowText);
  static std::string CutText(const std::string& text, size_t limit = kMaxRowText) {
    return CutText(text.data(), text.size(), limit);
  }

  // The date text of a run header, for example "05.03.2009, 09:07".
  static std::string FormatDate(int day, int month, int year, int hour, int minute);

  // The six computer texts of a run header. By default they come from
  // SystemInfo; tests install fixed ones (nullptr restores the default).
  struct SystemTexts {
    std::string computerName, os, language, processor, video, memoryStatus;
  };
  void SetSystemTexts(const SystemTexts* texts);

  CHtmlLog() = default;
  CHtmlLog(const CHtmlLog&) = delete;
  CHtmlLog& operator=(const CHtmlLog&) = delete;

 private:
  void WriteLevelRow(const char* prefix, const std::string& text);

  std::FILE* file_ = nullptr;  // set only while an operation writes
  std::string filePath_;
  std::string headerText_;
  std::string footerText_;
  bool hasSystemTexts_ = false;
  SystemTexts systemTexts_;
};

// Texts describing the computer for the run header.
class SystemInfo {
 public:
  static std::string GetComputerName();
  static std::string GetOS();
  static std::string GetLanguage();
  static std::string GetProcessor();
  static std::string GetVideo();
  static std::string GetMemoryStatus();

  // The memory text from byte counts (64-bit, so figures above 4 GiB hold).
  static std::string FormatMemoryStatus(uint64_t totalPhys, uint64_t availPhys, uint64_t totalPageFile,
                                        uint64_t availPageFile);
};
