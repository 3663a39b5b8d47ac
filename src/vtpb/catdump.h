// Category section of the POI dump: the category table with the four
// sub-tables of every category in table 14, their column minima and maxima,
// and the list of name references from which the dump derives the length of
// each name record in "Data1" (the file does not store it).
#pragma once
#include <cstdint>
#include <memory>

#include "vtpb/category.h"
#include "vtpb/vtpb.h"

struct VttbHandle;

// A name record in "Data1": its 0-based byte offset and its length.
struct VtpbData1Ref {
  uint32_t offset;
  int32_t length;
};

struct VtpbCatTable {
  uint32_t addr;  // address of table 15
  VtpbCatDesc* descs;
  int32_t count;
  uint32_t totalPois;  // nObj1 of every entry, in use or not
  VtpbData1Ref* refs;  // sorted by offset
  int32_t refCount;
  int32_t refCapacity;
};

// The dump's table; filled once and kept until the process ends.
extern VtpbCatTable gCatTable;

// Columns of minima and maxima that a sub-table hands back.
constexpr int kCatDataColumns = 128;
constexpr int kCatGlobalColumns = 256;

// Fills catTable from table 15 (lengths included) and builds its reference
// list; whatever it held before is released. Returns 1.
int ReadCatTable(VtpbHandle* handle, VtpbCatTable* catTable);
// The same without the reference list (ReadArray4Ptrs builds it).
int ReadCatDescs(VtpbHandle* handle, VtpbCatTable* catTable);

// Collects the non-zero name references of sub-table 4 of every category
// (nObj4 of them), 1 subtracted, sorted by offset. Every copy of an offset
// gets its record's length: the distance to the next larger offset, or to
// the end of "Data1" for the largest. An allocation failure ends the list
// at what was collected. Returns 1.
int ReadArray4Ptrs(VtpbHandle* handle, VtpbCatTable* catTable);

// Order of two VtpbData1Ref by offset, unsigned: -1, 0 or 1.
int Compar(const void* a, const void* b);

// Length of the record at offset from the reference list, or -1 when the
// offset is not in it.
int32_t Data1Length(const VtpbCatTable* catTable, uint32_t offset);
// The same, searched near *hint (an entry index, 0 to start with), which is
// then left where this offset's entries begin: a walk that asks for rising
// offsets, as a category's name references mostly are, finds each one a
// few entries after the last.
int32_t Data1LengthNear(const VtpbCatTable* catTable, uint32_t offset, int32_t* hint);

// The lookups of the category section made ahead of it on the look-ahead
// threads: the addresses and names of every category's sub-tables 3 and 4.
struct CatLookAhead;
struct CatLookAheadDelete {
  void operator()(CatLookAhead* a) const;
};
using CatLookAheadPtr = std::unique_ptr<CatLookAhead, CatLookAheadDelete>;

// Begins looking up the section's addresses now, while the rest of the file
// is read: catTable's descriptions must be read (ReadCatDescs), its
// reference list not yet. Null when the section is looked up in its turn.
CatLookAheadPtr BeginCatLookAhead(VtpbHandle* handle, const VtpbCatTable* catTable, VttbHandle* tab);

// Prints the category section on the handle's stream; tab may be null.
// ahead: begun for the same tables, or null to begin one here. The name
// lookups begin here, once the reference list and the name tree are read.
void PrintCatTable(VtpbHandle* handle, const VtpbCatTable* catTable, VttbHandle* tab, CatLookAhead* ahead = nullptr);

// Prints sub-table type (1 to 4) of category desc lying from from to to
// (offsets into table 14) and hands back its column minima, maxima and
// number of columns.
void PrintCatData(VtpbHandle* handle, VttbHandle* tab, int type, const VtpbCatDesc* desc, uint32_t from, uint32_t to,
                  uint32_t* mins, uint32_t* maxs, int* columns);

// Releases what catTable owns and empties it (tests, tools).
void VtpbFreeCatTable(VtpbCatTable* catTable);
