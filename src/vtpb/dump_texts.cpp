// Text sections of the POI dump: a name family, the fragment dictionary
// ("String Table") and the decoding tree ("String Index Table").
#include <cstring>

#include "access/print.h"
#include "access/reads.h"
#include "access/text.h"
#include "vtpb/dump.h"
#include "access/dump_out.h"
#include "vtpb/dump_row.h"

void PrintInfoTab(const VtpbHandle* handle, const VtpbInfoTab* info) {
  if (!handle || !info) return;
  DumpOut text(handle->out);
  text.Put("\nIdx   Icon    Name   LNG Text\n");
  text.Printf("%s\n", Dashes(38));
  for (int32_t i = 0; i < info->count; i++) {
    const VtpbInfoEntry& e = info->entries[i];
    // An entry whose string could not be read has neither language nor
    // text; the text then shows as empty.
    const char* name = EmptyIfNull(e.text);
    // The index column counts from 1, and the number in parentheses is the byte length of the text
    // as stored, not of any shown form.
    text.Printf("%03x  %04x  %04x %s '%s' (%d)\n", static_cast<unsigned>(i + 1), e.icon, e.nameOffset,
                NullText(e.lang), name, static_cast<int>(std::strlen(name)));
  }
}

void PrintStrTab(VtpbHandle* handle) {
  if (!handle) return;
  const uint32_t addr = VtxbTabAddr(handle->tabs, kVtpbStringTable);
  const uint32_t count = VtxbTabElems(handle->tabs, kVtpbStringTable);
  DumpOut text(handle->out);
  text.Printf("\n%s\n", Dashes(68));
  text.Printf("xxx: String Table: %06x, %d=0x%x\n", addr, static_cast<int>(count), count);
  text.Put("Idx     Address   Offset     String\n");
  text.Printf("%s\n", Dashes(68));
  // Fragments lie back to back from the table's address: each one's address is the previous one's
  // plus the bytes GetLineAddr reports it used.
  uint32_t offset = 0;
  for (uint32_t i = 0; i < count; i++) {
    const char* fragment = "";
    int used = GetLineAddr(handle->fd, addr + offset, &fragment);
    const char* shown = AsciiString(fragment);
    // Taken from the raw fragment, not the shown text, so its first byte shows as it was read.
    const auto first = static_cast<unsigned>(static_cast<unsigned char>(fragment[0]));
    // The line is built in place through PrintfLine. When a piece does not fit, Done keeps nothing
    // and the same line goes through Printf instead, so the output is alike either way.
    PrintfLine line(text);
    line.AddHex(i, 4).Add("  ", 2).AddHex(addr + offset, 6).Add("  ", 2).AddHex(offset, 4).Add("    '", 5);
    if (!line.Add(shown).Add("'  0x", 5).AddHex(first, 2).AddChar('\n').Done()) {
      text.Printf("%04x  %06x  %04x    '%s'  0x%02x\n", i, addr + offset, offset, shown, first);
    }
    offset += static_cast<uint32_t>(used);
  }
}

void PrintStrIdxTab(VtpbHandle* handle, const VtpbStrIdxTab* tree) {
  if (!handle || !tree) return;
  const uint32_t strAddr = VtxbTabAddr(handle->tabs, kVtpbStringTable);
  DumpOut text(handle->out);
  text.Printf("\n%s\n", Dashes(60));
  text.Printf("xxx: StringIndex: %06x\n", tree->addr);
  text.Put("Index  Idx0  Idx1  SAddr  Parent Bits\n");
  text.Printf("%s\n", Dashes(60));
  // A tree without nodes prints only its heading, whatever its count says.
  for (uint32_t n = 0; n < (tree->nodes ? tree->count : 0); n++) {
    const VtpbStrIdxNode& node = tree->nodes[n];
    const char* fragment = "";
    // sAddr counts from 1 into the String Table; 0 means no fragment, which shows as empty text.
    if (node.sAddr != 0) GetLineAddr(handle->fd, strAddr + node.sAddr - 1, &fragment);
    // Wrapped to 16 bits: an sAddr of 0 shows as ffff and an sAddr of 5 as 0004.
    const auto sOffset = static_cast<unsigned>(static_cast<uint16_t>(node.sAddr - 1));
    const int depth = static_cast<int>(node.depth);
    const char* shown = AsciiString(fragment);
    const char* code = NullText(node.code);
    PrintfLine line(text);
    line.AddHex(n, 4).Add(":  ", 3).AddHex(node.idx0, 4).Add("  ", 2).AddHex(node.idx1, 4).Add("  ", 2);
    line.AddHex(sOffset, 4).Add("   ", 3).AddHex(node.parent, 4).Add("  ", 2).AddDec(depth, 2).Add("    '", 5);
    if (!line.Add(shown).Add("'    '", 6).Add(code).Add("'\n", 2).Done()) {
      text.Printf("%04x:  %04x  %04x  %04x   %04x  %02d    '%s'    '%s'\n", n, node.idx0, node.idx1, sOffset,
                  node.parent, depth, shown, code);
    }
    // A node whose two children and fragment are all zero is followed by an empty line.
    if (node.idx0 == 0 && node.idx1 == 0 && node.sAddr == 0) text.Put("\n", 1);
  }
}
