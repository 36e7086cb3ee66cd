// One message sink for everything the engine has to tell the user. The
// application points it at its message box; tests and batch mode record it.
#pragma once

#include <functional>
#include <string>

// caption "" means the platform's simple message box (application title).
using MessageSinkFn = std::function<void(const std::string& text, const std::string& caption)>;

void SetMessageSink(MessageSinkFn sink);
// Installs sink and returns the one it replaces, so that a calculation that
// tries designs out of the user's sight can hold their messages and put the
// sink back.
MessageSinkFn ExchangeMessageSink(MessageSinkFn sink);
void ShowMessage(const std::string& text, const std::string& caption = "");
