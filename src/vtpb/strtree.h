// String index tree: the prefix-code decoding tree of the POI texts (table 13)
// over the fragment dictionary (table 12), and the decoder of the bit-coded
// name records in "Data1" (table 11).
#pragma once
#include <cstdint>

#include "access/records.h"
#include "vtpb/vtpb.h"

// No path of a well-formed tree is longer than this many bits.
constexpr uint32_t kStrIdxMaxDepth = 127;

struct VtpbStrIdxNode {
  char* code;       // owned '0'/'1' path from the root; null for a node never reached
  uint16_t parent;  // 0xffff for the root
  uint32_t depth;   // number of bits of code
  uint16_t idx0;    // child for bit 0; 0 = none
  uint16_t idx1;    // child for bit 1; 0 = none
  uint16_t sAddr;   // 1-based offset of the fragment in table 12; 0 = none
};

// Where the walk from the root ends for one pattern of the next
// kStrIdxStepBits bits: after bits bits at the first node with a fragment
// (fragment 1), or at the node reached after all of them (fragment 0); to
// is that node.
struct VtpbStrIdxStep {
  uint16_t to;
  uint8_t bits;
  uint8_t fragment;
};
constexpr int kStrIdxStepBits = 12;

// A node's children and fragment, six bytes: the decoder walks these, and
// packed they stay in the processor's caches where the whole nodes would not.
struct VtpbStrIdxLink {
  uint16_t idx0;
  uint16_t idx1;
  uint16_t sAddr;
};

struct VtpbStrIdxTab {
  uint32_t addr;  // address of table 13
  VtpbStrIdxNode* nodes;
  uint32_t count;
  // 1 << kStrIdxStepBits steps indexed by the next bits, the first bit
  // lowest; built with the nodes by ReadStrIdxTab, owned. Null: the
  // decoder walks every bit alone.
  VtpbStrIdxStep* steps = nullptr;
  // The nodes' links in node order; built and owned like steps. Null: the
  // decoder reads the nodes.
  VtpbStrIdxLink* links = nullptr;
};

// The tree of the run, loaded by whoever needs it first: when gStrIdxTabRead
// is 0, call ReadStrIdxTab into gStrIdxTab and set the flag to 1 whatever it
// returned. It is never released nor reloaded.
extern VtpbStrIdxTab gStrIdxTab;
extern int gStrIdxTabRead;

// Loads table 13 into tree (whose earlier content is dropped, not released)
// and completes it with SetParent and the decoder's steps. 0 when the node
// array cannot be allocated (also for 0 nodes), leaving an empty tree; else 1.
int ReadStrIdxTab(VtpbHandle* handle, VtpbStrIdxTab* tree);

// Sets parent, depth and code of node and of its subtree, depth first,
// 0-branch first. A child number not below the node count, a node already
// reached in this walk and a child deeper than kStrIdxMaxDepth are not
// entered. Returns 1.
int SetParent(VtpbStrIdxTab* tree, uint32_t node, uint16_t parent, uint32_t depth, const char* code);

// Decodes the name record at file offset start with at most length * 8 bits
// into name, phone, street and house of poi (each at most 63 characters).
// Returns 1. While read warnings are held back (a decoding ahead of its
// turn), it stops at the first one: such a record is decoded again in its
// turn. Not re-entrant: the decoded text lives in one buffer per thread.
// Threads that decode at once each need a handle of their own (the handle's
// windows and kept fragments change as it decodes); the tree is only read.
int TreeDecode(VtpbHandle* handle, const VtpbStrIdxTab* tree, uint32_t start, uint32_t length, VtxbPoi* poi);

// Releases the codes, the node array and the steps of a tree and empties
// it; for trees other than gStrIdxTab (tests, tools).
void FreeStrIdxTab(VtpbStrIdxTab* tree);

// Releases the fragments a handle kept while decoding.
void VtpbFreeFragmentMemo(VtpbFragmentMemo* memo);
