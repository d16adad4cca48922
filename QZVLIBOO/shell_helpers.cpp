#include "QZVLIBOO/shell_helpers.h"

#include "gui/shell.h"
#include "os/ole.h"

namespace qzv {

namespace {

void openWithUrlHandler(const std::string& address) {
  gui::shellExecute("open", "rundll32.exe", "url.dll,FileProtocolHandler " + address, "", 1);
}

}  // namespace

rt::Value ABRIRWEB(const rt::Args& args) {
  rt::Frame frame("ABRIRWEB");
  openWithUrlHandler(rt::arg(args, 0).text("ABRIRWEB"));
  return rt::Value();
}

rt::Value ENVIOEMAIL(const rt::Args& args) {
  rt::Frame frame("ENVIOEMAIL");
  openWithUrlHandler("mailto:" + rt::arg(args, 0).text("ENVIOEMAIL"));
  return rt::Value();
}

rt::Value CREATEOBJECT(const rt::Args& args) {
  rt::Frame frame("CREATEOBJECT");
  const rt::Value& programId = rt::arg(args, 0);
  // The object is only tried: it goes again as soon as it is made.
  if (programId.isText()) os::createOleObject(programId.text());
  return rt::Value();
}

void registerShellHelperProcedures() {
  rt::registerProcedure("ABRIRWEB", ABRIRWEB);
  rt::registerProcedure("ENVIOEMAIL", ENVIOEMAIL);
  rt::registerProcedure("CREATEOBJECT", CREATEOBJECT);
}

}  // namespace qzv
