/*
 * Tests VTMP_Open's name rule and its header reading. A bare stem gets ".map" appended, and a name
 * already holding ".map" in any case is opened as given. Missing, empty, null and overlong names
 * give no handle. VTMP_GetOrigin writes only to the outputs that are not null and returns 0 for a
 * null handle. A file cut short yields a header whose fields outside the file stay zero. Maps are
 * built in memory by writer::BuildMapFile and written into a TempDir.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/run_tool.h"
#include "vtmp/vtmp.h"
#include "writer/map_writer.h"

namespace {

// Storing the name in subName gives each written file distinct contents.
writer::Bytes SmallMap(const std::string& subName) {
  writer::MapFileDesc d = writer::MapWithOrigin(8.25, 47.5, 47.0);
  d.subName = subName;
  return writer::BuildMapFile(d);
}

// Name of the file that VTMP_Open opened for name, or "(none)".
std::string OpenedName(const std::string& name) {
  VtmpHandle* h = VTMP_Open(name.c_str(), stderr);
  // The name is copied before VTMP_Close ends the handle; the close is also reached with a null h
  // when nothing was opened.
  std::string opened = h ? h->fileName : "(none)";
  VTMP_Close(h);
  return opened;
}

TEST(MapFile, NameRule) {
  TempDir dir;
  for (const char* f : {"WCE_A.map", "x.map.old", "X.MAP"}) {
    ASSERT_TRUE(writer::WriteFile(dir.File(f), SmallMap(f)));
  }
  // Each case pairs the name passed with the file expected to open: "WCE_A" gains ".map", while
  // the other existing names open unchanged.
  struct Case {
    std::string name;
    std::string opened;
  } cases[] = {
      {dir.File("WCE_A"), dir.File("WCE_A.map")},
      {dir.File("WCE_A.map"), dir.File("WCE_A.map")},
      {dir.File("x.map.old"), dir.File("x.map.old")},
      // ".map" is found in any letter case, so X.MAP is taken as it is.
      {dir.File("X.MAP"), dir.File("X.MAP")},
      {dir.File("missing"), "(none)"},
      // No name at all never becomes ".map" in the working directory.
      {"", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenedName(c.name), c.opened) << c.name;
  EXPECT_EQ(VTMP_Open(nullptr, stderr), nullptr);
}

TEST(MapFile, NameMustFitBufferWithExtension) {
  TempDir dir;
  std::string stem = dir.File("");
  // Pads the full path to 251 characters; adding ".map" gives 255, which still leaves room for the
  // terminating NUL.
  stem += std::string(251 - stem.size(), 'a');  // 251 + ".map" = 255 characters
  std::string longer = stem + "b";              // 252 + ".map" = 256: no room for the NUL
  ASSERT_TRUE(writer::WriteFile(stem + ".map", SmallMap("fits")));
  ASSERT_TRUE(writer::WriteFile(longer + ".map", SmallMap("too long")));

  EXPECT_EQ(OpenedName(stem), stem + ".map");
  // The file exists, but its name does not fit: a cut name would open another one.
  EXPECT_EQ(OpenedName(longer), "(none)");
  // Even passed whole, this 256-character name is refused rather than cut.
  EXPECT_EQ(OpenedName(longer + ".map"), "(none)");
}

TEST(MapFile, GetOrigin) {
  TempDir dir;
  // These values are exact in binary, so EXPECT_EQ can compare the doubles directly.
  writer::MapFileDesc d = writer::MapWithOrigin(9.125, 48.75, 48.5);
  d.double6 = -3.5;
  ASSERT_TRUE(writer::WriteFile(dir.File("o.map"), writer::BuildMapFile(d)));
  VtmpHandle* h = VTMP_Open(dir.File("o").c_str(), stderr);
  ASSERT_NE(h, nullptr);

  // Distinct start values show that each output was overwritten.
  double lon = 1, lat = 2, d6 = 3, ref = 4;
  EXPECT_EQ(VTMP_GetOrigin(h, &lon, &lat, &d6, &ref), 1);
  EXPECT_EQ(lon, 9.125);
  EXPECT_EQ(lat, 48.75);
  EXPECT_EQ(d6, -3.5);
  EXPECT_EQ(ref, 48.5);

  // Null outputs are skipped, and the call still succeeds; the next call fills only ref.
  EXPECT_EQ(VTMP_GetOrigin(h, nullptr, nullptr, nullptr, nullptr), 1);
  double only = 0;
  EXPECT_EQ(VTMP_GetOrigin(h, nullptr, nullptr, nullptr, &only), 1);
  EXPECT_EQ(only, 48.5);

  lon = lat = d6 = ref = 7;
  // A null handle returns 0 and leaves all four outputs untouched.
  EXPECT_EQ(VTMP_GetOrigin(nullptr, &lon, &lat, &d6, &ref), 0);
  EXPECT_EQ(lon, 7);
  EXPECT_EQ(lat, 7);
  EXPECT_EQ(d6, 7);
  EXPECT_EQ(ref, 7);
  VTMP_Close(h);
}

// A header field that does not lie wholly inside the file stays 0.
TEST(MapFile, TruncatedHeader) {
  writer::MapFileDesc d = writer::MapWithOrigin(9.125, 48.75, 48.5);
  d.version = 0x0102;
  d.subName = "cut";
  d.long8 = 0x88;
  d.fileLen = 0x12345678;
  writer::Bytes full = writer::BuildMapFile(d);

  struct Case {
    size_t size;
    const char* magic;
    uint16_t version;
    const char* subName;
    uint32_t long8;
    uint32_t fileLen;
    double refLat;
  } cases[] = {
      {3, "", 0, "", 0, 0, 0},
      {5, "VTMP", 0, "", 0, 0, 0},
      {0x0A, "VTMP", 0x0102, "cu", 0, 0, 0},
      {0xFA, "VTMP", 0x0102, "cut", 0, 0, 48.5},
      {0x108, "VTMP", 0x0102, "cut", 0x88, 0x12345678, 48.5},
  };
  // Each case overwrites the same t.map with a longer prefix: at 3 bytes even the magic is empty,
  // at 0x0A the name is cut to "cu", at 0xFA double12 is present but long8 and fileLen are not.
  TempDir dir;
  for (const Case& c : cases) {
    writer::Bytes cut(full.begin(), full.begin() + c.size);
    ASSERT_TRUE(writer::WriteFile(dir.File("t.map"), cut));
    VtmpHandle* h = VTMP_Open(dir.File("t.map").c_str(), stderr);
    ASSERT_NE(h, nullptr) << c.size;
    EXPECT_STREQ(h->header.magic, c.magic) << c.size;
    EXPECT_EQ(h->header.version, c.version) << c.size;
    EXPECT_STREQ(h->header.subName, c.subName) << c.size;
    EXPECT_EQ(h->header.long8, c.long8) << c.size;
    EXPECT_EQ(h->header.fileLen, c.fileLen) << c.size;
    EXPECT_EQ(h->header.double12, c.refLat) << c.size;
    EXPECT_EQ(h->header.scalesAddr, 0u) << c.size;
    VTMP_Close(h);
  }
}

}  // namespace
