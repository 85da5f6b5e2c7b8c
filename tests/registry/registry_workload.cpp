/*
 * Carries out and checks one tag's share of the two-process registry workload. For each round, Run
 * writes a DWORD under the shared Counter key, using the tag as its name. It also writes a REG_SZ
 * value named "<tag>-<i>" in Shared and a three-byte blob under the tag's own Item key. Verify
 * reopens the same paths read-only and compares each value with what the same helpers derive from
 * tag and round. Both return an empty string on success and stop at the first failure, whose text
 * names the step, tag, round and return code.
 */
#include "tests/registry/registry_workload.h"

#include <cstring>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/wide_text.h"
#include "platform/registry/registry.h"

namespace registry_workload {
namespace {

std::u16string Number(int i) { return Widen(std::to_string(i)); }

// The number depends on both the round and the tag's length, so the parent's and the child's
// entries in the same key differ: round 3 gives 21 + 600000 for "parent" and 21 + 500000 for
// "child".
DWORD TagNumber(const std::u16string& tag, int round) {
  return static_cast<DWORD>(round) * 7 + static_cast<DWORD>(tag.size()) * 100000;
}

std::u16string TextFor(const std::u16string& tag, int round) { return u"value " + Number(round) + u" of " + tag; }

// Round -1 marks failures before the loop starts, and rc -1 marks checks that are not registry
// calls.
std::string Failure(const char* what, const std::u16string& tag, int round, LONG rc) {
  return std::string(what) + " failed for " + WideToUtf8(tag) + " round " + std::to_string(round) + ": " +
         std::to_string(rc);
}

// Opens or creates a key with full access; the optional disposition tells the caller whether the
// key was new.
LONG Create(HKEY parent, const std::u16string& path, HKEY* key, DWORD* disposition = nullptr) {
  return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key,
                         disposition);
}

}  // namespace

std::string Run(const std::u16string& tag, int rounds, const std::function<bool()>& meet) {
  HKEY shared = 0;
  if (LONG rc = Create(HKEY_CURRENT_USER, u"Shared", &shared); rc != ERROR_SUCCESS)
    return Failure("creating Shared", tag, -1, rc);
  for (int i = 0; i < rounds; ++i) {
    HKEY counter = 0;
    // Both processes create the same Key<i>, so this must succeed whichever side created it first;
    // only the value name, the tag, keeps the two writes apart.
    if (LONG rc = Create(shared, u"Counter\\Key" + Number(i), &counter); rc != ERROR_SUCCESS)
      return Failure("creating the shared key", tag, i, rc);
    const DWORD n = TagNumber(tag, i);
    if (LONG rc = RegSetValueExW(counter, tag.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
        rc != ERROR_SUCCESS)
      return Failure("setting the number", tag, i, rc);
    RegCloseKey(counter);

    const std::u16string name = tag + u"-" + Number(i);
    const std::u16string text = TextFor(tag, i);
    // The byte count includes the terminating null of the text.
    if (LONG rc = RegSetValueExW(shared, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
        rc != ERROR_SUCCESS)
      return Failure("setting the text", tag, i, rc);

    HKEY item = 0;
    DWORD disposition = 0;
    if (LONG rc = Create(shared, tag + u"\\Item" + Number(i), &item, &disposition); rc != ERROR_SUCCESS)
      return Failure("creating the own key", tag, i, rc);
    // Only this tag writes below Shared\<tag>, so each Item key must be new; finding one already
    // there fails the round.
    if (disposition != REG_CREATED_NEW_KEY) return Failure("creating a new own key", tag, i, -1);
    // Holds the low two bytes of the round and the tag length, which Verify checks byte by byte:
    // round 300 gives 44, 1 and 6 for "parent".
    const BYTE blob[3] = {static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), static_cast<BYTE>(tag.size())};
    if (LONG rc = RegSetValueExW(item, u"blob", 0, REG_BINARY, blob, sizeof blob); rc != ERROR_SUCCESS)
      return Failure("setting the blob", tag, i, rc);
    RegCloseKey(item);
    // Meets after every kRoundsPerPhase rounds except the last, so 400 rounds at 25 per phase meet
    // 15 times; both sides must use the same round count to stay paired.
    if ((i + 1) % kRoundsPerPhase == 0 && i + 1 < rounds && !meet()) return Failure("meeting", tag, i, -1);
  }
  RegCloseKey(shared);
  return {};
}

std::string Verify(const std::u16string& tag, int rounds) {
  HKEY shared = 0;
  if (LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, u"Shared", 0, KEY_READ, &shared); rc != ERROR_SUCCESS)
    return Failure("opening Shared", tag, -1, rc);
  for (int i = 0; i < rounds; ++i) {
    HKEY counter = 0;
    const std::u16string counter_path = u"Counter\\Key" + Number(i);
    if (LONG rc = RegOpenKeyExW(shared, counter_path.c_str(), 0, KEY_READ, &counter); rc != ERROR_SUCCESS)
      return Failure("opening the shared key", tag, i, rc);
    DWORD n = 0, size = sizeof n, type = 0;
    LONG rc = RegQueryValueExW(counter, tag.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&n), &size);
    RegCloseKey(counter);
    if (rc != ERROR_SUCCESS) return Failure("reading the number", tag, i, rc);
    // The type is checked as well as the number, so a value of another type with the right bits
    // still fails.
    if (type != REG_DWORD || n != TagNumber(tag, i)) return Failure("the number", tag, i, static_cast<LONG>(n));

    const std::u16string name = tag + u"-" + Number(i);
    // Zero-filled, with room for the texts TextFor builds for these tags, such as "value 399 of
    // parent" and its null.
    std::vector<WCHAR> text(64, 0);
    size = static_cast<DWORD>(text.size() * sizeof(WCHAR));
    rc = RegQueryValueExW(shared, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    if (rc != ERROR_SUCCESS) return Failure("reading the text", tag, i, rc);
    if (type != REG_SZ || std::u16string(text.data()) != TextFor(tag, i)) return Failure("the text", tag, i, 0);

    HKEY item = 0;
    const std::u16string item_path = tag + u"\\Item" + Number(i);
    if (rc = RegOpenKeyExW(shared, item_path.c_str(), 0, KEY_READ, &item); rc != ERROR_SUCCESS)
      return Failure("opening the own key", tag, i, rc);
    // Larger than the three bytes written, so a longer stored blob still reads and is then caught
    // by the size check.
    BYTE blob[8] = {};
    size = sizeof blob;
    rc = RegQueryValueExW(item, u"blob", nullptr, &type, blob, &size);
    RegCloseKey(item);
    if (rc != ERROR_SUCCESS) return Failure("reading the blob", tag, i, rc);
    if (size != 3 || blob[0] != static_cast<BYTE>(i) || blob[1] != static_cast<BYTE>(i >> 8) ||
        blob[2] != static_cast<BYTE>(tag.size()))
      return Failure("the blob", tag, i, 0);
  }
  RegCloseKey(shared);
  return {};
}

}  // namespace registry_workload
