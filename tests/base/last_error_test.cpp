/*
 * Checks the per-thread last-error value, the text SystemErrorText gives for known and unknown
 * codes, and HRESULT conversion and success tests.
 */
#include "platform/base/last_error.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/base/hresult.h"

namespace {

TEST(LastError, SystemTextsForKnownAndUnknownCodes) {
  struct Case {
    DWORD code;
    const char16_t* text;
  };
  // Codes without a known message fall back to "Unknown error N", with N printed unsigned, so
  // 0xFFFFFFFF appears as 4294967295.
  for (const Case& c : {Case{ERROR_SUCCESS, u"The operation completed successfully."},
                        Case{ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
                        Case{ERROR_ACCESS_DENIED, u"Access is denied."},
                        Case{ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
                        Case{ERROR_KEY_DELETED,
                             u"Illegal operation attempted on a registry key that has been marked for deletion."},
                        Case{ERROR_NO_MORE_ITEMS, u"No more data is available."},
                        Case{99999, u"Unknown error 99999."},
                        Case{0xFFFFFFFF, u"Unknown error 4294967295."}}) {
    EXPECT_EQ(SystemErrorText(c.code), c.text) << c.code;
  }
}

TEST(LastError, EachThreadHasItsOwn) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD seen_in_thread = 12345;
  std::thread t([&] {
    seen_in_thread = GetLastError();
    SetLastError(ERROR_INVALID_HANDLE);
  });
  t.join();
  // A new thread starts at zero rather than its creator's value, and its own SetLastError never
  // reaches the main thread.
  EXPECT_EQ(seen_in_thread, 0u);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(HResult, Win32CodesAndTests) {
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SUCCESS), S_OK);
  // A nonzero Win32 code gains the failure bit and facility 7 over its low 16 bits: code 2 gives
  // 0x80070002.
  EXPECT_EQ(static_cast<std::uint32_t>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)), 0x80070002u);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER), E_INVALIDARG);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), E_ACCESSDENIED);
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_TRUE(FAILED(E_FAIL));
  EXPECT_FALSE(FAILED(S_OK));
}

}  // namespace
