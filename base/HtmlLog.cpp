#include "base/HtmlLog.h"

#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>
#include <vector>

#include "base/Utils.h"
#include "platform/Clock.h"
#include "platform/GLInfo.h"
#include "platform/SystemInfo.h"

namespace {

// Texts are kept with "\n" line ends in memory; on disk every line end is
// CR LF.
const char kHead[] =
    "<html>\n<head>\n<title>Game log</title></head>\n<body>\n\t\t<P><FONT face=\"Arial\" color=\"#999999\">\n"
    "\t\t\t<TABLE id=\"Table1\" cellSpacing=\"0\" cellPadding=\"0\" border=\"0\">\n\t\t\t\t<TBODY>\n";
const size_t kHeadLines = 7;

const char kFooter[] = "</TBODY></TABLE></FONT><FONT color=\"#999999\"></P></FONT></body></html>";

// The line of a run header that names the computer starts with this markup;
// it identifies a run header (rows cannot produce it: their text is escaped).
const char kComputerLineStart[] = "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Computername: ";

// Earlier runs kept whole below the head (the run before them keeps only its
// computer rows).
const int kKeptRunHeaders = 5;

const char kInfoPrefix[] = "\t\t<STRONG><FONT color=\"black\">Info:</FONT>\n\t\t</STRONG></FONT>";
const char kDebugPrefix[] = "\t\t<STRONG><FONT color=\"green\">Debug:</FONT>\n\t\t</STRONG></FONT>";
const char kErrorPrefix[] = "\t\t<STRONG><FONT color=\"red\">Error:</FONT>\n\t\t</STRONG></FONT>";
const char kWarningPrefix[] = "\t\t<STRONG><FONT color=\"blue\">Warning:</FONT>\n\t\t</STRONG></FONT>";

std::string Separator() { return std::string(224, '-'); }

// Reads a file that may have CR LF or LF line ends; CR LF becomes "\n".
bool ReadText(const std::string& path, std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::string raw;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) raw.append(buffer, n);
  std::fclose(file);
  text.clear();
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return true;
}

bool WriteAll(std::FILE* file, const std::string& data) {
  return data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
}

std::string TwoDigits(int number) {
  return (number < 10 ? "0" : "") + CHtmlLog::FormatTimePart(uint16_t(number));
}

std::string RunBlock(const std::string& date, const CHtmlLog::SystemTexts& t) {
  const std::string sep = Separator();
  std::string b;
  b += "\t\t\t\t\t<TR>\n\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">" +
       sep +
       "</FONT>\n\t\t\t</TD></TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
       "\t\t\t\t\t<P><STRONG><FONT color=\"black\" size=\"2\">";
  b += date;
  b += "</FONT></STRONG></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t\t\t<TR>\n"
       "\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">" +
       sep + "</FONT>\n\t\t\t</TD></TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n";
  b += kComputerLineStart;
  b += CHtmlLog::EscapeHtml(t.computerName);
  b += "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" "
       "height=\"1\">\n"
       "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">OS: ";
  b += CHtmlLog::EscapeHtml(t.os);
  b += "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" "
       "height=\"1\">\n"
       "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Language: ";
  b += CHtmlLog::EscapeHtml(t.language);
  b += "</FONT></P>\n\t\t\t\t</TD>\n</TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
       "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Processor: ";
  b += CHtmlLog::EscapeHtml(t.processor);
  b += "</FONT></P>\n\t\t\t\t</TD>\n</TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
       "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Video: ";
  b += CHtmlLog::EscapeHtml(t.video);
  b += "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n\t\t\t\t<TD colSpan=\"2\" height=\"1\">\n"
       "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Memory status: ";
  b += CHtmlLog::EscapeHtml(t.memoryStatus);
  b += "\t\t\t\t\t</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n"
       "\t\t\t\t<TD colSpan=\"2\" height=\"17\"><FONT color=\"#999999\" size=\"2\">" +
       sep + "</FONT>\n\t\t\t\t</TD>\n\t\t\t</TR>\n";
  return b;
}

}  // namespace

CHtmlLog* CHtmlLog::GetInstance() {
  // Never destroyed: it holds no open file between calls, and code that runs
  // during process exit may still log.
  static CHtmlLog* instance = new CHtmlLog();
  return instance;
}

void CHtmlLog::SetFileName(const std::string& path) { filePath_ = path; }

void CHtmlLog::SetSystemTexts(const SystemTexts* texts) {
  hasSystemTexts_ = texts != nullptr;
  systemTexts_ = texts ? *texts : SystemTexts();
}

std::string CHtmlLog::FormatTimePart(uint16_t number) { return std::to_string(unsigned(number)); }

std::string CHtmlLog::FormatDate(int day, int month, int year, int hour, int minute) {
  return TwoDigits(day) + "." + TwoDigits(month) + "." + FormatTimePart(uint16_t(year)) + ", " +
         TwoDigits(hour) + ":" + TwoDigits(minute);
}

std::string CHtmlLog::EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string CHtmlLog::CutText(const char* text, size_t length, size_t limit) {
  if (length <= limit) return std::string(text, length);
  // Room for the note whatever its count: " ... (" and " more bytes left
  // out)" with up to 20 digits between.
  const size_t noteRoom = 48;
  size_t kept = limit > noteRoom ? limit - noteRoom : 0;
  // A byte 10xxxxxx continues a UTF-8 character: the cut moves back to the
  // character's first byte, at most three bytes (a text that is not UTF-8
  // is cut where the limit falls).
  const auto continues = [text](size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
  size_t start = kept;
  for (int back = 0; back < 3 && start > 0 && continues(start); ++back) --start;
  if (!continues(start)) kept = start;
  std::string out(text, kept);
  out += " ... (" + std::to_string(length - kept) + " more bytes left out)";
  return out;
}

void CHtmlLog::WriteHeader() {
  // The old file as a list of lines, each with its line end; the last entry
  // holds what follows the last line end (normally the old footer).
  std::string oldText;
  std::vector<std::string> lines(1);
  if (ReadText(filePath_, oldText)) {
    for (char c : oldText) {
      lines.back() += c;
      if (c == '\n') lines.emplace_back();
    }
  }

  const size_t startLength = std::strlen(kComputerLineStart);
  auto isRunHeader = [&](const std::string& line) {
    return line.compare(0, startLength, kComputerLineStart) == 0;
  };
  int runs = 0;
  for (const std::string& line : lines)
    if (isRunHeader(line)) ++runs;

  const plat::LocalTime now = plat::GetLocalTime();
  const std::string date = FormatDate(now.day, now.month, now.year, now.hour, now.minute);

  headerText_ = kHead;
  if (runs > 0 && lines.size() >= 2) {
    // Keep everything from two lines above the fifth-last run header (the
    // opening of that run's computer row), or all after the old head when
    // there are fewer runs. The old footer line is never kept.
    const size_t last = lines.size() - 2;
    size_t start = kHeadLines;
    if (last >= kHeadLines) {
      int found = 0;
      for (size_t i = last + 1; i-- > kHeadLines;) {
        if (isRunHeader(lines[i]) && ++found == kKeptRunHeaders) {
          start = i >= kHeadLines + 2 ? i - 2 : kHeadLines;
          break;
        }
      }
      for (size_t i = start; i <= last; ++i) headerText_ += lines[i];
    }
  }

  SystemTexts texts = systemTexts_;
  if (!hasSystemTexts_) {
    texts.computerName = SystemInfo::GetComputerName();
    texts.os = SystemInfo::GetOS();
    texts.language = SystemInfo::GetLanguage();
    texts.processor = SystemInfo::GetProcessor();
    texts.video = SystemInfo::GetVideo();
    texts.memoryStatus = SystemInfo::GetMemoryStatus();
  }
  headerText_ += RunBlock(date, texts);
  footerText_ = kFooter;

  file_ = std::fopen(filePath_.c_str(), "wb");
  if (!file_) return;
  WriteAll(file_, ToCrLf(headerText_)) && WriteAll(file_, ToCrLf(footerText_));
  std::fclose(file_);
  file_ = nullptr;
}

void CHtmlLog::WriteRow(const std::string& html) {
  const plat::LocalTime now = plat::GetLocalTime();
  std::string row =
      "<TR>\n\t<TD width=\"12\" height=\"8\" valign=\"TOP\"><FONT color=\"#999999\" size=\"2\">\n";
  row += TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second) + ":  ";
  row +=
      "\t\t</FONT></TD>\t<TD width=\"1800\" height=\"8\"><FONT size=\"2\">\n\t<FONT color=\"black\" "
      "size=\"2\">\n";
  row += html;
  row += "\t</FONT></TD>\n</TR>\n";

  if (filePath_.empty()) return;
  file_ = std::fopen(filePath_.c_str(), "r+b");
  if (!file_) return;
  // The row replaces the footer only when the file really ends in it;
  // otherwise the row and a footer go after whatever is there, so no line
  // already logged is ever overwritten.
  const std::string footer = ToCrLf(footerText_);
  bool endsInFooter = false;
  if (!footer.empty() && std::fseek(file_, -long(footer.size()), SEEK_END) == 0) {
    std::string tail(footer.size(), '\0');
    endsInFooter = std::fread(&tail[0], 1, tail.size(), file_) == tail.size() && tail == footer;
  }
  if (endsInFooter)
    std::fseek(file_, -long(footer.size()), SEEK_END);
  else
    std::fseek(file_, 0, SEEK_END);
  WriteAll(file_, ToCrLf(row)) && WriteAll(file_, footer);
  std::fclose(file_);
  file_ = nullptr;
}

void CHtmlLog::WriteLevelRow(const char* prefix, const std::string& text) {
  // Cut first: the escaping and the row are built only of what is kept.
  WriteRow(prefix + EscapeHtml(CutText(text)));
}

void CHtmlLog::Info(const std::string& text) { WriteLevelRow(kInfoPrefix, text); }
void CHtmlLog::Debug(const std::string& text) { WriteLevelRow(kDebugPrefix, text); }
void CHtmlLog::Error(const std::string& text) { WriteLevelRow(kErrorPrefix, text); }
void CHtmlLog::Warning(const std::string& text) { WriteLevelRow(kWarningPrefix, text); }

std::string SystemInfo::GetComputerName() { return plat::ComputerName(); }

std::string SystemInfo::GetOS() {
  const std::string os = plat::OSDescription();
  return os.empty() ? "Unknown" : os;
}

std::string SystemInfo::GetLanguage() { return plat::LanguageName(); }

std::string SystemInfo::GetProcessor() {
  return plat::ProcessorVendor() + ", " + plat::ProcessorIdentifier() + ", ~" +
         ToString(plat::ProcessorMhz()) + " Mhz";
}

std::string SystemInfo::GetVideo() {
  // The OpenGL implementation the window will get; where none can be
  // asked, the display adapter the system lists (if any) and no renderer.
  plat::AdapterInfo adapter;
  if (!plat::ProbeOpenGL(&adapter)) {
    adapter.description = plat::VideoAdapter();
    adapter.driver = "none";
  }
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << adapter.description << ", OpenGL Renderer: " << adapter.driver << ", Version: " << adapter.version[0] << "."
      << adapter.version[1] << "." << adapter.version[2] << "." << adapter.version[3]
      << ", MaxSimultaneousTextures: " << adapter.maxSimultaneousTextures;
  return out.str();
}

std::string SystemInfo::GetMemoryStatus() {
  const plat::MemoryStatus m = plat::GetMemoryStatus();
  return FormatMemoryStatus(m.totalPhys, m.availPhys, m.totalPageFile, m.availPageFile);
}

std::string SystemInfo::FormatMemoryStatus(uint64_t totalPhys, uint64_t availPhys, uint64_t totalPageFile,
                                           uint64_t availPageFile) {
  const double mb = 1048576.0;
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(1) << "physical " << double(totalPhys) / mb << " mb (available "
      << double(availPhys) / mb << " mb), virtual " << double(totalPageFile) / mb << " mb (available "
      << double(availPageFile) / mb << " mb)";
  return out.str();
}
