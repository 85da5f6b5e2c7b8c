// A process of its own that changes a desktop root's PIM store: saves one
// new journal item with the subject given. Used by the notification tests
// to show that a change made elsewhere reaches a subscriber.
//
//   mapi_store_writer DESKTOP_ROOT SUBJECT
#include <cstdio>
#include <string>

#include "platform/base/codepage.h"
#include "platform/outlook/store/pim_store.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mapi_store_writer DESKTOP_ROOT SUBJECT\n");
    return 2;
  }
  std::string error;
  auto store = outlook::PimStore::OpenInRoot(argv[1], &error);
  if (!store) {
    std::fprintf(stderr, "mapi_store_writer: %s\n", error.c_str());
    return 1;
  }
  outlook::JournalItem item;
  item.subject = Utf8ToWide(argv[2]);
  if (store->SaveJournal(&item) != outlook::StoreResult::kOk) {
    std::fprintf(stderr, "mapi_store_writer: %s\n", store->LastError().c_str());
    return 1;
  }
  return 0;
}
