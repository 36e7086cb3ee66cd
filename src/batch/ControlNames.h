// The window's component names that batch mode's --set, --check, --uncheck,
// --up and --down take: the one table of them, each onto the session as the
// control's handler in the window acts (a click on a check box toggles it and
// runs its handler, a menu item runs its command, an arrow steps its box). It
// holds the controls of the main, the component and the options window;
// commands that only show a window or ask for a file do nothing here. The
// names are kept as the command line knows them, whatever the window's
// controls are called: the window tests hold the two together.
#pragma once

#include <string>
#include <vector>

class TBatchSession;

enum class TControlKind { EditBox, CheckBox, RadioButton, PushButton, MenuItem, UpDown };

struct TNamedControl {
  const char* Name;
  TControlKind Kind;
  int Arg = 0;  // which box, circuit, family, ... the handlers below are for
  // Null: always enabled; for the others, not checkable.
  bool (*Enabled)(const TBatchSession& s, int arg) = nullptr;
  bool (*Checked)(const TBatchSession& s, int arg) = nullptr;
  // A click on a button (a check box toggled first), a menu item triggered.
  void (*Click)(TBatchSession& s, int arg) = nullptr;
  // The text of an edit box.
  std::string& (*Text)(TBatchSession& s, int arg) = nullptr;
  // One click on an arrow of an up-down control.
  void (*Arrow)(TBatchSession& s, int arg, bool up) = nullptr;
  // A menu item of a radio pair: unchecking one checks the other.
  const char* Partner = nullptr;
};

// Every name, main window first, then the component and the options window.
const std::vector<TNamedControl>& NamedControls();

// The options on the session. False with the usage error of a name that
// names no such control, or a click that the control does not take.
bool SetControlText(TBatchSession& s, const std::string& name, const std::string& text,
                    std::string& error);
bool ClickControl(TBatchSession& s, const std::string& name, bool on, std::string& error);
bool ClickArrow(TBatchSession& s, const std::string& name, bool up, int clicks, std::string& error);
