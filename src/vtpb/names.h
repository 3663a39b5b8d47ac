// Language-dependent names of the POI file. A name is stored once as a
// language string: (3-byte code, NUL-terminated text) pairs ended by a code
// whose first byte is 0. Three families use it: categories (tables 1, 2, 3),
// companies (4, 5, 6) and restaurants (7, 8, 9), each a name index of
// 1-based offsets into its name table, an icon index and the name table.
#pragma once
#include <cstdint>

#include "access/records.h"
#include "vtpb/vtpb.h"

struct VtpbInfoEntry {
  uint32_t icon;
  uint32_t nameOffset;
  char* lang;  // the language chosen, or null when nothing could be read
  char* text;
};

struct VtpbInfoTab {
  uint32_t addr;  // address of the family's name table
  VtpbInfoEntry* entries;
  int32_t count;
};

// The three families as the dump reads them.
extern VtpbInfoTab gCatInfo;
extern VtpbInfoTab gCompInfo;
extern VtpbInfoTab gRestInfo;

// Picks the text for lang (null means "GER") from the language string at
// addr: the entry whose code equals lang, else the last non-empty "ENG"
// text (reported as "ENG"), else "" and "". Texts are cut to 255
// characters. outLang and outText, when given, receive heap copies; when the
// string cannot be read they are left untouched. Returns 1.
int VtpbLangString(int fd, uint32_t addr, const char* lang, char** outLang, char** outText);

// Text of name number index (0-based) of the family with tables nameTab and
// nameIdxTab, as a heap copy; null when the name offset is 0 or the string
// cannot be read.
char* VtpbInfoName(VtpbHandle* handle, int32_t index, int nameTab, int nameIdxTab, const char* lang);

// Reads the whole family into info, replacing what it held. When the entry
// array cannot be allocated, info is left empty (count 0).
void ReadInfoTab(VtpbHandle* handle, int nameTab, int iconIdxTab, int nameIdxTab, VtpbInfoTab* info,
                 const char* lang);
// Releases the entries of info and empties it.
void VtpbFreeInfoTab(VtpbInfoTab* info);

// The file's language codes (table 0); null for a file without languages or
// when the list cannot be allocated.
VtpbLanguageList* VTPB_GetLanguages(VtpbHandle* handle);
void VTPB_FreeLanguages(VtpbLanguageList* list);
