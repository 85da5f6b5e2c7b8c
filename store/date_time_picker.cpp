// DateTime's exchange with date and time picker controls.
#include "platform/gui/core/date_time_exchange.h"
#include "platform/gui/core/messages.h"
#include "store/date_time.h"

int DateTime::SetFromPicker(HWND picker) {
  SYSTEMTIME st{};
  // Any answer other than GDT_VALID, such as a picker showing no date, returns 0 before the value
  // is touched.
  if (SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return 0;
  return SetFromCalendar(st);
}

void DateTime::PutToPicker(HWND picker, int valid) const {
  SYSTEMTIME st{};
  ToCalendar(&st);
  // The value is sent in either case.
  SendMessageW(picker, DTM_SETSYSTEMTIME, valid != 0 ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(&st));
}
