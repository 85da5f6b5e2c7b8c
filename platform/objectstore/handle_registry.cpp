#include "platform/objectstore/handle_registry.h"

#include <signal.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace objectstore::internal {

namespace {

struct ProcessStat {
  char state = '?';
  std::int64_t start_time = -1;
};

// Fields 3 (state) and 22 (starttime) of /proc/<pid>/stat; false when the
// file cannot be read.
bool ReadProcessStat(int pid, ProcessStat* out) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  // The command name (field 2) is in parentheses and may hold blanks: count
  // fields from the last closing parenthesis.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream rest(line.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22; ++i) {
    if (!(rest >> field)) return false;
    if (i == 3) out->state = field.empty() ? '?' : field[0];
  }
  try {
    out->start_time = std::stoll(field);
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

std::int64_t ProcessStartTime(int pid) {
  ProcessStat stat;
  return ReadProcessStat(pid, &stat) ? stat.start_time : -1;
}

bool ProcessAlive(int pid, std::int64_t start_time) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  ProcessStat stat;
  // When /proc cannot tell, the process is taken to be alive. A process that
  // has ended but not been reaped yet is dead; so is a later process that
  // was given the same pid.
  if (!ReadProcessStat(pid, &stat)) return true;
  if (stat.state == 'Z' || stat.state == 'X') return false;
  return start_time < 0 || stat.start_time == start_time;
}

DWORD RegisterHandle(Store& store, CEOID database, HWND window, std::int64_t* id) {
  StatementUse st(store.Stmt("INSERT INTO os_handles(pid, started, db, hwnd) VALUES(?1, ?2, ?3, ?4)"));
  st->Bind(1, std::int64_t{store.pid()}).Bind(2, store.start_time()).Bind(3, std::int64_t{database}).Bind(4, std::int64_t{window});
  if (const DWORD err = store.Run(*st); err != ERROR_SUCCESS) return err;
  *id = store.db().LastInsertRowId();
  return ERROR_SUCCESS;
}

DWORD UnregisterHandle(Store& store, std::int64_t id) {
  StatementUse st(store.Stmt("DELETE FROM os_handles WHERE id = ?1"));
  st->Bind(1, id);
  return store.Run(*st);
}

DWORD UnregisterProcess(Store& store) {
  StatementUse st(store.Stmt("DELETE FROM os_handles WHERE pid = ?1 AND started = ?2"));
  st->Bind(1, std::int64_t{store.pid()}).Bind(2, store.start_time());
  return store.Run(*st);
}

namespace {

// Deletes the rows of dead processes on the database.
DWORD ForgetDead(Store& store, CEOID database) {
  std::vector<std::pair<std::int64_t, std::int64_t>> processes;
  {
    StatementUse st(store.Stmt("SELECT DISTINCT pid, started FROM os_handles WHERE db = ?1"));
    st->Bind(1, std::int64_t{database});
    int rc;
    while ((rc = st->Step()) == SQLITE_ROW) processes.emplace_back(st->Int(0), st->Int(1));
    if (rc != SQLITE_DONE) return Store::MapError(rc);
  }
  for (const auto& [pid, started] : processes) {
    if (pid == store.pid() && started == store.start_time()) continue;
    if (ProcessAlive(static_cast<int>(pid), started)) continue;
    StatementUse del(store.Stmt("DELETE FROM os_handles WHERE pid = ?1 AND started = ?2"));
    del->Bind(1, pid).Bind(2, started);
    if (const DWORD err = store.Run(*del); err != ERROR_SUCCESS) return err;
  }
  return ERROR_SUCCESS;
}

}  // namespace

DWORD CountLiveHandles(Store& store, CEOID database, std::int64_t* count) {
  if (const DWORD err = ForgetDead(store, database); err != ERROR_SUCCESS) return err;
  StatementUse st(store.Stmt("SELECT count(*) FROM os_handles WHERE db = ?1"));
  st->Bind(1, std::int64_t{database});
  const int rc = st->Step();
  if (rc != SQLITE_ROW) return Store::MapError(rc);
  *count = st->Int(0);
  return ERROR_SUCCESS;
}

DWORD NotifyTargets(Store& store, CEOID database, std::int64_t except, std::vector<NotifyTarget>* out) {
  out->clear();
  if (const DWORD err = ForgetDead(store, database); err != ERROR_SUCCESS) return err;
  StatementUse st(store.Stmt(
      "SELECT DISTINCT h.pid, h.hwnd FROM os_handles h WHERE h.db = ?1 AND h.hwnd <> 0 AND h.id <> ?2"
      " AND NOT EXISTS (SELECT 1 FROM os_handles w WHERE w.id = ?2 AND w.pid = h.pid AND w.hwnd = h.hwnd)"));
  st->Bind(1, std::int64_t{database}).Bind(2, except);
  int rc;
  while ((rc = st->Step()) == SQLITE_ROW)
    out->push_back(NotifyTarget{static_cast<int>(st->Int(0)), static_cast<HWND>(st->Int(1))});
  return rc == SQLITE_DONE ? ERROR_SUCCESS : Store::MapError(rc);
}

}  // namespace objectstore::internal
