#include "sync/manager/synchronizer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "platform/sync/repl_results.h"

namespace sync_manager {
namespace {

// The state file could not be written: the run stops, the sides keep what
// they have, and the next run starts from the last committed state.
constexpr HRESULT kStateFailed = E_FAIL;

enum class DesktopState { kSame, kChanged, kGone, kUnknown };
enum class DeviceState { kSame, kChanged, kDeleted };

// What a pair needs in this run.
enum class PairAction {
  kNone,
  kToDevice,          // the desktop version over the device entry
  kToDesktop,         // the device version over the desktop item
  kDeleteOnDevice,
  kDeleteOnDesktop,
  kForget,            // drop the pair, touch neither side
  kSplit,             // both changed, both kept: the device version becomes a new desktop item
  kDesktopItemAnew,   // the device entry is gone, the desktop edit goes over as a new entry
  kDeviceEntryAnew,   // the desktop item is gone, the device edit comes over as a new item
};

}  // namespace

class Synchronizer::RunState {
 public:
  RunState(Synchronizer& s, SyncCounts& counts) : s_(s), desktop_(s.desktop_), device_(s.device_), state_(s.state_), counts_(counts) {}

  HRESULT Execute(const std::vector<sync_engine::DeviceChange>& changes);

 private:
  struct Pair {
    DWORD oid = 0;
    DesktopItem stored = kNoItem;
    int current = -1;  // index into current_, -1 when the enumeration did not see it
    bool written_by_us = false;  // a write of ours into the item may have been cut
  };
  struct NewOnDesktop {
    DWORD oid = 0;
    int conflict = -1;  // the current desktop item whose version competes with it
  };

  HRESULT Gather(const std::vector<sync_engine::DeviceChange>& changes);
  int FindCurrent(DesktopItem item);
  int AddCurrent(DesktopItem item);
  bool Unpaired(int index) const { return !current_paired_[static_cast<size_t>(index)]; }
  std::vector<DWORD> Orphans() const;
  HRESULT Recover();
  HRESULT RecoverToDesktop(const PendingTransfer& pending);
  PairAction Decide(const Pair& pair, DesktopState desk);
  DesktopState DesktopStateOf(const Pair& pair);
  DeviceState DeviceStateOf(DWORD oid) const;
  bool Replicated(int index);

  HRESULT Apply(Pair& pair, PairAction action);
  HRESULT ToDevice(Pair& pair);
  HRESULT ToDesktop(Pair& pair);
  HRESULT NewToDesktop(const NewOnDesktop& entry);
  HRESULT SettleConflict(int conflict, DesktopItem written, DesktopItem* keep);
  HRESULT NewToDevice(int index);
  HRESULT Confirm(DWORD oid);
  void Skip(const std::string& problem);
  void Step();

  Synchronizer& s_;
  DesktopSide& desktop_;
  sync_engine::DeviceReplica& device_;
  PartnershipState& state_;
  SyncCounts& counts_;

  std::vector<DesktopItem> current_;  // sorted by CompareItems
  std::vector<bool> current_paired_;
  std::vector<int> replicated_;  // per current item: -1 not asked yet, 0, 1
  std::set<DWORD> listed_;
  std::map<DWORD, bool> changes_;  // oid -> deleted
  std::map<DWORD, Pair> pairs_;
  std::vector<NewOnDesktop> device_new_;
  std::map<DWORD, int> split_with_;    // device entry -> current desktop item it competes with
  int done_ = 0;
  int total_ = 0;
};

Synchronizer::Synchronizer(DesktopSide& desktop, sync_engine::DeviceReplica& device, PartnershipState& state,
                           UINT partner_bit, ConflictChoice choice, SyncObserver& observer)
    : desktop_(desktop), device_(device), state_(state), partner_bit_(partner_bit), choice_(choice), observer_(observer) {}

Synchronizer::~Synchronizer() = default;

HRESULT Synchronizer::Run(SyncCounts* counts) {
  SyncCounts local;
  SyncCounts& out = counts != nullptr ? *counts : local;
  out = {};
  HRESULT hr = desktop_.OpenFolder(state_.Folder());
  if (FAILED(hr)) return hr;
  std::vector<sync_engine::DeviceChange> changes;
  hr = device_.BeginRun(partner_bit_, &changes);
  if (FAILED(hr)) return hr;
  RunState run(*this, out);
  hr = run.Execute(changes);
  Bytes folder;
  if (SUCCEEDED(desktop_.FolderBytes(&folder)) && !state_.SaveFolder(folder) && SUCCEEDED(hr)) hr = kStateFailed;
  const bool completed = hr == S_OK;
  const HRESULT end = device_.EndRun(completed);
  if (SUCCEEDED(hr) && FAILED(end)) hr = end;
  return hr;
}

HRESULT Synchronizer::RunState::Execute(const std::vector<sync_engine::DeviceChange>& changes) {
  HRESULT hr = Gather(changes);
  if (FAILED(hr)) return hr;
  hr = Recover();
  if (FAILED(hr)) return hr;

  // Decide every pair first, so that progress knows the total.
  std::vector<std::pair<DWORD, PairAction>> plan;
  bool unknown = false;
  for (auto& [oid, pair] : pairs_) {
    if (pair.stored == kNoItem) {
      unknown = true;  // stored bytes the store no longer reads: left alone
      continue;
    }
    const DesktopState desk = DesktopStateOf(pair);
    if (desk == DesktopState::kUnknown) unknown = true;
    const PairAction action = Decide(pair, desk);
    if (action != PairAction::kNone) plan.emplace_back(oid, action);
  }
  for (const auto& [oid, deleted] : changes_) {
    if (deleted || pairs_.count(oid) != 0 || listed_.count(oid) == 0) continue;
    device_new_.push_back({oid, -1});
  }
  for (DWORD oid : Orphans()) {
    if (std::none_of(device_new_.begin(), device_new_.end(), [&](const NewOnDesktop& n) { return n.oid == oid; }))
      device_new_.push_back({oid, -1});
  }
  int desktop_new = 0;
  for (size_t i = 0; i < current_.size(); ++i)
    if (Unpaired(static_cast<int>(i)) && Replicated(static_cast<int>(i))) ++desktop_new;
  total_ = static_cast<int>(plan.size() + device_new_.size()) + desktop_new;
  s_.observer_.Progress(0, total_);

  for (auto& [oid, action] : plan) {
    hr = Apply(pairs_[oid], action);
    if (FAILED(hr)) return hr;
  }

  // New items on the desktop: first note which items are without a pair
  // now, so that the next run can tell an item this run made from them.
  if (!device_new_.empty()) {
    std::vector<Bytes> unpaired;
    for (size_t i = 0; i < current_.size(); ++i)
      if (Unpaired(static_cast<int>(i))) unpaired.push_back(desktop_.ItemBytes(current_[i]));
    if (!state_.SaveSnapshot(unpaired)) return kStateFailed;
  }
  for (const NewOnDesktop& entry : device_new_) {
    hr = NewToDesktop(entry);
    if (FAILED(hr)) return hr;
  }
  if (!state_.ClearSnapshot()) return kStateFailed;

  for (size_t i = 0; i < current_.size(); ++i) {
    const int index = static_cast<int>(i);
    if (!Unpaired(index) || !Replicated(index)) continue;
    hr = NewToDevice(index);
    if (FAILED(hr)) return hr;
  }
  return counts_.skipped != 0 || unknown ? S_FALSE : S_OK;
}

HRESULT Synchronizer::RunState::Gather(const std::vector<sync_engine::DeviceChange>& changes) {
  for (const sync_engine::DeviceChange& change : changes) {
    // A deletion after a change of the same entry is what counts.
    bool& deleted = changes_[change.oid];
    deleted = deleted || change.deleted;
  }
  std::vector<DWORD> oids;
  HRESULT hr = device_.ListEntries(&oids);
  if (FAILED(hr)) return hr;
  listed_.insert(oids.begin(), oids.end());

  hr = desktop_.ListItems(&current_);
  if (FAILED(hr)) return hr;
  std::sort(current_.begin(), current_.end(),
            [this](DesktopItem a, DesktopItem b) { return desktop_.CompareItems(a, b) < 0; });
  current_paired_.assign(current_.size(), false);
  replicated_.assign(current_.size(), -1);

  for (const StoredPair& stored : state_.Pairs()) {
    Pair pair;
    pair.oid = stored.oid;
    pair.stored = desktop_.LoadItem(stored.item);
    if (pair.stored != kNoItem) pair.current = FindCurrent(pair.stored);
    if (pair.current >= 0) current_paired_[static_cast<size_t>(pair.current)] = true;
    pairs_[stored.oid] = pair;
  }
  return S_OK;
}

int Synchronizer::RunState::FindCurrent(DesktopItem item) {
  auto it = std::lower_bound(current_.begin(), current_.end(), item,
                             [this](DesktopItem a, DesktopItem b) { return desktop_.CompareItems(a, b) < 0; });
  if (it == current_.end() || desktop_.CompareItems(*it, item) != 0) return -1;
  return static_cast<int>(it - current_.begin());
}

// Device entries that exist, have no pair and are not changed for this
// partner: the device takes them as held by this desktop, which does not
// hold them (a fresh partnership on a bit used before, or a write of ours
// whose pair was not stored).
std::vector<DWORD> Synchronizer::RunState::Orphans() const {
  std::vector<DWORD> orphans;
  for (DWORD oid : listed_)
    if (pairs_.count(oid) == 0 && changes_.count(oid) == 0) orphans.push_back(oid);
  return orphans;
}

HRESULT Synchronizer::RunState::Recover() {
  const std::optional<PendingTransfer> pending = state_.Pending();
  if (!pending) return state_.ClearSnapshot() ? S_OK : kStateFailed;
  switch (pending->kind) {
    case PendingTransfer::Kind::kToDevice: {
      // The write may have made an entry before the run was cut: exactly one
      // orphan is that entry.
      const std::vector<DWORD> orphans = Orphans();
      std::optional<StoredPair> made;
      if (orphans.size() == 1) made = StoredPair{orphans.front(), pending->item};
      if (!state_.EndTransfer(made)) return kStateFailed;
      if (made) {
        Pair pair;
        pair.oid = made->oid;
        pair.stored = desktop_.LoadItem(made->item);
        if (pair.stored != kNoItem) pair.current = FindCurrent(pair.stored);
        if (pair.current >= 0) current_paired_[static_cast<size_t>(pair.current)] = true;
        pairs_[made->oid] = pair;
      } else if (orphans.size() > 1) {
        s_.observer_.Note("an interrupted transfer to the device could not be told apart; its entry may be there twice");
      }
      return S_OK;
    }
    case PendingTransfer::Kind::kToDesktop:
      return RecoverToDesktop(*pending);
    case PendingTransfer::Kind::kIntoDesktop: {
      // The item may hold our write or not: either way the device version is
      // written again, and the item's change is not taken for the user's.
      auto it = pairs_.find(pending->oid);
      if (it != pairs_.end()) it->second.written_by_us = true;
      return state_.EndTransfer(std::nullopt) ? S_OK : kStateFailed;
    }
  }
  return S_OK;
}

HRESULT Synchronizer::RunState::RecoverToDesktop(const PendingTransfer& pending) {
  // Items without a pair that were not in the snapshot were made since: by
  // the cut write, or by the user after it.
  std::vector<bool> before(current_.size(), false);
  for (const Bytes& bytes : state_.Snapshot()) {
    const DesktopItem item = desktop_.LoadItem(bytes);
    const int index = item != kNoItem ? FindCurrent(item) : -1;
    if (index >= 0) before[static_cast<size_t>(index)] = true;
  }
  std::vector<int> made;
  for (size_t i = 0; i < current_.size(); ++i)
    if (!current_paired_[i] && !before[i]) made.push_back(static_cast<int>(i));

  int conflict = -1;
  if (!pending.conflict.empty()) {
    const DesktopItem item = desktop_.LoadItem(pending.conflict);
    conflict = item != kNoItem ? FindCurrent(item) : -1;
    if (conflict >= 0 && !Unpaired(conflict)) conflict = -1;
  }
  if (made.empty() || listed_.count(pending.oid) == 0) {
    // Nothing was made (or the entry is gone, and what was made is an item
    // like any other): the entry, still changed on the device, comes over
    // again, and a conflict it was part of is checked again then.
    if (!state_.EndTransfer(std::nullopt)) return kStateFailed;
    if (conflict >= 0) split_with_[pending.oid] = conflict;
    return S_OK;
  }
  // Which item the cut write made is asked of the store: the entry is
  // written once more and compared with each new item. An equal one is the
  // made item, and the copy goes again; without one the copy is the write.
  sync_engine::PacketPieces pieces;
  HRESULT hr = device_.ReadEntry(pending.oid, &pieces);
  if (FAILED(hr)) return hr;
  DesktopItem copy = kNoItem;
  hr = desktop_.WriteItem(kNoItem, pending.oid, pieces, &copy);
  if (FAILED(hr)) return hr;
  int index = -1;
  for (int candidate : made) {
    std::string mine;
    std::string theirs;
    if (desktop_.DescribeConflict(current_[static_cast<size_t>(candidate)], copy, &mine, &theirs) == RERR_IGNORE) {
      index = candidate;
      break;
    }
  }
  if (index >= 0) {
    hr = desktop_.DeleteItem(copy);
    if (FAILED(hr)) return hr;
  } else {
    index = AddCurrent(copy);
  }
  current_paired_[static_cast<size_t>(index)] = true;
  DesktopItem keep = current_[static_cast<size_t>(index)];
  if (conflict >= 0) {
    hr = SettleConflict(conflict, keep, &keep);
    if (FAILED(hr)) return hr;
  }
  if (!state_.EndTransfer(StoredPair{pending.oid, desktop_.ItemBytes(keep)})) return kStateFailed;
  const int kept = keep == current_[static_cast<size_t>(index)] ? index : conflict;
  current_paired_[static_cast<size_t>(kept)] = true;
  pairs_[pending.oid] = Pair{pending.oid, keep, kept, false};
  // The entry arrived whole: it no longer counts as changed.
  changes_.erase(pending.oid);
  return Confirm(pending.oid);
}

// An item the run made, taken among the folder's items (after the sorted
// ones, so lookups by handle no longer see it).
int Synchronizer::RunState::AddCurrent(DesktopItem item) {
  current_.push_back(item);
  current_paired_.push_back(false);
  replicated_.push_back(-1);
  return static_cast<int>(current_.size() - 1);
}

DesktopState Synchronizer::RunState::DesktopStateOf(const Pair& pair) {
  if (pair.current < 0) return desktop_.ItemExists(pair.stored) ? DesktopState::kUnknown : DesktopState::kGone;
  if (pair.written_by_us) return DesktopState::kSame;
  return desktop_.ItemChanged(pair.stored, current_[static_cast<size_t>(pair.current)]) ? DesktopState::kChanged
                                                                                         : DesktopState::kSame;
}

DeviceState Synchronizer::RunState::DeviceStateOf(DWORD oid) const {
  if (listed_.count(oid) == 0) return DeviceState::kDeleted;
  auto it = changes_.find(oid);
  if (it == changes_.end()) return DeviceState::kSame;
  return it->second ? DeviceState::kDeleted : DeviceState::kChanged;
}

bool Synchronizer::RunState::Replicated(int index) {
  int& known = replicated_[static_cast<size_t>(index)];
  if (known < 0) known = desktop_.ItemReplicated(current_[static_cast<size_t>(index)]) ? 1 : 0;
  return known == 1;
}

PairAction Synchronizer::RunState::Decide(const Pair& pair, DesktopState desk) {
  const DeviceState dev = DeviceStateOf(pair.oid);
  const ConflictChoice choice = s_.choice_;
  switch (desk) {
    case DesktopState::kUnknown:
      return PairAction::kNone;
    case DesktopState::kSame:
      if (dev == DeviceState::kChanged) return PairAction::kToDesktop;
      if (dev == DeviceState::kDeleted)
        return Replicated(pair.current) ? PairAction::kDeleteOnDesktop : PairAction::kForget;
      return PairAction::kNone;
    case DesktopState::kGone:
      if (dev == DeviceState::kSame) return PairAction::kDeleteOnDevice;
      if (dev == DeviceState::kDeleted) return PairAction::kForget;
      ++counts_.conflicts;
      return choice == ConflictChoice::kDesktopWins ? PairAction::kDeleteOnDevice : PairAction::kDeviceEntryAnew;
    case DesktopState::kChanged:
      if (dev == DeviceState::kSame) return Replicated(pair.current) ? PairAction::kToDevice : PairAction::kNone;
      if (dev == DeviceState::kDeleted) {
        if (!Replicated(pair.current)) return PairAction::kForget;
        ++counts_.conflicts;
        return choice == ConflictChoice::kDeviceWins ? PairAction::kDeleteOnDesktop : PairAction::kDesktopItemAnew;
      }
      ++counts_.conflicts;
      if (choice == ConflictChoice::kDesktopWins) return PairAction::kToDevice;
      if (choice == ConflictChoice::kDeviceWins) return PairAction::kToDesktop;
      return PairAction::kSplit;
  }
  return PairAction::kNone;
}

void Synchronizer::RunState::Step() { s_.observer_.Progress(++done_, total_); }

void Synchronizer::RunState::Skip(const std::string& problem) {
  ++counts_.skipped;
  s_.observer_.Note(problem + "; it is left for the next run");
}

namespace {

std::string EntryName(DWORD oid) {
  char text[32];
  std::snprintf(text, sizeof text, "device entry %08X", static_cast<unsigned>(oid));
  return text;
}

std::string Unreadable(const std::string& what, HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  return what + " could not be read (" + code + ")";
}

}  // namespace

HRESULT Synchronizer::RunState::Apply(Pair& pair, PairAction action) {
  HRESULT hr = S_OK;
  switch (action) {
    case PairAction::kNone:
      return S_OK;
    case PairAction::kToDevice:
      hr = ToDevice(pair);
      break;
    case PairAction::kToDesktop:
      hr = ToDesktop(pair);
      break;
    case PairAction::kDeleteOnDevice:
      if (listed_.count(pair.oid) != 0) {
        hr = device_.DeleteEntry(pair.oid);
        if (FAILED(hr)) return hr;
        ++counts_.deleted_on_device;
      }
      if (!state_.DropPair(pair.oid)) return kStateFailed;
      break;
    case PairAction::kDeleteOnDesktop:
      hr = desktop_.DeleteItem(current_[static_cast<size_t>(pair.current)]);
      if (FAILED(hr)) return hr;
      ++counts_.deleted_on_desktop;
      if (!state_.DropPair(pair.oid)) return kStateFailed;
      break;
    case PairAction::kForget:
      if (!state_.DropPair(pair.oid)) return kStateFailed;
      break;
    case PairAction::kSplit:
      // The pair is dropped when the device version is written (one
      // transaction with the pending record); counted as that step.
      device_new_.push_back({pair.oid, pair.current});
      return S_OK;
    case PairAction::kDesktopItemAnew:
      if (!state_.DropPair(pair.oid)) return kStateFailed;
      current_paired_[static_cast<size_t>(pair.current)] = false;
      ++total_;
      break;
    case PairAction::kDeviceEntryAnew:
      if (!state_.DropPair(pair.oid)) return kStateFailed;
      device_new_.push_back({pair.oid, -1});
      ++total_;
      break;
  }
  Step();
  return hr;
}

HRESULT Synchronizer::RunState::ToDevice(Pair& pair) {
  const DesktopItem item = current_[static_cast<size_t>(pair.current)];
  sync_engine::PacketPieces pieces;
  if (const HRESULT read = desktop_.ReadItem(item, pair.oid, &pieces); FAILED(read)) {
    Skip(Unreadable("the desktop item of " + EntryName(pair.oid), read));
    return S_OK;
  }
  DWORD written = 0;
  HRESULT hr = device_.WriteEntry(pair.oid, pieces, &written);
  if (FAILED(hr)) return hr;
  if (!state_.SavePair({pair.oid, desktop_.ItemBytes(item)})) return kStateFailed;
  ++counts_.to_device;
  return S_OK;
}

HRESULT Synchronizer::RunState::ToDesktop(Pair& pair) {
  sync_engine::PacketPieces pieces;
  if (const HRESULT read = device_.ReadEntry(pair.oid, &pieces); FAILED(read)) {
    Skip(Unreadable(EntryName(pair.oid), read));
    return S_OK;
  }
  PendingTransfer transfer;
  transfer.kind = PendingTransfer::Kind::kIntoDesktop;
  transfer.oid = pair.oid;
  if (!state_.BeginTransfer(transfer)) return kStateFailed;
  const DesktopItem item = current_[static_cast<size_t>(pair.current)];
  const DesktopItem before = desktop_.LoadItem(desktop_.ItemBytes(item));
  DesktopItem written = kNoItem;
  HRESULT hr = desktop_.WriteItem(item, pair.oid, pieces, &written);
  if (FAILED(hr)) return hr;
  desktop_.RefreshItem(item);
  // Every save moves an item's stamp on; a store that only showed its
  // failure to the user leaves it. The entry is then not confirmed, so the
  // next run writes it again.
  if (before != kNoItem && !desktop_.ItemChanged(before, item)) {
    if (!state_.EndTransfer(std::nullopt)) return kStateFailed;
    Skip("the desktop store did not save " + EntryName(pair.oid));
    return S_OK;
  }
  if (!state_.EndTransfer(StoredPair{pair.oid, desktop_.ItemBytes(item)})) return kStateFailed;
  ++counts_.to_desktop;
  return Confirm(pair.oid);
}

HRESULT Synchronizer::RunState::NewToDesktop(const NewOnDesktop& entry) {
  sync_engine::PacketPieces pieces;
  if (const HRESULT read = device_.ReadEntry(entry.oid, &pieces); FAILED(read)) {
    Skip(Unreadable(EntryName(entry.oid), read));
    Step();
    return S_OK;
  }
  int conflict = entry.conflict;
  if (conflict < 0) {
    auto it = split_with_.find(entry.oid);
    if (it != split_with_.end() && Unpaired(it->second)) conflict = it->second;
  }
  PendingTransfer transfer;
  transfer.kind = PendingTransfer::Kind::kToDesktop;
  transfer.oid = entry.oid;
  if (conflict >= 0) transfer.conflict = desktop_.ItemBytes(current_[static_cast<size_t>(conflict)]);
  // A split drops its pair in the same transaction; the competing item
  // joins the snapshot, since it has no pair from now on.
  const bool split = pairs_.count(entry.oid) != 0 && entry.conflict >= 0;
  if (!state_.BeginTransfer(transfer, split ? std::optional<DWORD>(entry.oid) : std::nullopt,
                            conflict >= 0 ? &transfer.conflict : nullptr))
    return kStateFailed;
  if (split) {
    pairs_.erase(entry.oid);
    current_paired_[static_cast<size_t>(conflict)] = false;
    ++total_;  // the competing item goes to the device as new
  }
  DesktopItem written = kNoItem;
  HRESULT hr = desktop_.WriteItem(kNoItem, entry.oid, pieces, &written);
  if (FAILED(hr)) return hr;
  DesktopItem keep = written;
  if (conflict >= 0) {
    hr = SettleConflict(conflict, written, &keep);
    if (FAILED(hr)) return hr;
  }
  if (!state_.EndTransfer(StoredPair{entry.oid, desktop_.ItemBytes(keep)})) return kStateFailed;
  if (keep == written) {
    ++counts_.to_desktop;
  } else {
    current_paired_[static_cast<size_t>(conflict)] = true;
    if (split) {
      --total_;
      --counts_.conflicts;  // the store found no difference
    }
  }
  hr = Confirm(entry.oid);
  Step();
  return hr;
}

// Both versions of an entry are on the desktop now: the one just written
// from the device, and the competing desktop item, without a pair. When the
// store finds them equal, the written copy is deleted and *keep becomes the
// competing item (the caller pairs it after the deletion, so that a cut in
// between leaves the transfer pending, never a copy); otherwise *keep stays
// the written item and the competing one later goes to the device as new.
HRESULT Synchronizer::RunState::SettleConflict(int conflict, DesktopItem written, DesktopItem* keep) {
  const DesktopItem competing = current_[static_cast<size_t>(conflict)];
  *keep = written;
  std::string mine;
  std::string theirs;
  const HRESULT hr = desktop_.DescribeConflict(competing, written, &mine, &theirs);
  if (hr != RERR_IGNORE) {
    s_.observer_.Note("conflict, both versions kept: desktop " + mine + "; device " + theirs);
    return S_OK;
  }
  const HRESULT deleted = desktop_.DeleteItem(written);
  if (FAILED(deleted)) return deleted;
  *keep = competing;
  return S_OK;
}

HRESULT Synchronizer::RunState::NewToDevice(int index) {
  const DesktopItem item = current_[static_cast<size_t>(index)];
  sync_engine::PacketPieces pieces;
  if (const HRESULT read = desktop_.ReadItem(item, 0, &pieces); FAILED(read)) {
    Skip(Unreadable("a new desktop item", read));
    Step();
    return S_OK;
  }
  PendingTransfer transfer;
  transfer.kind = PendingTransfer::Kind::kToDevice;
  transfer.item = desktop_.ItemBytes(item);
  if (!state_.BeginTransfer(transfer)) return kStateFailed;
  DWORD oid = 0;
  HRESULT hr = device_.WriteEntry(0, pieces, &oid);
  if (FAILED(hr)) return hr;
  if (!state_.EndTransfer(StoredPair{oid, transfer.item})) return kStateFailed;
  current_paired_[static_cast<size_t>(index)] = true;
  listed_.insert(oid);
  ++counts_.to_device;
  Step();
  return S_OK;
}

HRESULT Synchronizer::RunState::Confirm(DWORD oid) { return device_.ConfirmEntry(oid); }

}  // namespace sync_manager
