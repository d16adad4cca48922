// The order of texts in index keys: a fixed Spanish permutation of the 256
// byte values. Each accented vowel follows its base letter, Ñ follows N and ñ
// follows n; every other byte keeps its place. Being a permutation, two
// different bytes never compare equal, so a key prefix found in the
// permuted form matches the original bytes exactly.
#pragma once

#include <string>

namespace tables {

// The rank of byte `c` in the order.
unsigned char collationRank(unsigned char c);

// `text` with every byte replaced by its rank: comparing the results byte by
// byte (memcmp) orders the texts.
std::string collationKey(const std::string& text);

// The text back from its collation key.
std::string fromCollationKey(const std::string& key);

// Orders two texts: negative, 0 or positive.
int collationCompare(const std::string& a, const std::string& b);

}  // namespace tables
