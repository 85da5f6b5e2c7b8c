// A second process on the same store, for the multi-process tests.
//
//   objectstore_child hold STORE DB WINDOW   open DB with a notification window,
//                                            print "ready", wait to be killed
//   objectstore_child stream STORE DB        write records 0, 1, 2, ... printing
//                                            "N OID" after each write returns
//   objectstore_child mix STORE DB TAG COUNT write COUNT records while walking
//                                            and reading the database; exit 0
//                                            when every call succeeded
//   objectstore_child add STORE DB NUMBER    write one record, print its OID
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/objectstore/local_alloc.h"
#include "platform/objectstore/objectstore.h"
#include "tests/objectstore/stream_record.h"

namespace {

using namespace objectstore_test;

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

HANDLE OpenByName(const std::string& name, HWND window) {
  CEOID oid = 0;
  const std::u16string wide = Wide(name);
  return CeOpenDatabaseEx(&oid, wide.c_str(), 0, 0, window);
}

int Fail(const char* what) {
  std::printf("error %s %u\n", what, GetLastError());
  std::fflush(stdout);
  return 1;
}

// Walks the whole database reading every record; false on any failure.
bool WalkAndRead(HANDLE h) {
  for (CEOID oid = CeSeekDatabase(h, CEDB_SEEK_BEGINNING, 0, nullptr); oid != 0;
       oid = CeSeekDatabase(h, CEDB_SEEK_CURRENT, 1, nullptr)) {
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    WORD count = 0;
    if (CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size) != oid) return false;
    const bool ok = StreamRecordIsWhole(reinterpret_cast<const CEPROPVAL*>(buffer), count);
    LocalFree(buffer);
    if (!ok) return false;
  }
  return GetLastError() == ERROR_NO_MORE_ITEMS;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 3) return 2;
  if (!objectstore::BindStoreFile(args[1])) return Fail("bind");
  const std::string& command = args[0];

  if (command == "hold" && args.size() == 4) {
    HANDLE h = OpenByName(args[2], static_cast<HWND>(std::stoul(args[3])));
    if (h == 0) return Fail("open");
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) ::pause();
  }
  if (command == "stream") {
    HANDLE h = OpenByName(args[2], 0);
    if (h == 0) return Fail("open");
    for (LONG n = 0;; ++n) {
      StreamRecord record(n);
      const CEOID oid = CeWriteRecordProps(h, 0, record.count(), record.values());
      if (oid == 0) return Fail("write");
      std::printf("%d %u\n", n, oid);
      std::fflush(stdout);
    }
  }
  if (command == "mix" && args.size() == 5) {
    HANDLE h = OpenByName(args[2], 0);
    if (h == 0) return Fail("open");
    const LONG tag = std::stol(args[3]);
    const LONG count = std::stol(args[4]);
    for (LONG i = 0; i < count; ++i) {
      StreamRecord record(tag * 100000 + i);
      if (CeWriteRecordProps(h, 0, record.count(), record.values()) == 0) return Fail("write");
      if (i % 25 == 0 && !WalkAndRead(h)) return Fail("walk");
    }
    if (!WalkAndRead(h)) return Fail("walk");
    CloseHandle(h);
    return 0;
  }
  if (command == "add" && args.size() == 4) {
    HANDLE h = OpenByName(args[2], 0);
    if (h == 0) return Fail("open");
    StreamRecord record(std::stol(args[3]));
    const CEOID oid = CeWriteRecordProps(h, 0, record.count(), record.values());
    if (oid == 0) return Fail("write");
    std::printf("%u\n", oid);
    CloseHandle(h);
    return 0;
  }
  return 2;
}
