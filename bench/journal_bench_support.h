// What the journal's benchmark programs share: a scratch folder, binding
// the process to one device root, and a main that reads --entries=N before
// Google Benchmark sees the flags.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "platform/objectstore/objectstore.h"
#include "platform/registry/registry.h"

namespace journal_bench {

// A fresh folder under /tmp named after the program.
inline std::filesystem::path MakeScratchFolder(const std::string& program) {
  std::string pattern = "/tmp/orvan-" + program + "-XXXXXX";
  return mkdtemp(pattern.data());
}

// Note text of about `chars` characters: words over paragraphs of 17, some
// of them accented; `word`, when given, stands in the middle (the 121st).
inline std::u16string NoteText(std::mt19937& rng, size_t chars, const char16_t* word = nullptr) {
  static const char16_t* const kWords[] = {u"meeting", u"notes", u"the", u"project", u"call", u"agreed", u"plan",
                                           u"follow", u"up", u"with", u"client", u"next", u"week", u"review",
                                           u"draft", u"numbers", u"café", u"über", u"schedule", u"team"};
  std::u16string text;
  size_t words = 0;
  while (text.size() < chars) {
    if (word != nullptr && words == 120) text += word;
    else text += kWords[rng() % 20];
    ++words;
    text += (words % 17 == 0) ? u"\r\n" : u" ";
  }
  return text;
}

// Binds the process's object store to the device root's store, and its
// registry too when asked.
inline void UseDeviceRoot(const std::filesystem::path& root, bool with_registry) {
  objectstore::UnbindStore();
  UnbindRegistry();
  roots::SetDeviceRoot(root);
  objectstore::BindStoreFile(roots::DeviceStoreFile(root));
  if (with_registry) BindRegistryFile(roots::DeviceStoreFile(root), RegistryKind::kDevice);
}

// Takes --entries=N (at least `least`) into *entries, runs `prepare` (which
// writes the journals), the benchmarks with `reporter`, then `cleanup`.
inline int RunWithEntries(int argc, char** argv, int* entries, int least, const std::function<void()>& prepare,
                          benchmark::BenchmarkReporter& reporter, const std::function<void()>& cleanup) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--entries=", 0) == 0) {
      *entries = std::max(least, std::atoi(a.c_str() + 10));
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  std::fprintf(stderr, "writing %d entries...\n", *entries);
  prepare();
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  cleanup();
  return 0;
}

}  // namespace journal_bench
