/*
 * Carries out the desktop-pim subcommands against an open PIM store. Each Run function checks its
 * arguments, reads or writes journal items and contacts through the store, prints results to
 * standard output and returns the exit status. Add and edit share one option set and
 * ApplyJournalOptions, which fills a JournalItem before the store saves it. Import and export move
 * files through ReadFile and the iCalendar and vCard readers and writers. Errors are reported
 * through Fail (status 1: store trouble or unwritable output) or BadInput (status 2: bad usage or
 * data), so messages and exit codes stay uniform.
 */
#include "tools/desktop_pim/commands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/base/codepage.h"
#include "tools/common/line_ends.h"
#include "tools/common/options.h"
#include "tools/common/vcard.h"
#include "tools/desktop_pim/ical_journal.h"
#include "tools/desktop_pim/item_fields.h"

namespace desktop_pim {
namespace {

using outlook::StoreResult;

// Import files beyond this size are refused rather than read into memory.
constexpr std::uintmax_t kMaxImportBytes = 64u << 20;

// Texts go out on one line: control characters become blanks.
std::string OneLine(const std::u16string& text) {
  // The text is converted first and then cleaned byte by byte. UTF-8 lead and continuation bytes
  // are all 0x80 or above, so only ASCII control characters such as tab, CR and LF turn into
  // blanks, and the tab-separated columns of list stay intact.
  std::string out = WideToUtf8(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return out;
}

// Exit status 1, with the store's own last error text appended to the message.
int StoreFailed(outlook::PimStore& store) { return Fail("the desktop PIM store failed: " + store.LastError()); }

// Loads a whole import file as bytes. On failure it fills error and leaves content untouched.
bool ReadFile(const std::string& path, std::string* content, std::string* error) {
  std::error_code ec;
  // The size is taken first, so a missing or oversized file is refused without being read. For
  // example, a 65 MiB file gives "... is larger than 64 MiB".
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    *error = "cannot read " + path + ": " + ec.message();
    return false;
  }
  if (size > kMaxImportBytes) {
    *error = path + " is larger than " + std::to_string(kMaxImportBytes >> 20) + " MiB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // Inserting a stream buffer that yields no characters sets failbit, so an empty file fails here
  // even though it opened; the next line separates that case from a real read error.
  if (!in || !(text << in.rdbuf())) {
    if (size == 0 && in) return true;  // an empty file reads as no text
    *error = "cannot read " + path;
    return false;
  }
  *content = text.str();
  return true;
}

// Entry id of the store's default folder of that kind, or an empty id when the store cannot give
// it.
std::u16string FolderId(outlook::PimStore& store, outlook::FolderKind kind) {
  outlook::FolderInfo folder;
  return store.GetDefaultFolder(kind, &folder) == StoreResult::kOk ? folder.entry_id : u"";
}

// The journal items of the Journal folder, in saving order.
bool JournalItems(outlook::PimStore& store, outlook::FolderKind kind, std::vector<outlook::JournalItem>* items) {
  std::vector<outlook::ItemRef> refs;
  if (store.ListItems(FolderId(store, kind), &refs) != StoreResult::kOk) return false;
  for (const outlook::ItemRef& ref : refs) {
    // Entries of any other class in the folder are skipped without being read.
    if (ref.item_class != outlook::ItemClass::kJournal) continue;
    outlook::JournalItem item;
    // One unreadable journal item fails the whole listing, and the items collected so far are not
    // used by callers.
    if (store.ReadJournal(ref.entry_id, &item) != StoreResult::kOk) return false;
    items->push_back(std::move(item));
  }
  return true;
}

// The journal item fields a command line sets (edit also takes the flag
// --clear-contacts). Given --contact names replace the item's links.
const std::set<std::string> kJournalOptions = {"subject",    "body",       "start",      "duration",
                                               "categories", "companies",  "type",       "importance",
                                               "sensitivity", "contact"};

// Copies the options given on a command line into item and leaves fields without an option as they
// were, which lets edit change only what it names. It returns 0, or BadInput's status for the
// first value that does not parse. By then earlier fields may already be changed in item, so
// callers must not save it on a nonzero result.
int ApplyJournalOptions(outlook::PimStore& store, const Options& options, outlook::JournalItem* item) {
  if (auto v = options.Value("subject")) item->subject = Utf8ToWide(*v);
  if (auto v = options.Value("body")) {
    item->body = Utf8ToWide(WithCrLf(*v));
    // A rich body written before no longer says what the text says.
    item->rtf_compressed.clear();
  }
  // Categories are split and joined again, so the stored list takes the form those helpers give
  // rather than the raw text.
  if (auto v = options.Value("categories")) item->categories = Utf8ToWide(JoinCategories(SplitCategories(*v)));
  if (auto v = options.Value("companies")) item->companies = Utf8ToWide(*v);
  if (auto v = options.Value("type")) item->type = Utf8ToWide(*v);
  if (auto v = options.Value("importance"); v && !ParseImportance(*v, &item->importance))
    return BadInput("--importance wants low, normal or high, not \"" + *v + "\"");
  if (auto v = options.Value("sensitivity"); v && !ParseSensitivity(*v, &item->sensitivity))
    return BadInput("--sensitivity wants normal, personal, private or confidential, not \"" + *v + "\"");
  if (auto v = options.Value("start"); v && !ParseDateText(*v, &item->start))
    return BadInput("--start wants \"YYYY-MM-DD HH:MM\" or \"YYYY-MM-DD\", not \"" + *v + "\"");
  int minutes = 0;
  if (auto v = options.Value("duration")) {
    if (!ParseMinutes(*v, &minutes)) return BadInput("--duration wants whole minutes, not \"" + *v + "\"");
    item->duration = minutes;
  }
  // Runs on every call, after start and duration are final, whether or not either option was
  // given.
  SetEndFromDuration(item);
  const std::vector<std::string> contacts = options.Values("contact");
  // Links are replaced, not added to. --contact A --contact B leaves exactly A and B, and
  // --clear-contacts with --contact A leaves only A; without either option the stored links stay.
  if (options.Flag("clear-contacts") || !contacts.empty()) item->links.clear();
  for (const std::string& file_as : contacts) {
    // Each name is looked up by its file-as text. The first name not found ends the command before
    // anything is saved.
    const std::u16string id = FindContact(store, file_as);
    if (id.empty()) return BadInput("no contact is filed as \"" + file_as + "\"");
    item->links.push_back(id);
  }
  return 0;
}

// One tab-separated line per item: entry id, start, duration in minutes, subject, categories and
// type. OneLine keeps tabs and line breaks inside fields from splitting the row.
void PrintJournalLine(const outlook::JournalItem& item) {
  std::printf("%s\t%s\t%d\t%s\t%s\t%s\n", OneLine(item.entry_id).c_str(), DateText(item.start).c_str(), item.duration,
              OneLine(item.subject).c_str(), OneLine(item.categories).c_str(), OneLine(item.type).c_str());
}

// Prints the item as "Name: value" lines with the body last, unflattened so its own line breaks
// show; the rich body is given only by its size.
void ShowJournal(outlook::PimStore& store, const outlook::JournalItem& item) {
  outlook::FolderInfo folder;
  store.GetFolder(item.folder_entry_id, &folder);
  std::string contacts;
  // Linked contacts and recipients are each joined with "; " into a single field.
  for (const std::string& name : LinkedFileAs(store, item)) contacts += (contacts.empty() ? "" : "; ") + name;
  std::string recipients;
  for (const std::u16string& name : item.recipients) recipients += (recipients.empty() ? "" : "; ") + OneLine(name);
  std::printf(
      "EntryID: %s\nFolder: %s\nSubject: %s\nStart: %s\nEnd: %s\nDuration: %d\nType: %s\nCompanies: %s\n"
      "Categories: %s\nImportance: %s\nSensitivity: %s\nContacts: %s\nRecipients: %s\nOutlookVersion: %s\n"
      "LastModificationTime: %s\nRich body: %zu bytes\nBody:\n%s\n",
      OneLine(item.entry_id).c_str(), OneLine(folder.name).c_str(), OneLine(item.subject).c_str(),
      DateText(item.start).c_str(), DateText(item.end).c_str(), item.duration, OneLine(item.type).c_str(),
      OneLine(item.companies).c_str(), OneLine(item.categories).c_str(), ImportanceName(item.importance),
      SensitivityName(item.sensitivity), contacts.c_str(), recipients.c_str(), OneLine(item.outlook_version).c_str(),
      DateText(item.last_modification_time).c_str(), item.rtf_compressed.size(), WideToUtf8(item.body).c_str());
}

// Reads the whole file, converts every journal it holds and saves them one by one. Linked contact
// names the store cannot find are reported as warnings, and the item is saved without that link. A
// store failure stops at that item, and items saved before it remain in the store.
int ImportIcal(outlook::PimStore& store, const std::string& path) {
  std::string text, error;
  if (!ReadFile(path, &text, &error)) return BadInput(error);
  std::vector<ical::JournalItem> items;
  if (!ical::Import(text, &items, &error)) return BadInput(path + ": " + error);
  // Counted as items are read, so the summary count and the 1-based numbers in warnings agree.
  int number = 0;
  for (const ical::JournalItem& read : items) {
    ++number;
    std::vector<std::string> missing;
    outlook::JournalItem item = FromIcal(store, read, &missing);
    for (const std::string& name : missing)
      std::fprintf(stderr, "desktop-pim: %s: journal %d: no contact is filed as \"%s\"; not linked\n", path.c_str(),
                   number, name.c_str());
    if (store.SaveJournal(&item) != StoreResult::kOk) return StoreFailed(store);
  }
  std::printf("%s: imported %d journal item%s\n", path.c_str(), number, number == 1 ? "" : "s");
  return 0;
}

// Imports every contact the vCard parser accepted, even when others were skipped. A skipped card
// still makes the exit status 2 after the rest are saved, while problems that skipped no card are
// only printed.
int ImportVCard(outlook::PimStore& store, const std::string& path) {
  std::string text, error;
  if (!ReadFile(path, &text, &error)) return BadInput(error);
  const vcard::ParseResult result = vcard::Parse(text);
  int status = 0;
  for (const vcard::Problem& p : result.problems) {
    std::fprintf(stderr, "desktop-pim: %s:%d: %s%s\n", path.c_str(), p.line, p.message.c_str(),
                 p.card_skipped ? " (card skipped)" : "");
    if (p.card_skipped) status = 2;
  }
  int imported = 0;
  for (const vcard::Contact& c : result.contacts) {
    outlook::Contact contact;
    // Only the file-as, company and full name are carried into the store's contact.
    contact.file_as = c.file_as;
    contact.company_name = c.company;
    contact.full_name = c.full_name;
    if (store.SaveContact(&contact) != StoreResult::kOk) return StoreFailed(store);
    ++imported;
  }
  std::printf("%s: imported %d contact%s\n", path.c_str(), imported, imported == 1 ? "" : "s");
  return status;
}

}  // namespace

// Declared in the header, so both reporters sit outside the unnamed namespace; each prints one
// prefixed line to standard error.
int Fail(const std::string& message) {
  std::fprintf(stderr, "desktop-pim: %s\n", message.c_str());
  return 1;
}

int BadInput(const std::string& message) {
  std::fprintf(stderr, "desktop-pim: %s\n", message.c_str());
  return 2;
}

// With no argument it lists journal items. deleted lists the journal items found in the
// deleted-items folder, and contacts prints entry id, file-as, company and full name per line.
int RunList(outlook::PimStore& store, const std::vector<std::string>& args) {
  const std::string what = args.empty() ? "journal" : args[0];
  if (args.size() > 1 || (what != "journal" && what != "contacts" && what != "deleted"))
    return BadInput("list wants journal (the default), contacts or deleted");
  if (what == "contacts") {
    std::vector<outlook::ItemRef> refs;
    if (store.ListItems(FolderId(store, outlook::FolderKind::kContacts), &refs) != StoreResult::kOk)
      return StoreFailed(store);
    for (const outlook::ItemRef& ref : refs) {
      outlook::Contact c;
      // A contact that cannot be read is skipped silently rather than ending the listing.
      if (store.ReadContact(ref.entry_id, &c) != StoreResult::kOk) continue;
      std::printf("%s\t%s\t%s\t%s\n", OneLine(c.entry_id).c_str(), OneLine(c.file_as).c_str(),
                  OneLine(c.company_name).c_str(), OneLine(c.full_name).c_str());
    }
    return 0;
  }
  std::vector<outlook::JournalItem> items;
  const auto kind = what == "deleted" ? outlook::FolderKind::kDeletedItems : outlook::FolderKind::kJournal;
  if (!JournalItems(store, kind, &items)) return StoreFailed(store);
  for (const outlook::JournalItem& item : items) PrintJournalLine(item);
  return 0;
}

// Shows a journal item or, when the store reports the id belongs to another class, tries it as a
// contact. A not-found result from either read gives status 2; any other failure, including a
// wrong class on the contact read, gives the store's error.
int RunShow(outlook::PimStore& store, const std::vector<std::string>& args) {
  if (args.size() != 1) return BadInput("show wants one EntryID");
  const std::u16string id = Utf8ToWide(args[0]);
  outlook::JournalItem item;
  StoreResult result = store.ReadJournal(id, &item);
  if (result == StoreResult::kOk) {
    ShowJournal(store, item);
    return 0;
  }
  if (result == StoreResult::kWrongClass) {
    outlook::Contact c;
    result = store.ReadContact(id, &c);
    if (result == StoreResult::kOk) {
      std::printf("EntryID: %s\nFileAs: %s\nCompanyName: %s\nFullName: %s\n", OneLine(c.entry_id).c_str(),
                  OneLine(c.file_as).c_str(), OneLine(c.company_name).c_str(), OneLine(c.full_name).c_str());
      return 0;
    }
  }
  if (result == StoreResult::kNotFound) return BadInput("no item has the EntryID " + args[0]);
  return StoreFailed(store);
}

int RunAdd(outlook::PimStore& store, const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!options.Parse(args, kJournalOptions, {}, &error)) return BadInput(error);
  if (!options.positional().empty()) return BadInput("add takes no " + options.positional()[0]);
  outlook::JournalItem item;
  // A new item starts now, to the whole second, unless --start overrides it in
  // ApplyJournalOptions.
  SYSTEMTIME now;
  GetLocalTime(&now);
  now.wMilliseconds = 0;
  SystemTimeToVariantTime(&now, &item.start);
  if (int status = ApplyJournalOptions(store, options, &item); status != 0) return status;
  if (store.SaveJournal(&item) != StoreResult::kOk) return StoreFailed(store);
  // The entry id as it stands after saving is printed alone on its line.
  std::printf("%s\n", OneLine(item.entry_id).c_str());
  return 0;
}

int RunAddContact(outlook::PimStore& store, const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!options.Parse(args, {"file-as", "company", "full-name"}, {}, &error)) return BadInput(error);
  if (!options.positional().empty()) return BadInput("add-contact takes no " + options.positional()[0]);
  const auto file_as = options.Value("file-as");
  // An empty --file-as counts as missing. Company and full name default to empty text.
  if (!file_as || file_as->empty()) return BadInput("add-contact needs --file-as");
  outlook::Contact contact;
  contact.file_as = Utf8ToWide(*file_as);
  contact.company_name = Utf8ToWide(options.Value("company").value_or(""));
  contact.full_name = Utf8ToWide(options.Value("full-name").value_or(""));
  if (store.SaveContact(&contact) != StoreResult::kOk) return StoreFailed(store);
  std::printf("%s\n", OneLine(contact.entry_id).c_str());
  return 0;
}

// Reads the stored item first so only the options given change it. It is saved back only when
// every option applied.
int RunEdit(outlook::PimStore& store, const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!options.Parse(args, kJournalOptions, {"clear-contacts"}, &error)) return BadInput(error);
  if (options.positional().size() != 1) return BadInput("edit wants one EntryID");
  const std::string& id = options.positional()[0];
  outlook::JournalItem item;
  switch (store.ReadJournal(Utf8ToWide(id), &item)) {
    case StoreResult::kOk: break;
    case StoreResult::kNotFound: return BadInput("no item has the EntryID " + id);
    case StoreResult::kWrongClass: return BadInput(id + " is a contact, not a journal item");
    default: return StoreFailed(store);
  }
  if (int status = ApplyJournalOptions(store, options, &item); status != 0) return status;
  if (store.SaveJournal(&item) != StoreResult::kOk) return StoreFailed(store);
  return 0;
}

// Deletes ids in the order given and stops at the first failure; ids before it stay deleted.
int RunDelete(outlook::PimStore& store, const std::vector<std::string>& args) {
  if (args.empty()) return BadInput("delete wants at least one EntryID");
  for (const std::string& id : args) {
    const StoreResult result = store.Delete(Utf8ToWide(id));
    if (result == StoreResult::kNotFound) return BadInput("no item has the EntryID " + id);
    if (result != StoreResult::kOk) return StoreFailed(store);
  }
  return 0;
}

// Writes every journal item of the Journal folder as one iCalendar text. CanExport runs before any
// file is opened, so an item whose start year is out of range leaves an existing file untouched.
// With - the text goes to standard output with no summary line, so that output holds only the
// calendar.
int RunExport(outlook::PimStore& store, const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!options.Parse(args, {"ical"}, {}, &error)) return BadInput(error);
  const auto path = options.Value("ical");
  if (!path || !options.positional().empty()) return BadInput("export wants --ical FILE (- for standard output)");
  std::vector<outlook::JournalItem> items;
  if (!JournalItems(store, outlook::FolderKind::kJournal, &items)) return StoreFailed(store);
  std::vector<ical::JournalItem> out;
  for (const outlook::JournalItem& item : items) out.push_back(ToIcal(store, item));
  if (!ical::CanExport(out, &error)) return Fail("nothing exported: " + error);
  const std::string text = ical::Export(out);
  if (*path == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  // The file is truncated and written in binary, so the line ends the iCalendar writer produced
  // reach the disk unchanged.
  std::ofstream file(*path, std::ios::binary | std::ios::trunc);
  if (!file || !file.write(text.data(), std::streamsize(text.size())) || !file.flush())
    return Fail("cannot write " + *path);
  std::printf("%s: exported %zu journal item%s\n", path->c_str(), out.size(), out.size() == 1 ? "" : "s");
  return 0;
}

// Exactly one of --ical and --vcard must be given. Both or neither make the two has_value results
// equal, and the command is refused.
int RunImport(outlook::PimStore& store, const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!options.Parse(args, {"ical", "vcard"}, {}, &error)) return BadInput(error);
  const auto ical_path = options.Value("ical");
  const auto vcard_path = options.Value("vcard");
  if (ical_path.has_value() == vcard_path.has_value() || !options.positional().empty())
    return BadInput("import wants either --ical FILE or --vcard FILE");
  return ical_path ? ImportIcal(store, *ical_path) : ImportVCard(store, *vcard_path);
}

}  // namespace desktop_pim
