/*
 * Checks CHtmlLog, which writes an HTML log of run headers and coloured message rows, and the
 * SystemInfo texts that fill a run header. Expected files are rebuilt here line by line from the
 * head, the 45-line run block and the per-message rows, each line ending in CR LF, and are
 * compared byte for byte with the file on disk. The local time comes from a clock override, set in
 * SetUp and again for each run, so every date and time in the file is fixed. WriteHeader starts a
 * run and keeps a limited number of earlier runs found in an old file. Rows go in just before the
 * 70-byte footer when the file ends in it and at the end otherwise, and messages are cut to a byte
 * limit and HTML-escaped.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <locale>
#include <regex>
#include <string>
#include <vector>

#include "base/HtmlLog.h"
#include "platform/Clock.h"
#include "platform/GLInfo.h"
#include "platform/SystemInfo.h"
#include "support/test_support.h"

namespace {

using Lines = std::vector<std::string>;

// The file layout, line by line; on disk every line ends in CR LF.
const Lines kHead = {
    "<html>",
    "<head>",
    "<title>Game log</title></head>",
    "<body>",
    "\t\t<P><FONT face=\"Arial\" color=\"#999999\">",
    "\t\t\t<TABLE id=\"Table1\" cellSpacing=\"0\" cellPadding=\"0\" border=\"0\">",
    "\t\t\t\t<TBODY>",
};
// Every complete file ends in this footer. Its 70 bytes are what StartRun strips and what decides
// where rows go.
const std::string kFooter = "</TBODY></TABLE></FONT><FONT color=\"#999999\"></P></FONT></body></html>";

std::string Join(const Lines& lines, size_t from = 0) {
  std::string text;
  for (size_t i = from; i < lines.size(); ++i) text += lines[i] + "\r\n";
  return text;
}

// In order: a rule, the date, a rule, one row each for computer name, OS, language, processor,
// video and memory, then a closing rule, 45 lines in all. The varying indentation is part of the
// format and must match byte for byte.
Lines RunBlockLines(const std::string& date, const CHtmlLog::SystemTexts& t) {
  const std::string rule = std::string(224, '-');
  const std::string cell = "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">";
  const std::string text = "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">";
  return {
      "\t\t\t\t\t<TR>",
      "\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">" + rule + "</FONT>",
      "\t\t\t</TD></TR>",
      "\t\t\t<TR>",
      cell,
      "\t\t\t\t\t<P><STRONG><FONT color=\"black\" size=\"2\">" + date + "</FONT></STRONG></P>",
      "\t\t\t\t</TD>",
      "\t\t\t</TR>",
      "\t\t\t\t\t<TR>",
      "\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">" + rule + "</FONT>",
      "\t\t\t</TD></TR>",
      "\t\t\t<TR>",
      cell,
      text + "Computername: " + t.computerName + "</FONT></P>",
      "\t\t\t\t</TD>",
      "\t\t\t</TR>",
      "\t\t\t<TR>",
      cell,
      text + "OS: " + t.os + "</FONT></P>",
      "\t\t\t\t</TD>",
      "\t\t\t</TR>",
      "\t\t\t<TR>",
      cell,
      text + "Language: " + t.language + "</FONT></P>",
      "\t\t\t\t</TD>",
      "</TR>",
      "\t\t\t<TR>",
      cell,
      text + "Processor: " + t.processor + "</FONT></P>",
      "\t\t\t\t</TD>",
      "</TR>",
      "\t\t\t<TR>",
      cell,
      text + "Video: " + t.video + "</FONT></P>",
      "\t\t\t\t</TD>",
      "\t\t\t</TR>",
      "\t\t\t<TR>",
      "\t\t\t\t<TD colSpan=\"2\" height=\"1\">",
      text + "Memory status: " + t.memoryStatus + "\t\t\t\t\t</FONT></P>",
      "\t\t\t\t</TD>",
      "\t\t\t</TR>",
      "\t\t\t<TR>",
      "\t\t\t\t<TD colSpan=\"2\" height=\"17\"><FONT color=\"#999999\" size=\"2\">" + rule + "</FONT>",
      "\t\t\t\t</TD>",
      "\t\t\t</TR>",
  };
}

// A message row is seven lines: the time, the level label in its colour, then the message.
std::string Row(const std::string& time, const std::string& level, const std::string& color,
                const std::string& message) {
  return Join({
      "<TR>",
      "\t<TD width=\"12\" height=\"8\" valign=\"TOP\"><FONT color=\"#999999\" size=\"2\">",
      time + ":  \t\t</FONT></TD>\t<TD width=\"1800\" height=\"8\"><FONT size=\"2\">",
      "\t<FONT color=\"black\" size=\"2\">",
      "\t\t<STRONG><FONT color=\"" + color + "\">" + level + ":</FONT>",
      "\t\t</STRONG></FONT>" + message + "\t</FONT></TD>",
      "</TR>",
  });
}

std::string InfoRow(const std::string& time, const std::string& message) {
  return Row(time, "Info", "black", message);
}

// The texts differ per run, so each kept run's block can be told apart in the expected file.
CHtmlLog::SystemTexts Texts(int run) {
  const std::string n = std::to_string(run);
  return {"HOST" + n,
          "Linux 6." + n,
          "English (United States)",
          "GenuineIntel, Model " + n + ", ~2400 Mhz",
          "Adapter " + n + ", D3D Driver: drv, Version: 0.0.0.0, MaxSimultaneousTextures: 2",
          "physical 100.0 mb (available 50.0 mb), virtual 200.0 mb (available 150.0 mb)"};
}

class HtmlLogTest : public testing::Test {
 protected:
  // The file lives in the temporary directory, and the clock reads 05.03.2009 09:07:41 unless a
  // test sets it again.
  void SetUp() override {
    path_ = testsupport::TempDir() + "Log.html";
    SetTime(2009, 3, 5, 9, 7, 41);
  }
  void TearDown() override { plat::SetClockOverride(nullptr); }

  // Starts a run of `log` with `texts` on the test's file; answers the
  // file as it then stands without its footer, where rows go.
  std::string StartRun(CHtmlLog& log, const CHtmlLog::SystemTexts& texts) {
    log.SetSystemTexts(&texts);
    log.SetFileName(path_);
    log.WriteHeader();
    const std::string file = testsupport::ReadFile(path_);
    // Drops the last 70 bytes, the footer, so expected rows can be appended before adding the
    // footer back.
    return file.substr(0, file.size() - 70);
  }

  // Each call replaces the previous override, so times written afterwards follow the new values.
  void SetTime(int year, int month, int day, int hour, int minute, int second) {
    plat::ClockOverride clock;
    const plat::LocalTime t{year, month, day, hour, minute, second, 0, 4};
    clock.localTime = [t] { return t; };
    plat::SetClockOverride(&clock);
  }

  // One run of the program: a fresh log object, a run header on day `run`
  // of March 2009 at 10:<run>, then one Info row per message.
  void Run(int run, const std::vector<std::string>& messages) {
    SetTime(2009, 3, run, 10, run, 0);
    CHtmlLog log;
    const CHtmlLog::SystemTexts texts = Texts(run);
    log.SetSystemTexts(&texts);
    log.SetFileName(path_);
    log.WriteHeader();
    for (const std::string& message : messages) log.Info(message);
  }

  // Both the day and the minute are the run number in two digits: run 3 gives "03.03.2009, 10:03".
  static std::string Date(int run) {
    const std::string two = (run < 10 ? "0" : "") + std::to_string(run);
    return two + ".03.2009, 10:" + two;
  }
  // Rows of run 3 carry "10:03:00".
  static std::string Time(int run) {
    const std::string two = (run < 10 ? "0" : "") + std::to_string(run);
    return "10:" + two + ":00";
  }
  // The block and the rows of run `run` as written, from block line `from`.
  static std::string RunText(int run, const std::vector<std::string>& messages, size_t from = 0) {
    std::string text = Join(RunBlockLines(Date(run), Texts(run)), from);
    for (const std::string& message : messages) text += InfoRow(Time(run), message);
    return text;
  }
  static std::vector<std::string> Messages(int run) { return {"run " + std::to_string(run) + " row"}; }

  std::string path_;
};

// Writing the header on an empty file gives head, block and footer. Each Info row then goes in
// before the footer, in call order.
TEST_F(HtmlLogTest, FirstRunWritesHeadRunBlockAndFooterThenRowsBeforeTheFooter) {
  CHtmlLog log;
  const CHtmlLog::SystemTexts texts = Texts(1);
  log.SetSystemTexts(&texts);
  log.SetFileName(path_);
  log.WriteHeader();

  const Lines block = RunBlockLines("05.03.2009, 09:07", texts);
  ASSERT_EQ(block.size(), 45u);
  const std::string header = Join(kHead) + Join(block);
  EXPECT_EQ(testsupport::ReadFile(path_), header + kFooter);
  EXPECT_EQ(kFooter.size(), 70u);

  log.Info("Engine : started");
  log.Info("second");
  EXPECT_EQ(testsupport::ReadFile(path_),
            header + InfoRow("09:07:41", "Engine : started") + InfoRow("09:07:41", "second") + kFooter);
}

// Info is black, Debug green, Error red and Warning blue. Each row lands before the footer after
// the one before.
TEST_F(HtmlLogTest, EachLevelHasItsPrefixAndColour) {
  CHtmlLog log;
  const CHtmlLog::SystemTexts texts = Texts(1);
  const std::string header = StartRun(log, texts);

  const struct {
    void (CHtmlLog::*write)(const std::string&);
    const char* level;
    const char* color;
  } levels[] = {
      {&CHtmlLog::Info, "Info", "black"},
      {&CHtmlLog::Debug, "Debug", "green"},
      {&CHtmlLog::Error, "Error", "red"},
      {&CHtmlLog::Warning, "Warning", "blue"},
  };
  std::string expected = header;
  for (const auto& level : levels) {
    (log.*level.write)(std::string("message at ") + level.level);
    expected += Row("09:07:41", level.level, level.color, std::string("message at ") + level.level);
  }
  EXPECT_EQ(testsupport::ReadFile(path_), expected + kFooter);
}

// FormatTimePart gives no leading zero, yet the row time in the file reads 00:05:09 with two
// digits per part.
TEST_F(HtmlLogTest, DateAndTimeTexts) {
  const struct {
    int day, month, year, hour, minute;
    const char* text;
  } dates[] = {
      {5, 3, 2009, 9, 7, "05.03.2009, 09:07"},
      {31, 12, 1999, 23, 59, "31.12.1999, 23:59"},
      {10, 10, 2010, 0, 0, "10.10.2010, 00:00"},
  };
  for (const auto& d : dates)
    EXPECT_EQ(CHtmlLog::FormatDate(d.day, d.month, d.year, d.hour, d.minute), d.text);
  EXPECT_EQ(CHtmlLog::FormatTimePart(0), "0");
  EXPECT_EQ(CHtmlLog::FormatTimePart(7), "7");
  EXPECT_EQ(CHtmlLog::FormatTimePart(65535), "65535");

  SetTime(2024, 11, 28, 0, 5, 9);
  CHtmlLog log;
  const CHtmlLog::SystemTexts texts = Texts(1);
  log.SetSystemTexts(&texts);
  log.SetFileName(path_);
  log.WriteHeader();
  log.Warning("w");
  const std::string file = testsupport::ReadFile(path_);
  EXPECT_NE(file.find(">28.11.2024, 00:05</FONT>"), std::string::npos);
  EXPECT_NE(file.find("\r\n00:05:09:  \t\t</FONT>"), std::string::npos);
}

// Earlier runs kept by a new run: the last five run headers below the head
// count; the oldest of them keeps only its rows from the computer name on.
TEST_F(HtmlLogTest, NewRunKeepsTheLastRunsBelowTheHead) {
  // With 1 to 4 earlier runs, all are kept whole. From 5 on, the oldest kept run loses its first
  // 11 block lines. With 7 earlier runs, runs 3 to 7 stay and run 3 is the trimmed one.
  const struct {
    int earlierRuns;
    int firstKept;  // the oldest run kept
    bool trimmed;   // whether that run lost its separator and date rows
  } cases[] = {
      {1, 1, false}, {4, 1, false}, {5, 1, true}, {6, 2, true}, {7, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.earlierRuns);
    // Each case starts with no file, so the runs counted are only those written in that case.
    std::remove(path_.c_str());
    for (int run = 1; run <= c.earlierRuns; ++run) Run(run, Messages(run));
    const int newRun = c.earlierRuns + 1;
    Run(newRun, {});

    std::string expected = Join(kHead);
    for (int run = c.firstKept; run <= c.earlierRuns; ++run)
      expected += RunText(run, Messages(run), run == c.firstKept && c.trimmed ? 11 : 0);
    expected += RunText(newRun, {}) + kFooter;
    EXPECT_EQ(testsupport::ReadFile(path_), expected);
  }
}

// Run 6 over the LF-only file gives what CR LF would: run 1 trimmed, runs 2 to 5 whole, and every
// line written back with CR LF.
TEST_F(HtmlLogTest, OldFileWithLfLineEndsIsReadLikeCrLf) {
  for (int run = 1; run <= 5; ++run) Run(run, Messages(run));
  std::string lf;
  for (char ch : testsupport::ReadFile(path_))
    if (ch != '\r') lf += ch;
  testsupport::WriteTempFile("Log.html", lf);

  Run(6, {});
  std::string expected = Join(kHead) + RunText(1, Messages(1), 11);
  for (int run = 2; run <= 5; ++run) expected += RunText(run, Messages(run));
  EXPECT_EQ(testsupport::ReadFile(path_), expected + RunText(6, {}) + kFooter);
}

// A file with no run header, an empty file and a file with no line end are each replaced by a
// fresh head, one block and the footer.
TEST_F(HtmlLogTest, ForeignFileIsReplacedWhole) {
  std::string foreign;
  for (int i = 0; i < 30; ++i)
    foreign += "<p>Computername is not a run header here " + std::to_string(i) + "</p>\r\n";
  const std::string cases[] = {foreign, "", "no line end at all"};
  for (const std::string& old : cases) {
    testsupport::WriteTempFile("Log.html", old);
    Run(1, {});
    EXPECT_EQ(testsupport::ReadFile(path_), Join(kHead) + RunText(1, {}) + kFooter);
  }
}

// Message texts that look like a computer-name row, even with its exact markup, are escaped. After
// run 5, runs 1 to 4 therefore remain whole rather than being trimmed. The LF inside the third
// message is written as CR LF.
TEST_F(HtmlLogTest, RowsMentioningComputernameDoNotCountAsRuns) {
  // Both runs below log texts that look like a run header's computer row.
  const std::vector<std::string> fakes = {
      "Computername:", "Computername: HOST9",
      "x\n\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Computername: HOST9</FONT></P>\n"};
  const std::vector<std::string> escaped = {"Computername:", "Computername: HOST9",
                                            "x\r\n\t\t\t\t\t&lt;P&gt;&lt;FONT color=\"black\" "
                                            "size=\"2\"&gt;Computername: HOST9&lt;/FONT&gt;&lt;/P&gt;"
                                            "\r\n"};
  for (int run = 1; run <= 4; ++run) Run(run, fakes);
  Run(5, {});

  std::string expected = Join(kHead);
  for (int run = 1; run <= 4; ++run) {
    expected += Join(RunBlockLines(Date(run), Texts(run)));
    for (const std::string& e : escaped) expected += InfoRow(Time(run), e);
  }
  EXPECT_EQ(testsupport::ReadFile(path_), expected + RunText(5, {}) + kFooter);
}

// The computer name is escaped inside the run block and the Error message inside its row.
// WriteRow's text goes in unescaped and without a level label. EscapeHtml also escapes the
// ampersand of an existing entity.
TEST_F(HtmlLogTest, MessagesAreEscapedButMarkupRowsAndOwnMarkupAreNot) {
  CHtmlLog log;
  CHtmlLog::SystemTexts texts = Texts(1);
  texts.computerName = "R&D <lab>";
  log.SetSystemTexts(&texts);
  log.SetFileName(path_);
  log.WriteHeader();
  log.Error("if a < b && c > d then \"x\"");
  log.WriteRow("<B>bold</B>");

  CHtmlLog::SystemTexts shown = texts;
  shown.computerName = "R&amp;D &lt;lab&gt;";
  EXPECT_EQ(
      testsupport::ReadFile(path_),
      Join(kHead) + Join(RunBlockLines("05.03.2009, 09:07", shown)) +
          Row("09:07:41", "Error", "red", "if a &lt; b &amp;&amp; c &gt; d then \"x\"") +
          Join({"<TR>", "\t<TD width=\"12\" height=\"8\" valign=\"TOP\"><FONT color=\"#999999\" size=\"2\">",
                "09:07:41:  \t\t</FONT></TD>\t<TD width=\"1800\" height=\"8\"><FONT size=\"2\">",
                "\t<FONT color=\"black\" size=\"2\">", "<B>bold</B>\t</FONT></TD>", "</TR>"}) +
          kFooter);
  EXPECT_EQ(CHtmlLog::EscapeHtml("&amp;<>"), "&amp;amp;&lt;&gt;");
}

// A message longer than a row keeps is cut before it is escaped: the row
// holds its first bytes and says how many it left out, so a text of
// megabytes adds a few kilobytes to the file.
TEST_F(HtmlLogTest, ALongMessageIsCutBeforeItIsEscapedAndSaysHowMuchWasLeftOut) {
  // 1 << 20 = 1048576 bytes. 4048 are kept, each written as "&lt;", and 1048576 - 4048 = 1044528
  // are reported as left out.
  CHtmlLog log;
  const CHtmlLog::SystemTexts texts = Texts(1);
  const std::string header = StartRun(log, texts);
  log.Error(std::string(1 << 20, '<'));

  std::string kept;
  for (int i = 0; i < 4048; ++i) kept += "&lt;";
  EXPECT_EQ(testsupport::ReadFile(path_),
            header + Row("09:07:41", "Error", "red", kept + " ... (1044528 more bytes left out)") + kFooter);
}

// Where the cut falls: never inside a UTF-8 character, and with the note
// the answer stays within the limit, so a text cut once passes a second
// cut whole.
TEST(HtmlLogCut, KeepsWholeCharactersAndStaysWithinTheLimit) {
  // The plain cut keeps 4048 bytes, so 4097 bytes report 49. A character that crosses byte 4048 is
  // dropped whole: a two-byte one starting at 4047 reports 2 + 100 = 102. Bytes that are not UTF-8
  // are cut at 4048 as they stand. With a limit of 58, ten bytes stay.
  const std::string a4045(4045, 'a');
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"exactly the limit", std::string(4096, 'a'), std::string(4096, 'a')},
      {"one byte more", std::string(4097, 'a'), std::string(4048, 'a') + " ... (49 more bytes left out)"},
      {"a two-byte character across the cut", std::string(4047, 'a') + "\xC3\xA9" + std::string(100, 'b'),
       std::string(4047, 'a') + " ... (102 more bytes left out)"},
      {"a three-byte character across the cut",
       std::string(4046, 'a') + "\xE2\x82\xAC" + std::string(100, 'b'),
       std::string(4046, 'a') + " ... (103 more bytes left out)"},
      {"a four-byte character across the cut", a4045 + "\xF0\x9F\x98\x80" + std::string(100, 'b'),
       a4045 + " ... (104 more bytes left out)"},
      {"a character that ends at the cut", a4045 + "\xE2\x82\xAC" + std::string(100, 'b'),
       a4045 + "\xE2\x82\xAC ... (100 more bytes left out)"},
      {"bytes that are no UTF-8", std::string(4000, 'a') + std::string(1000, '\x80'),
       std::string(4000, 'a') + std::string(48, '\x80') + " ... (952 more bytes left out)"},
  };
  for (const auto& c : cases) {
    const std::string cut = CHtmlLog::CutText(c.text);
    EXPECT_TRUE(cut == c.expected) << c.name << ": " << cut.substr(cut.size() > 60 ? cut.size() - 60 : 0);
    EXPECT_LE(cut.size(), CHtmlLog::kMaxRowText) << c.name;
    // Cutting a second time changes nothing, so rows already cut are never cut again.
    EXPECT_EQ(CHtmlLog::CutText(cut), cut) << c.name;
  }
  EXPECT_EQ(CHtmlLog::CutText("abcdefghij" + std::string(100, 'k'), 58),
            "abcdefghij ... (100 more bytes left out)");
}

// When the file does not end in the footer, the row and a fresh footer are appended. The next row
// then goes before that new footer.
TEST_F(HtmlLogTest, RowIsAppendedWhenTheFileDoesNotEndInTheFooter) {
  CHtmlLog log;
  const CHtmlLog::SystemTexts texts = Texts(1);
  log.SetSystemTexts(&texts);
  log.SetFileName(path_);
  log.WriteHeader();
  log.Info("one");
  const std::string before = testsupport::ReadFile(path_);
  const std::string withoutFooter = before.substr(0, before.size() - kFooter.size());

  const std::string cases[] = {
      before + "<!-- added by hand -->\r\n",  // something after the footer
      withoutFooter + kFooter.substr(0, 69),  // a footer cut short
      withoutFooter,                          // no footer at all
      "short",                                // shorter than the footer
  };
  for (const std::string& old : cases) {
    testsupport::WriteTempFile("Log.html", old);
    log.Info("two");
    EXPECT_EQ(testsupport::ReadFile(path_), old + InfoRow("09:07:41", "two") + kFooter);
    log.Info("three");  // now the file ends in the footer again
    EXPECT_EQ(testsupport::ReadFile(path_),
              old + InfoRow("09:07:41", "two") + InfoRow("09:07:41", "three") + kFooter);
  }
}

// Rows are dropped while there is no file name or no file. A file that exists before the run
// starts gets the row appended with no footer. A header into a missing directory writes nothing,
// and later rows are lost too.
TEST_F(HtmlLogTest, RowsBeforeTheRunStartOrWithoutAFileAreHarmless) {
  CHtmlLog log;
  log.Info("no file name yet");  // dropped
  log.SetFileName(path_);
  log.Info("no file yet");  // dropped: the file cannot be opened for update
  EXPECT_EQ(testsupport::ReadFile(path_), "");

  testsupport::WriteTempFile("Log.html", "old");
  log.Debug("early");  // before the run starts, rows go at the end
  EXPECT_EQ(testsupport::ReadFile(path_), "old" + Row("09:07:41", "Debug", "green", "early"));

  log.SetFileName(testsupport::TempDir() + "missing/Log.html");
  log.WriteHeader();  // cannot be written: nothing happens
  log.Info("lost");
  EXPECT_EQ(testsupport::ReadFile(testsupport::TempDir() + "missing/Log.html"), "");
}

// The instance is shared, and without SetSystemTexts it fills the block from the running system.
// The empty file name at the end makes later rows from it be dropped.
TEST_F(HtmlLogTest, SingleInstanceAndRealSystemTexts) {
  CHtmlLog* log = CHtmlLog::GetInstance();
  EXPECT_EQ(log, CHtmlLog::GetInstance());
  log->SetFileName(path_);
  log->WriteHeader();
  log->Info("hello");
  const std::string file = testsupport::ReadFile(path_);
  EXPECT_NE(file.find("Computername: " + CHtmlLog::EscapeHtml(plat::ComputerName()) + "</FONT>"),
            std::string::npos);
  // The system rows name what runs: Linux and its kernel, and the OpenGL
  // implementation (its vendor, version and renderer).
  utsname system{};
  ASSERT_EQ(uname(&system), 0);
  EXPECT_NE(file.find(std::string("OS: Linux ") + system.release), std::string::npos) << file;
  plat::AdapterInfo adapter;
  ASSERT_TRUE(plat::ProbeOpenGL(&adapter));
  EXPECT_NE(file.find("Video: " + CHtmlLog::EscapeHtml(adapter.description) +
                      ", OpenGL Renderer: " + CHtmlLog::EscapeHtml(adapter.driver) + ", Version: "),
            std::string::npos)
      << file;
  EXPECT_EQ(file.find("D3D"), std::string::npos);
  EXPECT_EQ(file.find("Windows"), std::string::npos);
  EXPECT_EQ(file.find("Video: Unknown"), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 70), kFooter);
  log->SetFileName("");
}

// A user locale with decimal commas must not change the memory text.
struct CommaPunct : std::numpunct<char> {
  // Comma as the decimal point, dot as the thousands separator, groups of three.
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(SystemInfoTexts, MemoryFiguresAboveFourGigabytesInTheCLocale) {
  // The comma locale is global only while formatting, and the figures must still use a point and
  // no grouping. 104858 bytes over 5120 MB show as .1, and half a megabyte as .5.
  const std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  const uint64_t mb = 1048576;
  const std::string text =
      SystemInfo::FormatMemoryStatus(8192 * mb, 6656 * mb + mb / 2, 16384 * mb, 5 * 1024 * mb + 104858);
  std::locale::global(old);
  EXPECT_EQ(text, "physical 8192.0 mb (available 6656.5 mb), virtual 16384.0 mb (available 5120.1 mb)");
  EXPECT_EQ(SystemInfo::FormatMemoryStatus(0, 0, 0, 0),
            "physical 0.0 mb (available 0.0 mb), virtual 0.0 mb (available 0.0 mb)");
}

// Each text is checked by its shape alone, since the figures depend on the machine running the
// test.
TEST(SystemInfoTexts, TextsHaveTheirShapes) {
  // The test's offscreen driver has an OpenGL implementation to name.
  EXPECT_TRUE(std::regex_match(SystemInfo::GetVideo(),
                               std::regex(".+ OpenGL [0-9]+\\.[0-9]+.*, OpenGL Renderer: .+, "
                                          "Version: [1-9][0-9]*\\.[0-9]+\\.[0-9]+\\.0, MaxSimultaneousTextures: 2")))
      << SystemInfo::GetVideo();
  EXPECT_TRUE(std::regex_match(SystemInfo::GetProcessor(), std::regex(".*, .*, ~[0-9]+ Mhz")))
      << SystemInfo::GetProcessor();
  EXPECT_TRUE(std::regex_match(SystemInfo::GetMemoryStatus(),
                               std::regex("physical [0-9]+\\.[0-9] mb \\(available [0-9]+\\.[0-9] mb\\), "
                                          "virtual [0-9]+\\.[0-9] mb \\(available [0-9]+\\.[0-9] mb\\)")))
      << SystemInfo::GetMemoryStatus();
  EXPECT_FALSE(SystemInfo::GetOS().empty());
  EXPECT_EQ(SystemInfo::GetComputerName(), plat::ComputerName());
}

}  // namespace
