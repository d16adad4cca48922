// The two addresses the tool names to the user: the support address behind
// the main window's hyperlink and the authority's mailbox for test
// certificates in the instructions message. Both are fixed when the program
// is built (CMake cache variables MOVIRA_SUPPORT_ADDRESS and
// MOVIRA_TEST_CERT_MAILBOX), so that a distributor sets them once.
#pragma once

#include <string>

namespace movira {

// The support address, as built in (Windows-1252); may be empty, in which
// case the hyperlink opens a new mail message without a recipient.
const std::string& supportAddress();

// The authority's mailbox for test certificates, as built in (Windows-1252).
const std::string& testCertificateMailbox();

}  // namespace movira
