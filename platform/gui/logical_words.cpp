/*
 * Converts logicals to the interface's word and reads typed words of either language back into
 * logicals.
 */
#include "gui/logical_words.h"

#include "runtime/settings.h"
#include "runtime/text.h"

namespace gui {

std::string logicalWord(bool value) {
  if (!value) return "No";
  return rt::settings().language == "ES" ? "S\xED" : "Yes";
}

std::optional<bool> logicalFromWord(const std::string& word) {
  const std::string upper = rt::UPPER(rt::ALLTRIM(word));
  for (const char* yes : {"S\xCD", "SI", "S", "YES", "Y", "T", ".T."})
    if (upper == yes) return true;
  // Trimming comes first, so text of blanks only is also false.
  for (const char* no : {"", "NO", "N", "F", ".F."})
    if (upper == no) return false;
  return std::nullopt;
}

}  // namespace gui
