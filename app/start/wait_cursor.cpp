/*
 * Counts busy requests; End stops at zero and clears the cursor on each call.
 */
#include "app/start/wait_cursor.h"

#include "platform/gui/core/cursor.h"

void WaitCursor::Begin() {
  ++count_;
  SetCursor(LoadCursorW(0, IDC_WAIT));
}

void WaitCursor::End() {
  if (count_ > 0) --count_;
  SetCursor(0);
}

void WaitCursor::EndAll() {
  while (count_ > 0) End();
}
