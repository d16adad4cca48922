/*
 * Tests conversion between Windows-1252 bytes and UTF-8. Every one of the 256 byte values must
 * survive a round trip, known letters and the euro sign must map both ways, and text with no 1252
 * form or with broken UTF-8 must become '?'.
 */
#include "runtime/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodepageTest, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  EXPECT_EQ(rt::utf8ToCp1252(rt::cp1252ToUtf8(all)), all);
}

TEST(CodepageTest, SpanishLettersAndTheEuro) {
  EXPECT_EQ(rt::cp1252ToUtf8("\xD1\xC1\xD3\x80"), "ÑÁÓ€");
  EXPECT_EQ(rt::utf8ToCp1252("ñáó€"), "\xF1\xE1\xF3\x80");
}

TEST(CodepageTest, UnrepresentableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(rt::utf8ToCp1252("a\xE4\xB8\xAD" "b"), "a?b");  // a CJK letter
  // A lead byte with no continuation byte after it becomes a single question mark.
  EXPECT_EQ(rt::utf8ToCp1252("a\xC3"), "a?");               // cut short
  EXPECT_EQ(rt::utf8ToCp1252("\xFF"), "?");
}

}  // namespace
