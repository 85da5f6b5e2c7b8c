// desktop-pim: the desktop PIM's journal and contacts as the desktop's user
// sees them, with iCalendar and vCard import and export.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "platform/outlook/object_model/server_registration.h"
#include "platform/outlook/store/pim_store.h"
#include "platform/registry/registry.h"
#include "tools/common/options.h"
#include "tools/desktop_pim/commands.h"

namespace {

void PrintUsage() {
  std::puts(
      "usage: desktop-pim [--desktop-root DIR] COMMAND [ARGS]\n"
      "\n"
      "The journal items and contacts of an emulated desktop's PIM.\n"
      "\n"
      "commands:\n"
      "  list [journal|contacts|deleted]\n"
      "                     one line per item, fields separated by tabs:\n"
      "                     journal, deleted: EntryID Start Duration Subject\n"
      "                                       Categories Type\n"
      "                     contacts:         EntryID FileAs CompanyName FullName\n"
      "  show ENTRYID       every field of a journal item or contact\n"
      "  add [FIELDS]       add a journal item and print its EntryID; FIELDS:\n"
      "      --subject TEXT --body TEXT --type TEXT --companies TEXT\n"
      "      --categories \"NAME, NAME\"\n"
      "      --start \"YYYY-MM-DD HH:MM[:SS]\" or \"YYYY-MM-DD\" (default: now)\n"
      "      --duration MINUTES (End follows Start and Duration)\n"
      "      --importance low|normal|high\n"
      "      --sensitivity normal|personal|private|confidential\n"
      "      --contact FILEAS  link a contact, found by its FileAs; repeat for more\n"
      "  add-contact --file-as TEXT [--company TEXT] [--full-name TEXT]\n"
      "                     add a contact and print its EntryID\n"
      "  edit ENTRYID [FIELDS] [--clear-contacts]\n"
      "                     change the given fields; --contact replaces the links\n"
      "  delete ENTRYID...  move items to Deleted Items (items already there are\n"
      "                     removed for good)\n"
      "  export --ical FILE write the Journal folder as iCalendar VJOURNALs\n"
      "                     (- for standard output)\n"
      "  import --ical FILE add the VJOURNALs of an iCalendar file as journal items\n"
      "  import --vcard FILE\n"
      "                     add the cards of a vCard file (2.1, 3.0) as contacts; a\n"
      "                     card that cannot be read is reported with its line and\n"
      "                     skipped, the others are added\n"
      "\n"
      "Changing the body of an item drops its rich (RTF) body, which no longer\n"
      "matches. iCalendar import turns UTC and TZID times into this machine's\n"
      "local time (TZ), as the PIM keeps them; export writes local times.\n"
      "The root defaults to $ORVAN_DESKTOP_ROOT, else\n"
      "$XDG_DATA_HOME/orvan-journal/desktop; its pim.db is created when missing,\n"
      "and every command registers the PIM's object model (ProgID\n"
      "outlook.application) in the root's registry.\n"
      "Exit status: 0 done, 1 the store failed, 2 bad input (usage, a value, an\n"
      "unknown EntryID, a file that cannot be read).");
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0] is dropped; from here on, args holds only the user's words.
  std::vector<std::string> args(argv + 1, argv + argc);
  // This runs before the command is picked, so that a --desktop-root placed ahead of COMMAND, as
  // in the usage line, is handled.
  roots::ConfigureFromArgs(args);
  // Help is answered before any store is opened, so --help works even when the root has no usable
  // store.
  if (AsksForHelp(args)) {
    PrintUsage();
    return 0;
  }
  // The first remaining argument names the command. It is removed so that each runner sees only
  // its own arguments.
  if (args.empty()) return desktop_pim::BadInput("no command given (try --help)");
  const std::string command = args.front();
  args.erase(args.begin());

  using Runner = int (*)(outlook::PimStore&, const std::vector<std::string>&);
  // A table from command name to runner. Every runner gets the open store and the remaining
  // arguments, and returns the exit status.
  const struct {
    const char* name;
    Runner run;
  } kCommands[] = {
      {"list", desktop_pim::RunList},     {"show", desktop_pim::RunShow},
      {"add", desktop_pim::RunAdd},       {"add-contact", desktop_pim::RunAddContact},
      {"edit", desktop_pim::RunEdit},     {"delete", desktop_pim::RunDelete},
      {"export", desktop_pim::RunExport}, {"import", desktop_pim::RunImport},
  };
  Runner run = nullptr;
  // The names are all different and compared exactly, so "add" never picks "add-contact" and at
  // most one entry matches.
  for (const auto& c : kCommands)
    if (command == c.name) run = c.run;
  // An unknown command is rejected before the store is opened.
  if (run == nullptr) return desktop_pim::BadInput("unknown command " + command + " (try --help)");

  std::string error;
  const auto& root = roots::DesktopRoot();
  // A null store ends the run; OpenInRoot fills error with the reason, which Fail passes on.
  auto store = outlook::PimStore::OpenInRoot(root, &error);
  if (store == nullptr) return desktop_pim::Fail("cannot open the desktop PIM store: " + error);
  // Other programs on this desktop reach the PIM through its object model,
  // found by ProgID in the desktop registry.
  if (!BindRegistryFile(roots::DesktopRegistryFile(root), RegistryKind::kDesktop) || !outlook::RegisterServer())
    std::fprintf(stderr, "desktop-pim: warning: cannot register the desktop PIM's object model\n");
  // A failed registration above only prints a warning, and the command runs anyway. The store
  // lives until main returns, which outlasts the runner, and the runner's value becomes the exit
  // status.
  return run(*store, args);
}
