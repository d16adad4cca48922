/*
 * Checks the byte collation two ways: every one of the 256 bytes gets its own rank, so a collation
 * key maps back to the exact text, and a list of sample words sorts as digits, then capitals, then
 * small letters, each accented letter right after its plain one.
 */
#include "tables/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace tables;

TEST(Collation, IsAPermutation) {
  std::set<unsigned char> ranks;
  for (int c = 0; c < 256; ++c) ranks.insert(collationRank(static_cast<unsigned char>(c)));
  EXPECT_EQ(ranks.size(), 256u);
  std::string all;
  for (int c = 0; c < 256; ++c) all += char(c);
  EXPECT_EQ(fromCollationKey(collationKey(all)), all);
}

TEST(Collation, AccentsFollowTheirLetterAndDigitsComeFirst) {
  // Windows-1252: Á C1, É C9, Ñ D1, á E1, ñ F1, ü FC.
  std::vector<std::string> words = {"b", "\xF1", "o", "n", "a", "\xE1", "Z", "\xD1", "N", "O", "9", "A", "\xC1", "B",
                                    "E", "\xC9", "F", "u", "\xFC", "v"};
  std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) { return collationCompare(a, b) < 0; });
  EXPECT_EQ(words, (std::vector<std::string>{"9", "A", "\xC1", "B", "E", "\xC9", "F", "N", "\xD1", "O", "Z", "a", "\xE1", "b",
                                             "n", "\xF1", "o", "u", "\xFC", "v"}));
  // A prefix sorts before the longer text, and equal texts with an accented letter compare as
  // zero.
  EXPECT_LT(collationCompare("AB", "ABC"), 0);
  EXPECT_EQ(collationCompare("Pe\xF1" "a", "Pe\xF1" "a"), 0);
}
