/*
 * Implements the registry calls on SQLite tables through one process-wide Registry, whose mutex
 * every entry point holds. The first call binds the device store file unless BindRegistryFile
 * chose another. Handles are small numbers mapped to key ids, while the three predefined roots
 * resolve to fixed ids. Names are matched through an upper-cased folded form, so lookups ignore
 * case while the stored name keeps its casing. Writes run in a transaction and check that the key
 * still exists, since a handle can outlive its key.
 */
#include "platform/registry/registry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/base/wide_text.h"
#include "platform/sqlite/sqlite_db.h"

// Schema (in the same file as other tables of the machine, prefixed reg_):
//   reg_keys(id, parent, name, folded)       folded = upper-cased name, unique
//                                            per parent; roots have parent 0;
//                                            ids are never reused, so a handle
//                                            of a deleted key cannot reach a
//                                            key created later
//   reg_values(key, name, folded, type, data) unique per (key, folded)
// Root keys have the fixed ids 1 (classes root), 2 (current user), 3 (local
// machine). Texts are stored as UTF-8; value data as the bytes given.

namespace {

// Every statement is idempotent, so binding an existing file, or two processes binding at once,
// leaves one set of tables and the three roots. AUTOINCREMENT keeps SQLite from reusing a deleted
// row's id.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL, name TEXT NOT NULL, folded TEXT NOT NULL,"
    "  UNIQUE(parent, folded));"
    "CREATE TABLE IF NOT EXISTS reg_values("
    "  key INTEGER NOT NULL, name TEXT NOT NULL, folded TEXT NOT NULL, type INTEGER NOT NULL, data BLOB,"
    "  PRIMARY KEY(key, folded));"
    "INSERT OR IGNORE INTO reg_keys(id, parent, name, folded) VALUES"
    "  (1, 0, 'HKEY_CLASSES_ROOT', 'HKEY_CLASSES_ROOT'),"
    "  (2, 0, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER'),"
    "  (3, 0, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE');";

struct OpenKey {
  std::int64_t id = 0;
};

// The members are used only while mutex is held; the entry points below take it.
class Registry {
 public:
  std::mutex mutex;
  sqlite::Database db;
  RegistryKind kind = RegistryKind::kDevice;
  bool bound = false;
  // Maps each handle given out by create or open to its key id. It is cleared whenever the file
  // changes, because ids belong to one file.
  std::map<HKEY, OpenKey> open_keys;
  HKEY next_handle = 1;

  // Leaves the registry unbound on any failure. The directory error is ignored because a failed
  // Open reports the problem.
  bool Bind(const std::filesystem::path& file, RegistryKind k) {
    open_keys.clear();
    db.Close();
    bound = false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!db.Open(file)) return false;
    // Another process may be creating the schema at the same moment.
    sqlite::Transaction tx(db);
    if (!tx.Began() || db.Exec(kSchema) != SQLITE_OK || !tx.Commit()) {
      db.Close();
      return false;
    }
    kind = k;
    bound = true;
    return true;
  }

  // Without an explicit BindRegistryFile, this uses the device store file, after calling
  // EnsureDeviceRoot on the device root.
  bool EnsureBound() {
    if (bound) return true;
    roots::EnsureDeviceRoot(roots::DeviceRoot());
    return Bind(roots::DeviceStoreFile(roots::DeviceRoot()), RegistryKind::kDevice);
  }

  // Resolves a handle to its key id; 0 for an unknown handle.
  std::int64_t KeyId(HKEY key) {
    // Roots resolve without the map, so they work before any key has been opened.
    switch (key) {
      case HKEY_CLASSES_ROOT: return 1;
      case HKEY_CURRENT_USER: return 2;
      case HKEY_LOCAL_MACHINE: return 3;
      default: break;
    }
    auto it = open_keys.find(key);
    return it == open_keys.end() ? 0 : it->second.id;
  }

  // A handle keeps its id after its key is deleted, so callers check this before using the id.
  bool KeyExists(std::int64_t id) {
    sqlite::Statement st(db, "SELECT 1 FROM reg_keys WHERE id = ?");
    st.Bind(1, id);
    return st.Step() == SQLITE_ROW;
  }

  // Returns 0 when there is no such child; every row has a positive id.
  std::int64_t FindChild(std::int64_t parent, const std::string& folded) {
    sqlite::Statement st(db, "SELECT id FROM reg_keys WHERE parent = ? AND folded = ?");
    st.Bind(1, parent).Bind(2, folded);
    return st.Step() == SQLITE_ROW ? st.Int(0) : 0;
  }

  // For example, with next_handle at 5 and handles 5 and 6 in use, this returns 7 and leaves
  // next_handle at 8.
  HKEY NewHandle(std::int64_t id) {
    // Handles never collide with the predefined roots (0x80000000 and up).
    if (next_handle >= 0x80000000u) next_handle = 1;
    while (open_keys.count(next_handle) != 0) ++next_handle;
    const HKEY h = next_handle++;
    open_keys[h] = OpenKey{id};
    return h;
  }

  // Deletes depth first, children before their parent and each key's values before the key. Its
  // caller runs it inside one transaction, so the whole tree goes at once.
  void DeleteTree(std::int64_t id) {
    std::vector<std::int64_t> children;
    {
      sqlite::Statement st(db, "SELECT id FROM reg_keys WHERE parent = ?");
      st.Bind(1, id);
      while (st.Step() == SQLITE_ROW) children.push_back(st.Int(0));
    }
    for (std::int64_t c : children) DeleteTree(c);
    sqlite::Statement dv(db, "DELETE FROM reg_values WHERE key = ?");
    dv.Bind(1, id).Step();
    sqlite::Statement dk(db, "DELETE FROM reg_keys WHERE id = ?");
    dk.Bind(1, id).Step();
  }
};

Registry& TheRegistry() {
  static Registry* r = new Registry();  // lives until exit; keys may close late
  return *r;
}

// Splits "A\B\C" into its non-empty parts.
std::vector<std::u16string> SplitPath(LPCWSTR path) {
  std::vector<std::u16string> parts;
  // A null path gives no parts, which callers take as the key itself; "A\\\\B\\" yields A and B,
  // because empty segments are dropped.
  if (path == nullptr) return parts;
  std::u16string cur;
  for (const char16_t* p = path; *p != 0; ++p) {
    if (*p == u'\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(*p);
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// The result fills the folded columns and drives every lookup, so "Run" and "RUN" name the same
// key.
std::string Folded(std::u16string_view name) {
  std::u16string up(name);
  CharUpperInPlace(up);
  return WideToUtf8(up);
}

// A null value name means the default value, which is stored under the empty name.
std::string FoldedValueName(LPCWSTR name) { return Folded(name == nullptr ? u"" : name); }

// On ERROR_MORE_DATA, *len is the needed length without the terminator, so the buffer needs one
// more: for "Run", *len 3 fails and reports 3, while *len 4 copies and sets 3.
LONG CopyName(const std::string& utf8, LPWSTR out, DWORD* len) {
  const std::u16string name = Utf8ToWide(utf8);
  if (len == nullptr) return ERROR_INVALID_PARAMETER;
  if (out == nullptr || name.size() + 1 > *len) {
    *len = static_cast<DWORD>(name.size());
    return ERROR_MORE_DATA;
  }
  name.copy(out, name.size());
  out[name.size()] = 0;
  *len = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// A null data pointer only reports the size, even when size is null. Otherwise *size must be at
// least the blob's length, and on return it holds the bytes copied or needed.
LONG CopyData(const sqlite::Statement& st, int column, BYTE* data, DWORD* size) {
  const DWORD n = static_cast<DWORD>(st.BlobSize(column));
  if (data == nullptr) {
    if (size != nullptr) *size = n;
    return ERROR_SUCCESS;
  }
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  if (*size < n) {
    *size = n;
    return ERROR_MORE_DATA;
  }
  if (n > 0) std::memcpy(data, st.BlobData(column), n);
  *size = n;
  return ERROR_SUCCESS;
}

}  // namespace

bool BindRegistryFile(const std::filesystem::path& file, RegistryKind kind) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.Bind(file, kind);
}

// The next registry call binds the device store file again through EnsureBound.
void UnbindRegistry() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.open_keys.clear();
  r.db.Close();
  r.bound = false;
}

// Walks the path from key and inserts each missing part. The disposition says a new key was made
// if any part was created. The handle is given out only after the commit; an empty subkey gives a
// fresh handle to key itself.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subkey, DWORD, LPWSTR, DWORD, REGSAM, void*, HKEY* result,
                     DWORD* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (!r.EnsureBound()) return ERROR_CANTOPEN;
  std::int64_t id = r.KeyId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  sqlite::Transaction tx(r.db);
  if (!tx.Began()) return ERROR_BUSY;
  // Checked inside the transaction, so a key deleted through another handle cannot gain children.
  if (!r.KeyExists(id)) return ERROR_KEY_DELETED;
  bool created = false;
  for (const std::u16string& part : SplitPath(subkey)) {
    const std::string folded = Folded(part);
    std::int64_t child = r.FindChild(id, folded);
    if (child == 0) {
      sqlite::Statement ins(r.db, "INSERT INTO reg_keys(parent, name, folded) VALUES(?, ?, ?)");
      ins.Bind(1, id).Bind(2, WideToUtf8(part)).Bind(3, folded);
      if (ins.Step() != SQLITE_DONE) return ERROR_CANTWRITE;
      child = r.db.LastInsertRowId();
      created = true;
    }
    id = child;
  }
  if (!tx.Commit()) return ERROR_CANTWRITE;
  *result = r.NewHandle(id);
  if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Reads without a transaction. As with create, an empty subkey opens a new handle to key itself.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subkey, DWORD, REGSAM, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (!r.EnsureBound()) return ERROR_CANTOPEN;
  std::int64_t id = r.KeyId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  if (!r.KeyExists(id)) return ERROR_KEY_DELETED;
  for (const std::u16string& part : SplitPath(subkey)) {
    id = r.FindChild(id, Folded(part));
    if (id == 0) return ERROR_FILE_NOT_FOUND;
  }
  *result = r.NewHandle(id);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // Predefined roots are never in the map, so closing one succeeds and changes nothing.
  if (key >= HKEY_CLASSES_ROOT && key <= HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  return r.open_keys.erase(key) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// REG_DWORD data must be exactly 4 bytes. The upsert replaces the type and data of a value with
// the same folded name and takes the new casing of its name.
LONG RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (data == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (!r.EnsureBound()) return ERROR_CANTOPEN;
  const std::int64_t id = r.KeyId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  sqlite::Transaction tx(r.db);
  if (!tx.Began()) return ERROR_BUSY;
  if (!r.KeyExists(id)) return ERROR_KEY_DELETED;
  sqlite::Statement st(r.db,
                       "INSERT INTO reg_values(key, name, folded, type, data) VALUES(?, ?, ?, ?, ?) "
                       "ON CONFLICT(key, folded) DO UPDATE SET name = excluded.name, type = excluded.type, "
                       "data = excluded.data");
  st.Bind(1, id).Bind(2, WideToUtf8(value_name == nullptr ? u"" : value_name)).Bind(3, FoldedValueName(value_name));
  st.Bind(4, static_cast<std::int64_t>(type)).BindBlob(5, data, size);
  if (st.Step() != SQLITE_DONE) return ERROR_CANTWRITE;
  return tx.Commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR value_name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (!r.EnsureBound()) return ERROR_CANTOPEN;
  const std::int64_t id = r.KeyId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  sqlite::Statement st(r.db, "SELECT type, data FROM reg_values WHERE key = ? AND folded = ?");
  st.Bind(1, id).Bind(2, FoldedValueName(value_name));
  // Whether the key itself is gone is checked only when the value is missing.
  if (st.Step() != SQLITE_ROW) return r.KeyExists(id) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
  if (type != nullptr) *type = static_cast<DWORD>(st.Int(0));
  return CopyData(st, 1, data, size);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR value_name) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (!r.EnsureBound()) return ERROR_CANTOPEN;
  const std::int64_t id = r.KeyId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  sqlite::Statement st(r.db, "DELETE FROM reg_values WHERE key = ? AND folded = ?");
  st.Bind(1, id).Bind(2, FoldedValueName(value_name));
  if (st.Step() != SQLITE_DONE) return ERROR_CANTWRITE;
  // Changes counts the rows this delete removed; 0 means no such value, whether or not the key
  // exists.
  return r.db.Changes() == 1 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

namespace {
// tree: delete the subkeys too whatever the kind; otherwise the bound
// registry's kind decides (read once bound, under the lock).
LONG DeleteKey(HKEY key, LPCWSTR subkey, bool tree) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (!r.EnsureBound()) return ERROR_CANTOPEN;
  // A non-tree delete on a device registry still removes subkeys; other kinds refuse a key that
  // has subkeys.
  const bool recursive = tree || r.kind == RegistryKind::kDevice;
  std::int64_t id = r.KeyId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  const auto parts = SplitPath(subkey);
  // An empty path would name key itself, which is refused.
  if (parts.empty()) return ERROR_INVALID_PARAMETER;  // never the key itself
  sqlite::Transaction tx(r.db);
  if (!tx.Began()) return ERROR_BUSY;
  for (const std::u16string& part : parts) {
    id = r.FindChild(id, Folded(part));
    if (id == 0) return ERROR_FILE_NOT_FOUND;
  }
  // A non-recursive delete stops with ERROR_ACCESS_DENIED when the key has any child.
  if (!recursive) {
    sqlite::Statement st(r.db, "SELECT 1 FROM reg_keys WHERE parent = ? LIMIT 1");
    st.Bind(1, id);
    if (st.Step() == SQLITE_ROW) return ERROR_ACCESS_DENIED;
  }
  r.DeleteTree(id);
  return tx.Commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}
}  // namespace

LONG RegDeleteKeyW(HKEY key, LPCWSTR subkey) { return DeleteKey(key, subkey, false); }

LONG RegDeleteTreeW(HKEY key, LPCWSTR subkey) { return DeleteKey(key, subkey, true); }

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* name_len, DWORD*, LPWSTR, DWORD* class_len,
                   FILETIME*) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (!r.EnsureBound()) return ERROR_CANTOPEN;
  const std::int64_t id = r.KeyId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  // Orders by folded name and skips index rows, so indexes 0, 1, 2 step through the subkeys
  // alphabetically, ignoring case. An index past the end gives ERROR_NO_MORE_ITEMS. Deleting a
  // subkey during enumeration shifts the later indexes.
  sqlite::Statement st(r.db, "SELECT name FROM reg_keys WHERE parent = ? ORDER BY folded LIMIT 1 OFFSET ?");
  st.Bind(1, id).Bind(2, static_cast<std::int64_t>(index));
  if (st.Step() != SQLITE_ROW) return ERROR_NO_MORE_ITEMS;
  // No class names are stored, so a requested class length is set to 0.
  if (class_len != nullptr) *class_len = 0;
  return CopyName(st.Text(0), name, name_len);
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* name_len, DWORD*, DWORD* type, BYTE* data,
                   DWORD* size) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (!r.EnsureBound()) return ERROR_CANTOPEN;
  const std::int64_t id = r.KeyId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  sqlite::Statement st(r.db,
                       "SELECT name, type, data FROM reg_values WHERE key = ? ORDER BY folded LIMIT 1 OFFSET ?");
  st.Bind(1, id).Bind(2, static_cast<std::int64_t>(index));
  if (st.Step() != SQLITE_ROW) return ERROR_NO_MORE_ITEMS;
  // The name is copied first; if it does not fit, type and data are left unwritten.
  const LONG rc = CopyName(st.Text(0), name, name_len);
  if (rc != ERROR_SUCCESS) return rc;
  if (type != nullptr) *type = static_cast<DWORD>(st.Int(1));
  return CopyData(st, 2, data, size);
}

// Counts only direct subkeys and values, not deeper ones.
LONG RegQueryInfoKeyW(HKEY key, DWORD* subkeys, DWORD* values) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (!r.EnsureBound()) return ERROR_CANTOPEN;
  const std::int64_t id = r.KeyId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  if (!r.KeyExists(id)) return ERROR_KEY_DELETED;
  if (subkeys != nullptr) {
    sqlite::Statement st(r.db, "SELECT COUNT(*) FROM reg_keys WHERE parent = ?");
    st.Bind(1, id).Step();
    *subkeys = static_cast<DWORD>(st.Int(0));
  }
  if (values != nullptr) {
    sqlite::Statement st(r.db, "SELECT COUNT(*) FROM reg_values WHERE key = ?");
    st.Bind(1, id).Step();
    *values = static_cast<DWORD>(st.Int(0));
  }
  return ERROR_SUCCESS;
}
