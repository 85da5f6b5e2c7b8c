/*
 * These tests exercise the registry API as served from a store file, which BindRegistryFile
 * attaches with a kind of device or desktop. RegistryTest binds store.db in a fresh temporary root
 * before each test and unbinds it afterwards. DesktopRegistryTest overrides only the kind, to show
 * where the two kinds delete keys differently. The helpers write and read raw value bytes so that
 * types and sizes can be checked exactly. The tests cover case-insensitive names, buffer-size
 * handling, name-ordered enumeration, deletion, stale and invalid handles, and rebinding files.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "tests/support/temp_root.h"

namespace {

// Bytes of a REG_SZ value: the text with its NUL, as callers store it.
std::vector<BYTE> TextBytes(std::u16string_view text) {
  // The size counts the terminating NUL. For example, "ab" gives (2+1)*2 = 6 bytes, and the last
  // two stay zero from the initialization.
  std::vector<BYTE> bytes((text.size() + 1) * sizeof(WCHAR), 0);
  std::memcpy(bytes.data(), text.data(), text.size() * sizeof(WCHAR));
  return bytes;
}

LONG SetBytes(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& bytes) {
  // An empty vector sends a null data pointer with size 0, which is how EmptyBlob stores a
  // zero-length value.
  return RegSetValueExW(key, name, 0, type, bytes.empty() ? nullptr : bytes.data(),
                        static_cast<DWORD>(bytes.size()));
}

LONG SetText(HKEY key, const char16_t* name, std::u16string_view text) {
  return SetBytes(key, name, REG_SZ, TextBytes(text));
}

LONG SetDword(HKEY key, const char16_t* name, DWORD value) {
  // Stores the four bytes of the DWORD as they lie in memory.
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Reads a value whole; the error code when that fails.
struct ReadValue {
  // Result of the last query made; when it is not ERROR_SUCCESS, type and bytes are not to be
  // relied on.
  LONG rc = ERROR_SUCCESS;
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};

ReadValue Read(HKEY key, const char16_t* name) {
  ReadValue out;
  DWORD size = 0;
  // The first call passes no buffer and only learns the size and type.
  out.rc = RegQueryValueExW(key, name, nullptr, &out.type, nullptr, &size);
  if (out.rc != ERROR_SUCCESS) return out;
  // The buffer is filled with a marker so that bytes the second call does not write stay
  // recognizable. It is then trimmed to the size that call reports.
  out.bytes.assign(size, 0xCC);
  out.rc = RegQueryValueExW(key, name, nullptr, &out.type, out.bytes.data(), &size);
  out.bytes.resize(size);
  return out;
}

std::u16string ReadText(HKEY key, const char16_t* name) {
  const ReadValue v = Read(key, name);
  // Anything that is not a REG_SZ of at least one UTF-16 unit reads as "<missing>", so a type
  // mismatch fails the comparison instead of crashing.
  if (v.rc != ERROR_SUCCESS || v.type != REG_SZ || v.bytes.size() < 2) return u"<missing>";
  // Bytes are converted to whole 16-bit units; an odd trailing byte is dropped.
  std::u16string text(v.bytes.size() / 2, u'\0');
  std::memcpy(text.data(), v.bytes.data(), text.size() * 2);
  // Only one terminating NUL is removed, so a value stored without a NUL keeps its last character.
  if (!text.empty() && text.back() == 0) text.pop_back();
  return text;
}

std::vector<std::u16string> SubkeyNames(HKEY key) {
  std::vector<std::u16string> names;
  // Each index is asked in turn until ERROR_NO_MORE_ITEMS.
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    // len is reset on every pass because each call overwrites it with the length of the name it
    // returned.
    DWORD len = 256;
    const LONG rc = RegEnumKeyExW(key, i, name, &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(rc, ERROR_SUCCESS);
    // Any other error is recorded as a failure and ends the walk, so a broken key cannot loop
    // forever.
    if (rc != ERROR_SUCCESS) break;
    names.emplace_back(name, len);
  }
  return names;
}

class RegistryTest : public ::testing::Test {
 protected:
  // SetUp runs on the fully built fixture, so Kind() dispatches to a subclass override.
  void SetUp() override { ASSERT_TRUE(BindRegistryFile(File(), Kind())); }
  void TearDown() override { UnbindRegistry(); }
  virtual RegistryKind Kind() const { return RegistryKind::kDevice; }
  std::filesystem::path File() const { return root_.path() / "store.db"; }

  // On failure the error is recorded and the returned handle is 0, which later calls then reject.
  HKEY Create(HKEY parent, const char16_t* path, DWORD* disposition = nullptr) {
    HKEY key = 0;
    EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                              disposition),
              ERROR_SUCCESS)
        << testing::PrintToString(std::u16string(path));
    return key;
  }
  LONG Open(HKEY parent, const char16_t* path, HKEY* key) { return RegOpenKeyExW(parent, path, 0, KEY_READ, key); }

  testing_support::TempRoot root_;
};

class DesktopRegistryTest : public RegistryTest {
 protected:
  RegistryKind Kind() const override { return RegistryKind::kDesktop; }
};

// One RegCreateKeyExW call creates every missing level of the path. Each level can then be opened
// on its own or relative to its parent.
TEST_F(RegistryTest, NestedPathsAreCreatedOnceAndOpenedAtEveryLevel) {
  DWORD disposition = 0;
  const HKEY options = Create(HKEY_CURRENT_USER, u"Software\\Tessaly\\Journal\\Options", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  ASSERT_EQ(SetDword(options, u"Width", 240), ERROR_SUCCESS);

  const HKEY again = Create(HKEY_CURRENT_USER, u"Software\\Tessaly\\Journal\\Options", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  // Opening the same key twice yields two distinct handles, and each must be closed.
  EXPECT_NE(again, options);  // a handle of its own
  EXPECT_EQ(Read(again, u"Width").rc, ERROR_SUCCESS);

  HKEY tessaly = 0, journal = 0;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, u"Software\\Tessaly", &tessaly), ERROR_SUCCESS);
  ASSERT_EQ(Open(tessaly, u"Journal", &journal), ERROR_SUCCESS);
  HKEY via_parent = 0;
  ASSERT_EQ(Open(journal, u"Options", &via_parent), ERROR_SUCCESS);
  EXPECT_EQ(Read(via_parent, u"Width").rc, ERROR_SUCCESS);

  // A key below an opened key extends the existing path.
  Create(tessaly, u"Journal\\Filters", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // The new Filters key sits beside Options under the same Journal, and enumeration lists them in
  // name order.
  EXPECT_EQ(SubkeyNames(journal), (std::vector<std::u16string>{u"Filters", u"Options"}));

  // Keys under one root are not under another.
  HKEY other = 0;
  // The tree built under HKEY_CURRENT_USER is not visible from HKEY_LOCAL_MACHINE. Missing middle
  // or last levels are reported as ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\Tessaly", &other), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open(HKEY_CURRENT_USER, u"Software\\Missing\\Journal", &other), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open(HKEY_CURRENT_USER, u"Software\\Tessaly\\Journal\\Options\\Deeper", &other), ERROR_FILE_NOT_FOUND);

  for (HKEY k : {options, again, tessaly, journal, via_parent}) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

// Opening with a null or empty subkey returns a new handle to the same key, which still sees the
// key's values.
TEST_F(RegistryTest, AnEmptyOrNullSubkeyOpensTheKeyItself) {
  const HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Self");
  ASSERT_EQ(SetDword(key, u"n", 1), ERROR_SUCCESS);
  for (const char16_t* path : {static_cast<const char16_t*>(nullptr), u""}) {
    HKEY same = 0;
    ASSERT_EQ(Open(key, path, &same), ERROR_SUCCESS);
    EXPECT_EQ(Read(same, u"n").rc, ERROR_SUCCESS);
  }
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCase) {
  // Non-ASCII letters fold as well: Ét é is found again as éTÉ.
  const HKEY key = Create(HKEY_CURRENT_USER, u"Software\\MixedCase\\\u00C9t\u00E9");
  ASSERT_EQ(SetText(key, u"FontName", u"Tahoma"), ERROR_SUCCESS);

  HKEY other = 0;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, u"SOFTWARE\\mixedcase\\\u00E9T\u00C9", &other), ERROR_SUCCESS);
  EXPECT_EQ(ReadText(other, u"FONTNAME"), u"Tahoma");
  EXPECT_EQ(ReadText(other, u"fontname"), u"Tahoma");

  // Writing under another spelling replaces the value rather than adding one.
  ASSERT_EQ(SetText(other, u"fontNAME", u"Arial"), ERROR_SUCCESS);
  EXPECT_EQ(ReadText(key, u"FontName"), u"Arial");
  // Both counts start at 9 so that the check proves the call wrote them.
  DWORD subkeys = 9, values = 9;
  ASSERT_EQ(RegQueryInfoKeyW(key, &subkeys, &values), ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 0u);
  EXPECT_EQ(values, 1u);

  // Creating under another spelling opens the key and keeps its first name.
  DWORD disposition = 0;
  Create(HKEY_CURRENT_USER, u"software\\MIXEDCASE", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  HKEY software = 0;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, u"Software", &software), ERROR_SUCCESS);
  // The key keeps the spelling it was created with, not the spelling of a later create.
  EXPECT_EQ(SubkeyNames(software), (std::vector<std::u16string>{u"MixedCase"}));
}

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypeAndSize) {
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  const DWORD dword = 0xDEADBEEF;
  const std::vector<BYTE> dword_bytes(reinterpret_cast<const BYTE*>(&dword),
                                      reinterpret_cast<const BYTE*>(&dword) + 4);
  std::vector<BYTE> all_bytes;
  // All 256 byte values, so nothing in the data is treated as special.
  for (int b = 0; b < 256; ++b) all_bytes.push_back(static_cast<BYTE>(b));
  // The empty text is still two bytes, its NUL. The empty blob is zero bytes. The value with an
  // empty name is the key's unnamed value.
  const Case cases[] = {
      {u"Text", REG_SZ, TextBytes(u"Hello, w\u00F6rld \U0001F600")},
      {u"EmptyText", REG_SZ, TextBytes(u"")},
      {u"Number", REG_DWORD, dword_bytes},
      {u"Blob", REG_BINARY, {0, 1, 2, 0, 255}},
      {u"AllBytes", REG_BINARY, all_bytes},
      {u"EmptyBlob", REG_BINARY, {}},
      {u"", REG_SZ, TextBytes(u"the default value")},
  };
  const HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Values");
  for (const Case& c : cases) ASSERT_EQ(SetBytes(key, c.name, c.type, c.bytes), ERROR_SUCCESS);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.name)));
    const ReadValue v = Read(key, c.name);
    ASSERT_EQ(v.rc, ERROR_SUCCESS);
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(v.bytes, c.bytes);
  }
  // The unnamed value answers to a null name as well.
  EXPECT_EQ(ReadText(key, nullptr), u"the default value");

  // Overwriting may change the type.
  ASSERT_EQ(SetDword(key, u"Text", 7), ERROR_SUCCESS);
  const ReadValue v = Read(key, u"Text");
  EXPECT_EQ(v.type, REG_DWORD);
  // The text value has become a 4-byte DWORD.
  EXPECT_EQ(v.bytes.size(), 4u);
}

TEST_F(RegistryTest, ShortBuffersGetMoreDataWithTheSizeNeeded) {
  const HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Sizes");
  // "twelve chars" is 12 characters plus a NUL, 13 units of 2 bytes, so 26 bytes.
  const std::vector<BYTE> text = TextBytes(u"twelve chars");  // 26 bytes
  ASSERT_EQ(SetBytes(key, u"Text", REG_SZ, text), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 26u);
  EXPECT_EQ(type, REG_SZ);

  std::vector<BYTE> buf(40, 0xAB);
  size = 25;
  // One byte short gives ERROR_MORE_DATA. The size needed comes back, and the buffer is left
  // untouched.
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, buf.data(), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 26u);
  EXPECT_EQ(buf[0], 0xAB);  // nothing written
  size = 26;
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, buf.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::vector<BYTE>(buf.begin(), buf.begin() + 26), text);
  // An exact-size buffer is filled to the byte and no further.
  EXPECT_EQ(buf[26], 0xAB);
  size = 40;
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, buf.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 26u);  // the real size comes back

  // A missing value fails before anything is written.
  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, buf.data(), &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, BadValueArgumentsAreRefused) {
  const HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Bad");
  const BYTE two[2] = {1, 2};
  // A DWORD must be given four bytes, and a nonzero size needs a data pointer. Neither refused
  // call creates a value.
  EXPECT_EQ(RegSetValueExW(key, u"Short", 0, REG_DWORD, two, 2), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExW(key, u"NoData", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Read(key, u"Short").rc, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Read(key, u"NoData").rc, ERROR_FILE_NOT_FOUND);
  DWORD size = 0;
  ASSERT_EQ(SetDword(key, u"n", 1), ERROR_SUCCESS);
  BYTE buf[4];
  // A data buffer without a size to bound it is refused. A size-only query succeeds and reports 4.
  EXPECT_EQ(RegQueryValueExW(key, u"n", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(key, u"n", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
}

TEST_F(RegistryTest, SubkeysAndValuesEnumerateInNameOrder) {
  const HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Enum");
  for (const char16_t* name : {u"beta", u"Alpha", u"gamma", u"Delta"}) RegCloseKey(Create(key, name));
  // Names sort ignoring case, so Alpha, beta, Delta, gamma rather than uppercase first.
  EXPECT_EQ(SubkeyNames(key), (std::vector<std::u16string>{u"Alpha", u"beta", u"Delta", u"gamma"}));

  ASSERT_EQ(SetDword(key, u"zeta", 26), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, u"Eta", u"seven"), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(key, u"iota", REG_BINARY, {9}), ERROR_SUCCESS);
  struct Expected {
    std::u16string name;
    DWORD type;
    size_t size;
  };
  // Eta holds "seven" with its NUL: 6 units, 12 bytes.
  const Expected expected[] = {{u"Eta", REG_SZ, 12}, {u"iota", REG_BINARY, 1}, {u"zeta", REG_DWORD, 4}};
  DWORD i = 0;
  for (const Expected& e : expected) {
    WCHAR name[32];
    DWORD name_len = 32, type = 0, size = 64;
    BYTE data[64];
    ASSERT_EQ(RegEnumValueW(key, i++, name, &name_len, nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name, name_len), e.name);
    // The returned length excludes the NUL, but the NUL is still written after the name.
    EXPECT_EQ(name[name_len], 0);
    EXPECT_EQ(type, e.type);
    EXPECT_EQ(size, e.size);
  }
  WCHAR name[32];
  DWORD name_len = 32;
  EXPECT_EQ(RegEnumValueW(key, i, name, &name_len, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  DWORD subkeys = 0, values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, &subkeys, &values), ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 4u);
  EXPECT_EQ(values, 3u);
}

TEST_F(RegistryTest, EnumerationWithAShortNameBufferAsksForMore) {
  const HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Names");
  RegCloseKey(Create(key, u"LongerName"));  // 10 characters
  ASSERT_EQ(SetDword(key, u"ValueName", 1), ERROR_SUCCESS);  // 9 characters

  WCHAR name[16];
  // The name buffer length counts characters including the NUL. The 10-character name needs 11.
  DWORD len = 10;  // no room for the NUL
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  len = 11;
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(len, 10u);
  EXPECT_EQ(std::u16string(name), u"LongerName");

  len = 9;
  // The same rule holds for value names: a 9-character name does not fit in 9.
  EXPECT_EQ(RegEnumValueW(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  DWORD size = 2;
  BYTE data[4];
  len = 16;
  // A data buffer too small for the 4-byte DWORD also gives ERROR_MORE_DATA, with the size needed
  // in size.
  EXPECT_EQ(RegEnumValueW(key, 0, name, &len, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
}

TEST_F(RegistryTest, DeletedValuesAreGone) {
  const HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Del");
  ASSERT_EQ(SetDword(key, u"Keep", 1), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, u"Drop", 2), ERROR_SUCCESS);
  // Value names match ignoring case when deleting, too.
  EXPECT_EQ(RegDeleteValueW(key, u"DROP"), ERROR_SUCCESS);
  EXPECT_EQ(Read(key, u"Drop").rc, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(key, u"Drop"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Read(key, u"Keep").rc, ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, &values), ERROR_SUCCESS);
  EXPECT_EQ(values, 1u);
}

// Builds Software\Tree with A (values, and subkeys B\C with values) and a
// sibling D.
void BuildTree(HKEY* tree) {
  // An ASSERT failing here returns only from BuildTree, and the calling test continues. The tree
  // handle is left open for the caller.
  HKEY created = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Tree", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, tree,
                            nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyExW(*tree, u"A\\B\\C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(SetDword(created, u"deep", 3), ERROR_SUCCESS);
  RegCloseKey(created);
  ASSERT_EQ(RegOpenKeyExW(*tree, u"A", 0, KEY_ALL_ACCESS, &created), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(created, u"top", 1), ERROR_SUCCESS);
  RegCloseKey(created);
  ASSERT_EQ(RegCreateKeyExW(*tree, u"D", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(SetDword(created, u"sibling", 4), ERROR_SUCCESS);
  RegCloseKey(created);
}

// Device registries delete a key with all its subkeys and values. The name is matched ignoring
// case, so "a" removes A.
TEST_F(RegistryTest, DeviceRegistryDeletesKeysWithEverythingBelow) {
  HKEY tree = 0;
  BuildTree(&tree);
  ASSERT_EQ(RegDeleteKeyW(tree, u"a"), ERROR_SUCCESS);
  HKEY key = 0;
  EXPECT_EQ(Open(tree, u"A", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open(tree, u"A\\B\\C", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SubkeyNames(tree), (std::vector<std::u16string>{u"D"}));
  ASSERT_EQ(Open(tree, u"D", &key), ERROR_SUCCESS);
  EXPECT_EQ(Read(key, u"sibling").rc, ERROR_SUCCESS);

  // Re-creating the path gives empty keys: no value of the old ones survived.
  const HKEY c = Create(tree, u"A\\B\\C");
  EXPECT_EQ(Read(c, u"deep").rc, ERROR_FILE_NOT_FOUND);
  HKEY a = 0;
  ASSERT_EQ(Open(tree, u"A", &a), ERROR_SUCCESS);
  EXPECT_EQ(Read(a, u"top").rc, ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DeletingAMissingKeyOrNoKeyFails) {
  HKEY tree = 0;
  BuildTree(&tree);
  EXPECT_EQ(RegDeleteKeyW(tree, u"Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(tree, u"A\\Missing"), ERROR_FILE_NOT_FOUND);
  // Neither an empty nor a null subkey name is taken to mean the key itself.
  EXPECT_EQ(RegDeleteKeyW(tree, u""), ERROR_INVALID_PARAMETER);  // never the key itself
  EXPECT_EQ(RegDeleteKeyW(tree, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegDeleteTreeW(tree, u"Missing"), ERROR_FILE_NOT_FOUND);
  // None of the refused calls removed anything.
  EXPECT_EQ(SubkeyNames(tree), (std::vector<std::u16string>{u"A", u"D"}));
}

// Desktop registries refuse to delete a key that still has subkeys. RegDeleteTreeW removes the
// whole subtree instead.
TEST_F(DesktopRegistryTest, KeysWithSubkeysAreNotDeletedButTreesAre) {
  HKEY tree = 0;
  BuildTree(&tree);
  EXPECT_EQ(RegDeleteKeyW(tree, u"A"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(tree, u"A\\B"), ERROR_ACCESS_DENIED);
  HKEY key = 0;
  ASSERT_EQ(Open(tree, u"A\\B\\C", &key), ERROR_SUCCESS);
  EXPECT_EQ(Read(key, u"deep").rc, ERROR_SUCCESS);

  // Leaves go one by one; a key with values but no subkeys may go.
  EXPECT_EQ(RegDeleteKeyW(tree, u"A\\B\\C"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(tree, u"A\\B"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(tree, u"A"), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(tree), (std::vector<std::u16string>{u"D"}));

  BuildTree(&tree);
  EXPECT_EQ(RegDeleteTreeW(tree, u"A"), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(tree), (std::vector<std::u16string>{u"D"}));
  const HKEY c = Create(tree, u"A\\B\\C");
  EXPECT_EQ(Read(c, u"deep").rc, ERROR_FILE_NOT_FOUND);
}

// Handles opened before the deletion, to the deleted key and to a key below it, refuse every
// operation. Most operations report ERROR_KEY_DELETED; enumeration and deletion only have to fail.
// Closing those handles still succeeds.
TEST_F(RegistryTest, KeysDeletedThroughAnotherHandleRefuseWork) {
  HKEY tree = 0;
  BuildTree(&tree);
  HKEY a = 0, c = 0;
  ASSERT_EQ(Open(tree, u"A", &a), ERROR_SUCCESS);
  ASSERT_EQ(Open(tree, u"A\\B\\C", &c), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKeyW(tree, u"A"), ERROR_SUCCESS);

  for (HKEY gone : {a, c}) {
    EXPECT_EQ(SetDword(gone, u"x", 1), ERROR_KEY_DELETED);
    EXPECT_EQ(Read(gone, u"deep").rc, ERROR_KEY_DELETED);
    EXPECT_EQ(Read(gone, u"top").rc, ERROR_KEY_DELETED);
    HKEY sub = 0;
    EXPECT_EQ(RegCreateKeyExW(gone, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegOpenKeyExW(gone, u"B", 0, KEY_READ, &sub), ERROR_KEY_DELETED);
    DWORD n = 0;
    EXPECT_EQ(RegQueryInfoKeyW(gone, &n, &n), ERROR_KEY_DELETED);
    WCHAR name[16];
    DWORD len = 16;
    EXPECT_NE(RegEnumKeyExW(gone, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    len = 16;
    EXPECT_NE(RegEnumValueW(gone, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_NE(RegDeleteValueW(gone, u"top"), ERROR_SUCCESS);
    EXPECT_NE(RegDeleteKeyW(gone, u"B"), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(gone), ERROR_SUCCESS);
  }
  // Nothing came back to life.
  EXPECT_EQ(SubkeyNames(tree), (std::vector<std::u16string>{u"D"}));
}

// A handle to a deleted key must not end up on a key created after the
// deletion, whatever the store reuses internally.
TEST_F(RegistryTest, AStaleHandleNeverReachesALaterKey) {
  const HKEY doomed = Create(HKEY_CURRENT_USER, u"Doomed");
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Doomed"), ERROR_SUCCESS);
  const HKEY newcomer = Create(HKEY_CURRENT_USER, u"Newcomer");

  // The stale handle must report the deletion rather than write into Newcomer.
  EXPECT_EQ(SetDword(doomed, u"stray", 1), ERROR_KEY_DELETED);
  EXPECT_EQ(Read(newcomer, u"stray").rc, ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(SetDword(newcomer, u"own", 2), ERROR_SUCCESS);
  // Reads through the stale handle do not see Newcomer's value either.
  EXPECT_EQ(Read(doomed, u"own").rc, ERROR_KEY_DELETED);
  HKEY sub = 0;
  EXPECT_EQ(RegCreateKeyExW(doomed, u"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_KEY_DELETED);
  // The refused create left no child under Newcomer.
  EXPECT_TRUE(SubkeyNames(newcomer).empty());
}

// A handle closed once is invalid for a second close and for every other call, as are 0 and other
// values that no call returned.
TEST_F(RegistryTest, UnknownAndClosedHandlesAreInvalid) {
  const HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Handles");
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  for (HKEY bad : {key, HKEY{0}, HKEY{0x7FFFFFF0u}, HKEY{0x80000005u}}) {
    SCOPED_TRACE(bad);
    HKEY out = 0;
    EXPECT_EQ(SetDword(bad, u"x", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(Read(bad, u"x").rc, ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(bad, u"Software", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCreateKeyExW(bad, u"X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteValueW(bad, u"x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKeyW(bad, u"X"), ERROR_INVALID_HANDLE);
    WCHAR name[8];
    DWORD len = 8;
    EXPECT_EQ(RegEnumKeyExW(bad, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegEnumValueW(bad, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryInfoKeyW(bad, nullptr, nullptr), ERROR_INVALID_HANDLE);
  }
  // A null pointer for the resulting key is refused on create and on open.
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  // Closing a predefined root is harmless.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  HKEY out = 0;
  // HKEY_CURRENT_USER still works after the close above.
  EXPECT_EQ(Open(HKEY_CURRENT_USER, u"Software", &out), ERROR_SUCCESS);
}

// Closing the file invalidates every open handle. Rebinding the same file brings back the contents
// but not the old handles.
TEST_F(RegistryTest, ContentsPersistAcrossUnbindAndRebind) {
  const HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Persist\\Inner");
  ASSERT_EQ(SetText(key, u"Name", u"kept"), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(key, u"Blob", REG_BINARY, {1, 2, 3}), ERROR_SUCCESS);
  UnbindRegistry();

  // Handles of the closed file are gone with it.
  EXPECT_EQ(Read(key, u"Name").rc, ERROR_INVALID_HANDLE);

  ASSERT_TRUE(BindRegistryFile(File(), RegistryKind::kDevice));
  EXPECT_EQ(Read(key, u"Name").rc, ERROR_INVALID_HANDLE);
  HKEY again = 0;
  // The stored names still match ignoring case after reopening.
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"software\\persist\\inner", &again), ERROR_SUCCESS);
  EXPECT_EQ(ReadText(again, u"name"), u"kept");
  EXPECT_EQ(Read(again, u"Blob").bytes, (std::vector<BYTE>{1, 2, 3}));
}

// Binding a second file while one is bound switches to it. The file, and its missing sub
// directory, are created on bind.
TEST_F(RegistryTest, BindingAnotherFileShowsOnlyThatFile) {
  const HKEY key = Create(HKEY_CURRENT_USER, u"Software\\First");
  ASSERT_EQ(SetDword(key, u"n", 1), ERROR_SUCCESS);

  const std::filesystem::path second = root_.path() / "sub" / "registry.db";
  ASSERT_TRUE(BindRegistryFile(second, RegistryKind::kDesktop));
  EXPECT_TRUE(std::filesystem::exists(second));
  HKEY out = 0;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, u"Software\\First", &out), ERROR_FILE_NOT_FOUND);
  // A handle from the first file does not reach into the second.
  EXPECT_EQ(SetDword(key, u"n", 2), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(SubkeyNames(HKEY_CURRENT_USER).empty());

  ASSERT_TRUE(BindRegistryFile(File(), RegistryKind::kDevice));
  ASSERT_EQ(Open(HKEY_CURRENT_USER, u"Software\\First", &out), ERROR_SUCCESS);
  DWORD value = 0, size = sizeof value;
  // With no type pointer, only the data and its size are returned.
  ASSERT_EQ(RegQueryValueExW(out, u"n", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
}

TEST(RegistryFile, AFileThatCannotBeOpenedIsReported) {
  testing_support::TempRoot root;
  // A folder where the file should be.
  std::filesystem::create_directories(root.path() / "store.db");
  EXPECT_FALSE(BindRegistryFile(root.path() / "store.db", RegistryKind::kDevice));
  // Unbinding here leaves no binding behind for later tests.
  UnbindRegistry();
}

// Without a bound file the registry opens the device root's store, and it
// deletes keys the way the device does, whatever was bound before.
TEST(RegistryFile, UnboundRegistryUsesTheDeviceRoot) {
  testing_support::TempRoot root;
  // The device root is global state, so it is saved here and restored at the end of the test.
  const std::filesystem::path saved = roots::DeviceRoot();
  roots::SetDeviceRoot(root.path() / "device");
  UnbindRegistry();

  HKEY key = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Auto\\Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  // The first call with nothing bound created store.db under the device root.
  EXPECT_TRUE(std::filesystem::exists(root.path() / "device" / "store.db"));

  ASSERT_TRUE(BindRegistryFile(root.path() / "registry.db", RegistryKind::kDesktop));
  UnbindRegistry();
  // The first call after the desktop file was let go binds the device store.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Auto"), ERROR_SUCCESS);
  HKEY out = 0;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Auto", 0, KEY_READ, &out), ERROR_FILE_NOT_FOUND);

  // Unbinding the device store before restoring the root keeps later tests from using this
  // temporary store.
  UnbindRegistry();
  roots::SetDeviceRoot(saved);
}

}  // namespace
