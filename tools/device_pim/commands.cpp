/*
 * Implements device-pim's commands on the device PIM through its object model. Each Run function
 * checks its arguments first, usually with Options, then opens a PimAccess, and lists, creates or
 * deletes contacts, appointments and tasks. New items come from Add on the kind's item collection;
 * they are then filled through their typed interface and saved, and their object identifier is
 * printed. Fail prints to standard error and returns 1, while Usage adds a help hint and returns
 * 2. Commands that handle several files or items record a failure and go on with the rest.
 */
#include "tools/device_pim/commands.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/pim/pim_dates.h"
#include "tools/common/options.h"
#include "tools/device_pim/pim_access.h"
#include "tools/common/vcard.h"

namespace {

// Texts go out on one line: control characters become blanks.
std::string OneLine(std::string text) {
  // Bytes below 0x20 include tab, CR and LF, which would break the tab-separated,
  // one-line-per-item output. UTF-8 bytes are all 0x80 or above, so they pass unchanged.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return text;
}

std::string DateText(DATE date) {
  SYSTEMTIME time;
  // kPimNoDate marks an unset date. It prints as an empty field rather than as whatever date that
  // value would convert to.
  if (date == kPimNoDate || !VariantTimeToSystemTime(date, &time)) return "";
  return WideToUtf8(pim::FormatDateTimeText(time));
}

// "YYYY-MM-DD[ HH:MM]" as a DATE; false (with a message printed) when
// the text is not one.
bool ParseDateOption(const std::string& option, const std::string& text, DATE* date) {
  SYSTEMTIME time;
  // Usage is called here only for its message; the callers return 2 themselves, the same status
  // Usage returns.
  if (!pim::ParseDateTimeText(Utf8ToWide(text), &time) || !SystemTimeToVariantTime(&time, date)) {
    Usage("--" + option + " wants \"YYYY-MM-DD HH:MM\" or \"YYYY-MM-DD\", not \"" + text + "\"");
    return false;
  }
  return true;
}

int SaveNew(IPimItem* item, const char* what) {
  CEOID oid = 0;
  // The identifier is read only after Save. The number is printed in decimal, a form that ParseOid
  // reads back.
  if (FAILED(item->Save()) || FAILED(item->get_Oid(&oid))) return Fail(std::string("cannot store the ") + what);
  std::printf("%u\n", oid);
  return 0;
}

ComPtr<IUnknown> NewItem(const PimAccess& pim, pim::ItemKind kind) {
  ComPtr<IUnknown> item;
  ComPtr<IPOutlookItemCollection> items = pim.Items(kind);
  // When the kind's collection is missing, item stays empty. Callers check the result of As before
  // using it.
  if (items) items->Add(item.Out());
  return item;
}

struct ContactFields {
  std::string file_as, first_name, last_name, company, job_title, email, business_phone, mobile_phone, home_phone;
};

bool StoreContact(const PimAccess& pim, const ContactFields& f, CEOID* oid) {
  ComPtr<IContact> contact = NewItem(pim, pim::ItemKind::kContact).As<IContact>(IID_IContact);
  if (!contact) return false;
  IContact* c = contact.get();
  PutText(c, &IContact::put_FileAs, f.file_as);
  PutText(c, &IContact::put_FirstName, f.first_name);
  PutText(c, &IContact::put_LastName, f.last_name);
  PutText(c, &IContact::put_CompanyName, f.company);
  PutText(c, &IContact::put_JobTitle, f.job_title);
  PutText(c, &IContact::put_Email1Address, f.email);
  PutText(c, &IContact::put_BusinessTelephoneNumber, f.business_phone);
  PutText(c, &IContact::put_MobileTelephoneNumber, f.mobile_phone);
  PutText(c, &IContact::put_HomeTelephoneNumber, f.home_phone);
  // Save comes before get_Oid here as well; if either fails, the contact counts as not stored.
  return SUCCEEDED(c->Save()) && SUCCEEDED(c->get_Oid(oid));
}

void ListContacts(IPOutlookItemCollection* items, int count) {
  // The collection is indexed from 1 through count. Items that fail to load or have another type
  // are skipped without a message, so there can be fewer lines than count.
  for (int i = 1; i <= count; ++i) {
    ComPtr<IUnknown> item;
    if (FAILED(items->Item(i, item.Out()))) continue;
    ComPtr<IContact> c = item.As<IContact>(IID_IContact);
    if (!c) continue;
    CEOID oid = 0;
    c->get_Oid(&oid);
    // Eight tab-separated columns: identifier, FileAs, company, job title, email, and business,
    // mobile and home phone.
    std::printf("%u\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", oid, OneLine(GetText(c.get(), &IContact::get_FileAs)).c_str(),
                OneLine(GetText(c.get(), &IContact::get_CompanyName)).c_str(),
                OneLine(GetText(c.get(), &IContact::get_JobTitle)).c_str(),
                OneLine(GetText(c.get(), &IContact::get_Email1Address)).c_str(),
                OneLine(GetText(c.get(), &IContact::get_BusinessTelephoneNumber)).c_str(),
                OneLine(GetText(c.get(), &IContact::get_MobileTelephoneNumber)).c_str(),
                OneLine(GetText(c.get(), &IContact::get_HomeTelephoneNumber)).c_str());
  }
}

void ListAppointments(IPOutlookItemCollection* items, int count) {
  for (int i = 1; i <= count; ++i) {
    ComPtr<IUnknown> item;
    if (FAILED(items->Item(i, item.Out()))) continue;
    ComPtr<IAppointment> a = item.As<IAppointment>(IID_IAppointment);
    if (!a) continue;
    CEOID oid = 0;
    // The dates start as kPimNoDate, so a date the getter does not set prints as an empty field.
    DATE start = kPimNoDate, end = kPimNoDate;
    a->get_Oid(&oid);
    a->get_Start(&start);
    a->get_End(&end);
    std::printf("%u\t%s\t%s\t%s\t%s\n", oid, DateText(start).c_str(), DateText(end).c_str(),
                OneLine(GetText(a.get(), &IAppointment::get_Subject)).c_str(),
                OneLine(GetText(a.get(), &IAppointment::get_Location)).c_str());
  }
}

void ListTasks(IPOutlookItemCollection* items, int count) {
  for (int i = 1; i <= count; ++i) {
    ComPtr<IUnknown> item;
    if (FAILED(items->Item(i, item.Out()))) continue;
    ComPtr<ITask> t = item.As<ITask>(IID_ITask);
    if (!t) continue;
    CEOID oid = 0;
    DATE start = kPimNoDate, due = kPimNoDate;
    BOOL complete = FALSE;
    t->get_Oid(&oid);
    t->get_StartDate(&start);
    t->get_DueDate(&due);
    t->get_Complete(&complete);
    // The columns are identifier, subject, start, due and "complete" or "open". Unlike the
    // appointment lines, the subject comes before the dates.
    std::printf("%u\t%s\t%s\t%s\t%s\n", oid, OneLine(GetText(t.get(), &ITask::get_Subject)).c_str(),
                DateText(start).c_str(), DateText(due).c_str(), complete ? "complete" : "open");
  }
}

}  // namespace

int Fail(const std::string& message) {
  std::fprintf(stderr, "device-pim: %s\n", message.c_str());
  return 1;
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "device-pim: %s (try --help)\n", message.c_str());
  return 2;
}

bool ParseOid(const std::string& text, unsigned* oid) {
  if (text.empty()) return false;
  unsigned long long value = 0;
  std::size_t i = 0;
  int base = 10;
  // The text is hex only after a "0x" or "0X" prefix followed by at least one digit. "0x" alone
  // stays decimal and then fails at 'x', while "0x10" gives 16.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    value = value * base + digit;
    // The value is checked after every digit, so a long input fails before the unsigned long long
    // could overflow.
    if (value > 0xFFFFFFFFull) return false;
  }
  // Zero is refused as an identifier.
  if (value == 0) return false;
  *oid = static_cast<unsigned>(value);
  return true;
}

int RunImportVCard(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  // No value options or flags are defined, so every argument counts as a file name.
  if (!options.Parse(args, {}, {}, &error)) return Usage(error);
  if (options.positional().empty()) return Usage("import-vcard needs at least one file");
  PimAccess pim;
  if (!pim.Open(&error)) return Fail(error);
  int status = 0;
  for (const std::string& file : options.positional()) {
    // Opened in binary mode so that the bytes reach vcard::Parse without newline translation.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    // A file that cannot be read is reported and sets status 1; the other files are still
    // imported.
    if (!in || !(content << in.rdbuf())) {
      status = Fail("cannot read " + file);
      continue;
    }
    const vcard::ParseResult result = vcard::Parse(content.str());
    for (const vcard::Problem& p : result.problems) {
      std::fprintf(stderr, "device-pim: %s:%d: %s%s\n", file.c_str(), p.line, p.message.c_str(),
                   p.card_skipped ? " (card skipped)" : "");
      // Every problem is printed with its line, but only a skipped card sets status 1. Other
      // problems are warnings.
      if (p.card_skipped) status = 1;
    }
    int imported = 0;
    for (const vcard::Contact& c : result.contacts) {
      const ContactFields fields{WideToUtf8(c.file_as),      WideToUtf8(c.first_name),     WideToUtf8(c.last_name),
                                 WideToUtf8(c.company),      WideToUtf8(c.job_title),      WideToUtf8(c.email),
                                 WideToUtf8(c.business_phone), WideToUtf8(c.mobile_phone), WideToUtf8(c.home_phone)};
      CEOID oid = 0;
      // A contact the store refuses sets status 1, and the loop goes on with the next card; only
      // stored contacts are counted.
      if (!StoreContact(pim, fields, &oid)) {
        status = Fail(file + ":" + std::to_string(c.line) + ": cannot store the contact");
        continue;
      }
      ++imported;
    }
    std::printf("%s: imported %d contact%s\n", file.c_str(), imported, imported == 1 ? "" : "s");
  }
  // The result is 0 only if every file was read, and no card was skipped or refused.
  return status;
}

int RunAddContact(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!options.Parse(args,
                     {"file-as", "first-name", "last-name", "company", "job-title", "email", "business-phone",
                      "mobile-phone", "home-phone"},
                     {}, &error))
    return Usage(error);
  if (!options.positional().empty()) return Usage("unexpected argument " + options.positional().front());
  auto value = [&](const char* name) { return options.Value(name).value_or(""); };
  ContactFields f{value("file-as"),   value("first-name"), value("last-name"),      value("company"),
                  value("job-title"), value("email"),      value("business-phone"), value("mobile-phone"),
                  value("home-phone")};
  // Without --file-as, the filing name is "Last, First" when both names are given, else whichever
  // name is given, else the company. Example: --first-name A --last-name B gives "B, A".
  if (f.file_as.empty()) {
    if (!f.last_name.empty() && !f.first_name.empty()) f.file_as = f.last_name + ", " + f.first_name;
    else f.file_as = !f.last_name.empty() ? f.last_name : !f.first_name.empty() ? f.first_name : f.company;
  }
  // Still empty here means that none of file-as, the two names and the company was given.
  if (f.file_as.empty()) return Usage("add-contact needs --file-as (or a name or company to file it as)");
  PimAccess pim;
  if (!pim.Open(&error)) return Fail(error);
  CEOID oid = 0;
  if (!StoreContact(pim, f, &oid)) return Fail("cannot store the contact");
  std::printf("%u\n", oid);
  return 0;
}

int RunAddAppointment(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!options.Parse(args, {"subject", "start", "end", "location"}, {}, &error)) return Usage(error);
  if (!options.positional().empty()) return Usage("unexpected argument " + options.positional().front());
  const auto subject = options.Value("subject");
  const auto start_text = options.Value("start");
  if (!subject || !start_text) return Usage("add-appointment needs --subject and --start");
  DATE start = 0, end = 0;
  // ParseDateOption has already printed the message, so only status 2 is returned.
  if (!ParseDateOption("start", *start_text, &start)) return 2;
  if (const auto end_text = options.Value("end")) {
    if (!ParseDateOption("end", *end_text, &end)) return 2;
    // An end equal to the start is allowed.
    if (end < start) return Usage("--end lies before --start");
  } else {
    // A DATE counts days, so one hour is 1/24 of a day.
    end = start + 1.0 / 24.0;  // an hour
  }
  PimAccess pim;
  if (!pim.Open(&error)) return Fail(error);
  ComPtr<IAppointment> a = NewItem(pim, pim::ItemKind::kAppointment).As<IAppointment>(IID_IAppointment);
  if (!a) return Fail("cannot create an appointment");
  PutText(a.get(), &IAppointment::put_Subject, *subject);
  PutText(a.get(), &IAppointment::put_Location, options.Value("location").value_or(""));
  // A date the item refuses counts as bad input (2), not as a store failure.
  if (FAILED(a->put_Start(start)) || FAILED(a->put_End(end))) return Usage("date out of range");
  return SaveNew(a.get(), "appointment");
}

int RunAddTask(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!options.Parse(args, {"subject", "start", "due"}, {"complete"}, &error)) return Usage(error);
  if (!options.positional().empty()) return Usage("unexpected argument " + options.positional().front());
  const auto subject = options.Value("subject");
  if (!subject) return Usage("add-task needs --subject");
  // Dates that are not given are passed on as kPimNoDate.
  DATE start = kPimNoDate, due = kPimNoDate;
  if (const auto text = options.Value("start"); text && !ParseDateOption("start", *text, &start)) return 2;
  if (const auto text = options.Value("due"); text && !ParseDateOption("due", *text, &due)) return 2;
  PimAccess pim;
  if (!pim.Open(&error)) return Fail(error);
  ComPtr<ITask> t = NewItem(pim, pim::ItemKind::kTask).As<ITask>(IID_ITask);
  if (!t) return Fail("cannot create a task");
  PutText(t.get(), &ITask::put_Subject, *subject);
  if (FAILED(t->put_StartDate(start)) || FAILED(t->put_DueDate(due))) return Usage("date out of range");
  t->put_Complete(options.Flag("complete") ? TRUE : FALSE);
  return SaveNew(t.get(), "task");
}

int RunList(const std::vector<std::string>& args) {
  // Exactly one argument, naming the kind of item to list.
  if (args.size() != 1) return Usage("list wants one of contacts, appointments, tasks");
  pim::ItemKind kind;
  if (args[0] == "contacts") kind = pim::ItemKind::kContact;
  else if (args[0] == "appointments") kind = pim::ItemKind::kAppointment;
  else if (args[0] == "tasks") kind = pim::ItemKind::kTask;
  else return Usage("list wants one of contacts, appointments, tasks, not " + args[0]);
  PimAccess pim;
  std::string error;
  if (!pim.Open(&error)) return Fail(error);
  ComPtr<IPOutlookItemCollection> items = pim.Items(kind);
  int count = 0;
  // A missing collection or an unreadable count fails before any line is printed.
  if (!items || FAILED(items->get_Count(&count))) return Fail("cannot read the " + args[0]);
  switch (kind) {
    case pim::ItemKind::kContact: ListContacts(items.get(), count); break;
    case pim::ItemKind::kAppointment: ListAppointments(items.get(), count); break;
    case pim::ItemKind::kTask: ListTasks(items.get(), count); break;
  }
  return 0;
}

int RunDelete(const std::vector<std::string>& args) {
  // Every identifier is parsed before the PIM is opened, so one bad identifier means that nothing
  // is deleted.
  if (args.empty()) return Usage("delete needs the identifier of an item");
  std::vector<unsigned> oids;
  for (const std::string& text : args) {
    unsigned oid = 0;
    if (!ParseOid(text, &oid)) return Usage("not an item identifier: " + text);
    oids.push_back(oid);
  }
  PimAccess pim;
  std::string error;
  if (!pim.Open(&error)) return Fail(error);
  int status = 0;
  for (std::size_t i = 0; i < oids.size(); ++i) {
    const unsigned oid = oids[i];
    // args[i] is the text of oids[i], since every argument added exactly one identifier.
    const std::string& text = args[i];
    ComPtr<IUnknown> item;
    ComPtr<IPimItem> pim_item;
    // An identifier that resolves to no item, or to one without IPimItem, is reported, and the
    // remaining identifiers are still deleted.
    if (SUCCEEDED(pim.app()->GetItemFromOid(oid, item.Out()))) pim_item = item.As<IPimItem>(IID_IPimItem);
    if (!pim_item) {
      status = Fail("no contact, appointment or task has the identifier " + text);
      continue;
    }
    if (FAILED(pim_item->Delete())) status = Fail("cannot delete " + text);
  }
  // The result is 1 if any identifier could not be found or deleted, otherwise 0.
  return status;
}
