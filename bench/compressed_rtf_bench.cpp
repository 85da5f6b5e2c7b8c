// The compressed RTF codec on bodies of the sizes journal notes reach.
// Goal: a 64 KB body compresses in under 50 ms of CPU time and decompresses
// in under 5 ms.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/outlook/mapi/compressed_rtf.h"

namespace {

// RTF as an editor writes it: control words, short words, line breaks.
std::string TypicalRtf(std::size_t size) {
  std::mt19937 random(5);
  const char* words[] = {"\\par ", "\\b ", "\\b0 ", "meeting ", "call ", "notes ", "\\'e9", "offer ", "2026 "};
  std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}";
  while (text.size() < size) text += words[random() % std::size(words)];
  return text;
}

// Runs of one byte cut by another every 17 bytes: long matches everywhere,
// so the coder's search ends early on most tokens.
std::string RepetitiveRtf(std::size_t size) {
  std::string text;
  while (text.size() < size) text += std::string(16, 'a') + "b";
  return text;
}

void BM_Compress(benchmark::State& state, std::string (*make)(std::size_t)) {
  const std::string text = make(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(mapi::CompressRtf(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Decompress(benchmark::State& state, std::string (*make)(std::size_t)) {
  const std::string stored = mapi::CompressRtf(make(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(mapi::DecompressRtf(stored));
}

BENCHMARK_CAPTURE(BM_Compress, typical, TypicalRtf)->Arg(4 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compress, repetitive, RepetitiveRtf)->Arg(64 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decompress, typical, TypicalRtf)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
