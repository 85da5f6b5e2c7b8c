// DllRegisterServer and DllUnregisterServer: the registry entries through
// which the PIM programs and the synchronization engine find this library,
// and the application's default quick subjects.
#include <string>

#include "devsync/device_addin.h"
#include "platform/base/message_box.h"
#include "platform/pim/pim_addin.h"
#include "store/db_journal.h"
#include "store/reg_key.h"

namespace {

// The same library name is stored as both the PIM add-in DLL and the synchronization store, so
// both lookups lead to this one library.
constexpr const char16_t* kLibraryName = u"devstore.dll";
constexpr const char16_t* kAddInName = u"Orvan Journal";
constexpr const char16_t* kMenuText = u"Add Journal Entry";
// The PIM programs that offer the command, in the order they are registered.
constexpr const char16_t* kPimPrograms[] = {u"Contacts", u"Tasks", u"Calendar"};

// Opened under HKEY_LOCAL_MACHINE; the object type key below it holds the store library and the
// display name.
constexpr const char16_t* kSyncObjectsKey = u"Windows CE Services\\Synchronization\\Objects";
constexpr const char16_t* kSyncObjectType = u"Journal";
constexpr const char16_t* kSyncStoreValue = u"Store";
constexpr const char16_t* kSyncDisplayNameValue = u"Display Name";

// The maker key under HKEY_CURRENT_USER; unregistering deletes only the application subkey below
// it and leaves the maker key itself.
constexpr const char16_t* kMakerKey = u"Software\\Tessaly";
constexpr const char16_t* kApplicationKey = u"Software\\Tessaly\\Journal";
constexpr const char16_t* kApplicationSubkey = u"Journal";
constexpr const char16_t* kOptionsSubkey = u"Options";
constexpr const char16_t* kQuickSubjects[] = {u"Dream: ", u"Contact with ", u"Mtg on ", u"Note: ",
                                              u"Deal: ",  u"Sale: ",        u"Closed "};

// "<program>\AddIns\Orvan Journal", below the PIM extensions key.
std::u16string AddInSubkey(const char16_t* program) {
  // For "Tasks" this joins Tasks, the add-ins subkey and the add-in name, each separated by a
  // backslash.
  return std::u16string(program) + u"\\" + kPimAddInsSubkey + u"\\" + kAddInName;
}

bool RegisterAddIns() {
  RegKey extensions;
  if (!extensions.OpenKey(HKEY_LOCAL_MACHINE, kPimExtensionsKey)) return false;
  for (const char16_t* program : kPimPrograms) {
    const std::u16string subkey = AddInSubkey(program);
    // A failure stops at that program and leaves the programs before it registered.
    if (!extensions.SetString(subkey.c_str(), kPimAddInDllValue, kLibraryName) ||
        !extensions.SetString(subkey.c_str(), kPimAddInMenuValue, kMenuText))
      return false;
  }
  return true;
}

bool RegisterSyncObject() {
  RegKey objects;
  return objects.OpenKey(HKEY_LOCAL_MACHINE, kSyncObjectsKey) &&
         objects.SetString(kSyncObjectType, kSyncStoreValue, kLibraryName) &&
         objects.SetString(kSyncObjectType, kSyncDisplayNameValue, kAddInName);
}

// Replaces whatever quick-subject list the user had with the defaults.
bool RegisterQuickSubjects() {
  RegKey application;
  if (!application.OpenKey(HKEY_CURRENT_USER, kApplicationKey)) return false;
  // Seven subjects, so scount is written as 7.
  constexpr DWORD kCount = sizeof kQuickSubjects / sizeof kQuickSubjects[0];
  if (!application.SetDword(kOptionsSubkey, u"scount", kCount)) return false;
  for (DWORD i = 0; i < kCount; ++i) {
    // One digit follows "subj": i from 0 to 6 gives subj0 to subj6. The digit arithmetic holds
    // only while there are at most ten subjects.
    const std::u16string name = u"subj" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    if (!application.SetString(kOptionsSubkey, name.c_str(), kQuickSubjects[i])) return false;
  }
  return true;
}

bool RemoveKeys() {
  RegKey extensions;
  if (!extensions.OpenKey(HKEY_LOCAL_MACHINE, kPimExtensionsKey)) return false;
  // Each step stops at the first failed delete, which leaves later keys in place and makes
  // unregistration report failure.
  for (const char16_t* program : kPimPrograms)
    if (!extensions.DeleteKey(AddInSubkey(program).c_str())) return false;
  RegKey objects;
  if (!objects.OpenKey(HKEY_LOCAL_MACHINE, kSyncObjectsKey) || !objects.DeleteKey(kSyncObjectType)) return false;
  // The device registry deletes a key with its values and subkeys.
  RegKey maker;
  return maker.OpenKey(HKEY_CURRENT_USER, kMakerKey) && maker.DeleteKey(kApplicationSubkey);
}

}  // namespace

extern "C" HRESULT DllRegisterServer() {
  // The steps run in order and stop at the first failure; keys written by earlier steps stay in
  // place.
  if (!RegisterAddIns() || !RegisterSyncObject() || !RegisterQuickSubjects()) return E_FAIL;
  return S_OK;
}

extern "C" HRESULT DllUnregisterServer() {
  if (!RemoveKeys()) return E_FAIL;
  // The database question comes only after the keys are gone. Either answer returns S_OK, and the
  // database is deleted only when it opens.
  if (MessageBoxW(0, u"Delete the Orvan Journal Database", u"Orvan Journal", MB_YESNO | MB_SETFOREGROUND) == IDYES) {
    DbJournal journal;
    if (journal.Open(0)) journal.DeleteDb(0);
  }
  return S_OK;
}
