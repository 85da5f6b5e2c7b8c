// Tables: rows of property values read from the store, with columns, a
// restriction, a cursor, and table-modified notifications.
//
// A table reads its rows again whenever the store's change counter has
// moved since it last read them, so it always shows the store as it is.
// Notifications come from a thread timer of the thread that called Advise:
// each tick compares the counter with the one last seen and, when it
// moved, tells every sink. Timer callbacks run only from that thread's
// message loop, which is what makes delivery happen on the subscriber's
// thread and only while it pumps messages.
#include <map>
#include <mutex>

#include "platform/gui/core/messages.h"
#include "platform/outlook/mapi/mapi_internal.h"

namespace mapi_internal {
namespace {

constexpr UINT kPollPeriodMs = 200;

class Table;

// Thread timers carry no context, so their ids find their tables here.
std::mutex& TimerLock() {
  static std::mutex lock;
  return lock;
}
std::map<UINT_PTR, Table*>& TimerTables() {
  static std::map<UINT_PTR, Table*> tables;
  return tables;
}

void PollTimer(HWND, UINT, UINT_PTR id, DWORD);

class Table final : public ComObject<Table, IMAPITable> {
 public:
  Table(ConnectionPtr connection, RowSource source, std::vector<ULONG> columns)
      : connection_(std::move(connection)), source_(std::move(source)), columns_(std::move(columns)) {}

  ~Table() {
    StopPolling();
    for (auto& [id, sink] : sinks_) sink.sink->Release();
  }

  bool Answers(REFIID iid) const { return iid == IID_IMAPITable; }

  HRESULT Advise(ULONG event_mask, LPMAPIADVISESINK sink, ULONG* connection) override {
    if (sink == nullptr || connection == nullptr) return MAPI_E_INVALID_PARAMETER;
    if ((event_mask & fnevTableModified) == 0) return MAPI_E_INVALID_PARAMETER;
    if (timer_ == 0) {
      seen_count_ = connection_->store->ChangeCount();
      timer_ = SetTimer(0, 0, kPollPeriodMs, &PollTimer);
      if (timer_ == 0) return MAPI_E_CALL_FAILED;
      std::lock_guard lock(TimerLock());
      TimerTables()[timer_] = this;
    }
    sink->AddRef();
    const ULONG number = ++last_connection_;
    sinks_[number] = Subscription{sink, event_mask};
    *connection = number;
    return S_OK;
  }

  HRESULT Unadvise(ULONG connection) override {
    const auto found = sinks_.find(connection);
    if (found == sinks_.end()) return MAPI_E_NOT_FOUND;
    IMAPIAdviseSink* sink = found->second.sink;
    sinks_.erase(found);
    sink->Release();
    if (sinks_.empty()) StopPolling();
    return S_OK;
  }

  HRESULT SetColumns(LPSPropTagArray columns, ULONG) override {
    if (columns == nullptr || columns->cValues == 0) return MAPI_E_INVALID_PARAMETER;
    columns_.assign(columns->aulPropTag, columns->aulPropTag + columns->cValues);
    return S_OK;
  }

  HRESULT Restrict(LPSRestriction restriction, ULONG) override {
    if (restriction == nullptr) {
      rule_.reset();
    } else {
      Rule rule;
      if (const HRESULT hr = CopyRule(*restriction, &rule); FAILED(hr)) return hr;
      rule_ = std::move(rule);
    }
    Refresh(true);
    cursor_ = 0;
    return S_OK;
  }

  HRESULT GetRowCount(ULONG, ULONG* count) override {
    if (count == nullptr) return MAPI_E_INVALID_PARAMETER;
    Refresh(false);
    *count = static_cast<ULONG>(rows_.size());
    return S_OK;
  }

  HRESULT SeekRow(ULONG origin, LONG rows, LONG* sought) override {
    Refresh(false);
    long long start = 0;
    switch (origin) {
      case BOOKMARK_BEGINNING: start = 0; break;
      case BOOKMARK_CURRENT: start = static_cast<long long>(cursor_); break;
      case BOOKMARK_END: start = static_cast<long long>(rows_.size()); break;
      default: return MAPI_E_INVALID_PARAMETER;
    }
    const long long target = std::clamp<long long>(start + rows, 0, static_cast<long long>(rows_.size()));
    if (sought != nullptr) *sought = static_cast<LONG>(target - start);
    cursor_ = static_cast<std::size_t>(target);
    return S_OK;
  }

  HRESULT QueryRows(LONG row_count, ULONG flags, LPSRowSet* rows) override {
    if (rows == nullptr || row_count < 0) return MAPI_E_INVALID_PARAMETER;
    *rows = nullptr;
    Refresh(false);
    cursor_ = std::min(cursor_, rows_.size());
    const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(row_count), rows_.size() - cursor_);
    void* block = nullptr;
    if (FAILED(MAPIAllocateBuffer(CbNewSRowSet(static_cast<ULONG>(take)), &block))) return MAPI_E_NOT_ENOUGH_MEMORY;
    auto* set = static_cast<SRowSet*>(block);
    set->cRows = 0;
    SRow* out = set->aRow;
    for (std::size_t i = 0; i < take; ++i) {
      ULONG count = 0;
      LPSPropValue values = nullptr;
      const HRESULT hr = FillRow(rows_[cursor_ + i], &count, &values);
      if (FAILED(hr)) {
        for (ULONG k = 0; k < set->cRows; ++k) MAPIFreeBuffer(out[k].lpProps);
        MAPIFreeBuffer(block);
        return hr;
      }
      out[i] = SRow{0, count, values};
      set->cRows = static_cast<ULONG>(i + 1);
    }
    if ((flags & TBL_NOADVANCE) == 0) cursor_ += take;
    *rows = set;
    return S_OK;
  }

  // One tick of the subscriber's timer.
  void Poll() {
    const std::int64_t count = connection_->store->ChangeCount();
    if (count == seen_count_) return;
    seen_count_ = count;
    stale_ = true;
    NOTIFICATION notification{};
    notification.ulEventType = fnevTableModified;
    notification.info.tab.ulTableEvent = TABLE_CHANGED;
    // A sink may unadvise (or release the table) from inside OnNotify.
    AddRef();
    std::vector<IMAPIAdviseSink*> sinks;
    for (auto& [id, subscription] : sinks_) {
      if (subscription.mask & fnevTableModified) {
        subscription.sink->AddRef();
        sinks.push_back(subscription.sink);
      }
    }
    for (IMAPIAdviseSink* sink : sinks) {
      sink->OnNotify(1, &notification);
      sink->Release();
    }
    Release();
  }

 private:
  struct Subscription {
    IMAPIAdviseSink* sink = nullptr;
    ULONG mask = 0;
  };

  HRESULT FillRow(const PropRow& row, ULONG* count, LPSPropValue* values) const {
    // A tag array laid out in a vector: the count, then the tags.
    std::vector<ULONG> buffer(columns_.size() + 1);
    buffer[0] = static_cast<ULONG>(columns_.size());
    std::copy(columns_.begin(), columns_.end(), buffer.begin() + 1);
    const HRESULT hr = GetPropsOf(row, reinterpret_cast<LPSPropTagArray>(buffer.data()), count, values);
    return FAILED(hr) ? hr : S_OK;
  }

  // Reads the rows again when asked to or when the store has changed since.
  void Refresh(bool force) {
    const std::int64_t count = connection_->store->ChangeCount();
    if (!force && !stale_ && loaded_ && count == loaded_count_) return;
    std::vector<PropRow> all = source_();
    rows_.clear();
    for (PropRow& row : all) {
      if (!rule_ || Satisfies(row, *rule_)) rows_.push_back(std::move(row));
    }
    loaded_ = true;
    stale_ = false;
    loaded_count_ = count;
  }

  void StopPolling() {
    if (timer_ == 0) return;
    KillTimer(0, timer_);
    std::lock_guard lock(TimerLock());
    TimerTables().erase(timer_);
    timer_ = 0;
  }

  ConnectionPtr connection_;
  RowSource source_;
  std::vector<ULONG> columns_;
  std::optional<Rule> rule_;
  std::vector<PropRow> rows_;
  std::size_t cursor_ = 0;
  bool loaded_ = false;
  bool stale_ = false;
  std::int64_t loaded_count_ = -1;

  std::map<ULONG, Subscription> sinks_;
  ULONG last_connection_ = 0;
  UINT_PTR timer_ = 0;
  std::int64_t seen_count_ = -1;
};

void PollTimer(HWND, UINT, UINT_PTR id, DWORD) {
  Table* table = nullptr;
  {
    std::lock_guard lock(TimerLock());
    const auto found = TimerTables().find(id);
    if (found == TimerTables().end()) return;
    table = found->second;
  }
  table->Poll();
}

}  // namespace

IMAPITable* NewTable(ConnectionPtr connection, RowSource rows, std::vector<ULONG> columns) {
  return new Table(std::move(connection), std::move(rows), std::move(columns));
}

}  // namespace mapi_internal
