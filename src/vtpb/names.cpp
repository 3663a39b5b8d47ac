#include "vtpb/names.h"

#include <cstdlib>
#include <cstring>

#include "access/alloc.h"
#include "access/reads.h"

VtpbInfoTab gCatInfo = {0, nullptr, 0};
VtpbInfoTab gCompInfo = {0, nullptr, 0};
VtpbInfoTab gRestInfo = {0, nullptr, 0};

namespace {

constexpr uint64_t kLastOffset = 0xFFFFFFFFu;

void Produce(const char* lang, const char* text, char** outLang, char** outText) {
  if (outLang) *outLang = DupText(lang);
  if (outText) *outText = DupText(text);
}

// File offset of the language string of name index of a family, or a value
// beyond 32 bits when the name has no text (offset 0) or lies outside the
// file's offsets.
uint64_t NameStringAddr(VtpbHandle* h, int32_t index, int nameTab, int nameIdxTab, uint32_t* offsetOut) {
  *offsetOut = 0;
  uint64_t at = static_cast<uint64_t>(VtxbTabAddr(h->tabs, nameIdxTab)) + 4 * static_cast<uint64_t>(index);
  if (at > kLastOffset) return kLastOffset + 1;
  GetU32Addr(h->fd, static_cast<uint32_t>(at), offsetOut);
  // Offsets count from 1: 0 names no text and must not address the byte
  // before the name table.
  if (*offsetOut == 0) return kLastOffset + 1;
  return static_cast<uint64_t>(VtxbTabAddr(h->tabs, nameTab)) + *offsetOut - 1;
}

}  // namespace

int VtpbLangString(int fd, uint32_t addr, const char* lang, char** outLang, char** outText) {
  if (!lang) lang = "GER";
  char fallback[256];  // the last non-empty "ENG" text
  fallback[0] = 0;
  uint64_t at = addr;
  for (;;) {
    char code[4] = {0, 0, 0, 0};
    if (at > kLastOffset || GetBytesAddr(fd, static_cast<uint32_t>(at), code, 3) != 3) return 1;
    at += 3;
    if (code[0] == 0) {
      if (fallback[0]) {
        Produce("ENG", fallback, outLang, outText);
      } else {
        Produce("", "", outLang, outText);
      }
      return 1;
    }
    // The reader keeps the first 255 characters and steps over the rest up
    // to the NUL, so a long text never shifts the entries behind it.
    const char* text = "";
    if (at <= kLastOffset) at += static_cast<uint32_t>(GetLineAddr(fd, static_cast<uint32_t>(at), &text));
    if (std::strcmp(code, lang) == 0) {
      Produce(code, text, outLang, outText);
      return 1;
    }
    if (std::strcmp(code, "ENG") == 0) {
      std::strncpy(fallback, text, sizeof fallback - 1);
      fallback[sizeof fallback - 1] = 0;
    }
  }
}

char* VtpbInfoName(VtpbHandle* handle, int32_t index, int nameTab, int nameIdxTab, const char* lang) {
  if (!handle || index < 0) return nullptr;
  uint32_t offset;
  uint64_t at = NameStringAddr(handle, index, nameTab, nameIdxTab, &offset);
  char* text = nullptr;
  if (at <= kLastOffset) VtpbLangString(handle->fd, static_cast<uint32_t>(at), lang, nullptr, &text);
  return text;
}

void VtpbFreeInfoTab(VtpbInfoTab* info) {
  if (!info) return;
  for (int32_t i = 0; i < info->count; i++) {
    std::free(info->entries[i].lang);
    std::free(info->entries[i].text);
  }
  std::free(info->entries);
  info->entries = nullptr;
  info->count = 0;
}

void ReadInfoTab(VtpbHandle* handle, int nameTab, int iconIdxTab, int nameIdxTab, VtpbInfoTab* info,
                 const char* lang) {
  if (!info) return;
  VtpbFreeInfoTab(info);
  if (!handle) return;
  info->addr = VtxbTabAddr(handle->tabs, nameTab);
  uint32_t count = VtxbTabElems(handle->tabs, nameTab);
  // Every name has a 4-byte entry in the name index.
  info->entries = AllocEntries<VtpbInfoEntry>(count, VtpbEntryLimit(handle, 4));
  if (!info->entries) return;
  info->count = static_cast<int32_t>(count);
  uint32_t iconAddr = VtxbTabAddr(handle->tabs, iconIdxTab);
  for (uint32_t i = 0; i < count; i++) {
    VtpbInfoEntry& e = info->entries[i];
    uint64_t iconAt = iconAddr + 4 * static_cast<uint64_t>(i);
    if (iconAt <= kLastOffset) GetU32Addr(handle->fd, static_cast<uint32_t>(iconAt), &e.icon);
    uint64_t at = NameStringAddr(handle, static_cast<int32_t>(i), nameTab, nameIdxTab, &e.nameOffset);
    if (at <= kLastOffset) VtpbLangString(handle->fd, static_cast<uint32_t>(at), lang, &e.lang, &e.text);
  }
}
