#include "QZVLIBOO/message_box.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/definitions.h"
#include "gui/windows.h"

namespace qzv {

namespace {

const char kWindow[] = "walert";
const char kHostIcon[] = ":/MAIN";
const char kFont[] = "Lucida Console";

// Pixel factors of the monospaced font, in tenths of a pixel per character
// for the text so that every product stays exact.
constexpr long kTextTenthsPerChar = 81;
constexpr long kCaptionPixelsPerChar = 8;
constexpr long kMinButtonWidth = 59;
constexpr long kMinWindowWidth = 150;
constexpr long kButtonGap = 5;
constexpr long kButtonMargin = 15;
constexpr long kTextMargin = 30;
constexpr long kLineHeight = 18;
constexpr long kLabelRaise = 2;         // a label's top above its line's step
constexpr long kButtonsBelowText = 22;  // from the last line's step to the buttons
constexpr int kLabelHeight = 15;
constexpr int kButtonHeight = 28;
constexpr long kBaseHeight = 118;
constexpr size_t kMaxButtons = 5;

struct BoxTexts {
  const char* titleWithCaptions;
  const char* titleWithoutCaptions;
  const char* continueText;
};
const BoxTexts kSpanish{"Seleccione...", "Informaci\xF3n...", "pulse aqui para continuar"};
const BoxTexts kEnglish{"Please select...", "Information...", "push here to continue"};

const BoxTexts& textsOfLanguage() {
  return rt::SET(rt::kSetLanguage).text("SET") == "ES" ? kSpanish : kEnglish;
}

// numerator / denominator rounded to the nearest whole number with halves
// up, as ROUND(x, 0) does for the layout's values, which are never negative.
long roundedQuotient(long numerator, long denominator) {
  return (numerator + denominator / 2) / denominator;
}

// Every ";" ends a line; inner pieces with nothing but blanks show as one
// blank so that their label keeps its row, while a bare last piece stays empty.
std::vector<std::string> cutIntoLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t separator = text.find(';'); separator != std::string::npos;
       separator = text.find(';', start)) {
    std::string piece = text.substr(start, separator - start);
    lines.push_back(rt::isEmptyText(piece) ? " " : rt::ALLTRIM(piece));
    start = separator + 1;
  }
  lines.push_back(rt::ALLTRIM(text.substr(start)));
  return lines;
}

// A line that the screen cannot hold beside the box's margins, cut into
// rows of at most `width` characters: at the last blank that keeps a row
// within the width (the blank goes), else right at the width. A line that
// fits is its one row.
std::vector<std::string> rowsOf(const std::string& line, size_t width) {
  std::vector<std::string> rows;
  std::string rest = line;
  while (rest.size() > width) {
    const size_t blank = rest.rfind(' ', width);
    const size_t cut = blank == std::string::npos || blank == 0 ? width : blank;
    rows.push_back(rest.substr(0, cut));
    rest.erase(0, cut == blank ? cut + 1 : cut);
  }
  rows.push_back(rest);
  return rows;
}

// The characters a row may hold in a box no wider than the screen's room.
size_t rowWidthWithin(long room) { return size_t(std::max(1L, (room - kTextMargin) * 10 / kTextTenthsPerChar)); }

// "text1" to "text9", then "text*" as the one-character STR of 10 writes it;
// later lines, beyond what hosts may pass, get their full number so that
// every label keeps a name of its own.
std::string labelName(size_t line) {
  if (line <= 10) return "text" + rt::STR(double(line), 1, 0);
  return "text" + std::to_string(line);
}

long measureOf(const rt::Array& elements) {
  rt::Value array = rt::Value::array(elements);
  return long(FT_AEMAXLEN({array}).num());
}

struct Layout {
  long buttonWidth = 0;
  long windowWidth = 0;
  long windowHeight = 0;
  long buttonRow = 0;
  long firstButtonCol = 0;
};

Layout layoutFor(const rt::Array& lines, const rt::Array& captions) {
  const long lineCount = long(lines.size());
  const long buttons = long(captions.size());
  Layout box;
  box.buttonWidth = std::max(kCaptionPixelsPerChar * measureOf(captions), kMinButtonWidth);
  const long textWidth = roundedQuotient(kTextTenthsPerChar * measureOf(lines), 10);
  const long widthForButtons = box.buttonWidth * buttons + (buttons + 1) * kButtonMargin;
  box.windowWidth = std::max({widthForButtons, textWidth + kTextMargin, kMinWindowWidth});
  box.windowHeight = kBaseHeight + (lineCount - 1) * kLineHeight;
  box.buttonRow = kLineHeight * lineCount + kButtonsBelowText;
  const long buttonsRowWidth = box.buttonWidth * buttons + (buttons - 1) * kButtonGap;
  box.firstButtonCol = roundedQuotient(box.windowWidth - buttonsRowWidth, 2);
  return box;
}

// The label of line `number` shows its rows one below the other, from the
// row step `firstRow` on (both counted from 1).
void defineLineLabel(const std::vector<std::string>& rows, size_t number, size_t firstRow, long windowWidth) {
  size_t widest = 0;
  std::string caption;
  for (const std::string& row : rows) {
    widest = std::max(widest, row.size());
    if (&row != &rows.front()) caption += '\n';
    caption += row;
  }
  const long tenths = kTextTenthsPerChar * long(widest);
  gui::LabelSpec label;
  label.name = labelName(number);
  label.caption = caption;
  label.col = int(roundedQuotient(10 * windowWidth - tenths, 20));
  label.row = int(kLineHeight * long(firstRow) - kLabelRaise);
  label.width = int(tenths / 10);
  label.height = kLabelHeight + int(kLineHeight * long(rows.size() - 1));
  label.font = {kFont, 10};
  label.centered = true;
  gui::defineLabel(label);
}

// Releases the box when an error or a process end comes out of the modal
// loop, so that the name "walert" is free again for the next call.
class BoxRelease {
 public:
  BoxRelease() = default;
  BoxRelease(const BoxRelease&) = delete;
  BoxRelease& operator=(const BoxRelease&) = delete;
  ~BoxRelease() {
    try {
      if (gui::isWindowDefined(kWindow)) gui::releaseWindow(kWindow);
    } catch (...) {
      // A release that fails while another failure unwinds has nothing more
      // to give back; the first failure is the one the caller must see.
    }
  }
};

}  // namespace

rt::Value WALERT(const rt::Args& args) {
  return rt::procedure("WALERT", args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string text = in.missing(0) ? " " : in.text(0);
    rt::Array captions;
    if (!in.missing(1)) captions = in.arr(1);
    for (const rt::Value& caption : captions) caption.text("WALERT");

    const BoxTexts& texts = textsOfLanguage();
    const bool captionsGiven = !captions.empty();
    if (!captionsGiven) captions.emplace_back("OK");
    const std::string title = !in.missing(2) ? in.text(2)
                              : captionsGiven       ? texts.titleWithCaptions
                                                    : texts.titleWithoutCaptions;

    // The box never grows beyond the screen: a line too long for it is
    // shown in rows, and the box is laid out over the rows.
    const std::vector<std::string> lines = cutIntoLines(text);
    std::vector<std::vector<std::string>> rowsOfLines;
    rt::Array rows;
    for (const std::string& line : lines) {
      rowsOfLines.push_back(rowsOf(line, rowWidthWithin(gui::availableDesktopWidth())));
      rows.insert(rows.end(), rowsOfLines.back().begin(), rowsOfLines.back().end());
    }
    const Layout box = layoutFor(rows, captions);

    gui::setInteractiveClose(0);
    // Shared with the actions, which live as long as the window does.
    const auto result = std::make_shared<int>(0);
    const gui::Action dismiss = [result] {
      *result = 0;
      gui::releaseWindow(kWindow);
    };

    gui::WindowSpec window;
    window.name = kWindow;
    window.title = title;
    window.width = int(box.windowWidth);
    window.height = int(box.windowHeight);
    window.kind = gui::WindowKind::Modal;
    window.icon = kHostIcon;
    window.minimizeBox = false;
    window.maximizeBox = false;
    window.sizable = false;
    window.onInteractiveClose = dismiss;
    gui::defineWindow(window);
    BoxRelease release;  // only now: a failed definition must not release another box
    rt::declarePrivate("OWALERT", gui::getFormObject(kWindow));
    gui::defineAnyKey(kWindow, "ESCAPE", dismiss);

    for (size_t k = 1, firstRow = 1; k <= lines.size(); firstRow += rowsOfLines[k - 1].size(), ++k)
      defineLineLabel(rowsOfLines[k - 1], k, firstRow, box.windowWidth);

    const size_t buttons = std::min(captions.size(), kMaxButtons);
    for (size_t k = 1; k <= buttons; ++k) {
      const std::string& caption = captions[k - 1].text();
      gui::ButtonSpec button;
      button.name = "Button_" + std::to_string(k);
      button.caption = "&" + caption;
      button.col = int(box.firstButtonCol + (box.buttonWidth + kButtonGap) * long(k - 1));
      button.row = int(box.buttonRow);
      button.width = int(box.buttonWidth);
      button.height = kButtonHeight;
      button.tooltip = k == 1 && captions.size() < 2 ? texts.continueText : caption;
      button.font = {kFont, 9};
      button.action = [result, k] {
        *result = int(k);
        gui::releaseWindow(kWindow);
      };
      gui::defineButton(button);
    }
    gui::endWindow();

    gui::doMethod(kWindow, "Button_1", "SetFocus");
    gui::doMethod(kWindow, "", "Center");
    gui::activateWindow({kWindow});
    gui::setInteractiveClose(0);
    return rt::Value(*result);
  });
}

rt::Value FT_AEMAXLEN(const rt::Args& args) {
  return rt::procedure("FT_AEMAXLEN", args, [&](const rt::Arguments& in) -> rt::Value {
    const rt::Array& elements = in.arr(0);
    const long size = long(elements.size());
    const long column = rt::wholeCount(in.num(1, 1));
    const long first = rt::wholeCount(in.num(2, 1));
    if (first < 1) in.error("first position below 1");
    const long count = in.missing(3) ? size : rt::wholeCount(in.num(3));
    // Compared with what is left rather than added, so that a count near
    // the largest long ends at the end instead of overflowing.
    const long last = count > size - first ? size : first + count - 1;

    // Leading blanks of a text form never count, also for a text at a column.
    const auto textForm = [&in](const rt::Value& value) {
      if (!value.isText() && !value.isNumber() && !value.isDate() && !value.isLogical())
        in.error("element without a text form");
      return rt::LTRIM(rt::TRANSFORM(value, "@X"));
    };

    size_t longest = 0;
    for (long position = first; position <= last; ++position) {
      const rt::Value& element = elements[static_cast<size_t>(position - 1)];
      size_t length = 0;
      if (element.isText()) {
        length = element.text().size();
      } else if (element.isArray()) {
        const rt::Array& row = element.arr();
        if (column < 1 || column > long(row.size())) in.error("column outside an element");
        length = textForm(row[static_cast<size_t>(column - 1)]).size();
      } else {
        length = textForm(element).size();
      }
      longest = std::max(longest, length);
    }
    return rt::Value(long(longest));
  });
}

void registerMessageBoxProcedures() {
  rt::registerProcedures({
      {"WALERT", WALERT},
      {"FT_AEMAXLEN", FT_AEMAXLEN},
  });
}

}  // namespace qzv
