/*
 * Finds occurrences of a text and cuts fields out of texts, both through occurrenceStart. FT_AT3
 * passes its arguments straight to it; TOMAMEDIO wraps the text in separators and takes the
 * positions of occurrences index + 1 and index + 2 as the field's bounds. LDEBUG is read anew at
 * each trace point.
 */
#include "QZVLIBOO/text_helpers.h"

#include "QZVLIBOO/message_box.h"

namespace qzv {

namespace {

long occurrenceStart(const std::string& search, const std::string& target, double occurrence,
                     bool caseSensitive) {
  const std::string needle = caseSensitive ? search : rt::UPPER(search);
  const std::string haystack = caseSensitive ? target : rt::UPPER(target);
  // find("") would match at every offset, so an empty needle returns 0 before the loop.
  if (needle.empty()) return 0;
  // `position` is where the last occurrence found begins, counted from 1, so
  // as an offset it is also the character after that occurrence's first.
  size_t position = 0;
  // An occurrence below 1 skips the loop and gives 0; running out of matches keeps the last
  // position found.
  for (double n = 1; n <= occurrence; ++n) {
    const size_t found = haystack.find(needle, position);
    if (found == std::string::npos) break;
    position = found + 1;
  }
  return long(position);
}

bool tracing() { return rt::read("LDEBUG").logical("LDEBUG"); }

}  // namespace

rt::Value FT_AT3(const rt::Args& args) {
  return rt::procedure("FT_AT3", args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string& search = in.text(0);
    const std::string& target = in.text(1);
    const double occurrence = in.num(2, 1);
    const bool caseSensitive = in.logical(3, true);
    return rt::Value(occurrenceStart(search, target, occurrence, caseSensitive));
  });
}

rt::Value TOMAMEDIO(const rt::Args& args) {
  return rt::procedure("TOMAMEDIO", args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string& text = in.text(0);
    const std::string& separator = in.text(1);
    const double index = in.num(2);
    const std::string working = separator + text + separator;

    if (tracing()) WALERT({rt::Value("ENTRADA;" + text + ";" + separator + ";" + rt::STRZERO(index, 2))});

    // "a,b" by "," with index 1: working ",a,b," has occurrence 2 at 3 and 3 at 5, so start 2, end
    // 4, length 1 and text.substr(2, 1) is "b".
    const long start = occurrenceStart(separator, working, index + 1, false) - 1;
    const long end = occurrenceStart(separator, working, index + 2, false) - 1;
    const long length = end - start - 1;
    std::string field;
    // A missing occurrence repeats the last position, so the length comes out 0 or below and the
    // field stays "".
    if (length > 0 && start >= 0 && start < long(text.size())) field = text.substr(size_t(start), size_t(length));

    if (tracing()) WALERT({rt::Value("SALIDA;" + field)});
    return rt::Value(field);
  });
}

rt::Value AGREGASEP(const rt::Args& args) {
  return rt::procedure("AGREGASEP", args, [&](const rt::Arguments& in) -> rt::Value {
    if (in.missing(0)) return rt::Value("");
    const std::string& path = in.text(0);
    if (rt::isEmptyText(path)) return rt::Value("");
    // The blank check before this guarantees a last character.
    if (path.back() == '\\') return rt::Value(path);
    return rt::Value(path + "\\");
  });
}

void registerTextHelperProcedures() {
  rt::registerProcedures({
      {"FT_AT3", FT_AT3},
      {"TOMAMEDIO", TOMAMEDIO},
      {"AGREGASEP", AGREGASEP},
  });
}

}  // namespace qzv
