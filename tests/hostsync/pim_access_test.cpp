// The provider over a real desktop PIM on a fresh desktop root: attaching,
// enumeration, reading and writing every field, contacts by link and by
// recipient name, quoting in filters, change detection against another
// process, conflicts and items that left the journal folder.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "hostsync/handle_bytes.h"
#include "hostsync/journal_access.h"
#include "hostsync/sync_options.h"
#include "platform/base/codepage.h"
#include "platform/base/filetime.h"
#include "platform/base/guid.h"
#include "platform/com/activation.h"
#include "platform/com/class_factory.h"
#include "platform/com/dispatch_object.h"
#include "platform/registry/registry.h"
#include "platform/gui/core/messages.h"
#include "platform/ink/rtf_reader.h"
#include "platform/sync/repl_results.h"
#include "tests/devsync/devsync_fixture.h"
#include "tests/hostsync/desktop_side.h"
#include "tests/support/run_process.h"

namespace hostsync_test {
namespace {

using devsync_test::CountedWide;
using devsync_test::Wide;

// This is what IsValidObject returns for an item that is no longer in the journal folder, as both
// moving tests below check.
constexpr HRESULT kItemGone = static_cast<HRESULT>(0x80140007u);

// A time with whole seconds, as the PIM keeps it, in both forms.
struct When {
  DATE date = 0;
  ULONGLONG ticks = 0;
};
// The seconds stay zero. Both conversions are checked, and a failure fails the test. Worked
// example: At(2025,12,31,23,15) plus 90 minutes gives At(2026,1,1,0,45), which
// WritingAPacketSetsEveryField relies on.
When At(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
  SYSTEMTIME st{};
  st.wYear = year;
  st.wMonth = month;
  st.wDay = day;
  st.wHour = hour;
  st.wMinute = minute;
  When when;
  EXPECT_TRUE(SystemTimeToVariantTime(&st, &when.date));
  FILETIME ft{};
  EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
  when.ticks = FileTimeToTicks(ft);
  return when;
}

// The text's bytes are taken unchanged, plus a trailing NUL. "Caf\xe9" stays a single byte per
// character.
std::vector<BYTE> Narrow(const std::string& text) {
  std::vector<BYTE> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// Each string gets a 4-byte little-endian length prefix and no terminator. For example, "Acme"
// becomes 04 00 00 00 followed by the four letters, and "" becomes four zero bytes.
std::vector<BYTE> CountedNarrow(const std::vector<std::string>& texts) {
  std::vector<BYTE> bytes;
  for (const std::string& text : texts) {
    const DWORD n = static_cast<DWORD>(text.size());
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(n >> (8 * i)));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  return bytes;
}

ULONGLONG Read64(const std::vector<BYTE>& bytes, size_t at) {
  ULONGLONG value = 0;
  // The value is little-endian: the byte at at+7 is the most significant. The caller must make
  // sure eight bytes exist from at.
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[at + i];
  return value;
}
// Read32 keeps the low 32 bits of the eight bytes read by Read64.
DWORD Read32(const std::vector<BYTE>& bytes, size_t at) { return static_cast<DWORD>(Read64(bytes, at) & 0xFFFFFFFFu); }

// A packet the desktop sent, taken apart: its header and the payloads of
// its six chunks, checked against the packet's own lengths and tags.
struct SentPacket {
  std::vector<BYTE> header;
  std::array<std::vector<BYTE>, devsync::kChunkCount> payloads;
};
// The pieces are joined into one buffer. The first 32-bit field must equal the total size, and the
// first 64 bytes are the header. Each chunk follows as a 4-byte tag, matched against kChunkOrder,
// a 4-byte length, and the payload. On an overrun it returns what it has, and at the end every
// byte must be consumed.
SentPacket Decode(const std::vector<std::vector<BYTE>>& pieces) {
  std::vector<BYTE> all;
  for (const auto& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  SentPacket packet;
  EXPECT_GE(all.size(), 64u);
  if (all.size() < 64) return packet;
  EXPECT_EQ(Read32(all, 0), all.size());
  packet.header.assign(all.begin(), all.begin() + 64);
  size_t at = 64;
  for (int i = 0; i < devsync::kChunkCount; ++i) {
    EXPECT_LE(at + 8, all.size());
    if (at + 8 > all.size()) return packet;
    EXPECT_EQ(Read32(all, at), devsync::kChunkOrder[i]);
    const DWORD length = Read32(all, at + 4);
    EXPECT_LE(at + 8 + length, all.size());
    if (at + 8 + length > all.size()) return packet;
    packet.payloads[i].assign(all.begin() + at + 8, all.begin() + at + 8 + length);
    at += 8 + length;
  }
  EXPECT_EQ(at, all.size());
  return packet;
}

// Pumps this thread's messages for a while, so that the mail API's table
// notifications get delivered (a bound on waiting, not a measure of speed).
template <class Done>
void PumpUntil(Done done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // done is checked before each round, and the loop returns at the limit whatever done says. With
  // a done that is always false, it simply pumps for the whole limit.
  while (!done() && std::chrono::steady_clock::now() < end) {
    MSG msg;
    while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class PimAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every message box is recorded and answered with IDOK. Most tests end by expecting none at
    // all.
    Testing::SetMessageBoxResponder([this](const MessageBoxRequest& r) {
      boxes_.push_back(r);
      return IDOK;
    });
  }
  // The responder is cleared so that no later test writes into this fixture's boxes_.
  void TearDown() override { Testing::SetMessageBoxResponder({}); }

  // Registers everything and starts the store on the PIM.
  void StartAttached() {
    desktop_.Prepare();
    ASSERT_EQ(desktop_.Start(), S_OK);
  }

  // A packet from the device, cut at r.
  std::vector<std::vector<BYTE>> FromDevice(LONG priority, LONG sensitivity, ULONGLONG date, ULONGLONG duration,
                                            const std::array<std::vector<BYTE>, devsync::kChunkCount>& payloads,
                                            DWORD r = 4096) {
    devsync::PacketHeader header;
    header.SetPriority(priority);
    header.SetSensitivity(sensitivity);
    header.SetDate(date);
    header.SetDuration(duration);
    // r defaults to 4096. WritingAPacketSetsEveryField passes 9, so that packet arrives in many
    // small pieces.
    return devsync_test::Incoming(header, payloads, r);
  }

  // Writes a packet into a new item; its EntryID.
  std::string WriteNew(const std::vector<std::vector<BYTE>>& pieces) {
    desktop::HREPLITEM item = nullptr;
    // A null handle makes the write create a new item. The last entry that ListItems returns is
    // taken as that item, and an empty string comes back if the folder lists nothing.
    EXPECT_EQ(desktop_.WritePieces(pieces, &item), S_OK);
    std::vector<outlook::ItemRef> listed;
    EXPECT_EQ(desktop_.pim().ListItems(AnsiToWide(desktop_.JournalId()), &listed), outlook::StoreResult::kOk);
    return listed.empty() ? std::string() : WideToAnsi(listed.back().entry_id);
  }

  // Runs desktop-pim on the desktop root as a process of its own.
  testing_support::ProcessResult DesktopPim(std::vector<std::string> args) {
    // The executable and the desktop root are put in front of the arguments, so the child process
    // works on this test's PIM data. It runs in scratch_.
    args.insert(args.begin(), {DESKTOP_PIM_PATH, "--desktop-root", desktop_.root.path().string()});
    return testing_support::RunProcess(args, {}, scratch_.path());
  }

  std::vector<MessageBoxRequest> boxes_;
  DesktopSide desktop_;
  testing_support::TempRoot scratch_;
};

// --- attaching --------------------------------------------------------------

TEST_F(PimAccessTest, AttachingStartsThePimAndGivesItsStoreId) {
  StartAttached();
  // The first store starts the PIM itself, so its status text is the "creating link" one.
  EXPECT_EQ(desktop_.notify.status_texts,
            std::vector<std::string>{"Orvan Journal creating link to Microsoft Outlook..."});
  desktop::STOREINFO info;
  BYTE id[128] = {};
  // cbMaxStoreId gives the buffer size before the call. The store id comes back as NUL-terminated
  // ANSI text, and cbStoreId counts the NUL: an id of n characters gives n+1.
  info.cbMaxStoreId = sizeof id;
  info.lpbStoreId = id;
  ASSERT_EQ(desktop_.store->GetStoreInfo(&info), S_OK);
  EXPECT_EQ(info.uTimerRes, 5000u);
  const std::string store_id = WideToAnsi(desktop_.pim().StoreId());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(id)), store_id);
  EXPECT_EQ(info.cbStoreId, store_id.size() + 1);
  // A second store joins the running PIM instead of starting another.
  RecordingNotify second_notify;
  desktop::IReplStore* second = desktop_.NewStore();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Initialize(&second_notify, 0), S_OK);
  second->Release();
  // The second store joins the running PIM, so its status text is the "linking" one instead.
  EXPECT_EQ(second_notify.status_texts, std::vector<std::string>{"Orvan Journal linking to Microsoft Outlook..."});
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PimAccessTest, WithoutThePimRegisteredTheStoreSaysSo) {
  // Prepare(false) leaves the PIM unregistered. Start then fails with E_NOINTERFACE, shows a
  // status text but no box, and reports an empty store id.
  desktop_.Prepare(/*with_pim=*/false);
  EXPECT_EQ(desktop_.Start(), E_NOINTERFACE);
  EXPECT_EQ(desktop_.notify.status_texts, std::vector<std::string>{"Microsoft Outlook Not Available..."});
  desktop::STOREINFO info;
  EXPECT_EQ(desktop_.store->GetStoreInfo(&info), S_OK);
  EXPECT_EQ(info.cbStoreId, 0u);
  // Folders are made without the PIM and enumerate nothing.
  desktop::HREPLFLD folder = nullptr;
  IUnknown* handler = nullptr;
  // Even without the PIM, GetFolderInfo succeeds and FindFirstItem reports that no item exists.
  ASSERT_EQ(desktop_.store->GetFolderInfo("Journal", &folder, &handler), S_OK);
  desktop::HREPLITEM item = nullptr;
  BOOL exists = TRUE;
  EXPECT_EQ(desktop_.store->FindFirstItem(folder, &item, &exists), S_OK);
  EXPECT_FALSE(exists);
  desktop_.store->FreeObject(folder);
  EXPECT_TRUE(boxes_.empty());
}

// A PIM whose application answers GetNamespace with an error of its own.
void CountNothing(long) {}
// It exposes only GetNamespace: dispid 0x110, a method taking exactly one argument. Every call
// raises E_FAIL with a description, and that description is what the store's box is expected to
// show.
class BrokenApplication final : public automation::DispatchObject<&CountNothing> {
 protected:
  automation::MemberTable Members() const override {
    static constexpr automation::Member kMembers[] = {{0x110, u"GetNamespace", DISPATCH_METHOD, 1, 1}};
    return kMembers;
  }
  HRESULT Call(DISPID, automation::Invocation& call) override {
    return call.Raise(E_FAIL, u"The profile cannot be opened.");
  }
};
HRESULT CreateBroken(REFIID iid, void** object) {
  auto* app = new BrokenApplication;
  // The creation reference is dropped after QueryInterface, so the object lives on the returned
  // interface alone. If QueryInterface fails, the object is released.
  const HRESULT hr = app->QueryInterface(iid, object);
  app->Release();
  return hr;
}
void LockNothing(long) {}

TEST_F(PimAccessTest, AnErrorOfThePimWhileAttachingIsShown) {
  desktop_.Prepare(/*with_pim=*/false);
  constexpr CLSID kBroken{0x5A1D3C5E, 0x92F4, 0x4B0D, {0x8E, 0x61, 0x3F, 0x27, 0xC4, 0x0B, 0x9A, 0x16}};
  com::LibraryClassFactory factory(&CreateBroken, &LockNothing);
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kBroken, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  HKEY key = 0;
  // The ProgID's CLSID default value is pointed at the in-process class object registered above,
  // so starting the PIM reaches BrokenApplication.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"outlook.application\\CLSID", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string text = AnsiToWide(GuidToString(kBroken));
  // The size counts the terminating char16_t: (length + 1) * 2 bytes.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);

  EXPECT_EQ(desktop_.Start(), E_NOINTERFACE);
  // The class object is revoked once Start has returned, whatever the outcome.
  CoRevokeClassObject(cookie);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, u"The profile cannot be opened.");
  EXPECT_EQ(boxes_[0].caption, u"Orvan Journal");
  desktop::STOREINFO info;
  EXPECT_EQ(desktop_.store->GetStoreInfo(&info), S_OK);
  EXPECT_EQ(info.cbStoreId, 0u);
}

// --- enumeration ------------------------------------------------------------

TEST_F(PimAccessTest, EnumerationListsTheJournalFolderOnly) {
  StartAttached();
  std::vector<std::string> ids;
  // Three journal items and one contact are made, and the second item is deleted. Only the first
  // and third may be enumerated; the contact and the deleted item must not be.
  for (const char16_t* subject : {u"one", u"two", u"three"}) {
    outlook::JournalItem item;
    item.subject = subject;
    ids.push_back(desktop_.AddItem(item));
  }
  desktop_.AddContact(u"Not, An Item", u"");
  ASSERT_EQ(desktop_.pim().Delete(AnsiToWide(ids[1])), outlook::StoreResult::kOk);

  std::vector<std::string> listed;
  desktop::HREPLITEM item = nullptr;
  BOOL exists = FALSE;
  ASSERT_EQ(desktop_.store->FindFirstItem(desktop_.folder, &item, &exists), S_OK);
  while (exists) {
    desktop_.Keep(item);
    // ObjectToBytes is called twice: first with null to get the size, then to fill the buffer.
    std::vector<BYTE> bytes(desktop_.store->ObjectToBytes(item, nullptr));
    desktop_.store->ObjectToBytes(item, bytes.data());
    ASSERT_GE(bytes.size(), 17u);
    // The EntryID sits between the handle's first nine bytes and its last eight. The size check of
    // 17 keeps that range valid.
    listed.emplace_back(bytes.begin() + 9, bytes.end() - 8);
    // The handle carries the item's time as the PIM reports it.
    EXPECT_FALSE(desktop_.store->IsItemChanged(desktop_.folder, item, nullptr));
    ASSERT_EQ(desktop_.store->FindNextItem(desktop_.folder, &item, &exists), S_OK);
  }
  EXPECT_EQ(desktop_.store->FindItemClose(desktop_.folder), S_OK);
  EXPECT_EQ(listed, (std::vector<std::string>{ids[0], ids[2]}));
  EXPECT_TRUE(boxes_.empty());
}

// --- reading ----------------------------------------------------------------

TEST_F(PimAccessTest, ReadingAnItemGivesEveryField) {
  StartAttached();
  // The double quotes in FileAs and FullName test quoting in the PIM filters.
  const std::string kim = desktop_.AddContact(u"O\"Hara, Kim", u"Acme", u"Kim O\"Hara");
  const std::string ann = desktop_.AddContact(u"Smith, Ann", u"", u"Ann Smith");
  const When start = At(2024, 2, 29, 9, 30);
  outlook::JournalItem item;
  item.subject = u"Hello";
  item.body = u"the plain body";
  // The category list mixes ", " and "," separators, which must still give three names without
  // stray spaces.
  item.categories = u"Business, Caf\u00e9,Ideas";
  item.companies = u"Acme";
  item.type = u"Phone call";
  item.importance = 2;
  item.sensitivity = 3;
  item.start = start.date;
  item.duration = 45;
  item.links = {AnsiToWide(kim), AnsiToWide(ann)};
  // The RTF is stored as the item's RTF body, next to the plain body.
  const std::string rtf = "{\\rtf1\\ansi a {\\b rich} note\\par}";
  const std::string id = desktop_.AddItem(item, rtf);
  const outlook::JournalItem saved = desktop_.Item(id);

  const SentPacket sent = Decode(desktop_.ReadPieces(desktop_.Handle(id), 4096));
  ASSERT_EQ(sent.header.size(), 64u);
  // Header offsets: 8 is importance (2), 12 is sensitivity (3), 16 is the start in ticks, 24 is
  // the last modification in ticks, and 32 is the duration, here 45 × kTicksPerMinute.
  EXPECT_EQ(Read32(sent.header, 8), 2u);
  EXPECT_EQ(Read32(sent.header, 12), 3u);
  EXPECT_EQ(Read64(sent.header, 16), start.ticks);
  EXPECT_EQ(Read64(sent.header, 32), 45 * kTicksPerMinute);
  // The expected modification ticks are derived from the saved item's variant time, converted
  // through SYSTEMTIME.
  EXPECT_EQ(Read64(sent.header, 24), [&] {
    SYSTEMTIME st{};
    FILETIME ft{};
    EXPECT_TRUE(VariantTimeToSystemTime(saved.last_modification_time, &st));
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
    return FileTimeToTicks(ft);
  }());
  EXPECT_EQ(sent.payloads[devsync::kSubject], Wide(u"Hello"));
  // The payload is 12 bytes, six UTF-16 units for five letters, so a terminator is sent with the
  // text.
  EXPECT_EQ(sent.payloads[devsync::kSubject].size(), 12u);
  // The body payload is the RTF bytes exactly, with no terminator.
  EXPECT_EQ(sent.payloads[devsync::kBody], std::vector<BYTE>(rtf.begin(), rtf.end()));
  // Each linked contact gives "FileAs:Company;" in link order, all in one counted string. An empty
  // company leaves "Smith, Ann:;".
  EXPECT_EQ(sent.payloads[devsync::kContacts], CountedWide(u"O\"Hara, Kim:Acme;Smith, Ann:;"));
  // Each category becomes its own counted wide string, in the order the item lists them.
  std::vector<BYTE> categories = CountedWide(u"Business");
  for (const char16_t* name : {u"Caf\u00e9", u"Ideas"}) {
    const std::vector<BYTE> more = CountedWide(name);
    categories.insert(categories.end(), more.begin(), more.end());
  }
  EXPECT_EQ(sent.payloads[devsync::kCategories], categories);
  EXPECT_EQ(sent.payloads[devsync::kType], Wide(u"Phone call"));
  EXPECT_EQ(sent.payloads[devsync::kCompany], Wide(u"Acme"));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PimAccessTest, AnItemWithoutAnyBodySendsAnEmptyNote) {
  StartAttached();
  outlook::JournalItem item;
  item.subject = u"nothing written";
  const std::string id = desktop_.AddItem(item);
  const std::vector<std::vector<BYTE>> pieces = desktop_.ReadPieces(desktop_.Handle(id), 4096);
  // Even with 4096-byte pieces, this small item arrives as seven pieces.
  ASSERT_EQ(pieces.size(), 7u);
  EXPECT_EQ(pieces[2], (std::vector<BYTE>{0x41, 0, 0x67, 0, 0, 0, 0, 0}));
  // An item with no links sends an empty contacts payload.
  EXPECT_TRUE(Decode(pieces).payloads[devsync::kContacts].empty());
  EXPECT_TRUE(boxes_.empty());
}

// An item with a plain body and no RTF body goes to the device as a note
// holding its text, so that the text neither stays behind on the desktop nor
// is overwritten there by an empty note after the device's next edit.
TEST_F(PimAccessTest, AnItemWithOnlyAPlainBodySendsItsTextAsANote) {
  StartAttached();
  outlook::JournalItem item;
  item.subject = u"plain";
  item.body = u"only plain text\r\nsecond line";
  const std::string id = desktop_.AddItem(item);
  const std::vector<std::vector<BYTE>> pieces = desktop_.ReadPieces(desktop_.Handle(id), 4096);
  const SentPacket sent = Decode(pieces);
  const std::vector<BYTE>& note = sent.payloads[devsync::kBody];
  ASSERT_FALSE(note.empty());
  // The note read back as plain text must equal the plain body, CRLF included.
  EXPECT_EQ(ink::ReadRtfPlainText(std::string_view(reinterpret_cast<const char*>(note.data()), note.size())),
            u"only plain text\r\nsecond line");
  EXPECT_TRUE(boxes_.empty());
}

// Items of the earlier version name their contacts as recipients; each name
// is looked up by FullName after its parenthesised part is cut off.
TEST_F(PimAccessTest, RecipientsOfAnEarlierVersionItemResolveByFullName) {
  StartAttached();
  desktop_.AddContact(u"O\"Hara, Kim", u"Acme", u"Kim O\"Hara");
  desktop_.AddContact(u"Lee, Bo", u"", u"Bo Lee");
  desktop_.AddContact(u"Team", u"Org", u"(Team)");
  desktop_.AddContact(u"Anyone", u"", u"Someone Else");
  outlook::JournalItem item;
  item.outlook_version = u"8.5";
  // "Kim O"Hara (Acme)" loses " (Acme)" and matches Kim. "(Team)" is looked up as it stands and
  // matches Team. "Nobody (x)" and the filter-injection string match nothing, and "Someone Else"
  // is never named.
  item.recipients = {u"Kim O\"Hara (Acme)", u"Bo Lee", u"(Team)", u"Nobody (x)", u"x\" OR [FullName] <> \""};
  const std::string id = desktop_.AddItem(item);
  const SentPacket sent = Decode(desktop_.ReadPieces(desktop_.Handle(id), 4096));
  // Resolved contacts appear in recipient order, as FileAs:Company pairs.
  EXPECT_EQ(sent.payloads[devsync::kContacts], CountedWide(u"O\"Hara, Kim:Acme;Lee, Bo:;Team:Org;"));
  EXPECT_TRUE(boxes_.empty());
}

// --- writing ----------------------------------------------------------------

TEST_F(PimAccessTest, WritingAPacketSetsEveryField) {
  StartAttached();
  const std::string kim = desktop_.AddContact(u"O\"Hara, Kim", u"Acme", u"Kim O\"Hara");
  // The two contacts share a FileAs and differ only in company.
  desktop_.AddContact(u"O\"Hara, Kim", u"Other", u"Kim O\"Hara");
  const When start = At(2025, 12, 31, 23, 15);
  // The payloads are narrow ANSI, so "Caf\xe9" must come out as "Café". The contacts chunk holds
  // FileAs/company pairs: Kim with Acme, Missing with Person, and the injection string with an
  // empty company.
  const std::string id = WriteNew(FromDevice(
      -1, 2, start.ticks, 90 * kTicksPerMinute,
      {Narrow("Caf\xe9 talk"), Narrow("not a note"),
       CountedNarrow({"O\"Hara, Kim", "Acme", "Missing", "Person", "x\" OR [FileAs] <> \"", ""}),
       CountedNarrow({"Business", "Caf\xe9"}), Narrow("Meeting"), Narrow("Acme")},
      9));
  ASSERT_FALSE(id.empty());
  const outlook::JournalItem item = desktop_.Item(id);
  EXPECT_EQ(item.subject, u"Caf\u00e9 talk");
  EXPECT_EQ(item.body, std::u16string(u"not a note\0", 11));  // the payload as it came, its NUL included
  // A body that is not RTF is not stored as an RTF body.
  EXPECT_EQ(desktop_.RtfOf(id), "");
  // Categories are joined with ", ".
  EXPECT_EQ(item.categories, u"Business, Caf\u00e9");
  EXPECT_EQ(item.type, u"Meeting");
  EXPECT_EQ(item.companies, u"Acme");
  EXPECT_EQ(item.importance, -1);
  EXPECT_EQ(item.sensitivity, 2);
  EXPECT_EQ(item.start, start.date);
  EXPECT_EQ(item.duration, 90);
  // 23:15 plus 90 minutes crosses the year boundary to 00:45 on the next day.
  EXPECT_EQ(item.end, At(2026, 1, 1, 0, 45).date);
  // Only the contact whose FileAs and CompanyName both match is linked; the
  // injection attempt is a name like any other and matches nothing.
  EXPECT_EQ(item.links, std::vector<std::u16string>{AnsiToWide(kim)});
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PimAccessTest, DurationIsTakenInWholeMinutes) {
  StartAttached();
  const When start = At(2024, 6, 1, 8, 0);
  const struct {
    ULONGLONG ticks;
    int minutes;
  } cases[] = {{90 * kTicksPerMinute, 90}, {59 * kTicksPerSecond, 0}, {kTicksPerMinute + 59 * kTicksPerSecond, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    const std::string id = WriteNew(FromDevice(1, 0, start.ticks, c.ticks, {}));
    const outlook::JournalItem item = desktop_.Item(id);
    EXPECT_EQ(item.duration, c.minutes);
    // End follows the ticks themselves, to the PIM's whole seconds.
    EXPECT_NEAR((item.end - item.start) * 86400.0, static_cast<double>(c.ticks / kTicksPerSecond), 1e-3);
  }
}

TEST_F(PimAccessTest, WritingAnEarlierVersionItemReplacesItsRecipients) {
  StartAttached();
  desktop_.AddContact(u"O\"Hara, Kim", u"Acme", u"Kim O\"Hara");
  desktop_.AddContact(u"Lee, Bo", u"", u"Bo Lee");
  outlook::JournalItem item;
  item.outlook_version = u"8.5";
  item.recipients = {u"Old One", u"Old Two"};
  const std::string id = desktop_.AddItem(item);
  desktop::HREPLITEM handle = desktop_.Handle(id);
  // The existing handle is passed, so the write updates this item. Its old recipients are replaced
  // by the resolved contacts' FileAs names.
  ASSERT_EQ(desktop_.WritePieces(FromDevice(1, 0, 0, 0,
                                            {Narrow("x"), {}, CountedNarrow({"O\"Hara, Kim", "Acme", "Lee, Bo", ""}),
                                             {}, Narrow(""), Narrow("")}),
                                 &handle),
            S_OK);
  EXPECT_EQ(desktop_.Item(id).recipients, (std::vector<std::u16string>{u"O\"Hara, Kim", u"Lee, Bo"}));
  EXPECT_TRUE(boxes_.empty());
}

// --- the contacts filter ----------------------------------------------------

// With the contacts filter, an item is taken when it names a selected
// contact: by link, or (earlier version) by a recipient whose name resolves
// to that contact.
TEST_F(PimAccessTest, TheContactsFilterFollowsLinksAndRecipients) {
  StartAttached();
  const std::string kim = desktop_.AddContact(u"O\"Hara, Kim", u"Acme", u"Kim O\"Hara");
  const std::string bo = desktop_.AddContact(u"Lee, Bo", u"", u"Bo Lee");
  hostsync::SyncOptions options;
  options.mode = hostsync::kSyncByContacts;
  // The reference carries only the EntryID. FolderHandleBytes and BytesToObject turn the options
  // into a folder, so IsItemReplicated applies the contacts filter.
  options.contacts = {hostsync::ContactRef{kim, "", ""}};
  std::vector<BYTE> bytes = hostsync::FolderHandleBytes(options);
  desktop::HREPLFLD folder = desktop_.store->BytesToObject(bytes.data(), static_cast<UINT>(bytes.size()));
  ASSERT_NE(folder, nullptr);

  outlook::JournalItem linked;
  linked.links = {AnsiToWide(kim)};
  outlook::JournalItem other;
  other.links = {AnsiToWide(bo)};
  outlook::JournalItem named;
  named.outlook_version = u"8.5";
  named.recipients = {u"Bo Lee", u"Kim O\"Hara (Acme)"};
  outlook::JournalItem unnamed;
  unnamed.outlook_version = u"8.5";
  unnamed.recipients = {u"Bo Lee"};
  const struct {
    outlook::JournalItem item;
    BOOL taken;
  } cases[] = {{linked, TRUE}, {other, FALSE}, {named, TRUE}, {unnamed, FALSE}, {outlook::JournalItem{}, FALSE}};
  for (const auto& c : cases) {
    const std::string id = desktop_.AddItem(c.item);
    SCOPED_TRACE(id);
    EXPECT_EQ(desktop_.store->IsItemReplicated(folder, desktop_.Handle(id)), c.taken);
  }
  desktop_.store->FreeObject(folder);
  EXPECT_TRUE(boxes_.empty());
}

// --- change detection -------------------------------------------------------

TEST_F(PimAccessTest, AChangeByAnotherProcessIsDetected) {
  StartAttached();
  outlook::JournalItem item;
  item.subject = u"before";
  const std::string id = desktop_.AddItem(item);
  desktop::HREPLITEM handle = desktop_.Handle(id);
  BOOL changed = FALSE;
  // Pumping lets AddItem's notifications arrive. The first IsFolderChanged then consumes its flag,
  // and the second must report no change.
  PumpUntil([] { return false; }, std::chrono::milliseconds(500));
  ASSERT_EQ(desktop_.store->IsFolderChanged(desktop_.folder, &changed), S_OK);  // set by GetFolderInfo
  ASSERT_EQ(desktop_.store->IsFolderChanged(desktop_.folder, &changed), S_OK);
  ASSERT_FALSE(changed);
  desktop_.notify.item_notes.clear();  // the item's own arrival

  // The subject is edited by another process. Pumping lasts up to 20 seconds, until a note
  // arrives.
  const testing_support::ProcessResult run = DesktopPim({"edit", id, "--subject", "after"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  PumpUntil([&] { return !desktop_.notify.item_notes.empty(); }, std::chrono::seconds(20));
  EXPECT_EQ(desktop_.notify.item_notes, std::vector<std::string>{"2 Orvan.Journal Journal -"});
  ASSERT_EQ(desktop_.store->IsFolderChanged(desktop_.folder, &changed), S_OK);
  EXPECT_TRUE(changed);
  // The item counts as changed until UpdateItem records its current state.
  EXPECT_TRUE(desktop_.store->IsItemChanged(desktop_.folder, handle, nullptr));
  desktop_.store->UpdateItem(desktop_.folder, handle, nullptr);
  EXPECT_FALSE(desktop_.store->IsItemChanged(desktop_.folder, handle, nullptr));

  // A contact saved by another process is no change of the journal.
  desktop_.notify.item_notes.clear();
  const testing_support::ProcessResult contact = DesktopPim({"add-contact", "--file-as", "New, Person"});
  ASSERT_EQ(contact.exit_code, 0) << contact.err;
  // A full 800 ms pump gives any notification time to arrive; none may.
  PumpUntil([] { return false; }, std::chrono::milliseconds(800));
  EXPECT_TRUE(desktop_.notify.item_notes.empty());
  ASSERT_EQ(desktop_.store->IsFolderChanged(desktop_.folder, &changed), S_OK);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PimAccessTest, TheProvidersOwnWriteIsNoChange) {
  StartAttached();
  outlook::JournalItem item;
  item.subject = u"mine";
  const std::string id = desktop_.AddItem(item);
  desktop::HREPLITEM handle = desktop_.Handle(id);
  // This sets a baseline: pending notifications are pumped, the folder flag is consumed, and the
  // notes are cleared.
  PumpUntil([] { return false; }, std::chrono::milliseconds(500));
  BOOL changed = FALSE;
  desktop_.store->IsFolderChanged(desktop_.folder, &changed);
  desktop_.notify.item_notes.clear();

  // An update, a new item with a note and a delete, each followed by the
  // handler's Reset before any message is pumped, as the manager runs them.
  ASSERT_EQ(desktop_.WritePieces(FromDevice(1, 0, 0, 0, {Narrow("changed"), {}, {}, {}, {}, {}}), &handle), S_OK);
  const std::string note = "{\\rtf1 a note}";
  const std::string added =
      WriteNew(FromDevice(1, 0, 0, 0, {Narrow("new"), std::vector<BYTE>(note.begin(), note.end()), {}, {}, {}, {}}));
  desktop::REPLSETUP remove;
  remove.hFolder = desktop_.folder;
  remove.hItem = desktop_.Handle(added);
  ASSERT_EQ(desktop_.handler->DeleteObj(&remove), S_OK);
  PumpUntil([] { return false; }, std::chrono::milliseconds(800));
  EXPECT_TRUE(desktop_.notify.item_notes.empty());
  ASSERT_EQ(desktop_.store->IsFolderChanged(desktop_.folder, &changed), S_OK);
  EXPECT_FALSE(changed);

  // A change by someone else that happened before the provider's write is
  // still reported after it.
  const testing_support::ProcessResult run = DesktopPim({"add", "--subject", "theirs"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(desktop_.WritePieces(FromDevice(1, 0, 0, 0, {Narrow("again"), {}, {}, {}, {}, {}}), &handle), S_OK);
  PumpUntil([&] { return !desktop_.notify.item_notes.empty(); }, std::chrono::seconds(20));
  EXPECT_EQ(desktop_.notify.item_notes.size(), 1u);
  ASSERT_EQ(desktop_.store->IsFolderChanged(desktop_.folder, &changed), S_OK);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(boxes_.empty());
}

// --- conflicts and items that left ------------------------------------------

TEST_F(PimAccessTest, ConflictInfoComparesSubjectBodyTypeAndCategories) {
  StartAttached();
  outlook::JournalItem base;
  base.subject = u"Same";
  base.body = u"text";
  base.type = u"Note";
  base.categories = u"A, B";
  const std::string local = desktop_.AddItem(base);
  const std::string twin = desktop_.AddItem(base);
  // The twin matches base exactly. The other item differs in both subject and categories.
  outlook::JournalItem other = base;
  other.categories = u"A";
  other.subject = u"Other";
  const std::string different = desktop_.AddItem(other);

  desktop::CONFINFO info;
  info.hFolder = desktop_.folder;
  info.hLocalItem = desktop_.Handle(local);
  info.hRemoteItem = desktop_.Handle(twin);
  // Identical items give RERR_IGNORE. Differing ones give S_OK with a description for each side.
  EXPECT_EQ(desktop_.store->GetConflictInfo(&info), RERR_IGNORE);
  info.hRemoteItem = desktop_.Handle(different);
  EXPECT_EQ(desktop_.store->GetConflictInfo(&info), S_OK);
  // The descriptions carry only the subject line, even though the categories differ too.
  EXPECT_STREQ(info.szLocalDesc, "Subj: Same\r\n");
  EXPECT_STREQ(info.szRemoteDesc, "Subj: Other\r\n");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PimAccessTest, AnItemMovedToDeletedItemsIsNoLongerFound) {
  StartAttached();
  outlook::JournalItem item;
  item.subject = u"going";
  const std::string moved = desktop_.AddItem(item);
  const std::string deleted = desktop_.AddItem(item);
  desktop::HREPLITEM moved_handle = desktop_.Handle(moved);
  desktop::HREPLITEM deleted_handle = desktop_.Handle(deleted);
  EXPECT_EQ(desktop_.store->IsValidObject(desktop_.folder, moved_handle, 0), S_OK);

  // Deleting through the PIM takes the item out of the journal folder. IsValidObject then reports
  // kItemGone, and reading it gives no pieces and E_UNEXPECTED from setup.
  ASSERT_EQ(desktop_.pim().Delete(AnsiToWide(moved)), outlook::StoreResult::kOk);
  EXPECT_EQ(desktop_.store->IsValidObject(desktop_.folder, moved_handle, 0), kItemGone);
  HRESULT setup = S_OK;
  EXPECT_TRUE(desktop_.ReadPieces(moved_handle, 4096, &setup).empty());
  EXPECT_EQ(setup, E_UNEXPECTED);

  // The handler's delete moves the item out of the journal folder too.
  desktop::REPLSETUP remove;
  remove.hFolder = desktop_.folder;
  remove.hItem = deleted_handle;
  EXPECT_EQ(desktop_.handler->DeleteObj(&remove), S_OK);
  EXPECT_EQ(desktop_.store->IsValidObject(desktop_.folder, deleted_handle, 0), kItemGone);
  outlook::FolderInfo bin;
  ASSERT_EQ(desktop_.pim().GetDefaultFolder(outlook::FolderKind::kDeletedItems, &bin), outlook::StoreResult::kOk);
  // The handler's delete leaves the item in the PIM's default deleted-items folder.
  EXPECT_EQ(desktop_.Item(deleted).folder_entry_id, bin.entry_id);
  // Not found is never shown to the user.
  EXPECT_TRUE(boxes_.empty());
}

// --- error reporting --------------------------------------------------------

TEST(ShowAccessFailure, ShowsTheDescriptionOrTheSystemTextAndDropsTwoCodes) {
  std::vector<MessageBoxRequest> boxes;
  Testing::SetMessageBoxResponder([&](const MessageBoxRequest& r) {
    boxes.push_back(r);
    return IDOK;
  });
  // A non-empty description is shown as it is. An empty one falls back to the system's text for
  // the code. The two codes that have null in shown produce no box.
  const struct {
    HRESULT code;
    const char* description;
    const char16_t* shown;  // null: nothing is shown
  } cases[] = {
      {E_INVALIDARG, "The filter cannot be parsed.", u"The filter cannot be parsed."},
      {static_cast<HRESULT>(0x80070002u), "", u"The system cannot find the file specified."},
      {static_cast<HRESULT>(0x8004010Fu), "Not found.", nullptr},
      {static_cast<HRESULT>(0x80010005u), "Rejected.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    boxes.clear();
    hostsync::ShowAccessFailure(c.code, hostsync::AccessFailure{true, c.description});
    // The dropped set is exactly the two codes whose shown value is null.
    const bool dropped = c.code == static_cast<HRESULT>(0x8004010Fu) || c.code == static_cast<HRESULT>(0x80010005u);
    ASSERT_EQ(boxes.size(), dropped ? 0u : 1u);
    if (dropped) continue;
    EXPECT_EQ(boxes[0].caption, u"Orvan Journal");
    // Every box that is shown carries the store's caption and a plain MB_OK.
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_OK));
    EXPECT_EQ(boxes[0].text, c.shown);
  }
  // The responder is cleared, since this plain test has no fixture TearDown to do it.
  Testing::SetMessageBoxResponder({});
}

}  // namespace
}  // namespace hostsync_test
