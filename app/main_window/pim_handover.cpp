/*
 * Reads a Contacts, Calendar or Tasks item through the PIM object model into the PimData that a
 * new journal entry starts from. Read resets the record, creates the application object and logs
 * on. ReadItem then fetches the item by its record id and copies the fields its kind has. Read
 * logs off whatever the outcome, and a missing item is reported to the user in a message box.
 */
#include "app/main_window/pim_handover.h"

#include "app/start/com_held.h"
#include "platform/base/message_box.h"
#include "platform/com/activation.h"
#include "platform/pim/pim_object_model.h"

namespace pim_handover {
namespace {

// Copies the string, then frees the BSTR the getter handed over; a null result leaves the target
// unchanged.
void TakeText(BSTR text, WString* out) {
  if (text == nullptr) return;
  out->Assign(text);
  SysFreeString(text);
}

// A PIM date counts only when its year lies in 1980..2107.
void TakeDate(DATE date, DateTime* out) { out->SetFromAutomationDate(date); }

void SayMissing(HWND owner, int kind) {
  const char16_t* text = kind == kContact       ? u"Can't create journal entry for Contact"
                         : kind == kAppointment ? u"Can't create journal entry for Appointment"
                                                : u"Can't create journal entry for Task";
  MessageBoxW(owner, text, u"Interal PIM Error", MB_OK | MB_SETFOREGROUND);
}

bool ReadItem(IPOutlookApp* app, HWND owner, int kind, CEOID oid, PimData* out) {
  // An unknown kind reads nothing and still counts as success, so the caller gets a record holding
  // only the oid.
  if (kind != kContact && kind != kAppointment && kind != kTask) return true;
  Held<IUnknown> item;
  // A failed lookup and a lookup that yields no object are both treated as a deleted item.
  if (FAILED(app->GetItemFromOid(oid, item.Typed())) || item.get() == nullptr) {
    SayMissing(owner, kind);
    return false;
  }
  BSTR text = nullptr;
  DATE date = 0;
  switch (kind) {
    case kContact: {
      Held<IContact> contact;
      if (FAILED(item->QueryInterface(IID_IContact, contact.Out()))) break;
      if (SUCCEEDED(contact->get_CompanyName(&text))) TakeText(text, &out->company);
      if (SUCCEEDED(contact->get_FileAs(&text))) TakeText(text, &out->further);
      // A contact has no subject of its own, so the subject repeats the file-as name just read.
      out->subject.Assign(out->further.GetBuffer());
      return true;
    }
    case kAppointment: {
      Held<IAppointment> appointment;
      if (FAILED(item->QueryInterface(IID_IAppointment, appointment.Out()))) break;
      if (SUCCEEDED(appointment->get_Subject(&text))) TakeText(text, &out->subject);
      if (SUCCEEDED(appointment->get_Start(&date))) TakeDate(date, &out->start);
      return true;
    }
    default: {
      Held<ITask> task;
      if (FAILED(item->QueryInterface(IID_ITask, task.Out()))) break;
      if (SUCCEEDED(task->get_Subject(&text))) TakeText(text, &out->subject);
      // The day the task starts; its due date when it has no start.
      if (SUCCEEDED(task->get_StartDate(&date)) && date != kPimNoDate) {
        TakeDate(date, &out->start);
      } else if (SUCCEEDED(task->get_DueDate(&date))) {
        TakeDate(date, &out->start);
      }
      return true;
    }
  }
  // An item of another kind under that record.
  SayMissing(owner, kind);
  return false;
}

}  // namespace

bool Read(HWND owner, int kind, CEOID oid, PimData* out) {
  *out = PimData{};
  Held<IPOutlookApp> app;
  if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, app.Out()))) {
    return false;
  }
  if (FAILED(app->Logon(owner))) return false;
  // The oid is stored before the item is read, so it stays set even when ReadItem fails.
  out->oid = oid;
  const bool read = ReadItem(app.get(), owner, kind, oid, out);
  // Logoff runs after success and failure alike, once Logon has succeeded.
  app->Logoff();
  return read;
}

}  // namespace pim_handover
