// The first synchronization of a device journal of 10,000 entries (a
// subject, a few fields and a note of about 1 KB each) into an empty
// desktop PIM, end to end: journal-sync starts the device agent and talks
// to it over loopback TCP. Printed beside what it is held against:
//
//   journal-sync's first run vs a plain program that sends the same
//     packet bytes over a loopback TCP socket to a thread that inserts
//     one SQLite row per packet (a transaction each, WAL)       aim: at most 3x
//
// Both are timed in wall-clock time (two processes do the work); every
// iteration starts from a fresh copy of the same prepared roots.
//
//   first_sync_bench [--entries=N] [google benchmark flags]
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#include "bench/sync_bench_support.h"
#include "sync/device_engine/device_engine.h"

namespace {

int g_entries = 10000;

struct Fixture {
  std::filesystem::path dir;
  sync_bench::PreparedBase base;
  // Each entry's packet, its pieces joined, as the device engine reads it.
  std::vector<std::vector<BYTE>> packets;
  size_t packet_bytes = 0;

  static Fixture& Get() {
    static Fixture* f = new Fixture();
    return *f;
  }

  void Prepare() {
    dir = journal_bench::MakeScratchFolder("first-sync-bench");
    base.Prepare(dir, g_entries);
    ReadPackets();
  }

 private:
  // Reads every entry's packet from a throwaway copy of the device, so the
  // prepared one stays as it was.
  void ReadPackets() {
    const auto copy = base.FreshCopy();
    journal_bench::UseDeviceRoot(copy / "device", true);
    std::string error;
    auto engine = sync_engine::DeviceEngine::Open(copy / "device", &error);
    if (engine == nullptr) {
      std::fprintf(stderr, "first_sync_bench: %s\n", error.c_str());
      return;
    }
    std::vector<sync_engine::DeviceChange> changes;
    engine->BeginRun(1, &changes);
    std::vector<DWORD> oids;
    engine->ListEntries(&oids);
    for (DWORD oid : oids) {
      sync_engine::PacketPieces pieces;
      if (engine->ReadEntry(oid, &pieces) != S_OK) continue;
      std::vector<BYTE> packet;
      for (const auto& piece : pieces) packet.insert(packet.end(), piece.begin(), piece.end());
      packet_bytes += packet.size();
      packets.push_back(std::move(packet));
    }
    engine->EndRun(false);
    engine.reset();
    UnbindRegistry();
    objectstore::UnbindStore();
  }
};

void BM_FirstSync(benchmark::State& state) {
  sync_bench::TimeSync(state, Fixture::Get().base, g_entries);
  state.counters["entries"] = g_entries;
}
BENCHMARK(BM_FirstSync)->Unit(benchmark::kMillisecond)->UseRealTime();

bool ReadAll(int fd, void* to, size_t size) {
  auto* p = static_cast<char*>(to);
  while (size > 0) {
    const ssize_t n = recv(fd, p, size, 0);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* from, size_t size) {
  const auto* p = static_cast<const char*>(from);
  while (size > 0) {
    const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Takes length-prefixed packets from `fd` until it closes and inserts each
// as a row of its own transaction; returns the rows inserted.
int ReceiveIntoSqlite(int fd, sqlite3* db) {
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO items(body) VALUES(?1)", -1, &insert, nullptr);
  std::vector<BYTE> packet;
  int rows = 0;
  std::uint32_t size = 0;
  while (ReadAll(fd, &size, sizeof size)) {
    packet.resize(size);
    if (!ReadAll(fd, packet.data(), size)) break;
    sqlite3_bind_blob(insert, 1, packet.data(), static_cast<int>(size), SQLITE_STATIC);
    if (sqlite3_step(insert) == SQLITE_DONE) ++rows;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  return rows;
}

void BM_FirstSyncFloor(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  const auto db_file = f.dir / "floor.db";
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db_file.string() + suffix);
    sqlite3* db = nullptr;
    sqlite3_open(db_file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE items(id INTEGER PRIMARY KEY, body BLOB)",
                 nullptr, nullptr, nullptr);
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), length);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    state.ResumeTiming();

    std::thread receiver([&] {
      const int fd = accept(listener, nullptr, nullptr);
      rows = ReceiveIntoSqlite(fd, db);
      close(fd);
    });
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    bool sent = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    for (const auto& packet : f.packets) {
      if (!sent) break;
      const auto size = static_cast<std::uint32_t>(packet.size());
      sent = WriteAll(fd, &size, sizeof size) && WriteAll(fd, packet.data(), packet.size());
    }
    close(fd);
    receiver.join();

    state.PauseTiming();
    close(listener);
    sqlite3_close(db);
    state.ResumeTiming();
    if (!sent || rows != static_cast<int>(f.packets.size())) {
      state.SkipWithError("the floor did not insert every packet");
      break;
    }
  }
  state.counters["rows"] = rows;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.packet_bytes));
}
BENCHMARK(BM_FirstSyncFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public sync_bench::WallTimeReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    Fixture& f = Fixture::Get();
    const double sync = Time("BM_FirstSync");
    const double floor = Time("BM_FirstSyncFloor");
    std::printf("\nratio (%d entries, %zu packets, %.0f bytes of packet each)\n", g_entries, f.packets.size(),
                f.packets.empty() ? 0.0 : static_cast<double>(f.packet_bytes) / static_cast<double>(f.packets.size()));
    if (sync > 0 && floor > 0)
      std::printf("  %-52s %8.2fx   (aim: <= 3x)\n", "first sync / loopback packets into SQLite rows", sync / floor);
  }

};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return journal_bench::RunWithEntries(
      argc, argv, &g_entries, 1, [] { Fixture::Get().Prepare(); }, reporter,
      [] {
        std::error_code ec;
        std::filesystem::remove_all(Fixture::Get().dir, ec);
      });
}
