#include "gui/procedures.h"

#include "gui/application.h"
#include "gui/ini_selection.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "gui/shell.h"
#include "gui/windows.h"
#include "runtime/runtime.h"

namespace gui {

namespace {

// A text argument; NIL or missing gives `fallback`.
std::string textArg(const rt::Args& args, size_t index, const char* operation, const std::string& fallback = "") {
  return rt::missing(args, index) ? fallback : rt::arg(args, index).text(operation);
}

// An object argument (window or control) or a name.
std::string windowArg(const rt::Args& args, size_t index, const char* operation) {
  const rt::Value& value = rt::arg(args, index);
  if (value.isObject())
    if (auto* window = dynamic_cast<Window*>(value.object(operation).get())) return window->name();
  return value.text(operation);
}

rt::Value MSGBOX(const rt::Args& args) {
  rt::Frame frame("MSGBOX");
  msgBox(textArg(args, 0, "MSGBOX"), textArg(args, 1, "MSGBOX"));
  return {};
}

rt::Value MSGINFO(const rt::Args& args) {
  rt::Frame frame("MSGINFO");
  msgInfo(textArg(args, 0, "MSGINFO"), textArg(args, 1, "MSGINFO"));
  return {};
}

rt::Value MSGEXCLAMATION(const rt::Args& args) {
  rt::Frame frame("MSGEXCLAMATION");
  msgExclamation(textArg(args, 0, "MSGEXCLAMATION"), textArg(args, 1, "MSGEXCLAMATION"));
  return {};
}

rt::Value MSGSTOP(const rt::Args& args) {
  rt::Frame frame("MSGSTOP");
  msgStop(textArg(args, 0, "MSGSTOP"), textArg(args, 1, "MSGSTOP"));
  return {};
}

rt::Value MSGYESNO(const rt::Args& args) {
  rt::Frame frame("MSGYESNO");
  return msgYesNo(textArg(args, 0, "MSGYESNO"), textArg(args, 1, "MSGYESNO"));
}

// BEGININI(unused, file name): true when the file is selected.
rt::Value BEGININI(const rt::Args& args) {
  rt::Frame frame("BEGININI");
  return beginIni(rt::arg(args, 1).text("BEGININI"));
}

rt::Value SETINTERACTIVECLOSE(const rt::Args& args) {
  rt::Frame frame("SETINTERACTIVECLOSE");
  if (rt::missing(args, 0)) return interactiveClose();
  return setInteractiveClose(int(rt::arg(args, 0).num("SETINTERACTIVECLOSE")));
}

rt::Value SETBROWSESYNC(const rt::Args& args) {
  rt::Frame frame("SETBROWSESYNC");
  if (rt::missing(args, 0)) return browseSync();
  return setBrowseSync(rt::arg(args, 0).logical("SETBROWSESYNC"));
}

rt::Value INITMESSAGES(const rt::Args&) {
  rt::Frame frame("INITMESSAGES");
  initMessages();
  return {};
}

rt::Value PROCESSMESSAGES(const rt::Args&) {
  rt::Frame frame("PROCESSMESSAGES");
  processMessages();
  return {};
}

rt::Value GETFORMOBJECT(const rt::Args& args) {
  rt::Frame frame("GETFORMOBJECT");
  return getFormObject(rt::arg(args, 0).text("GETFORMOBJECT"));
}

rt::Value GETEXISTINGFORMOBJECT(const rt::Args& args) {
  rt::Frame frame("GETEXISTINGFORMOBJECT");
  return getExistingFormObject(rt::arg(args, 0).text("GETEXISTINGFORMOBJECT"));
}

// GETEXISTINGCONTROLOBJECT(control, window)
rt::Value GETEXISTINGCONTROLOBJECT(const rt::Args& args) {
  rt::Frame frame("GETEXISTINGCONTROLOBJECT");
  return getExistingControlObject(rt::arg(args, 0).text("GETEXISTINGCONTROLOBJECT"),
                                  windowArg(args, 1, "GETEXISTINGCONTROLOBJECT"));
}

// GETPROPERTY(window, property) or (window, control, property [, index])
rt::Value GETPROPERTY(const rt::Args& args) {
  rt::Frame frame("GETPROPERTY");
  const std::string window = windowArg(args, 0, "GETPROPERTY");
  if (args.size() <= 2) return getProperty(window, "", rt::arg(args, 1).text("GETPROPERTY"));
  const std::string control = rt::arg(args, 1).text("GETPROPERTY");
  const std::string property = rt::arg(args, 2).text("GETPROPERTY");
  if (args.size() >= 4) return getProperty(window, control, property, int(rt::arg(args, 3).num("GETPROPERTY")));
  return getProperty(window, control, property);
}

// SETPROPERTY(window, property, value), (window, control, property, value)
// or (window, control, property, index, value)
rt::Value SETPROPERTY(const rt::Args& args) {
  rt::Frame frame("SETPROPERTY");
  const std::string window = windowArg(args, 0, "SETPROPERTY");
  if (args.size() <= 3) {
    setProperty(window, "", rt::arg(args, 1).text("SETPROPERTY"), rt::arg(args, 2));
  } else if (args.size() == 4) {
    setProperty(window, rt::arg(args, 1).text("SETPROPERTY"), rt::arg(args, 2).text("SETPROPERTY"), rt::arg(args, 3));
  } else {
    setProperty(window, rt::arg(args, 1).text("SETPROPERTY"), rt::arg(args, 2).text("SETPROPERTY"),
                int(rt::arg(args, 3).num("SETPROPERTY")), rt::arg(args, 4));
  }
  return {};
}

// DOMETHOD(window, method) or (window, control, method)
rt::Value DOMETHOD(const rt::Args& args) {
  rt::Frame frame("DOMETHOD");
  const std::string window = windowArg(args, 0, "DOMETHOD");
  if (args.size() <= 2) doMethod(window, "", rt::arg(args, 1).text("DOMETHOD"));
  else doMethod(window, rt::arg(args, 1).text("DOMETHOD"), rt::arg(args, 2).text("DOMETHOD"));
  return {};
}

// _ACTIVATEWINDOW(array of window names [, no wait])
rt::Value ACTIVATEWINDOW(const rt::Args& args) {
  rt::Frame frame("_ACTIVATEWINDOW");
  std::vector<std::string> names;
  const rt::Value& list = rt::arg(args, 0);
  if (list.isArray())
    for (const rt::Value& name : list.arr("_ACTIVATEWINDOW")) names.push_back(name.text("_ACTIVATEWINDOW"));
  else
    names.push_back(list.text("_ACTIVATEWINDOW"));
  activateWindow(names, !rt::missing(args, 1) && rt::arg(args, 1).logical("_ACTIVATEWINDOW"));
  return {};
}

// _DEFINEANYKEY(window, key, code block)
rt::Value DEFINEANYKEY(const rt::Args& args) {
  rt::Frame frame("_DEFINEANYKEY");
  Action action;
  if (!rt::missing(args, 2)) {
    rt::BlockRef block = rt::arg(args, 2).blockRef("_DEFINEANYKEY");
    action = [block] { (*block)({}); };
  }
  defineAnyKey(windowArg(args, 0, "_DEFINEANYKEY"), rt::arg(args, 1).text("_DEFINEANYKEY"), action);
  return {};
}

rt::Value RELEASEALLWINDOWS(const rt::Args&) {
  rt::Frame frame("RELEASEALLWINDOWS");
  releaseAllWindows();
}

// SHELLEXECUTE(owner, verb, file, parameters, folder, show)
rt::Value SHELLEXECUTE(const rt::Args& args) {
  rt::Frame frame("SHELLEXECUTE");
  return shellExecute(textArg(args, 1, "SHELLEXECUTE"), textArg(args, 2, "SHELLEXECUTE"),
                      textArg(args, 3, "SHELLEXECUTE"), textArg(args, 4, "SHELLEXECUTE"),
                      rt::missing(args, 5) ? 1 : int(rt::arg(args, 5).num("SHELLEXECUTE")));
}

rt::Value GETDESKTOPWIDTH(const rt::Args&) {
  rt::Frame frame("GETDESKTOPWIDTH");
  return desktopWidth();
}

rt::Value GETDESKTOPHEIGHT(const rt::Args&) {
  rt::Frame frame("GETDESKTOPHEIGHT");
  return desktopHeight();
}

// GETWINDOWRECT(window): {left, top, right, bottom}
rt::Value GETWINDOWRECT(const rt::Args& args) {
  rt::Frame frame("GETWINDOWRECT");
  const Rect rect = windowRect(windowArg(args, 0, "GETWINDOWRECT"));
  return rt::Value::array({rect.left, rect.top, rect.right, rect.bottom});
}

}  // namespace

void registerProcedures() {
  const std::pair<const char*, rt::Procedure> procedures[] = {
      {"MSGBOX", MSGBOX},
      {"MSGINFO", MSGINFO},
      {"MSGEXCLAMATION", MSGEXCLAMATION},
      {"MSGSTOP", MSGSTOP},
      {"MSGYESNO", MSGYESNO},
      {"BEGININI", BEGININI},
      {"SETINTERACTIVECLOSE", SETINTERACTIVECLOSE},
      {"SETBROWSESYNC", SETBROWSESYNC},
      {"INITMESSAGES", INITMESSAGES},
      {"PROCESSMESSAGES", PROCESSMESSAGES},
      {"GETFORMOBJECT", GETFORMOBJECT},
      {"GETEXISTINGFORMOBJECT", GETEXISTINGFORMOBJECT},
      {"GETEXISTINGCONTROLOBJECT", GETEXISTINGCONTROLOBJECT},
      {"GETPROPERTY", GETPROPERTY},
      {"SETPROPERTY", SETPROPERTY},
      {"DOMETHOD", DOMETHOD},
      {"_ACTIVATEWINDOW", ACTIVATEWINDOW},
      {"_DEFINEANYKEY", DEFINEANYKEY},
      {"RELEASEALLWINDOWS", RELEASEALLWINDOWS},
      {"SHELLEXECUTE", SHELLEXECUTE},
      {"GETDESKTOPWIDTH", GETDESKTOPWIDTH},
      {"GETDESKTOPHEIGHT", GETDESKTOPHEIGHT},
      {"GETWINDOWRECT", GETWINDOWRECT},
  };
  for (auto [name, procedure] : procedures) rt::registerProcedure(name, procedure);
}

}  // namespace gui
