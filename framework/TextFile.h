// A text file held as a vector of lines (without their line feeds).
#pragma once
#include <string>
#include <vector>

class TextFile {
 public:
  TextFile() = default;
  // Loads every line of the file (see Load).
  explicit TextFile(const std::string& path);

  // Appends every line of the file, read through the path resolver. A last
  // line without a line feed counts; the empty piece after a final line
  // feed does not. CR LF line ends read as LF. A missing file adds nothing.
  void Load(const std::string& path);
  // Writes the lines joined by line feeds, the last one without a line
  // feed (no lines: an empty file). An empty path uses the file name.
  // Answers false when the file could not be written; an existing file
  // is then left as it was.
  bool Save(const std::string& path);

  std::vector<std::string>& GetLines() { return m_lines; }
  const std::vector<std::string>& GetLines() const { return m_lines; }
  void SetFileName(const std::string& name) { m_fileName = name; }
  const std::string& GetFileName() const { return m_fileName; }

 private:
  std::vector<std::string> m_lines;
  std::string m_fileName;  // the constructors leave it empty
};
