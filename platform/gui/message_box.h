// The toolkit's message boxes: application-modal dialogs owned by the
// active window (none before the first window is shown), opened over it and
// kept above it by the window manager, with an empty title unless one is
// given. The text is shown as it stands: lines break at carriage return and
// line feed only (a ";" is a plain character); the box is as wide as its
// longest line, and only a line wider than the screen wraps.
//
// A responder answers every box instead of a person and sees its kind,
// title and text; tests put one in through the host unit (host::Override)
// so that they never wait.
#pragma once

#include <functional>
#include <string>

namespace gui {

enum class MessageBoxKind {
  Box,          // MSGBOX: OK, no icon
  Info,         // MSGINFO: OK, information icon
  Exclamation,  // MSGEXCLAMATION: OK, exclamation icon
  Stop,         // MSGSTOP: OK, stop icon
  YesNo,        // MSGYESNO: Yes (the default) and No, question icon
};

enum class Answer { Ok, Yes, No };

// Texts are Windows-1252 bytes, as the caller passed them.
struct MessageBoxRecord {
  MessageBoxKind kind = MessageBoxKind::Box;
  std::string title;
  std::string text;
};

using MessageBoxResponder = std::function<Answer(const MessageBoxRecord&)>;

// Installs a responder (empty: boxes are shown to the user again); returns
// the previous one. The host unit is the way in (host/host.h).
MessageBoxResponder setMessageBoxResponder(MessageBoxResponder responder);

// The responder in force; empty when boxes are shown to the user.
const MessageBoxResponder& messageBoxResponder();

// Each returns when the box is closed.
void msgBox(const std::string& text, const std::string& title = "");
void msgInfo(const std::string& text, const std::string& title = "");
void msgExclamation(const std::string& text, const std::string& title = "");
void msgStop(const std::string& text, const std::string& title = "");
// True only for Yes; closing the box otherwise counts as No.
bool msgYesNo(const std::string& text, const std::string& title = "");

// The box of `kind`; for YesNo the answer, for the others Answer::Ok.
Answer showMessageBox(const MessageBoxRecord& box);

}  // namespace gui
