/*
 * Builds one 256-byte permutation, on first use, that places each follower byte right after its
 * base letter. The table is kept in two directions: rank maps a byte to its position, and byte
 * maps a position back. Keys, the inverse of keys and comparisons all read this single shared
 * table, so they always agree.
 */
#include "tables/collation.h"

#include <array>
#include <vector>

namespace tables {

namespace {

struct Permutation {
  std::array<unsigned char, 256> rank{};
  std::array<unsigned char, 256> byte{};

  Permutation() {
    // Windows-1252 letters that sort right after their base letter.
    const std::vector<std::pair<unsigned char, std::vector<unsigned char>>> followers = {
        {'A', {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5}}, {'E', {0xC8, 0xC9, 0xCA, 0xCB}},
        {'I', {0xCC, 0xCD, 0xCE, 0xCF}},             {'N', {0xD1}},
        {'O', {0xD2, 0xD3, 0xD4, 0xD5, 0xD6}},       {'U', {0xD9, 0xDA, 0xDB, 0xDC}},
        {'a', {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5}}, {'e', {0xE8, 0xE9, 0xEA, 0xEB}},
        {'i', {0xEC, 0xED, 0xEE, 0xEF}},             {'n', {0xF1}},
        {'o', {0xF2, 0xF3, 0xF4, 0xF5, 0xF6}},       {'u', {0xF9, 0xFA, 0xFB, 0xFC}},
    };
    std::array<bool, 256> moved{};
    for (const auto& [base, list] : followers)
      for (unsigned char c : list) moved[c] = true;
    std::vector<unsigned char> order;
    // Bytes are taken in ascending order, and each base is followed at once by its list. Every
    // moved byte is a follower of exactly one base that is itself unmoved, so order ends with all
    // 256 bytes, each once. 'A' keeps rank 65, its six followers take ranks 66 to 71, and 'B'
    // moves to 72.
    for (size_t c = 0; c < 256; ++c) {
      if (moved[c]) continue;
      order.push_back(static_cast<unsigned char>(c));
      for (const auto& [base, list] : followers)
        if (base == c) order.insert(order.end(), list.begin(), list.end());
    }
    // Rank and byte are inverses, which is what lets fromCollationKey undo collationKey.
    for (size_t i = 0; i < 256; ++i) {
      rank[order[i]] = static_cast<unsigned char>(i);
      byte[i] = order[i];
    }
  }
};

const Permutation& permutation() {
  static const Permutation table;
  return table;
}

}  // namespace

unsigned char collationRank(unsigned char c) { return permutation().rank[c]; }

std::string collationKey(const std::string& text) {
  const auto& rank = permutation().rank;
  std::string key(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) key[i] = static_cast<char>(rank[static_cast<unsigned char>(text[i])]);
  return key;
}

std::string fromCollationKey(const std::string& key) {
  const auto& byte = permutation().byte;
  std::string text(key.size(), '\0');
  for (size_t i = 0; i < key.size(); ++i) text[i] = static_cast<char>(byte[static_cast<unsigned char>(key[i])]);
  return text;
}

int collationCompare(const std::string& a, const std::string& b) {
  const auto& rank = permutation().rank;
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = rank[static_cast<unsigned char>(a[i])] - rank[static_cast<unsigned char>(b[i])];
    if (d != 0) return d;
  }
  // When one text is a prefix of the other, the shorter one sorts first.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace tables
