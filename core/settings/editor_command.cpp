#include "core/settings/editor_command.h"

#include "core/settings/editor_check.h"

namespace gleaner {

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::vector<std::string> EditorArguments(const std::vector<std::string>& words, const std::string& path,
                                         int64_t line, int64_t column) {
  std::vector<std::string> arguments;
  arguments.reserve(words.size() + 1);
  bool namedFile = false;
  for (size_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    // The program itself is taken as written: a program's own path may hold
    // a '%'.
    if (w == 0) {
      arguments.push_back(word);
      continue;
    }
    std::string filled;
    for (size_t i = 0; i < word.size(); ++i) {
      if (word[i] != '%' || i + 1 == word.size()) {
        filled += word[i];
        continue;
      }
      switch (word[i + 1]) {
        case 'f': filled += path; namedFile = true; break;
        case 'l': filled += std::to_string(line); break;
        case 'c': filled += std::to_string(column); break;
        case '%': filled += '%'; break;
        default: filled += word[i]; continue;
      }
      ++i;
    }
    arguments.push_back(std::move(filled));
  }
  if (!arguments.empty() && !namedFile) arguments.push_back(path);
  return arguments;
}

const std::vector<EditorPreset>& EditorPresets() {
  // Each editor's form for a line (and a column where it takes one). The
  // terminal editors run in the desktop's own terminal emulator, whose -e
  // takes the command that follows.
  static const std::vector<EditorPreset> presets = {
      {"gedit", "gedit", "gedit +%l:%c %f"},
      {"Kate", "kate", "kate --line %l --column %c %f"},
      {"KWrite", "kwrite", "kwrite --line %l --column %c %f"},
      {"Visual Studio Code", "code", "code --goto %f:%l:%c"},
      // Mousepad counts its columns from 0, Geany's is not documented.
      {"Mousepad", "mousepad", "mousepad --line %l %f"},
      {"Geany", "geany", "geany +%l %f"},
      {"Pluma", "pluma", "pluma +%l %f"},
      {"Emacs", "emacs", "emacs +%l:%c %f"},
      {"Vim in a terminal", "vim", "x-terminal-emulator -e vim +%l %f"},
      {"Neovim in a terminal", "nvim", "x-terminal-emulator -e nvim +%l %f"},
      {"nano in a terminal", "nano", "x-terminal-emulator -e nano +%l,%c %f"},
  };
  return presets;
}

std::vector<EditorPreset> EditorPresetsFound() {
  std::vector<EditorPreset> found;
  for (const EditorPreset& preset : EditorPresets()) {
    if (FindOnSearchPath(preset.program)) found.push_back(preset);
  }
  return found;
}

}  // namespace gleaner
