/*
 * Exposes toolkit functions to the run time by name. Each wrapper hands its name, the raw
 * arguments and a lambda to rt::procedure; the lambda reads texts, numbers and logicals by
 * position from rt::Arguments and forwards them to the matching C++ function. Procedures without a
 * result return an empty rt::Value. Window arguments may be a window object or a name, and
 * windowArg reduces both to a name. registerProcedures is the only place that ties each run-time
 * name to its wrapper.
 */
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

// An object argument (window or control) or a name.
std::string windowArg(const rt::Arguments& in, size_t index) {
  // Only a Window object yields its own name; any other object, like any non-object, is read
  // through in.text(index).
  if (in[index].isObject())
    if (auto* window = dynamic_cast<Window*>(in.object(index).get())) return window->name();
  return in.text(index);
}

// MSGBOX, MSGINFO, MSGEXCLAMATION and MSGSTOP share one shape: a missing text or title becomes "",
// and the empty result is returned once the box closes.
rt::Value MSGBOX(const rt::Args& args) {
  return rt::procedure("MSGBOX", args, [&](const rt::Arguments& in) -> rt::Value {
    msgBox(in.text(0, ""), in.text(1, ""));
    return {};
  });
}

rt::Value MSGINFO(const rt::Args& args) {
  return rt::procedure("MSGINFO", args, [&](const rt::Arguments& in) -> rt::Value {
    msgInfo(in.text(0, ""), in.text(1, ""));
    return {};
  });
}

rt::Value MSGEXCLAMATION(const rt::Args& args) {
  return rt::procedure("MSGEXCLAMATION", args, [&](const rt::Arguments& in) -> rt::Value {
    msgExclamation(in.text(0, ""), in.text(1, ""));
    return {};
  });
}

rt::Value MSGSTOP(const rt::Args& args) {
  return rt::procedure("MSGSTOP", args, [&](const rt::Arguments& in) -> rt::Value {
    msgStop(in.text(0, ""), in.text(1, ""));
    return {};
  });
}

rt::Value MSGYESNO(const rt::Args& args) {
  return rt::procedure("MSGYESNO", args, [&](const rt::Arguments& in) -> rt::Value {
    // The C++ bool (true only for Yes) is returned directly as the procedure's logical result.
    return msgYesNo(in.text(0, ""), in.text(1, ""));
  });
}

// BEGININI(unused, file name): true when the file is selected.
rt::Value BEGININI(const rt::Args& args) {
  return rt::procedure("BEGININI", args, [&](const rt::Arguments& in) -> rt::Value {
    // By the time false comes back, beginIni has already shown its error box, so the caller only
    // sees the logical.
    return beginIni(in.text(1));
  });
}

rt::Value SETINTERACTIVECLOSE(const rt::Args& args) {
  return rt::procedure("SETINTERACTIVECLOSE", args, [&](const rt::Arguments& in) -> rt::Value {
    // With no argument the call only reads the setting; with one, it is truncated to a whole
    // number and the setter's result is returned.
    if (in.missing(0)) return interactiveClose();
    return setInteractiveClose(rt::wholeInt(in.num(0)));
  });
}

rt::Value SETBROWSESYNC(const rt::Args& args) {
  return rt::procedure("SETBROWSESYNC", args, [&](const rt::Arguments& in) -> rt::Value {
    // As with SETINTERACTIVECLOSE, a missing argument makes this a read; otherwise the argument
    // must be a logical.
    if (in.missing(0)) return browseSync();
    return setBrowseSync(in.logical(0));
  });
}

rt::Value INITMESSAGES(const rt::Args& args) {
  return rt::procedure("INITMESSAGES", args, [&](const rt::Arguments&) -> rt::Value {
    initMessages();
    return {};
  });
}

rt::Value PROCESSMESSAGES(const rt::Args& args) {
  return rt::procedure("PROCESSMESSAGES", args, [&](const rt::Arguments&) -> rt::Value {
    processMessages();
    return {};
  });
}

rt::Value GETFORMOBJECT(const rt::Args& args) {
  return rt::procedure("GETFORMOBJECT", args, [&](const rt::Arguments& in) -> rt::Value {
    // Unlike GETPROPERTY and its neighbours, the form is named only by text here, not by a window
    // object.
    return getFormObject(in.text(0));
  });
}

rt::Value GETEXISTINGFORMOBJECT(const rt::Args& args) {
  return rt::procedure("GETEXISTINGFORMOBJECT", args, [&](const rt::Arguments& in) -> rt::Value {
    return getExistingFormObject(in.text(0));
  });
}

// GETEXISTINGCONTROLOBJECT(control, window)
rt::Value GETEXISTINGCONTROLOBJECT(const rt::Args& args) {
  return rt::procedure("GETEXISTINGCONTROLOBJECT", args, [&](const rt::Arguments& in) -> rt::Value {
    // The control is always named by text, while the window, the second argument, may be an object
    // or a name.
    return getExistingControlObject(in.text(0),
                                    windowArg(in, 1));
  });
}

// GETPROPERTY(window, property) or (window, control, property [, index])
rt::Value GETPROPERTY(const rt::Args& args) {
  return rt::procedure("GETPROPERTY", args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string window = windowArg(in, 0);
    // The argument count picks the form. Two address the window itself, passing "" as the control;
    // three read a control property; four or more add an index, truncated to a whole number, for
    // indexed items.
    if (args.size() <= 2) return getProperty(window, "", in.text(1));
    const std::string control = in.text(1);
    const std::string property = in.text(2);
    if (args.size() >= 4) return getProperty(window, control, property, rt::wholeInt(in.num(3)));
    return getProperty(window, control, property);
  });
}

// SETPROPERTY(window, property, value), (window, control, property, value)
// or (window, control, property, index, value)
rt::Value SETPROPERTY(const rt::Args& args) {
  return rt::procedure("SETPROPERTY", args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string window = windowArg(in, 0);
    // Three arguments set a window property, four a control property, and five or more an indexed
    // one, with the index at position 3 and the value last.
    if (args.size() <= 3) {
      setProperty(window, "", in.text(1), in[2]);
    } else if (args.size() == 4) {
      setProperty(window, in.text(1), in.text(2), in[3]);
    } else {
      setProperty(window, in.text(1), in.text(2),
                  rt::wholeInt(in.num(3)), in[4]);
    }
    return {};
  });
}

// DOMETHOD(window, method) or (window, control, method)
rt::Value DOMETHOD(const rt::Args& args) {
  return rt::procedure("DOMETHOD", args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string window = windowArg(in, 0);
    // Two arguments call a method of the window, three one of a control named by the second
    // argument.
    if (args.size() <= 2) doMethod(window, "", in.text(1));
    else doMethod(window, in.text(1), in.text(2));
    return {};
  });
}

// _ACTIVATEWINDOW(array of window names [, no wait])
rt::Value ACTIVATEWINDOW(const rt::Args& args) {
  return rt::procedure("_ACTIVATEWINDOW", args, [&](const rt::Arguments& in) -> rt::Value {
    std::vector<std::string> names;
    const rt::Value& list = in[0];
    // A single name is accepted as well as an array; every element must be text, and the names
    // keep the array's order.
    if (list.isArray())
      for (const rt::Value& name : list.arr("_ACTIVATEWINDOW")) names.push_back(name.text("_ACTIVATEWINDOW"));
    else
      names.push_back(list.text("_ACTIVATEWINDOW"));
    // The second argument counts only when it is present and true; omitting it passes false.
    activateWindow(names, !in.missing(1) && in.logical(1));
    return {};
  });
}

// _DEFINEANYKEY(window, key, code block)
rt::Value DEFINEANYKEY(const rt::Args& args) {
  return rt::procedure("_DEFINEANYKEY", args, [&](const rt::Arguments& in) -> rt::Value {
    Action action;
    // With no code block the action stays empty and is passed to defineAnyKey as it is.
    if (!in.missing(2)) {
      rt::BlockRef block = in[2].blockRef("_DEFINEANYKEY");
      // The block reference is captured by value, so the action can still call it after this
      // procedure returns; it is called with no arguments.
      action = [block] { (*block)({}); };
    }
    defineAnyKey(windowArg(in, 0), in.text(1), action);
    return {};
  });
}

rt::Value RELEASEALLWINDOWS(const rt::Args& args) {
  return rt::procedure("RELEASEALLWINDOWS", args, [&](const rt::Arguments&) -> rt::Value {
    releaseAllWindows();
  });
}

// SHELLEXECUTE(owner, verb, file, parameters, folder, show)
rt::Value SHELLEXECUTE(const rt::Args& args) {
  return rt::procedure("SHELLEXECUTE", args, [&](const rt::Arguments& in) -> rt::Value {
    // Positions 1 to 4 are verb, file, parameters and folder, each "" when missing; a missing show
    // value becomes 1.
    return shellExecute(in.text(1, ""), in.text(2, ""),
                        in.text(3, ""), in.text(4, ""),
                        in.missing(5) ? 1 : rt::wholeInt(in.num(5)));
  });
}

rt::Value GETDESKTOPWIDTH(const rt::Args& args) {
  return rt::procedure("GETDESKTOPWIDTH", args, [&](const rt::Arguments&) -> rt::Value {
    return desktopWidth();
  });
}

rt::Value GETDESKTOPHEIGHT(const rt::Args& args) {
  return rt::procedure("GETDESKTOPHEIGHT", args, [&](const rt::Arguments&) -> rt::Value {
    return desktopHeight();
  });
}

// GETWINDOWRECT(window): {left, top, right, bottom}
rt::Value GETWINDOWRECT(const rt::Args& args) {
  return rt::procedure("GETWINDOWRECT", args, [&](const rt::Arguments& in) -> rt::Value {
    const Rect rect = windowRect(windowArg(in, 0));
    return rt::Value::array({rect.left, rect.top, rect.right, rect.bottom});
  });
}

}  // namespace

// Builds one table of names and wrappers and hands it to the run time in a single call.
// _ACTIVATEWINDOW and _DEFINEANYKEY keep their leading underscore as run-time names, while their
// C++ wrappers drop it.
void registerProcedures() {
  rt::registerProcedures({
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
  });
}

}  // namespace gui
