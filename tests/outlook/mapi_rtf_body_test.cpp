// A message's compressed RTF body: written through the compressing
// wrapper, read back through the decompressing one, as the provider reads
// it (pieces of 4096 bytes); the cases where there is no body or it is
// damaged; and the property helpers around it.
#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/outlook/mapi/compressed_rtf.h"
#include "tests/outlook/mapi_fixture.h"

namespace {

using mapi_testing::MapiTest;
using mapi_testing::Ref;

// Copies the bytes into the form JournalItem::rtf_compressed and AddJournal take, so a test can
// plant a stored body directly.
std::vector<std::uint8_t> Stored(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

// Each test starts logged on with the default store open, writable unless a test reopens it.
class MapiRtfBody : public MapiTest {
 protected:
  void SetUp() override {
    MapiTest::SetUp();
    OpenDefaultStore();
  }

  // Writes `rtf` as the message's body through the compressing wrapper.
  HRESULT WriteBody(IMessage* message, const std::string& rtf, ULONG wrap_flags = MAPI_MODIFY) {
    Ref<IUnknown> property;
    // MAPI_CREATE lets a message with no body yet get a property stream to write into.
    HRESULT hr = message->OpenProperty(PR_RTF_COMPRESSED, &IID_IStream, 0, MAPI_CREATE | MAPI_MODIFY, &property);
    if (FAILED(hr)) return hr;
    Ref<IStream> text;
    // wrap_flags picks the stored form: MAPI_MODIFY alone compresses, while adding
    // STORE_UNCOMPRESSED_RTF keeps the text verbatim behind a 16-byte header.
    if (FAILED(hr = WrapCompressedRTFStream(static_cast<IStream*>(property.get()), wrap_flags, &text))) return hr;
    // In uneven pieces, as a writer producing text bit by bit would.
    for (std::size_t at = 0; at < rtf.size();) {
      // Pieces are 1000 plus at modulo 7, capped by what is left: 1000 at offset 0, 1006 at offset
      // 1000, 1004 at offset 2006.
      const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(rtf.size() - at, 1000 + at % 7));
      ULONG written = 0;
      if (FAILED(hr = text->Write(rtf.data() + at, piece, &written))) return hr;
      EXPECT_EQ(written, piece);
      at += piece;
    }
    // Commit moves the text into the message only; SaveChanges is what writes it to the store, and
    // KEEP_OPEN_READWRITE leaves the message usable afterwards.
    if (FAILED(hr = text->Commit(0))) return hr;
    return message->SaveChanges(KEEP_OPEN_READWRITE);
  }

  // Reads the body the provider's way: open the property, read the
  // message's support mask, wrap, read 4096-byte pieces until a read returns nothing.
  HRESULT ReadBody(const std::u16string& entry_id, std::string* rtf) {
    // Cleared first, so a failure before any read leaves the output empty.
    rtf->clear();
    Ref<IMessage> message;
    HRESULT hr = Open(entry_id, MAPI_BEST_ACCESS, message);
    if (FAILED(hr)) return hr;
    Ref<IUnknown> property;
    // For a message without a body this is where MAPI_E_NOT_FOUND comes back.
    if (FAILED(hr = message->OpenProperty(PR_RTF_COMPRESSED, &IID_IStream, 0, MAPI_DEFERRED_ERRORS, &property))) {
      return hr;
    }
    LPSPropValue mask = nullptr;
    if (FAILED(hr = HrGetOneProp(message.get(), PR_STORE_SUPPORT_MASK, &mask))) return hr;
    EXPECT_NE(mask->Value.l & STORE_RTF_OK, 0);
    MAPIFreeBuffer(mask);
    Ref<IStream> text;
    if (FAILED(hr = WrapCompressedRTFStream(static_cast<IStream*>(property.get()), 0, &text))) return hr;
    char piece[4096];
    for (;;) {
      ULONG got = 0;
      if (FAILED(hr = text->Read(piece, sizeof piece, &got))) return hr;
      // A read of zero bytes ends the body; a failing read returns its HRESULT with whatever
      // pieces were already appended.
      if (got == 0) return S_OK;
      rtf->append(piece, got);
    }
  }

  // Reads through a second PimStore on the same root, so it sees only what has reached the store,
  // not what a message holds unsaved.
  std::vector<std::uint8_t> StoredBody(const std::u16string& entry_id) {
    auto pim = outlook::PimStore::OpenInRoot(root_.path());
    outlook::JournalItem item;
    EXPECT_EQ(pim->ReadJournal(entry_id, &item), outlook::StoreResult::kOk);
    return item.rtf_compressed;
  }
};

TEST_F(MapiRtfBody, WrittenCompressedAndReadBackDecompressed) {
  std::mt19937 random(11);
  std::string long_rtf = "{\\rtf1\\ansi\\deff0 ";
  while (long_rtf.size() < 20000) long_rtf += "\\par Line " + std::to_string(random() % 1000) + " of the call notes";
  long_rtf += "}";
  // The empty text writes nothing, yet still stores a compressed header of at least 16 bytes and
  // reads back empty.
  const std::string texts[] = {"{\\rtf1\\ansi Called about the \\b offer\\b0.\\par}", long_rtf, ""};
  for (const std::string& rtf : texts) {
    SCOPED_TRACE(rtf.size());
    const std::u16string id = AddJournal(u"with body");
    {
      Ref<IMessage> message;
      ASSERT_EQ(Open(id, MAPI_BEST_ACCESS, message), S_OK);
      ASSERT_EQ(WriteBody(message.get(), rtf), S_OK);
    }
    // Kept by the store in compressed form...
    const std::vector<std::uint8_t> stored = StoredBody(id);
    ASSERT_GE(stored.size(), 16u);
    EXPECT_EQ(std::string(stored.begin() + 8, stored.begin() + 12), "LZFu");
    if (rtf.size() > 1000) {
      EXPECT_LT(stored.size(), rtf.size());
    }
    // ...and given back as the text written, by a session of its own.
    store_.Reset();
    session_.Reset();
    OpenDefaultStore();
    std::string read;
    ASSERT_EQ(ReadBody(id, &read), S_OK);
    EXPECT_EQ(read, rtf);
  }
}

TEST_F(MapiRtfBody, UncompressedWhenAskedAndReadTheSame) {
  const std::u16string id = AddJournal(u"stored as is");
  const std::string rtf = "{\\rtf1 stored as is}";
  {
    Ref<IMessage> message;
    ASSERT_EQ(Open(id, MAPI_BEST_ACCESS, message), S_OK);
    ASSERT_EQ(WriteBody(message.get(), rtf, MAPI_MODIFY | STORE_UNCOMPRESSED_RTF), S_OK);
  }
  const std::vector<std::uint8_t> stored = StoredBody(id);
  // Uncompressed is the 16-byte header plus the text, which comes to 16 + 20 = 36 bytes here.
  ASSERT_EQ(stored.size(), 16 + rtf.size());
  EXPECT_EQ(std::string(stored.begin() + 8, stored.begin() + 12), "MELA");
  std::string read;
  ASSERT_EQ(ReadBody(id, &read), S_OK);
  EXPECT_EQ(read, rtf);
}

TEST_F(MapiRtfBody, NothingReachesTheStoreWithoutSaveChanges) {
  const std::u16string id = AddJournal(u"unsaved");
  Ref<IMessage> message;
  ASSERT_EQ(Open(id, MAPI_BEST_ACCESS, message), S_OK);
  Ref<IUnknown> property;
  ASSERT_EQ(message->OpenProperty(PR_RTF_COMPRESSED, &IID_IStream, 0, MAPI_CREATE | MAPI_MODIFY, &property), S_OK);
  Ref<IStream> text;
  ASSERT_EQ(WrapCompressedRTFStream(static_cast<IStream*>(property.get()), MAPI_MODIFY, &text), S_OK);
  ASSERT_EQ(text->Write("{\\rtf1 x}", 9, nullptr), S_OK);
  ASSERT_EQ(text->Commit(0), S_OK);
  // Commit alone changes the open message, not the store.
  EXPECT_TRUE(StoredBody(id).empty());
  // The message itself already shows the committed value.
  LPSPropValue value = nullptr;
  ASSERT_EQ(HrGetOneProp(message.get(), PR_RTF_COMPRESSED, &value), S_OK);
  // The property holds the compressed bytes, so they are decoded here to compare with what was
  // written.
  EXPECT_EQ(mapi::DecompressRtf(std::string(reinterpret_cast<char*>(value->Value.bin.lpb), value->Value.bin.cb)).text,
            "{\\rtf1 x}");
  MAPIFreeBuffer(value);
}

TEST_F(MapiRtfBody, ItemWithoutRtfGivesNotFound) {
  const std::u16string id = AddJournal(u"plain only");
  Ref<IMessage> message;
  ASSERT_EQ(Open(id, MAPI_BEST_ACCESS, message), S_OK);
  Ref<IUnknown> property;
  // With no body, OpenProperty reports MAPI_E_NOT_FOUND and leaves the pointer null; HrGetOneProp
  // does the same for its value.
  EXPECT_EQ(message->OpenProperty(PR_RTF_COMPRESSED, &IID_IStream, 0, 8, &property), MAPI_E_NOT_FOUND);
  EXPECT_FALSE(bool(property));
  LPSPropValue value = nullptr;
  EXPECT_EQ(HrGetOneProp(message.get(), PR_RTF_COMPRESSED, &value), MAPI_E_NOT_FOUND);
  EXPECT_EQ(value, nullptr);
  std::string read = "left over";
  // ReadBody passes the OpenProperty failure on, after clearing the string it was given.
  EXPECT_EQ(ReadBody(id, &read), MAPI_E_NOT_FOUND);
  EXPECT_TRUE(read.empty());
}

TEST_F(MapiRtfBody, DamagedBodyFailsToReadAndIsLeftAlone) {
  std::string damaged = mapi::CompressRtf("{\\rtf1 notes}");
  damaged[18] ^= 0x40;  // the CRC no longer matches
  const std::u16string id = AddJournal(u"damaged", Stored(damaged));
  std::string read;
  // The decoding read reports the mismatch as MAPI_E_CORRUPT_DATA.
  EXPECT_EQ(ReadBody(id, &read), MAPI_E_CORRUPT_DATA);
  // Reading leaves the stored bytes exactly as planted; it neither rewrites nor clears them.
  EXPECT_EQ(StoredBody(id), Stored(damaged));
}

TEST_F(MapiRtfBody, WritingNeedsWriteAccess) {
  const std::u16string id = AddJournal(u"read only");
  store_.Reset();
  // OpenDefaultStore logs on again; Ref's operator& releases the old session before MAPILogonEx
  // fills it.
  OpenDefaultStore(MAPI_DEFERRED_ERRORS);  // no MDB_WRITE
  Ref<IMessage> message;
  ASSERT_EQ(Open(id, MAPI_BEST_ACCESS, message), S_OK);
  Ref<IUnknown> property;
  // Without MDB_WRITE, both opening the body for change and saving the message are refused.
  EXPECT_EQ(message->OpenProperty(PR_RTF_COMPRESSED, &IID_IStream, 0, MAPI_CREATE | MAPI_MODIFY, &property),
            MAPI_E_NO_ACCESS);
  EXPECT_EQ(message->SaveChanges(0), MAPI_E_NO_ACCESS);

  // A decompressing wrapper only reads, a compressing one only writes.
  const std::u16string with_body = AddJournal(u"with body", Stored(mapi::CompressRtf("{\\rtf1 b}")));
  Ref<IMessage> other;
  ASSERT_EQ(Open(with_body, MAPI_BEST_ACCESS, other), S_OK);
  // Flags 0 open the existing body for reading, which the read-only store still allows.
  ASSERT_EQ(other->OpenProperty(PR_RTF_COMPRESSED, &IID_IStream, 0, 0, &property), S_OK);
  Ref<IStream> reader;
  ASSERT_EQ(WrapCompressedRTFStream(static_cast<IStream*>(property.get()), 0, &reader), S_OK);
  EXPECT_EQ(reader->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
  EXPECT_EQ(reader->Commit(0), STG_E_ACCESSDENIED);
  Ref<IStream> writer;
  // The same property stream can be wrapped again; with MAPI_MODIFY the wrapper only accepts
  // writes.
  ASSERT_EQ(WrapCompressedRTFStream(static_cast<IStream*>(property.get()), MAPI_MODIFY, &writer), S_OK);
  char byte = 0;
  EXPECT_EQ(writer->Read(&byte, 1, nullptr), STG_E_ACCESSDENIED);
  // Committing into a property stream opened for reading fails too.
  ASSERT_EQ(writer->Write("{\\rtf1 c}", 9, nullptr), S_OK);
  // Write is accepted by the wrapper; the refusal comes only at Commit, when the text must go into
  // the read-only property stream.
  EXPECT_EQ(writer->Commit(0), STG_E_ACCESSDENIED);
}

// FBinFromHex takes only an even number of ASCII hex digits in either case, and HexFromBin writes
// upper case followed by a NUL.
TEST(MapiHex, TextToBytesAndBack) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<BYTE> bytes;
  };
  const Case cases[] = {
      {"", true, {}},
      {"00FF7f", true, {0x00, 0xFF, 0x7F}},
      {"abCDef", true, {0xAB, 0xCD, 0xEF}},
      {"ABC", false, {}},       // odd length
      {"0G", false, {}},        // not a digit
      {"12 4", false, {}},      // blank inside
      {"-1", false, {}},        // sign
      {"\xC3\xA9", false, {}},  // not ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    // One spare byte set to 0xEE shows whether decoding writes past the decoded bytes.
    std::vector<BYTE> bytes(text.size() / 2 + 1, 0xEE);
    EXPECT_EQ(FBinFromHex(text.data(), bytes.data()), c.ok ? TRUE : FALSE);
    if (!c.ok) continue;
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + c.bytes.size()), c.bytes);
    EXPECT_EQ(bytes[c.bytes.size()], 0xEE);  // nothing written past the bytes
    // If HexFromBin wrote no NUL, c_str would still carry the trailing '#' and the comparison
    // would fail.
    std::string back(c.bytes.size() * 2 + 1, '#');
    std::vector<BYTE> source = c.bytes;
    HexFromBin(source.data(), static_cast<int>(source.size()), back.data());
    std::string upper = c.text;
    // The expected text is the input upper-cased, so abCDef comes back as ABCDEF.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_STREQ(back.c_str(), upper.c_str());
  }
}

// Buffers from MAPIAllocateMore belong to their parent block and are freed with it.
TEST(MapiBuffers, MoreBuffersGoWithTheirBlock) {
  void* block = nullptr;
  ASSERT_EQ(MAPIAllocateBuffer(24, &block), S_OK);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u);
  for (int i = 0; i < 5; ++i) {
    void* more = nullptr;
    ASSERT_EQ(MAPIAllocateMore(100, block, &more), S_OK);
    ASSERT_NE(more, nullptr);
    std::memset(more, i, 100);
  }
  void* orphan = nullptr;
  // A null parent is refused, and the out pointer is left null.
  EXPECT_EQ(MAPIAllocateMore(10, nullptr, &orphan), MAPI_E_INVALID_PARAMETER);
  EXPECT_EQ(orphan, nullptr);
  // One free releases the block and what hangs on it (the sanitizer build
  // reports anything left behind).
  EXPECT_EQ(MAPIFreeBuffer(block), 0u);
  EXPECT_EQ(MAPIFreeBuffer(nullptr), 0u);
}

}  // namespace
