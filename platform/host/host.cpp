/*
 * current() gathers what the runtime, os and gui layers each have in force. Override installs each
 * non-empty member of a Host through that layer's setter and keeps one closure per member that
 * puts the replaced value back. Its destructor runs those closures newest first, so nested
 * overrides undo in reverse order.
 */
#include "host/host.h"

#include <utility>

namespace host {

namespace {

// Installs `wanted` through `set` unless it is empty, and remembers how to
// put back what it replaced.
template <class Seam, class Setter>
void install(Seam wanted, Setter set, std::vector<std::function<void()>>& putBack) {
  if (!wanted) return;
  // Each setter returns what it replaced. The closure keeps that by value and is mutable so it can
  // move it back into the same setter.
  putBack.push_back([set, replaced = set(std::move(wanted))]() mutable { set(std::move(replaced)); });
}

}  // namespace

Host current() {
  return Host{rt::errorHandler(),        rt::fatalPresenter(),        rt::fieldReader(),
              gui::messageBoxResponder(), gui::fileDialogResponder(), gui::listingPrinter(),
              gui::addressOpener(),       &os::fileOps(),              &rt::clock(),
              &gui::timerService()};
}

Override::Override(Host host) {
  install(std::move(host.errorHandler), rt::setErrorHandler, putBack_);
  install(std::move(host.fatalPresenter), rt::setFatalPresenter, putBack_);
  install(std::move(host.fieldReader), rt::setFieldReader, putBack_);
  install(std::move(host.messageBoxResponder), gui::setMessageBoxResponder, putBack_);
  install(std::move(host.fileDialogResponder), gui::setFileDialogResponder, putBack_);
  install(std::move(host.listingPrinter), gui::setListingPrinter, putBack_);
  install(std::move(host.addressOpener), gui::setAddressOpener, putBack_);
  install(host.fileOps, os::setFileOps, putBack_);
  install(host.clock, rt::setClock, putBack_);
  install(host.timerService, gui::setTimerService, putBack_);
}

Override::~Override() {
  // Runs the put-back steps newest first, undoing the installations in reverse order.
  for (auto step = putBack_.rbegin(); step != putBack_.rend(); ++step) (*step)();
}

}  // namespace host
