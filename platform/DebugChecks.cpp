/*
 * Reads the debug switches from the environment once each, counts live paint-check markers, and
 * sends failed checks to a replaceable sink, or else to standard error followed by abort.
 */
#include "platform/DebugChecks.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {

// A count rather than a flag, so nested markers keep PaintCheckDrawing true until the outermost
// one ends.
int checkDrawings = 0;

TCheckFailureSink& Sink() {
  static TCheckFailureSink sink;
  return sink;
}

}  // namespace

bool PaintCheckOn() {
  static const bool on = qEnvironmentVariableIntValue("QUILLON_PAINT_CHECK") != 0;
  return on;
}

bool DeepBitmapCopiesOn() {
  static const bool on = qEnvironmentVariableIntValue("QUILLON_DEEP_BITMAP_COPIES") != 0;
  return on;
}

bool PaintCheckDrawing() {
  return checkDrawings > 0;
}

TPaintCheckDrawing::TPaintCheckDrawing() {
  ++checkDrawings;
}

TPaintCheckDrawing::~TPaintCheckDrawing() {
  --checkDrawings;
}

void SetCheckFailureSink(TCheckFailureSink sink) {
  Sink() = std::move(sink);
}

void ReportCheckFailure(const std::string& message) {
  if (Sink()) {
    Sink()(message);
    return;
  }
  std::fprintf(stderr, "Check failed: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}
