// Reading printed reports back: a PDF file's text as poppler's pdftotext
// lays it out (one string per page), and the fonts the file embeds.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace gleaner::testing {

inline std::string RunTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed (poppler-utils installed?): "
                  << process.readAllStandardError().toStdString();
    return {};
  }
  return process.readAllStandardOutput().toStdString();
}

// The pages of PDF as `pdftotext -layout` gives them.
inline std::vector<std::string> PdfPages(const std::string& pdf) {
  const std::string text =
      RunTool("pdftotext", {"-layout", "-enc", "UTF-8", QString::fromStdString(pdf), "-"});
  std::vector<std::string> pages;
  std::string::size_type start = 0;
  for (auto feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
    pages.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
  return pages;
}

inline std::string PdfFonts(const std::string& pdf) {
  return RunTool("pdffonts", {QString::fromStdString(pdf)});
}

// The lines of one page's text, without the blank ones and trailing blanks.
inline std::vector<std::string> PageLines(const std::string& page) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start <= page.size()) {
    auto end = page.find('\n', start);
    if (end == std::string::npos) end = page.size();
    std::string line = page.substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// LINE with runs of blanks as one (the gap pdftotext leaves between
// columns depends on the face).
inline std::string Squeezed(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  }
  return out;
}

}  // namespace gleaner::testing
