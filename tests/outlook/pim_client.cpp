// A second process on a desktop root, for the tests: attaches to the
// desktop PIM through its ProgID and adds or reads a journal item.
//   outlook_test_client --desktop-root DIR add SUBJECT     prints the EntryID
//   outlook_test_client --desktop-root DIR subject ENTRYID prints the Subject
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/outlook/object_model/object_model.h"
#include "platform/registry/registry.h"
#include "tests/outlook/attach.h"

namespace dispid = outlook::dispid;
using automation::Variant;

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  roots::ConfigureFromArgs(args);
  if (args.size() != 2 || !BindRegistryFile(roots::DesktopRegistryFile(roots::DesktopRoot()), RegistryKind::kDesktop)) {
    std::fprintf(stderr, "usage: outlook_test_client --desktop-root DIR (add SUBJECT | subject ENTRYID)\n");
    return 2;
  }
  Variant app = outlook_testing::Attach();
  if (app.Object() == nullptr) return 3;
  const std::u16string text = Utf8ToWide(args[1]);
  Variant result;
  if (args[0] == "add") {
    Variant item;
    if (FAILED(automation::Call(app.Object(), dispid::kCreateItem, {Variant(outlook::kJournalItem)}, &item)) ||
        FAILED(automation::Put(item.Object(), dispid::kSubject, Variant(text))) ||
        FAILED(automation::Call(item.Object(), dispid::kSave, {}, nullptr)) ||
        FAILED(automation::Get(item.Object(), dispid::kEntryID, &result)))
      return 4;
  } else {
    Variant ns, item;
    if (FAILED(automation::Call(app.Object(), dispid::kGetNamespace, {Variant(u"MAPI")}, &ns)) ||
        FAILED(automation::Call(ns.Object(), dispid::kGetItemFromID, {Variant(text)}, &item)) ||
        FAILED(automation::Get(item.Object(), dispid::kSubject, &result)))
      return 4;
  }
  std::printf("%s\n", WideToUtf8(result.Text()).c_str());
  return 0;
}
