// Shell requests: what the Windows shell's "open" of a program does for
// the system, done with the desktop's own handlers (QDesktopServices).
//
// The only program the system asks the shell to open is the URL handler:
// "rundll32.exe" with the parameters "url.dll,FileProtocolHandler <address>",
// which opens a web address or (with "mailto:") a new mail message. The
// address goes to the desktop's handler as one argument, never through a
// shell, and always as a complete URL, so that it never begins with "-"
// and never passes for an option of the handler or of a browser.
#pragma once

#include <functional>
#include <string>

namespace gui {

// The results ShellExecute gives: above 32 success, else an error code.
constexpr int kShellOk = 42;
constexpr int kShellNoAssociation = 31;  // SE_ERR_NOASSOC

// SHELLEXECUTE(owner, verb, file, parameters, folder, show): "open" of
// "rundll32.exe" (any case, with or without a folder) with the parameters
// "url.dll,FileProtocolHandler " followed by an address opens that address
// (openAddress) and gives kShellOk, as Windows does whether or not the
// address then opens; every other request gives kShellNoAssociation and
// starts nothing. Returns without waiting for the handler.
int shellExecute(const std::string& verb, const std::string& file,
                 const std::string& parameters, const std::string& folder = "",
                 int showMode = 1);

// Opens an address (Windows-1252) with the desktop's handler, made a
// complete URL first: one without a scheme is taken as a web address
// ("www.example.com" is http://www.example.com) and a local path as a file
// (QUrl::fromUserInput), and what the URL cannot hold is percent-encoded.
// Only http, https, ftp, mailto and file addresses open. False, with
// nothing started, for any other address (one that is no URL, such as
// "--version", included), and when no handler took it.
bool openAddress(const std::string& address);

// Replaces the desktop's handler (tests record the URLs, percent-encoded
// as the handler would receive them); returns the previous replacement.
// Empty: the desktop's handler again. The host unit is the way in
// (host/host.h): tests put theirs in with host::Override.
using AddressOpener = std::function<bool(const std::string& address)>;
AddressOpener setAddressOpener(AddressOpener opener);

// The replacement in force; empty when the desktop's handler is used.
const AddressOpener& addressOpener();

}  // namespace gui
