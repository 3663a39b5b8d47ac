/*
 * Serialises favourites entries back to back with no file header. Entry boundaries are found by
 * encoding the same entries again, so a test can cut a file at or inside a chosen entry.
 */
#include "writer/fav_writer.h"

#include <stdexcept>

namespace writer {

namespace {

void PutText16(ByteWriter& w, const std::u16string& text) {
  for (char16_t unit : text) w.U16(unit);
  w.U16(0);
}

void PutEntry(ByteWriter& w, const FavEntry& e) {
  if (e.lines.size() > 8) throw std::invalid_argument("a favourites entry has at most eight lines");
  PutText16(w, e.title);
  // Always eight lines, padded with empty texts, so every entry keeps one field order.
  for (size_t k = 0; k < 8; k++) PutText16(w, k < e.lines.size() ? e.lines[k] : std::u16string());
  w.U32(e.dat[0]).U32(e.dat[1]);
  for (double c : e.coords) w.F64(c);
  for (size_t k = 2; k < 6; k++) w.U32(e.dat[k]);
}

}  // namespace

Bytes FavFileBytes(const FavFile& file) {
  ByteWriter w;
  for (const FavEntry& e : file.entries) PutEntry(w, e);
  Bytes bytes = w.Data();
  // The default cutAt is the largest size_t, so only an explicit smaller value shortens the bytes.
  if (file.cutAt < bytes.size()) bytes.resize(file.cutAt);
  return bytes;
}

size_t FavEntryEnd(const FavFile& file, size_t n) {
  ByteWriter w;
  // An n at or past the last entry yields the whole uncut length.
  for (size_t i = 0; i <= n && i < file.entries.size(); i++) PutEntry(w, file.entries[i]);
  return w.Size();
}

}  // namespace writer
