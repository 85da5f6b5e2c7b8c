#include "tests/sync_manager/fake_sides.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/sync/repl_results.h"

namespace sync_manager_test {

using sync_manager::Bytes;
using sync_manager::DesktopItem;
using sync_manager::kNoItem;

namespace {

// The same value as HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070002u);
// With three-byte pieces, any text longer than three characters spans more than one piece.
constexpr size_t kPieceSize = 3;

}  // namespace

// Returns true except at the cut step. There it throws for kKill; otherwise it marks the counter
// closed and returns false for a device step but true for a desktop step. With cut_step_ 3, the
// third call is the one that cuts.
bool StepCounter::After(bool device) {
  ++steps_;
  if (steps_ != cut_step_) return true;
  cut_happened_ = true;
  if (how_ == Cut::kKill) throw RunKilled{};
  closed_ = true;
  return !device;
}

sync_engine::PacketPieces PiecesOf(const std::string& text) {
  // An empty text still travels as one (empty) piece.
  sync_engine::PacketPieces pieces;
  // The at == 0 test gives an empty text one pass; "abcdefg" becomes "abc", "def" and "g".
  for (size_t at = 0; at == 0 || at < text.size(); at += kPieceSize)
    pieces.emplace_back(text.begin() + static_cast<long>(at),
                        text.begin() + static_cast<long>(std::min(text.size(), at + kPieceSize)));
  return pieces;
}

std::string JoinPieces(const sync_engine::PacketPieces& pieces) {
  std::string text;
  for (const auto& piece : pieces) text.append(piece.begin(), piece.end());
  return text;
}

// ---- device

DWORD FakeDevice::Add(const std::string& text) {
  const DWORD oid = next_oid_++;
  // A new entry is marked changed for both partners (bits 1 and 2).
  entries_[oid] = {PiecesOf(text), 3};
  Log(oid, false);
  return oid;
}

DWORD FakeDevice::AddPieces(const sync_engine::PacketPieces& pieces) {
  const DWORD oid = next_oid_++;
  entries_[oid] = {pieces, 3};
  Log(oid, false);
  return oid;
}

// An unknown oid yields no pieces.
sync_engine::PacketPieces FakeDevice::Pieces(DWORD oid) const {
  auto it = entries_.find(oid);
  return it == entries_.end() ? sync_engine::PacketPieces{} : it->second.pieces;
}

std::vector<DWORD> FakeDevice::Oids() const {
  std::vector<DWORD> oids;
  for (const auto& [oid, entry] : entries_) oids.push_back(oid);
  return oids;
}

void FakeDevice::Edit(DWORD oid, const std::string& text) {
  // at() throws for an oid that is not present.
  entries_.at(oid) = {PiecesOf(text), 3};
  Log(oid, false);
}

// The deletion is logged even when the oid is absent.
void FakeDevice::Remove(DWORD oid) {
  entries_.erase(oid);
  Log(oid, true);
}

std::vector<std::string> FakeDevice::Texts() const {
  std::vector<std::string> texts;
  for (const auto& [oid, entry] : entries_) texts.push_back(entry.text());
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::optional<std::string> FakeDevice::Text(DWORD oid) const {
  auto it = entries_.find(oid);
  if (it == entries_.end()) return std::nullopt;
  return it->second.text();
}

UINT FakeDevice::Flags(DWORD oid) const {
  auto it = entries_.find(oid);
  return it == entries_.end() ? 0 : it->second.flags;
}

// At a cut the result becomes E_FAIL, but any change the call already made to the entries stays.
HRESULT FakeDevice::Finish(HRESULT hr) { return steps_->After(true) ? hr : E_FAIL; }

HRESULT FakeDevice::BeginRun(UINT partner_bit, std::vector<sync_engine::DeviceChange>* changes) {
  if (!steps_->Before(true)) return E_FAIL;
  partner_ = partner_bit;
  run_open_ = true;
  changes->clear();
  std::set<DWORD> seen;
  // seen lets each oid be reported at most once.
  auto report = [&](DWORD oid, bool deleted) {
    if (!seen.insert(oid).second) return;
    changes->push_back({oid, deleted});
  };
  auto pos = position_.find(partner_bit);
  if (pos == position_.end()) {
    // First run: every entry changed for this partner.
    for (const auto& [oid, entry] : entries_)
      if ((entry.flags & partner_bit) != 0) report(oid, false);
  } else {
    // The last record of an entry decides; entries not changed for this
    // partner (written for it, or confirmed by it) are not reported.
    for (size_t i = log_.size(); i-- > pos->second;) {
      const LogRecord& r = log_[i];
      if (seen.count(r.oid) != 0) continue;
      auto it = entries_.find(r.oid);
      // An oid in the log that no longer has an entry is reported as deleted.
      if (it == entries_.end()) {
        report(r.oid, true);
      } else if ((it->second.flags & partner_bit) != 0) {
        report(r.oid, false);
      } else {
        // Marking it seen keeps an older record of the same oid from reporting it.
        seen.insert(r.oid);
      }
    }
  }
  return Finish(S_OK);
}

HRESULT FakeDevice::ListEntries(std::vector<DWORD>* oids) {
  if (!steps_->Before(true)) return E_FAIL;
  oids->clear();
  for (const auto& [oid, entry] : entries_) oids->push_back(oid);
  return Finish(S_OK);
}

HRESULT FakeDevice::ReadEntry(DWORD oid, sync_engine::PacketPieces* pieces) {
  if (!steps_->Before(true)) return E_FAIL;
  auto it = entries_.find(oid);
  // A missing oid still passes through Finish, so the step is counted.
  if (it == entries_.end()) return Finish(kNotFound);
  *pieces = it->second.pieces;
  return Finish(S_OK);
}

HRESULT FakeDevice::WriteEntry(DWORD oid, const sync_engine::PacketPieces& pieces, DWORD* written_oid) {
  if (!steps_->Before(true)) return E_FAIL;
  if (oid == 0) {
    oid = next_oid_++;
  } else if (entries_.count(oid) == 0) {
    return Finish(kNotFound);
  }
  // Changed for the other partner only: it does not come back to the sender.
  entries_[oid] = {pieces, 3u & ~partner_};
  Log(oid, false);
  *written_oid = oid;
  return Finish(S_OK);
}

HRESULT FakeDevice::DeleteEntry(DWORD oid) {
  if (!steps_->Before(true)) return E_FAIL;
  if (entries_.erase(oid) == 0) return Finish(kNotFound);
  Log(oid, true);
  return Finish(S_OK);
}

HRESULT FakeDevice::ConfirmEntry(DWORD oid) {
  if (!steps_->Before(true)) return E_FAIL;
  auto it = entries_.find(oid);
  if (it == entries_.end()) return Finish(kNotFound);
  // Only the flag changes and nothing is logged, so the next run for this partner skips the entry.
  it->second.flags &= ~partner_;
  return Finish(S_OK);
}

HRESULT FakeDevice::EndRun(bool completed) {
  if (!steps_->Before(true)) return E_FAIL;
  // Only a completed run moves the position; otherwise the old position stays and the same changes
  // come back next time.
  if (completed) position_[partner_] = log_.size();
  run_open_ = false;
  end_runs_.push_back(completed);
  return Finish(S_OK);
}

// ---- desktop

std::string FakeDesktop::Add(const std::string& text, const std::string& category) {
  const std::string id = "E" + std::to_string(next_id_++);
  // The clock increases on every add and edit, so each stamp is distinct.
  items_[id] = {text, category, ++clock_};
  order_.push_back(id);
  return id;
}

void FakeDesktop::Edit(const std::string& entry_id, const std::string& text) {
  Item& item = items_.at(entry_id);
  item.text = text;
  item.modified = ++clock_;
}

void FakeDesktop::Remove(const std::string& entry_id) {
  items_.erase(entry_id);
  order_.erase(std::find(order_.begin(), order_.end(), entry_id));
}

std::vector<std::string> FakeDesktop::Texts() const {
  std::vector<std::string> texts;
  for (const auto& [id, item] : items_) texts.push_back(item.text);
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::optional<std::string> FakeDesktop::Text(const std::string& entry_id) const {
  auto it = items_.find(entry_id);
  if (it == items_.end()) return std::nullopt;
  return it->second.text;
}

DesktopItem FakeDesktop::Keep(Handle handle) {
  handles_.push_back(std::move(handle));
  // Handles are never removed, so each DesktopItem stays a valid index for the fake's whole life.
  return static_cast<DesktopItem>(handles_.size() - 1);
}

const FakeDesktop::Handle* FakeDesktop::HandleOf(DesktopItem item) const {
  // kNoItem or an index past the vector gives null.
  return item != kNoItem && item < handles_.size() ? &handles_[item] : nullptr;
}

HRESULT FakeDesktop::OpenFolder(const Bytes& folder_bytes) {
  if (!steps_->Before(false)) return E_FAIL;
  if (unavailable_) return Finish(E_NOINTERFACE);
  const std::string text(folder_bytes.begin(), folder_bytes.end());
  // "category:" is nine characters long, so "category:work" sets the filter to "work"; any other
  // bytes clear it.
  if (text.rfind("category:", 0) == 0) filter_ = text.substr(9);
  else filter_.clear();
  return Finish(S_OK);
}

// Not counted as a step. With an empty filter it yields "category:", which OpenFolder reads back
// as an empty filter.
HRESULT FakeDesktop::FolderBytes(Bytes* bytes) {
  const std::string text = "category:" + filter_;
  bytes->assign(text.begin(), text.end());
  return S_OK;
}

HRESULT FakeDesktop::ListItems(std::vector<DesktopItem>* items) {
  if (!steps_->Before(false)) return E_FAIL;
  items->clear();
  for (const std::string& id : order_) {
    // Items are listed in the order they were added, at most enumeration_limit_ of them.
    if (items->size() == enumeration_limit_) break;
    items->push_back(Keep({id, items_.at(id).modified}));
  }
  return Finish(S_OK);
}

DesktopItem FakeDesktop::LoadItem(const Bytes& bytes) {
  // At least one id byte plus eight stamp bytes are needed.
  if (bytes.size() < 9) return kNoItem;
  Handle handle;
  handle.entry_id.assign(bytes.begin(), bytes.end() - 8);
  std::memcpy(&handle.modified, bytes.data() + bytes.size() - 8, 8);
  return Keep(std::move(handle));
}

// The inverse of LoadItem: the id bytes, then the stamp's eight bytes copied in host byte order.
Bytes FakeDesktop::ItemBytes(DesktopItem item) {
  const Handle* handle = HandleOf(item);
  if (handle == nullptr) return {};
  Bytes bytes(handle->entry_id.begin(), handle->entry_id.end());
  bytes.resize(bytes.size() + 8);
  std::memcpy(bytes.data() + bytes.size() - 8, &handle->modified, 8);
  return bytes;
}

// Items are compared by entry id alone, and the result is reduced to -1, 0 or 1.
int FakeDesktop::CompareItems(DesktopItem a, DesktopItem b) {
  const int c = HandleOf(a)->entry_id.compare(HandleOf(b)->entry_id);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// An item counts as changed exactly when the two handles' stamps differ.
bool FakeDesktop::ItemChanged(DesktopItem stored, DesktopItem current) {
  return HandleOf(stored)->modified != HandleOf(current)->modified;
}

bool FakeDesktop::ItemReplicated(DesktopItem item) {
  auto it = items_.find(HandleOf(item)->entry_id);
  // An item gone from the desktop counts as replicated, as does every item when there is no
  // filter; otherwise its category must match.
  return it == items_.end() || filter_.empty() || it->second.category == filter_;
}

bool FakeDesktop::ItemExists(DesktopItem item) { return items_.count(HandleOf(item)->entry_id) != 0; }

bool FakeDesktop::Step() { return steps_->Before(false); }

// Brings the handle's stamp up to the item's current one. A cut here returns without the refresh.
void FakeDesktop::RefreshItem(DesktopItem item) {
  if (!Step()) return;
  Handle& handle = handles_[item];
  auto it = items_.find(handle.entry_id);
  if (it != items_.end()) handle.modified = it->second.modified;
  steps_->After(false);
}

HRESULT FakeDesktop::ReadItem(DesktopItem item, DWORD, sync_engine::PacketPieces* pieces) {
  if (!Step()) return E_FAIL;
  auto it = items_.find(HandleOf(item)->entry_id);
  // An item deleted on the desktop reports RERR_OBJECT_DELETED.
  if (it == items_.end()) return Finish(RERR_OBJECT_DELETED);
  *pieces = PiecesOf(it->second.text);
  return Finish(S_OK);
}

HRESULT FakeDesktop::WriteItem(DesktopItem item, DWORD, const sync_engine::PacketPieces& pieces,
                               DesktopItem* written) {
  *written = kNoItem;
  if (!Step()) return E_FAIL;
  if (item == kNoItem) {
    // kNoItem creates an item through Add, which appends it to the listing order and advances the
    // clock.
    const std::string id = Add(JoinPieces(pieces));
    *written = Keep({id, items_.at(id).modified});
    return Finish(S_OK);
  }
  auto it = items_.find(HandleOf(item)->entry_id);
  if (it == items_.end()) return Finish(RERR_OBJECT_DELETED);
  *written = item;
  // With saves_fail_ set, the call reports success and the same item, but the text and stamp stay
  // unchanged.
  if (saves_fail_) return Finish(S_OK);
  it->second.text = JoinPieces(pieces);
  it->second.modified = ++clock_;
  *written = item;
  return Finish(S_OK);
}

HRESULT FakeDesktop::DeleteItem(DesktopItem item) {
  if (!Step()) return E_FAIL;
  const std::string id = HandleOf(item)->entry_id;
  // Deleting an item that is already gone still succeeds.
  if (items_.count(id) != 0) Remove(id);
  return Finish(S_OK);
}

HRESULT FakeDesktop::DescribeConflict(DesktopItem local, DesktopItem remote, std::string* local_text,
                                      std::string* remote_text) {
  if (!Step()) return E_FAIL;
  const auto a = items_.find(HandleOf(local)->entry_id);
  const auto b = items_.find(HandleOf(remote)->entry_id);
  if (a == items_.end() || b == items_.end()) return Finish(E_NOINTERFACE);
  // Identical texts are not a conflict and return RERR_IGNORE; otherwise both texts are given with
  // a "Subj: " prefix.
  if (a->second.text == b->second.text) return Finish(RERR_IGNORE);
  *local_text = "Subj: " + a->second.text;
  *remote_text = "Subj: " + b->second.text;
  return Finish(S_OK);
}

}  // namespace sync_manager_test
