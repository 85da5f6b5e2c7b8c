// Helper program of the two-process registry test.
//
//   registry_writer FILE TAG ROUNDS
//
// Binds the registry file, writes 'R' to standard output, waits for one byte
// on standard input, then runs the workload under TAG. At each meeting point
// of the workload it writes one byte and waits for one. Exits 0 when every
// call succeeded; otherwise prints the failure to standard error and exits 1.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/codepage.h"
#include "platform/registry/registry.h"
#include "tests/registry/registry_workload.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: registry_writer FILE TAG ROUNDS\n");
    return 2;
  }
  if (!BindRegistryFile(argv[1], RegistryKind::kDevice)) {
    std::fprintf(stderr, "registry_writer: cannot bind %s\n", argv[1]);
    return 1;
  }
  const char ready = 'R';
  if (write(STDOUT_FILENO, &ready, 1) != 1) return 1;
  char go = 0;
  if (read(STDIN_FILENO, &go, 1) != 1) {
    std::fprintf(stderr, "registry_writer: no start signal\n");
    return 1;
  }
  const auto meet = [] {
    const char here = 'P';
    char there = 0;
    return write(STDOUT_FILENO, &here, 1) == 1 && read(STDIN_FILENO, &there, 1) == 1;
  };
  const std::string failure = registry_workload::Run(Utf8ToWide(argv[2]), std::atoi(argv[3]), meet);
  UnbindRegistry();
  if (!failure.empty()) {
    std::fprintf(stderr, "registry_writer: %s\n", failure.c_str());
    return 1;
  }
  return 0;
}
