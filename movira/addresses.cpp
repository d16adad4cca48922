/*
 * Turns the two build-time address macros into strings, each built once on its first call; the
 * #error checks stop any build lacking either.
 */
#include "movira/addresses.h"

#ifndef MOVIRA_SUPPORT_ADDRESS
#error "the build defines MOVIRA_SUPPORT_ADDRESS"
#endif
#ifndef MOVIRA_TEST_CERT_MAILBOX
#error "the build defines MOVIRA_TEST_CERT_MAILBOX"
#endif

namespace movira {

const std::string& supportAddress() {
  static const std::string address = MOVIRA_SUPPORT_ADDRESS;
  return address;
}

const std::string& testCertificateMailbox() {
  static const std::string address = MOVIRA_TEST_CERT_MAILBOX;
  return address;
}

}  // namespace movira
