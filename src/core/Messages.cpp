/*
 * Passes each message to the installed sink, or prints it to stderr when none is set.
 */
#include "core/Messages.h"

#include <cstdio>

namespace {
MessageSinkFn& Sink() {
  // Built on first use, so a sink can be set even during static initialization.
  static MessageSinkFn sink;
  return sink;
}
}  // namespace

void SetMessageSink(MessageSinkFn sink) { Sink() = std::move(sink); }

MessageSinkFn ExchangeMessageSink(MessageSinkFn sink) {
  MessageSinkFn old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

void ShowMessage(const std::string& text, const std::string& caption) {
  if (Sink()) {
    Sink()(text, caption);
  } else {
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
  }
}
