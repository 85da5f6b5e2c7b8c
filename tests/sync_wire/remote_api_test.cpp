// The remote API from the desktop to a real agent: the device library's
// KillJournal answers through its stream; unknown libraries and functions,
// an unreachable agent and a wrong secret fail with their codes.
#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "platform/sync/ceutil/connected_device.h"
#include "platform/sync/rapi/rapi.h"
#include "platform/sync/wire/connection.h"
#include "platform/sync/wire/messages.h"
#include "platform/sync/wire/pairing_secret.h"
#include "tests/support/temp_root.h"
#include "tests/sync_wire/agent_process.h"

namespace {

class RemoteApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BindRegistryFile(root_.path() / "desktop" / "registry.db", RegistryKind::kDesktop));
    agent_ = std::make_unique<testing_support::AgentProcess>(device_);
    ASSERT_TRUE(agent_->started()) << agent_->Output();
    ASSERT_EQ(Connect(agent_->port(), wire::PairingSecretFile(device_)), ERROR_SUCCESS);
  }
  void TearDown() override {
    CeRapiUninit();
    UnbindRegistry();
  }
  LONG Connect(std::uint16_t port, const std::filesystem::path& secret_file) {
    ceutil::ConnectedDevice device;
    device.port = port;
    device.secret_file = secret_file;
    device.partnership = u"p1";
    return ceutil::ConnectDevice(device);
  }
  std::vector<BYTE> StreamBytes(IRAPIStream* stream) {
    std::vector<BYTE> bytes;
    BYTE chunk[16];
    ULONG read = 0;
    while (stream->Read(chunk, sizeof chunk, &read) == S_OK && read > 0) bytes.insert(bytes.end(), chunk, chunk + read);
    return bytes;
  }

  testing_support::TempRoot root_;
  std::filesystem::path device_ = root_.path() / "device";
  std::unique_ptr<testing_support::AgentProcess> agent_;
};

TEST_F(RemoteApiTest, KillJournalWithoutTheJournalAnswersNotRunningInBothModes) {
  ASSERT_EQ(CeRapiInit(), S_OK);
  IRAPIStream* stream = nullptr;
  DWORD size = 99;
  BYTE* output = reinterpret_cast<BYTE*>(1);
  ASSERT_EQ(CeRapiInvoke(u"devstore.dll", u"KillJournal", 0, nullptr, &size, &output, &stream, 0), S_OK);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(output, nullptr);
  EXPECT_EQ(StreamBytes(stream), (std::vector<BYTE>{1, 0, 0, 0, 0}));
  EXPECT_EQ(stream->Release(), 0u);
  EXPECT_EQ(CeRapiGetLastError(), 0u);

  // Block mode, with input the function ignores, and the library named in
  // another letter case.
  BYTE input[] = {5, 6};
  ASSERT_EQ(CeRapiInvoke(u"DevStore.DLL", u"KillJournal", sizeof input, input, &size, &output, nullptr, 0), S_OK);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(std::vector<BYTE>(output, output + size), (std::vector<BYTE>{1, 0, 0, 0, 0}));
  CeRapiFreeBuffer(output);
}

TEST_F(RemoteApiTest, UnknownLibrariesAndFunctionsFailWithTheirCodes) {
  ASSERT_EQ(CeRapiInit(), S_OK);
  struct Case {
    const char16_t* library;
    const char16_t* function;
    DWORD error;
  };
  const Case cases[] = {
      {u"nosuch.dll", u"KillJournal", ERROR_MOD_NOT_FOUND},
      // Paths never name a library, even one that exists.
      {u"../store/libdevstore.so", u"KillJournal", ERROR_MOD_NOT_FOUND},
      {u"\\Windows\\devstore.dll", u"KillJournal", ERROR_MOD_NOT_FOUND},
      {u"devstore", u"KillJournal", ERROR_MOD_NOT_FOUND},
      {u"devstore.dll", u"NoSuchFunction", ERROR_PROC_NOT_FOUND},
      // Exported, but not a function that answers through a stream.
      {u"devstore.dll", u"CePimCommand", ERROR_PROC_NOT_FOUND},
      {u"devstore.dll", u"DllUnregisterServer", ERROR_PROC_NOT_FOUND},
      // Found by dlsym through the library's dependencies only.
      {u"devstore.dll", u"system", ERROR_PROC_NOT_FOUND},
      {u"devstore.dll", u"killjournal", ERROR_PROC_NOT_FOUND},
  };
  for (const Case& c : cases) {
    IRAPIStream* stream = reinterpret_cast<IRAPIStream*>(1);
    const HRESULT result = CeRapiInvoke(c.library, c.function, 0, nullptr, nullptr, nullptr, &stream, 0);
    EXPECT_EQ(result, HRESULT_FROM_WIN32(c.error));
    EXPECT_EQ(CeRapiGetLastError(), c.error);
    EXPECT_EQ(stream, nullptr);
  }
  // The session is still good after the failures.
  IRAPIStream* stream = nullptr;
  ASSERT_EQ(CeRapiInvoke(u"devstore.dll", u"KillJournal", 0, nullptr, nullptr, nullptr, &stream, 0), S_OK);
  stream->Release();
}

TEST_F(RemoteApiTest, ConnectFailuresGiveTheirCodesAndTheAgentsText) {
  // A secret file with other bytes: the agent refuses.
  const auto wrong = root_.path() / "wrong.secret";
  {
    wire::Bytes other;
    std::string error;
    std::filesystem::create_directories(root_.path() / "other-device");
    ASSERT_EQ(wire::LoadOrCreatePairingSecret(root_.path() / "other-device", &other, &error),
              wire::SecretSource::kCreated);
    std::filesystem::copy_file(wire::PairingSecretFile(root_.path() / "other-device"), wrong);
  }
  ASSERT_EQ(Connect(agent_->port(), wrong), ERROR_SUCCESS);
  EXPECT_EQ(CeRapiInit(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  EXPECT_EQ(CeRapiGetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(rapi::LastConnectFailureText(), wire::RefusalText(wire::Refusal::kWrongSecret));

  // No secret file at all: no secret is presented, and the agent says so.
  ASSERT_EQ(Connect(agent_->port(), root_.path() / "missing.secret"), ERROR_SUCCESS);
  EXPECT_EQ(CeRapiInit(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  EXPECT_EQ(rapi::LastConnectFailureText().rfind(wire::RefusalText(wire::Refusal::kMissingSecret), 0), 0u)
      << rapi::LastConnectFailureText();

  // Nothing listening on the port.
  std::uint16_t closed_port = 0;
  {
    std::string error;
    auto listener = wire::Listener::Open(0, &error);
    ASSERT_TRUE(listener);
    closed_port = listener->port();
  }
  ASSERT_EQ(Connect(closed_port, wire::PairingSecretFile(device_)), ERROR_SUCCESS);
  EXPECT_EQ(CeRapiInit(), HRESULT_FROM_WIN32(ERROR_CONNECTION_REFUSED));
  IRAPIStream* stream = nullptr;
  EXPECT_EQ(CeRapiInvoke(u"devstore.dll", u"KillJournal", 0, nullptr, nullptr, nullptr, &stream, 0),
            HRESULT_FROM_WIN32(ERROR_CONNECTION_REFUSED));
  EXPECT_EQ(CeRapiGetLastError(), ERROR_CONNECTION_REFUSED);

  // No connected device recorded.
  ASSERT_EQ(ceutil::DisconnectDevice(), ERROR_SUCCESS);
  EXPECT_EQ(CeRapiInit(), HRESULT_FROM_WIN32(ERROR_NOT_CONNECTED));
  EXPECT_EQ(CeRapiGetLastError(), ERROR_NOT_CONNECTED);
}

}  // namespace
