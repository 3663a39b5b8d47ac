// What the second handles of the POI and the TAB file have in common: the
// file opened again by its path for a look-ahead thread, with a copy of the
// catalogue whose windows are empty.
#pragma once
#include <cstdlib>

#include "access/alloc.h"
#include "access/lookahead.h"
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

// The second handle of first for look-ahead thread i - 1 (i from 1 to
// kMaxLookAheadThreads), kept in first->lookAhead: opened on the first call,
// with setUp(h) copying what else the kind's handle carries over; null when
// it cannot be opened whole (close(h) ends one that came out incomplete).
template <class Handle, class SetUp, class Close>
Handle* LookAheadHandleOf(Handle* first, int i, SetUp setUp, Close close) {
  if (!first || i < 1 || i > kMaxLookAheadThreads) return nullptr;
  Handle*& copy = first->lookAhead[i - 1];
  if (copy) return copy;
  Handle* h = OpenSecondHandle(first);
  if (!h) return nullptr;
  if (!h->fileName || !h->tabs) {
    close(h);
    return nullptr;
  }
  setUp(h);
  copy = h;
  return copy;
}
