/*
 * Hands web and mail addresses to the desktop's URL handler through rundll32, and tries to create
 * an OLE object by its program identifier. Each procedure returns NIL whatever the handler or the
 * object does.
 */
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
  return rt::procedure("ABRIRWEB", args, [&](const rt::Arguments& in) -> rt::Value {
    openWithUrlHandler(in.text(0));
    return rt::Value();
  });
}

rt::Value ENVIOEMAIL(const rt::Args& args) {
  return rt::procedure("ENVIOEMAIL", args, [&](const rt::Arguments& in) -> rt::Value {
    openWithUrlHandler("mailto:" + in.text(0));
    return rt::Value();
  });
}

rt::Value CREATEOBJECT(const rt::Args& args) {
  return rt::procedure("CREATEOBJECT", args, [&](const rt::Arguments& in) -> rt::Value {
    // The identifier is read as a plain value, not as a required text, so NIL or a number creates
    // nothing instead of raising an argument error.
    const rt::Value& programId = in[0];
    // The object is only tried: it goes again as soon as it is made.
    if (programId.isText()) os::createOleObject(programId.text());
    return rt::Value();
  });
}

void registerShellHelperProcedures() {
  rt::registerProcedures({
      {"ABRIRWEB", ABRIRWEB},
      {"ENVIOEMAIL", ENVIOEMAIL},
      {"CREATEOBJECT", CREATEOBJECT},
  });
}

}  // namespace qzv
