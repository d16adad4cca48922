// The toolkit's file-open dialog (GETFILE): asks the user for one existing
// file, owned by the active window, and leaves the working folder as it was.
// Its files' dates are written in the interface's language, and its columns
// are as wide as what they show.
//
// A responder answers every dialog instead of a person and sees what was
// asked; tests put one in through the host unit (host::Override) so that
// they never wait.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gui {

struct FileDialogRequest {
  std::string title{};
  // File types as {description, pattern}: {"BASES DE DATOS", "*.DBF"}.
  // Patterns match names without regard to case.
  std::vector<std::pair<std::string, std::string>> types{};
  // The folder the dialog opens in; "\" and "/" both separate folders; ""
  // for the working folder.
  std::string folder{};
};

// The chosen path as Windows-1252 text, or "" when the user cancelled.
using FileDialogResponder = std::function<std::string(const FileDialogRequest&)>;

// Installs a responder (empty: dialogs are shown to the user again);
// returns the previous one. The host unit is the way in (host/host.h).
FileDialogResponder setFileDialogResponder(FileDialogResponder responder);

// The responder in force; empty when dialogs are shown to the user.
const FileDialogResponder& fileDialogResponder();

// GETFILE: the path of the existing file chosen, "" when cancelled.
// Requires an initialized application unless a responder is installed.
std::string getFile(const FileDialogRequest& request);

}  // namespace gui
