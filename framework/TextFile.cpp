/*
 * Reads a file into lines and writes them back joined by line feeds through the platform file
 * functions; a failed read leaves the lines as they were.
 */
#include "framework/TextFile.h"

#include "platform/Files.h"

TextFile::TextFile(const std::string& path) { Load(path); }

void TextFile::Load(const std::string& path) {
  std::string data;
  if (!plat::ReadWholeFile(path, data)) return;
  size_t start = 0;
  while (start < data.size()) {
    // "a\r\n\nb" gives "a", "" and "b"; the loop stops when start reaches the size, so a final
    // line feed adds no empty line.
    size_t end = data.find('\n', start);
    const bool lastWithoutFeed = end == std::string::npos;
    if (lastWithoutFeed) end = data.size();
    std::string line = data.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_lines.push_back(std::move(line));
    start = end + 1;
  }
}

bool TextFile::Save(const std::string& path) {
  // An empty path falls back to the stored file name.
  const std::string& target = path.empty() ? m_fileName : path;
  std::string data;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (i > 0) data += '\n';
    data += m_lines[i];
  }
  return plat::ReplaceFile(target, data);
}
