// The platform layer: directory separators, binary reads, the read test and
// the modes of the output streams, checked on the system the tests run on.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "driver/cmdline.h"
#include "support/host_system.h"
#include "support/run_tool.h"
#include "writer/byte_writer.h"

namespace {

TEST(Platform, DirectorySeparators) {
  EXPECT_EQ(kDirSep, kWindows ? '\\' : '/');
  EXPECT_TRUE(PlatIsDirSep('/'));
  EXPECT_EQ(PlatIsDirSep('\\'), kWindows);
  EXPECT_FALSE(PlatIsDirSep(':'));
  EXPECT_FALSE(PlatIsDirSep('.'));
}

// The base of a -file path is cut at the first "." after the last separator;
// on Windows both "\" and "/" end the directory part.
TEST(Platform, BaseNameSplitsAtThePlatformSeparators) {
  struct Case {
    const char* path;
    const char* windows;
    const char* posix;
  };
  const Case cases[] = {
      {"C:\\Some.Dir\\wce_a.poi", "C:\\Some.Dir\\wce_a", "C:\\Some"},
      {"C:/Some.Dir/wce_a.poi", "C:/Some.Dir/wce_a", "C:/Some.Dir/wce_a"},
      {"a.b/c.d\\wce_a.tab", "a.b/c.d\\wce_a", "a.b/c"},
      {"wce_a.map", "wce_a", "wce_a"},
  };
  for (const Case& c : cases) {
    char base[256];
    ASSERT_EQ(BaseName(c.path, base, sizeof base), 1) << c.path;
    EXPECT_STREQ(base, kWindows ? c.windows : c.posix) << c.path;
  }
}

// Discovery joins the directory with the platform's separator. Windows file
// names ignore case, so there the first candidate form always matches.
TEST(Platform, FindFileJoinsWithTheSeparatorAndFollowsTheFileSystemsCase) {
  TempDir dir;
  ASSERT_TRUE(writer::WriteFile(dir.File("WCE_A.POI"), {'V', 'T', 'P', 'B'}));
  char* found = FindFile(dir.Path().c_str(), "WCE_A", "POI");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string(found), dir.Path() + kDirSep + (kFileNamesIgnoreCase ? "wce_a.poi" : "WCE_A.POI"));
  std::free(found);
  EXPECT_EQ(FindFile(dir.Path().c_str(), "WCE_A", "TAB"), nullptr);
}

// Data files hold CR, LF and 0x1A bytes that a text-mode read would change
// or stop at.
TEST(Platform, ReadsAreBinaryAndPositioned) {
  TempDir dir;
  const writer::Bytes bytes = {'A', '\r', '\n', 'B', '\n', 0x1A, 'C', 0x00, 0xFF, '\r'};
  ASSERT_TRUE(writer::WriteFile(dir.File("data"), bytes));
  int fd = PlatOpenRead(dir.File("data").c_str());
  ASSERT_GE(fd, 0);
  EXPECT_EQ(PlatFileSize(fd), static_cast<int64_t>(bytes.size()));
  uint8_t buf[32] = {};
  ASSERT_EQ(PlatRead(fd, buf, sizeof buf), static_cast<long>(bytes.size()));
  EXPECT_EQ(writer::Bytes(buf, buf + bytes.size()), bytes);
  EXPECT_EQ(PlatRead(fd, buf, sizeof buf), 0);
  PlatSeek(fd, 4);
  ASSERT_EQ(PlatRead(fd, buf, 3), 3);
  EXPECT_EQ(writer::Bytes(buf, buf + 3), writer::Bytes(bytes.begin() + 4, bytes.begin() + 7));
  PlatClose(fd);
}

TEST(Platform, MissingFilesAndDirectoriesDoNotOpen) {
  TempDir dir;
  ASSERT_TRUE(writer::WriteFile(dir.File("present"), {1}));
  EXPECT_TRUE(PlatReadable(dir.File("present").c_str()));
  EXPECT_FALSE(PlatReadable(dir.File("absent").c_str()));
  EXPECT_LT(PlatOpenRead(dir.File("absent").c_str()), 0);
  EXPECT_LT(PlatOpenRead(dir.Path().c_str()), 0);
}

TEST(Platform, ReportStreamsAreTextAndImagesBinary) {
  TempDir dir;
  const std::string text = "line 1\nline 2\r\n\n";
  FILE* report = PlatOpenTextOut(dir.File("report.txt").c_str());
  FILE* image = PlatOpenBinaryOut(dir.File("image.ppm").c_str());
  ASSERT_NE(report, nullptr);
  ASSERT_NE(image, nullptr);
  std::fputs(text.c_str(), report);
  std::fputs(text.c_str(), image);
  std::fclose(report);
  std::fclose(image);
  EXPECT_EQ(ReadFileBytes(dir.File("report.txt")), kWindows ? "line 1\r\nline 2\r\r\n\r\n" : text);
  EXPECT_EQ(ReadFileBytes(dir.File("report.txt")), TextModeBytes(text));
  EXPECT_EQ(ReadFileBytes(dir.File("image.ppm")), text);
}

}  // namespace
