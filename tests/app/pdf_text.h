// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a PDF of fixed-pitch text back as lines of character columns with
// poppler's pdftotext. Its plain layout mode guesses the width of a space
// and so adds or drops blanks even in a truly fixed-pitch page; told the
// font's pitch (measured from the page's own words) it maps each character
// to its column, so a line that was drawn with its columns in place reads
// back character for character.
#ifndef MEMTREL_TESTS_APP_PDF_TEXT_H_
#define MEMTREL_TESTS_APP_PDF_TEXT_H_

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace memtrel::pdf_text {

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The standard output of a shell command.
inline std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      out.append(buffer, n);
    }
    ::pclose(pipe);
  }
  return out;
}

inline std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// The advance of one character in points, from the longest word on the
// pages; 0 when the file has no text.
inline double Pitch(const std::string& pdf) {
  const std::string boxes = Output("pdftotext -bbox " + Quoted(pdf) + " -");
  static const std::regex kWord(
      R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  double pitch = 0;
  std::size_t longest = 0;
  for (std::sregex_iterator it(boxes.begin(), boxes.end(), kWord), end;
       it != end; ++it) {
    const std::size_t length = Characters((*it)[3]);
    if (length > longest) {
      longest = length;
      pitch = (std::stod((*it)[2]) - std::stod((*it)[1])) /
              static_cast<double>(length);
    }
  }
  return pitch;
}

// The text of each page as lines: the left margin every line shares is
// taken off, trailing blanks and blank lines at the end of a page dropped.
inline std::vector<std::vector<std::string>> Pages(const std::string& pdf) {
  const double pitch = Pitch(pdf);
  std::vector<std::vector<std::string>> pages;
  if (pitch <= 0) return pages;
  std::ostringstream command;
  command << "pdftotext -layout -fixed " << pitch << ' ' << Quoted(pdf) << " -";
  const std::string text = Output(command.str());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\f', start);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> lines;
    std::istringstream in(text.substr(start, end - start));
    for (std::string line; std::getline(in, line);) {
      line.erase(line.find_last_not_of(' ') + 1);
      lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::size_t margin = std::string::npos;
    for (const std::string& line : lines) {
      if (!line.empty()) margin = std::min(margin, line.find_first_not_of(' '));
    }
    for (std::string& line : lines) {
      line.erase(0, std::min(margin, line.size()));
    }
    if (!lines.empty()) pages.push_back(lines);
    start = end + 1;
  }
  return pages;
}

// The lines as they should read back: trailing blanks are not seen.
inline std::vector<std::string> Trimmed(std::vector<std::string> lines) {
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

}  // namespace memtrel::pdf_text

#endif  // MEMTREL_TESTS_APP_PDF_TEXT_H_
