// device-pim: the device's own PIM data (contacts, appointments, tasks) and
// "Add Journal Entry" run on an item as the device's PIM programs would.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "platform/com/activation.h"
#include "platform/objectstore/objectstore.h"
#include "platform/pim/pim_registration.h"
#include "platform/registry/registry.h"
#include "tools/common/options.h"
#include "tools/device_pim/commands.h"

namespace {

// Writes the whole help text to standard output; main prints it and exits 0 before any device root
// is created or opened.
void PrintUsage() {
  std::puts(
      "usage: device-pim [--device-root DIR] COMMAND [ARGS]\n"
      "\n"
      "The contacts, appointments and tasks of an emulated handheld.\n"
      "\n"
      "commands:\n"
      "  import-vcard FILE...          add the contacts of vCard files (2.1, 3.0); a card\n"
      "                                that cannot be read is reported with its line and\n"
      "                                skipped (exit status 1), the others are added\n"
      "  add-contact --file-as TEXT [--first-name T] [--last-name T] [--company T]\n"
      "              [--job-title T] [--email T] [--business-phone T]\n"
      "              [--mobile-phone T] [--home-phone T]\n"
      "                                (--file-as defaults to \"Last, First\")\n"
      "  add-appointment --subject TEXT --start \"YYYY-MM-DD HH:MM\" [--end ...]\n"
      "              [--location TEXT]   (--end defaults to an hour after the start)\n"
      "  add-task --subject TEXT [--start DATE] [--due DATE] [--complete]\n"
      "                                (DATE: \"YYYY-MM-DD\" or \"YYYY-MM-DD HH:MM\")\n"
      "  list contacts|appointments|tasks\n"
      "                                one line per item, fields separated by tabs:\n"
      "                                contacts:     OID FileAs Company JobTitle E-mail\n"
      "                                              WorkPhone MobilePhone HomePhone\n"
      "                                appointments: OID Start End Subject Location\n"
      "                                tasks:        OID Subject Start Due complete|open\n"
      "  delete OID...                 delete items by their identifiers\n"
      "  add-journal-entry contacts|calendar|tasks OID|--name TEXT...\n"
      "                                run \"Add Journal Entry\" on the items as the\n"
      "                                device's Contacts, Calendar or Tasks program\n"
      "                                would: the add-in registered under\n"
      "                                HKLM\\Software\\Microsoft\\PimApps\\PimExtensions\\\n"
      "                                <Contacts|Calendar|Tasks>\\AddIns is loaded and\n"
      "                                its CePimCommand called. --name picks the one\n"
      "                                contact by its file-as name, or the one\n"
      "                                appointment or task by its subject\n"
      "  register [--journal PROGRAM]  install the journal on the device: PROGRAM\n"
      "                                (default: the journal of this build) is linked\n"
      "                                at \\Program Files\\Orvan Journal\\Journal.exe,\n"
      "                                the device path the add-in starts, and the\n"
      "                                device library's DllRegisterServer is called\n"
      "\n"
      "The add commands print the new item's identifier. Every command first makes\n"
      "sure the device has its PIM databases and that the PIM's application object\n"
      "is registered in the device registry.\n"
      "The root defaults to $ORVAN_DEVICE_ROOT, else $XDG_DATA_HOME/orvan-journal/device.\n"
      "Exit status: 0 done, 1 failed, 2 bad usage.");
}

}  // namespace

// The order matters: the root is configured, help and the command name are checked, the store and
// registry are bound, the PIM application object is registered, and only then does the subcommand
// run inside COM initialization.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Reads the device-root choice from the full argument list before the command is taken from the
  // list's front.
  roots::ConfigureFromArgs(args);
  // Help is checked before a command is required, so asking for help never creates the device
  // root.
  if (AsksForHelp(args)) {
    PrintUsage();
    return 0;
  }
  if (args.empty()) return Usage("no command given");
  const std::string command = args.front();
  // After the erase, args holds only the subcommand's own arguments; for example "delete 12 0x1F"
  // hands {"12", "0x1F"} to RunDelete.
  args.erase(args.begin());

  using Runner = int (*)(const std::vector<std::string>&);
  // A linear name table; each name appears once, so the loop finds at most one match.
  const struct {
    const char* name;
    Runner run;
  } kCommands[] = {
      {"import-vcard", RunImportVCard}, {"add-contact", RunAddContact}, {"add-appointment", RunAddAppointment},
      {"add-task", RunAddTask},         {"list", RunList},              {"delete", RunDelete},
      {"add-journal-entry", RunAddJournalEntry}, {"register", RunRegister},
  };
  Runner run = nullptr;
  for (const auto& c : kCommands)
    if (command == c.name) run = c.run;
  // An unknown command exits with status 2 before the device root is touched.
  if (run == nullptr) return Usage("unknown command " + command);

  const auto& root = roots::DeviceRoot();
  std::string error;
  // Every subcommand needs the root and its store, so these steps run once here rather than in
  // each Run function; any failure gives status 1.
  if (!roots::EnsureDeviceRoot(root, &error)) return Fail("cannot create the device root: " + error);
  const auto store = roots::DeviceStoreFile(root);
  // One store file backs both the object store and the device registry, and both must bind.
  if (!objectstore::BindStoreFile(store) || !BindRegistryFile(store, RegistryKind::kDevice))
    return Fail("cannot open " + store.string());
  // A registration failure is only a warning, and the subcommand still runs.
  if (!pim::RegisterInDeviceRegistry())
    std::fprintf(stderr, "device-pim: warning: cannot register the PIM's application object\n");
  // COM is initialized only for the span of the subcommand and uninitialized before main returns
  // the subcommand's status.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const int status = run(args);
  CoUninitialize();
  return status;
}
