// The words that stand for a logical value wherever the toolkit shows one
// (the table browse's cells, the record form's boxes), in the language of
// the interface: "Sí"/"No" in Spanish, "Yes"/"No" in any other. Internal to
// the toolkit.
#pragma once

#include <optional>
#include <string>

namespace gui {

// The word for `value`, Windows-1252.
std::string logicalWord(bool value);

// The logical a typed word stands for, in any case and either language:
// the words above, their first letters ("S", "Y", "N"), "SI" without its
// accent, and the run time's own forms "T", ".T.", "F", ".F."; an empty
// text is false. Nothing for any other text.
std::optional<bool> logicalFromWord(const std::string& word);

}  // namespace gui
