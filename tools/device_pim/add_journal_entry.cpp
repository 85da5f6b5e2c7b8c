// add-journal-entry: what the device's Contacts, Calendar or Tasks program
// does when the user picks "Add Journal Entry" on the selected items: find
// the add-in that offers the command, load its library and call its
// CePimCommand with the items. Items are given by identifier, or by name
// (--name: a contact's file-as name, an appointment's or task's subject).

#include <dlfcn.h>

#include <cstdio>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/module_path.h"
#include "platform/base/wide_text.h"
#include "platform/pim/pim_addin.h"
#include "platform/registry/registry.h"
#include "tools/device_pim/commands.h"
#include "tools/device_pim/pim_access.h"

namespace {

constexpr const char16_t* kCommandText = u"Add Journal Entry";

struct Program {
  const char* word;             // on the command line
  const char16_t* registry;     // its key below PimExtensions
  DWORD data_kind;              // what CePimCommand receives
  pim::ItemKind kind;
  const char* items;            // for messages
};

constexpr Program kPrograms[] = {
    {"contacts", u"Contacts", kPimDataContacts, pim::ItemKind::kContact, "contact"},
    {"calendar", u"Calendar", kPimDataAppointments, pim::ItemKind::kAppointment, "appointment"},
    {"tasks", u"Tasks", kPimDataTasks, pim::ItemKind::kTask, "task"},
};

struct AddIn {
  std::u16string name;
  std::u16string dll;
  std::u16string menu;
};

bool ReadString(HKEY key, const char16_t* value, std::u16string* out) {
  WCHAR buffer[512];
  DWORD size = sizeof buffer - sizeof(WCHAR);
  DWORD type = 0;
  if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  buffer[size / sizeof(WCHAR)] = 0;
  *out = buffer;
  return true;
}

// The add-ins registered for a program, in key order; those without a
// "Dll" value are left out.
std::vector<AddIn> RegisteredAddIns(const Program& program) {
  std::vector<AddIn> found;
  const std::u16string path =
      std::u16string(kPimExtensionsKey) + u"\\" + program.registry + u"\\" + kPimAddInsSubkey;
  HKEY addins = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &addins) != ERROR_SUCCESS) return found;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(addins, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY key = 0;
    if (RegOpenKeyExW(addins, name, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    AddIn addin;
    addin.name = name;
    if (ReadString(key, kPimAddInDllValue, &addin.dll)) {
      ReadString(key, kPimAddInMenuValue, &addin.menu);
      found.push_back(std::move(addin));
    }
    RegCloseKey(key);
  }
  RegCloseKey(addins);
  return found;
}

}  // namespace

int RunAddJournalEntry(const std::vector<std::string>& args) {
  if (args.size() < 2)
    return Usage("add-journal-entry wants contacts|calendar|tasks and at least one item (identifier or --name TEXT)");
  const Program* program = nullptr;
  for (const Program& p : kPrograms)
    if (args[0] == p.word) program = &p;
  if (program == nullptr) return Usage("add-journal-entry wants contacts, calendar or tasks, not " + args[0]);

  // The selection, in the order given: identifiers, or names still to look up.
  struct Selected {
    CEOID oid = 0;     // 0 until the name is looked up
    std::string name;  // for --name
    std::string text;  // as given, for messages
  };
  std::vector<Selected> selection;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--name") {
      if (++i == args.size()) return Usage("--name wants the item's name");
      selection.push_back({0, args[i], args[i]});
      continue;
    }
    unsigned oid = 0;
    if (!ParseOid(args[i], &oid)) return Usage("not an item identifier: " + args[i]);
    selection.push_back({oid, "", args[i]});
  }
  std::vector<CEOID> items;
  // The program offers the command only on items it shows.
  {
    PimAccess pim;
    std::string error;
    if (!pim.Open(&error)) return Fail(error);
    for (Selected& s : selection) {
      if (s.oid == 0) {
        const std::vector<CEOID> named = pim.Named(s.name, program->kind);
        if (named.size() != 1)
          return Fail(std::string(named.empty() ? "no " : "more than one ") + program->items + " is named \"" + s.name +
                      "\"");
        s.oid = named.front();
      } else if (!pim.Find(s.oid, program->kind)) {
        return Fail("no " + std::string(program->items) + " has the identifier " + s.text);
      }
      items.push_back(s.oid);
    }
  }

  const std::vector<AddIn> addins = RegisteredAddIns(*program);
  const AddIn* chosen = nullptr;
  for (const AddIn& addin : addins)
    if (chosen == nullptr && EqualsNoCase(addin.menu, kCommandText)) chosen = &addin;
  if (chosen == nullptr) {
    std::string message = "no add-in of " + WideToUtf8(program->registry) + " offers \"" + WideToUtf8(kCommandText) + "\"";
    if (!addins.empty()) {
      message += " (registered:";
      for (const AddIn& addin : addins) message += " \"" + WideToUtf8(addin.name) + "\" with \"" + WideToUtf8(addin.menu) + "\"";
      message += ")";
    }
    return Fail(message);
  }

  const std::filesystem::path library = modules::ResolveLibrary(chosen->dll);
  if (library.empty())
    return Fail("the library " + WideToUtf8(chosen->dll) + " of add-in \"" + WideToUtf8(chosen->name) + "\" was not found");
  // The library stays loaded until the program ends, as in the PIM programs.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return Fail("cannot load " + library.string() + ": " + dlerror());
  auto command = reinterpret_cast<CePimCommandFn>(dlsym(handle, kCePimCommandSymbol));
  if (command == nullptr) return Fail(library.string() + " has no " + kCePimCommandSymbol);

  command(0, program->data_kind, static_cast<DWORD>(items.size()), items.data(), nullptr);
  std::printf("\"%s\" of add-in \"%s\" ran on %zu %s%s\n", WideToUtf8(kCommandText).c_str(),
              WideToUtf8(chosen->name).c_str(), items.size(), program->items, items.size() == 1 ? "" : "s");
  return 0;
}
