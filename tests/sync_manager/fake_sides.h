// In-memory sides for the sync manager's tests.
//
// FakeDevice keeps entries with per-partner change bits and a change log,
// the way the device engine reports them: a run lists what changed for its
// partner since that partner's last completed run; an entry written for one
// partner is marked changed only for the other; a confirmation clears the
// partner's bit.
//
// FakeDesktop keeps items under EntryIDs with a modification stamp that
// every save moves on, and a filter by category that travels in the folder
// bytes ("category:NAME"; empty: everything).
//
// An entry's whole content is one text; a packet is that text cut into
// small pieces, so both fakes join pieces the same way. The device keeps the
// pieces it was given, so a real provider's packets travel through it whole.
//
// Both take a StepCounter: every call is one step, and the counter can end
// the run after a chosen step, as if the process had been killed (an
// exception unwinds the run without any further call) or the connection had
// closed (that device call and every later one fail; a desktop call at the
// cut still succeeds).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sync/device_replica.h"
#include "sync/manager/desktop_side.h"

namespace sync_manager_test {

struct RunKilled {};

class StepCounter {
 public:
  enum class Cut { kNone, kKill, kCloseConnection };
  // Cuts the run after `steps` more calls.
  void CutAfter(int steps, Cut how) {
    cut_step_ = steps_ + steps;
    how_ = how;
    cut_happened_ = false;
  }
  // No cut any more, and the connection is back.
  void Reset() {
    cut_step_ = -1;
    how_ = Cut::kNone;
    closed_ = false;
  }
  // Called before a call: false when the call must fail (a device call
  // after the connection closed). The desktop is in the manager's process,
  // so only device calls lose their connection.
  bool Before(bool device) const { return !(device && closed_); }
  // Called after a call did its work; may throw RunKilled. Returns false
  // when the call must report failure although it did its work (the device
  // call whose answer was lost).
  bool After(bool device);
  int steps() const { return steps_; }
  bool cut_happened() const { return cut_happened_; }

 private:
  int steps_ = 0;
  int cut_step_ = -1;
  Cut how_ = Cut::kNone;
  bool closed_ = false;
  bool cut_happened_ = false;
};

sync_engine::PacketPieces PiecesOf(const std::string& text);
std::string JoinPieces(const sync_engine::PacketPieces& pieces);

class FakeDevice final : public sync_engine::DeviceReplica {
 public:
  explicit FakeDevice(StepCounter& steps) : steps_(&steps) {}

  // What the device's user does.
  DWORD Add(const std::string& text);
  DWORD AddPieces(const sync_engine::PacketPieces& pieces);
  void Edit(DWORD oid, const std::string& text);
  void Remove(DWORD oid);

  std::vector<std::string> Texts() const;  // sorted
  std::optional<std::string> Text(DWORD oid) const;
  sync_engine::PacketPieces Pieces(DWORD oid) const;
  std::vector<DWORD> Oids() const;
  UINT Flags(DWORD oid) const;
  size_t size() const { return entries_.size(); }
  bool run_open() const { return run_open_; }
  const std::vector<bool>& end_runs() const { return end_runs_; }

  HRESULT BeginRun(UINT partner_bit, std::vector<sync_engine::DeviceChange>* changes) override;
  HRESULT ListEntries(std::vector<DWORD>* oids) override;
  HRESULT ReadEntry(DWORD oid, sync_engine::PacketPieces* pieces) override;
  HRESULT WriteEntry(DWORD oid, const sync_engine::PacketPieces& pieces, DWORD* written_oid) override;
  HRESULT DeleteEntry(DWORD oid) override;
  HRESULT ConfirmEntry(DWORD oid) override;
  HRESULT EndRun(bool completed) override;

 private:
  struct Entry {
    sync_engine::PacketPieces pieces;  // as written, so a packet goes back cut the same way
    UINT flags = 3;
    std::string text() const { return JoinPieces(pieces); }
  };
  struct LogRecord {
    DWORD oid = 0;
    bool deleted = false;
  };
  HRESULT Finish(HRESULT hr);
  void Log(DWORD oid, bool deleted) { log_.push_back({oid, deleted}); }

  StepCounter* steps_;
  std::map<DWORD, Entry> entries_;
  std::vector<LogRecord> log_;
  std::map<UINT, size_t> position_;  // per partner bit, after its last completed run
  DWORD next_oid_ = 0x1001;
  UINT partner_ = 0;
  bool run_open_ = false;
  std::vector<bool> end_runs_;
};

class FakeDesktop final : public sync_manager::DesktopSide {
 public:
  explicit FakeDesktop(StepCounter& steps) : steps_(&steps) {}

  // What the desktop's user does.
  std::string Add(const std::string& text, const std::string& category = "");
  void Edit(const std::string& entry_id, const std::string& text);
  void Remove(const std::string& entry_id);
  // The PIM cannot be reached.
  void set_unavailable(bool unavailable) { unavailable_ = unavailable; }
  // Writes into existing items are not saved, and say nothing (the store
  // only shows the failure to its user).
  void set_saves_fail(bool fail) { saves_fail_ = fail; }
  // Enumeration stops after this many items (the store's enumeration ends
  // early on an error it only shows).
  void set_enumeration_limit(size_t limit) { enumeration_limit_ = limit; }

  std::vector<std::string> Texts() const;  // sorted
  std::optional<std::string> Text(const std::string& entry_id) const;
  std::vector<std::string> EntryIds() const { return order_; }
  size_t size() const { return items_.size(); }
  std::string filter() const { return filter_; }

  HRESULT OpenFolder(const sync_manager::Bytes& folder_bytes) override;
  HRESULT FolderBytes(sync_manager::Bytes* bytes) override;
  HRESULT ListItems(std::vector<sync_manager::DesktopItem>* items) override;
  sync_manager::DesktopItem LoadItem(const sync_manager::Bytes& bytes) override;
  sync_manager::Bytes ItemBytes(sync_manager::DesktopItem item) override;
  int CompareItems(sync_manager::DesktopItem a, sync_manager::DesktopItem b) override;
  bool ItemChanged(sync_manager::DesktopItem stored, sync_manager::DesktopItem current) override;
  bool ItemReplicated(sync_manager::DesktopItem item) override;
  bool ItemExists(sync_manager::DesktopItem item) override;
  void RefreshItem(sync_manager::DesktopItem item) override;
  HRESULT ReadItem(sync_manager::DesktopItem item, DWORD oid, sync_engine::PacketPieces* pieces) override;
  HRESULT WriteItem(sync_manager::DesktopItem item, DWORD oid, const sync_engine::PacketPieces& pieces,
                    sync_manager::DesktopItem* written) override;
  HRESULT DeleteItem(sync_manager::DesktopItem item) override;
  HRESULT DescribeConflict(sync_manager::DesktopItem local, sync_manager::DesktopItem remote,
                           std::string* local_text, std::string* remote_text) override;

 private:
  struct Item {
    std::string text;
    std::string category;
    ULONGLONG modified = 0;
  };
  struct Handle {
    std::string entry_id;
    ULONGLONG modified = 0;
  };
  bool Step();
  HRESULT Finish(HRESULT hr) { return steps_->After(false) ? hr : E_FAIL; }
  sync_manager::DesktopItem Keep(Handle handle);
  const Handle* HandleOf(sync_manager::DesktopItem item) const;

  StepCounter* steps_;
  std::map<std::string, Item> items_;
  std::vector<std::string> order_;
  std::vector<Handle> handles_{Handle{}};
  std::string filter_;
  ULONGLONG clock_ = 1000;
  int next_id_ = 1;
  bool unavailable_ = false;
  bool saves_fail_ = false;
  size_t enumeration_limit_ = static_cast<size_t>(-1);
};

}  // namespace sync_manager_test
