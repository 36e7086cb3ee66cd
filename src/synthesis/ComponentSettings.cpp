/*
 * Keeps one shared settings record, created with defaults on first call.
 */
#include "synthesis/ComponentSettings.h"

TComponentSettings& ComponentSettings() {
  static TComponentSettings settings;
  return settings;
}
