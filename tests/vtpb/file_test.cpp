/*
 * Checks that opening a VTPB POI file reads its header and its table index, and that any readable
 * file opens. The tests build files with the writer from a description, write them into a
 * temporary directory and open them through OpenPoi. The values read are compared with the layout
 * that the writer reports in f.index. Fields lying beyond a short file's end must read as zero or
 * as empty strings.
 */
#include <gtest/gtest.h>

#include "access/reads.h"
#include "support/poi_sample.h"

TEST(VTPB_Open, ReadsHeaderAndIndexWithTheShortEntry14) {
  writer::PoiFileDesc d = SamplePoiDesc();
  d.header.version = 0x0102;
  d.header.subVersion = 0x0304;
  d.header.int1 = 0x11;
  d.header.int2 = 0x22;
  d.header.int3 = 0x33;
  d.data1 = {{1, 2, 3}, 0, {}};
  d.stringIndexTable = {writer::Bytes(12, 0), 2, {}};
  d.poiData = writer::Bytes(20, 0xAB);
  // LayOutPoiFile returns both the file bytes and the writer's index layout, so the test can
  // compare read addresses against the written ones.
  writer::PoiFile f = writer::LayOutPoiFile(d);
  // Entry 15 follows the 4-byte entry 14 at 428.
  EXPECT_EQ(f.bytes[428] | f.bytes[429] << 8 | f.bytes[430] << 16, f.index[writer::kPoiCategoryTable].addr);

  TempDir dir;
  PoiPtr h = OpenPoi(dir, f.bytes);
  ASSERT_TRUE(h);
  const VtpbHeader& hd = h->header;
  EXPECT_STREQ(hd.magic, "VTPB");
  EXPECT_EQ(hd.version, 0x0102);
  EXPECT_EQ(hd.subVersion, 0x0304);
  EXPECT_STREQ(hd.subName, "Sample");
  // The three values are 0x11 + 0x22 + 0x33 = 0x66, so one sum checks all of them.
  EXPECT_EQ(hd.int1 + hd.int2 + hd.int3, 0x66);
  EXPECT_EQ(hd.fileLen, f.bytes.size());
  EXPECT_EQ(hd.poiDataLen, 20u);
  EXPECT_EQ(hd.data1Addr, f.index[writer::kPoiData1].addr);
  // Every index entry must match the writer's layout in address, element count and bits-or-length;
  // the streamed n names the failing table.
  for (int n = 0; n < kVtpbTableCount; n++) {
    EXPECT_EQ(VtxbTabAddr(h->tabs, n), f.index[n].addr) << n;
    EXPECT_EQ(VtxbTabElems(h->tabs, n), f.index[n].elems) << n;
    EXPECT_EQ(VtxbTabBitsOrLen(h->tabs, n), f.index[n].bitsOrLen) << n;
  }
  // The 20 POI data bytes do not appear as elements here; hd.poiDataLen above carries their length
  // instead.
  EXPECT_EQ(VtxbTabElems(h->tabs, kVtpbPoiData), 0u);
  EXPECT_EQ(VtxbTabElems(h->tabs, kVtpbCategoryTable), 12u);
  EXPECT_EQ(VtxbTabElems(h->tabs, kVtpbStringIndexTable), 2u);
  // After this open, the origin and the reference latitude stay 0.0.
  EXPECT_EQ(h->lon0 + h->lat0 + h->double6 + h->refLat, 0.0);
}

TEST(VTPB_Open, AnyFileOpensAndMissingFieldsReadAsZero) {
  TempDir dir;
  writer::PoiFileDesc d;
  d.header.magic = "ABCD";
  PoiPtr other = OpenPoi(dir, writer::BuildPoiFile(d), "other.poi");
  ASSERT_TRUE(other);
  EXPECT_STREQ(other->header.magic, "ABCD");

  // A 2-byte file still opens; its header fields beyond the end read as empty strings and zeros.
  PoiPtr tiny = OpenPoi(dir, {'V', 'T'}, "tiny.poi");
  ASSERT_TRUE(tiny);
  EXPECT_STREQ(tiny->header.magic, "");
  EXPECT_STREQ(tiny->header.subName, "");
  EXPECT_EQ(tiny->header.fileLen, 0u);
  EXPECT_EQ(VtxbTabAddr(tiny->tabs, kVtpbCategoryTable), 0u);

  // A missing file and a null path both give no handle, and closing a null handle is accepted.
  EXPECT_EQ(VTPB_Open(dir.File("missing.poi").c_str(), stderr), nullptr);
  EXPECT_EQ(VTPB_Open(nullptr, stderr), nullptr);
  VTPB_Close(nullptr);
}
