/*
 * Checks how AnalyzeIdx turns the text of an update index into entries and picks the one to offer.
 * Entry writes one record of version, date and path lines; tests join such records or write odd
 * ones by hand. The two parts of the result can differ: entries holds what was read, newest the
 * highest version that also names a file.
 */
#include <gtest/gtest.h>

#include "update/net/update_index.h"

namespace {

std::string Entry(std::string_view version, std::string_view path, std::string_view end = "\r\n") {
  return "<version>  " + std::string(version) + std::string(end) + "<release-date> 14/07/2020" + std::string(end) +
         "<path> " + std::string(path) + std::string(end);
}

TEST(UpdateIndex, ReadsAnEntry) {
  const UpdateIndex index = AnalyzeIdx(Entry("0401", "/fw/a/board-0401.zip"));
  ASSERT_EQ(index.entries.size(), 1u);
  const UpdateIndexEntry& entry = index.entries[0];
  EXPECT_EQ(entry.Version, 401u);
  EXPECT_EQ(entry.ReleaseDay, 14);
  EXPECT_EQ(entry.ReleaseMonth, 7);
  // Kept as years past 2000: 2020 gives 20.
  EXPECT_EQ(entry.ReleaseYear, 20);
  // The path is cut at its last separator, which goes to neither half.
  EXPECT_EQ(entry.ROMPath, u"/fw/a");
  EXPECT_EQ(entry.Name, u"board-0401.zip");
  EXPECT_EQ(index.newest.Name, u"board-0401.zip");
}

TEST(UpdateIndex, OffersTheHighestCompleteEntry) {
  struct Case {
    std::string text;
    uint64_t version;
    std::u16string path, name;
    // Entries read, with or without a usable file: a record whose path line is empty still counts,
    // while one with no path line adds nothing.
    size_t count;
  };
  std::string many;
  // No more than 20 entries are kept. Versions 21 to 25 come after them in the text and do not
  // reach newest either, so 20 is offered.
  for (int i = 1; i <= 25; ++i) many += Entry(std::to_string(i), "/v/" + std::to_string(i) + ".zip");
  const Case cases[] = {
      // Not the last one read, which would offer older firmware as newer.
      {Entry("0301", "/a/301.zip") + Entry("0401", "/a/401.zip") + Entry("0350", "/a/350.zip"), 401, u"/a", u"401.zip",
       3},
      {Entry("0401", "\\pub\\x\\f.zip"), 401, u"\\pub\\x", u"f.zip", 1},
      // Bare line feeds keep the names whole.
      {Entry("0401", "/a/f.zip", "\n"), 401, u"/a", u"f.zip", 1},
      // A version without a file is not on offer.
      {Entry("0500", "nothing") + Entry("0401", "/a/f.zip"), 401, u"/a", u"f.zip", 2},
      {"", UpdateIndex::kNoVersion, u"", u"", 0},
      {"<version> 0999\r\n<release-date> 1/1/2021\r\n", UpdateIndex::kNoVersion, u"", u"", 0},
      // The last line need not end, and a separator on a later line does not count.
      {"<version>0401\r\n<release-date>1/1/2021\r\n<path>/a/f.zip", 401, u"/a", u"f.zip", 1},
      {"<version>0401\r\n<release-date>1/1/2021\r\n<path>\r\n/a/f.zip\r\n", UpdateIndex::kNoVersion, u"", u"", 1},
      {many, 20, u"/v", u"20.zip", 20},
  };
  for (const Case& c : cases) {
    const UpdateIndex index = AnalyzeIdx(c.text);
    EXPECT_EQ(index.newest.Version, c.version) << c.text;
    EXPECT_EQ(index.newest.ROMPath, c.path) << c.text;
    EXPECT_EQ(index.newest.Name, c.name) << c.text;
    EXPECT_EQ(index.entries.size(), c.count) << c.text;
  }
}

TEST(UpdateIndex, DatesStayOnTheirLine) {
  // The line ends after the day, and a date that is not whole leaves its fields at 0, the day 3
  // included.
  const UpdateIndex index = AnalyzeIdx("<version>1\r\n<release-date> 3\r\n/4/2020\r\n<path>/a/b\r\n");
  ASSERT_EQ(index.entries.size(), 1u);
  EXPECT_EQ(index.entries[0].ReleaseDay, 0);
  EXPECT_EQ(index.entries[0].ReleaseYear, 0);
  // More digits than the 20 of the largest uint64_t: the result is no version, not a wrapped
  // number.
  EXPECT_EQ(AnalyzeIdx("<version> 99999999999999999999999\r\n").newest.Version, UpdateIndex::kNoVersion);
}

}  // namespace
