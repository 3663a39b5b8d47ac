// What a stream in text mode writes. Standard output, standard error, the
// -out file and the other "w+" side files are text-mode streams: on Windows
// each "\n" written to them reaches the file as CR LF, elsewhere unchanged.
// Image files ("w+b") are untranslated everywhere.
#pragma once
#include <string>

// The bytes a text-mode stream writes for text: compare a report with
// TextModeBytes(expected).
inline std::string TextModeBytes(const std::string& text) {
#ifdef _WIN32
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
#else
  return text;
#endif
}
