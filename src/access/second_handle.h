// What the second handles of the POI and the TAB file have in common: the
// file opened again by its path for a look-ahead thread, with a copy of the
// catalogue whose windows are empty.
#pragma once
#include <cstdlib>

#include "access/alloc.h"
#include "access/open_file.h"
#include "access/tablist.h"

// A handle of first's kind on first's file: descriptor, cache, size,
// stream, header (without its name) and catalogue, everything else zero;
// null when the file cannot be opened again. When its path or catalogue
// could not be copied (null), the caller closes it as one of its kind.
template <class Handle>
Handle* OpenSecondHandle(const Handle* first) {
  auto* h = static_cast<Handle*>(std::calloc(1, sizeof(Handle)));
  if (!h) return nullptr;
  if (!OpenSecondCachedFile(first->fileName, first->cache, first->fileSize, &h->fd, &h->cache)) {
    std::free(h);
    return nullptr;
  }
  h->fileSize = first->fileSize;
  h->out = first->out;
  h->header = first->header;
  h->header.subName = nullptr;
  h->fileName = DupText(first->fileName);
  h->tabs = VtxbTabListCopy(first->tabs);
  return h;
}
