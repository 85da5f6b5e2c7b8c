// The "RichInk" note control: its stream messages, editing messages and
// their notifications, typing, taps and pen strokes, all driven headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/core/scrollbar.h"
#include "platform/ink/clipboard.h"
#include "platform/ink/control/rich_ink.h"
#include "platform/ink/note_document.h"
#include "platform/ink/rtf_writer.h"
#include "tests/gui/gui_fixture.h"

namespace {

// The control id the parent sees in the low word of each WM_COMMAND notification, checked at 1129.
constexpr int kNoteId = 135;

// Serves both as a stream source (bytes and offset are consumed) and as a sink (bytes grow). piece
// caps each callback's share, and a nonzero fail_with is returned as the callback's error.
struct Source {
  std::string bytes;
  std::size_t offset = 0;
  LONG piece = 4096;  // most bytes handed over per call
  DWORD fail_with = 0;
};

// Hands over min(size, piece, bytes left). Once the bytes run out it reports 0 bytes, which ends
// the stream. A failing source returns its error before writing to done.
DWORD ReadFrom(DWORD_PTR cookie, BYTE* buffer, LONG size, LONG* done) {
  auto* src = reinterpret_cast<Source*>(cookie);
  if (src->fail_with != 0) return src->fail_with;
  const std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(size), static_cast<std::size_t>(src->piece),
                                               src->bytes.size() - src->offset});
  std::copy_n(src->bytes.data() + src->offset, n, buffer);
  src->offset += n;
  *done = static_cast<LONG>(n);
  return 0;
}

// Takes at most piece bytes of each buffer, so the control must call again for the rest. A failing
// sink fails only once it holds some bytes: with piece 3, the first call stores 3 bytes and the
// second returns the error.
DWORD WriteTo(DWORD_PTR cookie, BYTE* buffer, LONG size, LONG* done) {
  auto* sink = reinterpret_cast<Source*>(cookie);
  if (sink->fail_with != 0 && !sink->bytes.empty()) return sink->fail_with;
  const LONG n = std::min(size, sink->piece);
  sink->bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  *done = n;
  return 0;
}

// UTF-16 little-endian bytes, low byte first, as SF_UTEXT streams carry.
std::string Utf16Le(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

// Pairs bytes back into code units and ignores a trailing odd byte.
std::u16string FromUtf16Le(const std::string& bytes) {
  std::u16string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return out;
}

// One three-point stroke, enough to be accepted as ink.
ink::InkObject Scribble() {
  ink::InkObject object;
  ink::InkStroke stroke;
  stroke.points = {{0, 0}, {300, 150}, {600, 0}};
  object.strokes.push_back(stroke);
  return object;
}

class RichInkTest : public gui_test::GuiTest {
 protected:
  // The clipboard is shared process-wide, so it is cleared here. Otherwise a copy from an earlier
  // test would make EM_CANPASTE true at 1049. Running until idle flushes the messages from
  // creating the note.
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(ink_control::RegisterRichInkClass());
    ink::Clipboard::Get().Clear();
    parent_ = TopLevel();
    note_ = NewNote(RECT{0, 0, 240, 200});
    ASSERT_NE(note_, 0u);
    driver().RunUntilIdle();
  }

  // Extra notes get their own id so their notifications can be told apart.
  HWND NewNote(RECT r, DWORD style = WS_VISIBLE | WS_VSCROLL, int id = kNoteId) {
    return Child(parent_, id, r, style, WC_RICHINK);
  }

  LRESULT Send(UINT msg, WPARAM wparam = 0, LPARAM lparam = 0, HWND to = 0) {
    return SendMessageW(to != 0 ? to : note_, msg, wparam, lparam);
  }

  // The Source lives on this stack frame, which is enough because SendMessageW runs the stream
  // synchronously.
  LRESULT StreamIn(WPARAM format, const std::string& bytes, HWND to = 0) {
    Source src{bytes};
    EDITSTREAM es;
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&src);
    es.pfnCallback = ReadFrom;
    return Send(EM_STREAMIN, format, reinterpret_cast<LPARAM>(&es), to);
  }

  // The count EM_STREAMOUT returns must equal the bytes the sink received, with no stream error.
  std::string StreamOut(WPARAM format, HWND to = 0) {
    Source sink;
    EDITSTREAM es;
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&sink);
    es.pfnCallback = WriteTo;
    const LRESULT n = Send(EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&es), to);
    EXPECT_EQ(static_cast<std::size_t>(n), sink.bytes.size());
    EXPECT_EQ(es.dwError, 0u);
    return sink.bytes;
  }

  // The note's plain text, read through a Unicode text stream.
  std::u16string Text(HWND to = 0) { return FromUtf16Le(StreamOut(SF_UTEXT, to)); }

  ink::Selection Sel() {
    DWORD start = 0, end = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return ink::Selection{start, end};
  }

  // The notification codes the parent got from the note, in order.
  std::vector<UINT> Notifications(HWND from = 0) {
    // Keeps only WM_COMMAND messages whose lparam is the note's window, taking the notification
    // code from the high word of wparam.
    std::vector<UINT> codes;
    for (const auto& l : rec().log) {
      if (l.msg == WM_COMMAND && static_cast<HWND>(l.lparam) == (from != 0 ? from : note_)) {
        codes.push_back(HIWORD(static_cast<std::uintptr_t>(l.wparam)));
      }
    }
    return codes;
  }
  int CountOf(UINT code) {
    int n = 0;
    for (UINT c : Notifications()) n += c == code ? 1 : 0;
    return n;
  }

  POINT Screen(int x, int y, HWND of = 0) {
    POINT p{x, y};
    // The driver works in screen coordinates, so note-client points are converted first.
    ClientToScreen(of != 0 ? of : note_, &p);
    return p;
  }

  HWND parent_ = 0;
  HWND note_ = 0;
};

// ---- Streams -------------------------------------------------------------

TEST_F(RichInkTest, OwnStreamComesBackUnchanged) {
  // Notes built through the document, written by the writer: what the
  // control reads in it writes out byte for byte.
  std::vector<std::string> streams;
  {
    ink::NoteDocument doc;
    doc.TypeText(u"Plain words");
    streams.push_back(doc.SaveRtf());
  }
  {
    ink::NoteDocument doc;
    // Characters outside code page 1252, a surrogate pair, braces, a backslash and a tab all have
    // to survive being read in and written out again.
    doc.TypeText(u"Caf\u00e9 \u20ac \u4e2d\U0001F600 {braces} back\\slash\ttab");
    doc.TypeText(u"\rsecond paragraph");
    doc.SetSelection(0, 4);
    ink::CharFormat f;
    f.bold = true;
    f.colour = RGB(200, 10, 10);
    f.size = 40;
    // Only the masked fields change on "Café", the first four positions.
    doc.ApplyFormat(ink::kFormatBold | ink::kFormatColour | ink::kFormatSize, f);
    streams.push_back(doc.SaveRtf());
  }
  {
    ink::NoteDocument doc;
    doc.TypeText(u"before ");
    doc.InsertInk(Scribble());
    doc.TypeText(u" after");
    streams.push_back(doc.SaveRtf());
  }
  for (const std::string& rtf : streams) {
    SCOPED_TRACE(rtf);
    // A successful stream-in returns a nonzero count; here the output must also match the input
    // byte for byte.
    EXPECT_GT(StreamIn(SF_RTF, rtf), 0);
    EXPECT_EQ(StreamOut(SF_RTF), rtf);
  }
}

TEST_F(RichInkTest, DesktopRtfBecomesPlainTextInFormat17) {
  const std::string desktop =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
      "{\\f1\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
      "{\\*\\generator Some Writer 5.0;}\\viewkind4\\uc1\\pard\\f0\\fs20 Caf\\'e9 "
      "{\\b bold}\\par\\cf1 Euro \\u8364? sign{\\*\\unknowngroup skipped text}\\line end\\par}";
  // The font table, the generator group, the unknown ignorable group and \viewkind must leave no
  // text behind.
  EXPECT_GT(StreamIn(SF_RTF, desktop), 0);
  const std::u16string expected = u"Caf\u00e9 bold\r\nEuro \u20ac sign\r\nend";
  EXPECT_EQ(Text(), expected);
  // Both messages count CR LF as two units, giving 27 for this text, and WM_GETTEXT returns the
  // count without the terminator.
  EXPECT_EQ(Send(WM_GETTEXTLENGTH), static_cast<LRESULT>(expected.size()));
  WCHAR buffer[64] = {};
  EXPECT_EQ(Send(WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer)), static_cast<LRESULT>(expected.size()));
  EXPECT_EQ(std::u16string(buffer), expected);
  // What the control writes back reads again to the same stream.
  const std::string ours = StreamOut(SF_RTF);
  StreamIn(SF_RTF, ours);
  EXPECT_EQ(StreamOut(SF_RTF), ours);
  EXPECT_EQ(Text(), expected);
}

TEST_F(RichInkTest, PlainTextStreamsInBothWays) {
  // Ten UTF-16 units go in but the note holds 9 positions, because CR LF becomes one paragraph
  // mark.
  EXPECT_EQ(StreamIn(SF_UTEXT, Utf16Le(u"one\r\ntwo \u4e2d")), 9);
  EXPECT_EQ(Text(), u"one\r\ntwo \u4e2d");
  // Single bytes are decoded through the code page (0xEF is ï), a lone LF becomes a paragraph
  // mark, and it is written back as CR LF.
  StreamIn(SF_TEXT, "na\xefve\nline");
  EXPECT_EQ(Text(), u"na\u00efve\r\nline");
  EXPECT_EQ(StreamOut(SF_TEXT), "na\xefve\r\nline");
}

TEST_F(RichInkTest, SelectionStreamsReplaceAndReadOnlyThePart) {
  StreamIn(SF_UTEXT, Utf16Le(u"Hello world"));
  Send(EM_SETSEL, 6, 11);
  // With SFF_SELECTION only positions 6 to 11 are written out.
  EXPECT_EQ(FromUtf16Le(StreamOut(SF_UTEXT | SFF_SELECTION)), u"world");
  // Streaming into the selection replaces only that part, as a single undoable edit.
  StreamIn(SF_UTEXT | SFF_SELECTION, Utf16Le(u"there"));
  EXPECT_EQ(Text(), u"Hello there");
  EXPECT_TRUE(Send(EM_CANUNDO));
  Send(EM_UNDO);
  EXPECT_EQ(Text(), u"Hello world");
}

TEST_F(RichInkTest, FailingCallbacksLeaveTheNoteAlone) {
  StreamIn(SF_UTEXT, Utf16Le(u"kept"));
  Source src{"{\\rtf1 replaced\\par}"};
  src.fail_with = 77;
  EDITSTREAM es;
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&src);
  es.pfnCallback = ReadFrom;
  // A failing source makes EM_STREAMIN return 0 with the callback's error in dwError, and the old
  // text stays.
  EXPECT_EQ(Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es)), 0);
  EXPECT_EQ(es.dwError, 77u);
  EXPECT_EQ(Text(), u"kept");
  // An unknown format reads nothing.
  EXPECT_EQ(StreamIn(0x40, "x"), 0);
  EXPECT_EQ(Text(), u"kept");

  // A sink that takes a few bytes at a time still gets everything; one that
  // fails stops the stream with its error.
  Source slow;
  slow.piece = 3;
  es = EDITSTREAM{};
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&slow);
  es.pfnCallback = WriteTo;
  Send(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&es));
  // With 3 bytes per call the slow sink still ends up with the full stream.
  EXPECT_EQ(slow.bytes, StreamOut(SF_RTF));
  Source failing;
  failing.fail_with = 5;
  failing.piece = 3;
  es = EDITSTREAM{};
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&failing);
  es.pfnCallback = WriteTo;
  // The failing sink took its 3 bytes before failing, so EM_STREAMOUT reports 3 along with error
  // 5.
  EXPECT_EQ(Send(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&es)), 3);
  EXPECT_EQ(es.dwError, 5u);
}

// A source that never ends: every call fills the whole buffer. It ignores its cookie.
DWORD Endless(DWORD_PTR, BYTE* buffer, LONG size, LONG* done) {
  std::fill_n(buffer, size, static_cast<BYTE>('a'));
  *done = size;
  return 0;
}

TEST_F(RichInkTest, EndlessSourceStopsAtTheStreamLimit) {
  StreamIn(SF_UTEXT, Utf16Le(u"kept"));
  EDITSTREAM es;
  es.pfnCallback = Endless;
  // The control gives up at its size limit, returns 0 with kStreamTooLong in dwError, and keeps
  // the old text.
  EXPECT_EQ(Send(EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es)), 0);
  EXPECT_EQ(es.dwError, kStreamTooLong);
  EXPECT_EQ(Text(), u"kept");
}

// ---- Editing through messages ----------------------------------------------

TEST_F(RichInkTest, UndoAndRedoWithTheirTests) {
  EXPECT_FALSE(Send(EM_CANUNDO));
  EXPECT_FALSE(Send(EM_CANREDO));
  EXPECT_FALSE(Send(EM_UNDO));
  // wparam TRUE asks for the replacement to be undoable, and the two calls become two undo steps.
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"first"));
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u" second"));
  EXPECT_TRUE(Send(EM_CANUNDO));
  EXPECT_FALSE(Send(EM_CANREDO));

  EXPECT_TRUE(Send(EM_UNDO));
  EXPECT_EQ(Text(), u"first");
  EXPECT_TRUE(Send(EM_CANREDO));
  EXPECT_TRUE(Send(EM_UNDO));
  EXPECT_EQ(Text(), u"");
  EXPECT_FALSE(Send(EM_CANUNDO));

  EXPECT_TRUE(Send(EM_REDO));
  EXPECT_EQ(Text(), u"first");
  // Redo restores the caret after the restored text, at 5.
  EXPECT_EQ(Sel(), (ink::Selection{5, 5}));
  // A new edit ends the redo chain.
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"!"));
  EXPECT_FALSE(Send(EM_CANREDO));
  EXPECT_FALSE(Send(EM_REDO));
  EXPECT_EQ(Text(), u"first!");
  // Two insertions, two undos and one redo each send EN_CHANGE, and the last insertion may add
  // more.
  EXPECT_GE(CountOf(EN_CHANGE), 5);

  // Loading a note starts a fresh history.
  StreamIn(SF_UTEXT, Utf16Le(u"loaded"));
  EXPECT_FALSE(Send(EM_CANUNDO));
}

TEST_F(RichInkTest, StampGoesInAtTheCaret) {
  // Empty note: the stamp is the whole note, as one undo step.
  Send(EM_SETSEL, 0, 0);
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"10:15 - "));
  EXPECT_EQ(Text(), u"10:15 - ");
  // The caret ends after the 8 inserted characters.
  EXPECT_EQ(Sel(), (ink::Selection{8, 8}));

  // In a note with text, at the caret, with the caret after it.
  StreamIn(SF_UTEXT, Utf16Le(u"Meeting notes"));
  Send(EM_SETSEL, 7, 7);
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u" [12/16/26]"));
  EXPECT_EQ(Text(), u"Meeting [12/16/26] notes");
  // The caret at 7, plus the 11 characters of " [12/16/26]", puts it at 18.
  EXPECT_EQ(Sel(), (ink::Selection{18, 18}));

  // At the end after a line break: the end of the note is -1.
  Send(EM_SETSEL, static_cast<WPARAM>(-1), 0);  // removes the selection only
  // A start past the end and an end of -1 both collapse to the end of the note.
  Send(EM_SETSEL, 100, static_cast<LPARAM>(-1));
  // The CR LF becomes one paragraph mark, and the whole stamp is one undo step, as the next undo
  // shows.
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"\r\n9:00 AM - "));
  EXPECT_EQ(Text(), u"Meeting [12/16/26] notes\r\n9:00 AM - ");
  Send(EM_UNDO);
  EXPECT_EQ(Text(), u"Meeting [12/16/26] notes");

  // A selection is replaced by the stamp.
  CHARRANGE range{0, 7};
  Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  // "Meeting" (0 to 7) is replaced by the 4 characters of "Call", leaving the caret at 4.
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"Call"));
  EXPECT_EQ(Text(), u"Call [12/16/26] notes");
  CHARRANGE got{};
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cpMin, 4);
  EXPECT_EQ(got.cpMax, 4);
}

TEST_F(RichInkTest, CutCopyPasteAndCanPaste) {
  EXPECT_FALSE(Send(EM_CANPASTE));
  StreamIn(SF_UTEXT, Utf16Le(u"Hello world"));
  Send(EM_SETSEL, 0, 5);
  Send(WM_COPY);
  EXPECT_TRUE(Send(EM_CANPASTE));
  EXPECT_EQ(Text(), u"Hello world");  // copying changes nothing
  Send(EM_SETSEL, 11, 11);
  Send(WM_PASTE);
  EXPECT_EQ(Text(), u"Hello worldHello");

  Send(EM_SETSEL, 5, 11);
  // Positions 5 to 11 are " world", which goes to the clipboard.
  Send(WM_CUT);
  EXPECT_EQ(Text(), u"HelloHello");
  EXPECT_EQ(ink::Clipboard::Get().PlainText(), u" world");
  Send(EM_UNDO);
  EXPECT_EQ(Text(), u"Hello worldHello");

  // Ink travels through the clipboard to another note.
  StreamIn(SF_RTF, [] {
    ink::NoteDocument doc;
    doc.TypeText(u"a");
    doc.InsertInk(Scribble());
    return doc.SaveRtf();
  }());
  // A start of 0 with an end of -1 selects the whole note, including its ink.
  Send(EM_SETSEL, 0, static_cast<LPARAM>(-1));
  Send(WM_COPY);
  HWND other = NewNote(RECT{0, 200, 240, 260}, WS_VISIBLE, kNoteId + 1);
  Send(WM_PASTE, 0, 0, other);
  // The pasted note writes the same RTF as the source, so ink survives the clipboard.
  EXPECT_EQ(StreamOut(SF_RTF, other), StreamOut(SF_RTF));
}

TEST_F(RichInkTest, ReadOnlyRefusesEveryEdit) {
  StreamIn(SF_UTEXT, Utf16Le(u"fixed"));
  Send(EM_SETSEL, 0, 5);
  // The clipboard gets content before the note turns read-only, so EM_CANPASTE below is false
  // because of the read-only state, not an empty clipboard.
  Send(WM_COPY);
  EXPECT_TRUE(Send(EM_SETREADONLY, TRUE));
  EXPECT_NE(GetWindowLongPtrW(note_, GWL_STYLE) & ES_READONLY, 0);
  // Clearing the log leaves only what the refused edits send.
  rec().log.clear();

  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"x"));
  Send(WM_CUT);
  Send(WM_PASTE);
  Send(WM_CLEAR);
  EXPECT_FALSE(Send(EM_CANPASTE));
  EXPECT_FALSE(Send(EM_CANUNDO));
  driver().TapControl(note_);
  Send(EM_SETSEL, 5, 5);
  driver().Type(u"typed\b\b");
  driver().RunUntilIdle();
  EXPECT_EQ(Text(), u"fixed");
  EXPECT_EQ(CountOf(EN_CHANGE), 0);
  // The clipboard still holds the earlier copy.
  EXPECT_EQ(ink::Clipboard::Get().PlainText(), u"fixed");  // WM_CUT did not cut

  // Showing another note still works in a read-only control.
  StreamIn(SF_UTEXT, Utf16Le(u"shown"));
  // Streaming a note in still replaces the content, since it is loading rather than editing.
  EXPECT_EQ(Text(), u"shown");

  Send(EM_SETREADONLY, FALSE);
  Send(EM_SETSEL, 5, 5);
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"!"));
  EXPECT_EQ(Text(), u"shown!");

  // The style at creation makes the note read-only too.
  HWND view = NewNote(RECT{0, 200, 240, 260}, WS_VISIBLE | ES_READONLY, kNoteId + 1);
  // A note created with ES_READONLY refuses the insertion from the start.
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"x"), view);
  EXPECT_EQ(Text(view), u"");
}

TEST_F(RichInkTest, TextLimitNotifiesTheParent) {
  Send(EM_EXLIMITTEXT, 0, 10);
  EXPECT_EQ(Send(EM_GETLIMITTEXT), 10);
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"0123"));
  EXPECT_EQ(CountOf(EN_MAXTEXT), 0);

  // "0123" plus 9 more characters would make 13, so only "456789" fits. The rest is dropped with
  // one EN_MAXTEXT.
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"456789ABC"));
  EXPECT_EQ(Text(), u"0123456789");
  EXPECT_EQ(CountOf(EN_MAXTEXT), 1);
  // The notification carries the control's id.
  for (const auto& l : rec().log) {
    if (l.msg == WM_COMMAND && HIWORD(static_cast<std::uintptr_t>(l.wparam)) == EN_MAXTEXT) {
      EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(l.wparam)), kNoteId);
      EXPECT_EQ(l.hwnd, parent_);
    }
  }

  // Typing at the limit is refused with the notification.
  driver().TapControl(note_);
  Send(EM_SETSEL, 10, 10);
  // Typing at the limit inserts nothing and sends EN_MAXTEXT a second time.
  driver().Type(u"z");
  driver().RunUntilIdle();
  EXPECT_EQ(Text(), u"0123456789");
  EXPECT_EQ(CountOf(EN_MAXTEXT), 2);

  // A longer stored note is never cut when loaded.
  StreamIn(SF_UTEXT, Utf16Le(u"this note is longer than ten"));
  // A loaded note longer than the limit is kept whole.
  EXPECT_EQ(Text(), u"this note is longer than ten");
  // Zero restores the default limit.
  Send(EM_EXLIMITTEXT, 0, 0);
  EXPECT_EQ(Send(EM_GETLIMITTEXT), static_cast<LRESULT>(ink::kDefaultTextLimit));
}

// ---- Input ---------------------------------------------------------------

TEST_F(RichInkTest, TypingThroughTheDriver) {
  EXPECT_TRUE(driver().TapControl(note_));
  driver().RunUntilIdle();
  EXPECT_EQ(GetFocus(), note_);
  EXPECT_EQ(CountOf(EN_SETFOCUS), 1);
  // Enter makes a paragraph mark, and the backspace removes the 'd' before " e" is typed.
  driver().Type(u"ab\rcd\b e");
  driver().RunUntilIdle();
  EXPECT_EQ(Text(), u"ab\r\nc e");
  // Home goes to the start of "c e" for '>'. Up and End reach the end of "ab" for '!'. Two Lefts
  // move to between 'a' and 'b', and Delete removes 'b', giving "a!" and ">c e".
  driver().PressKey(VK_HOME);
  driver().Type(u">");
  driver().PressKey(VK_UP);
  driver().PressKey(VK_END);
  driver().Type(u"!");
  driver().PressKey(VK_LEFT);
  driver().PressKey(VK_LEFT);
  driver().PressKey(VK_DELETE);
  driver().RunUntilIdle();
  EXPECT_EQ(Text(), u"a!\r\n>c e");
  EXPECT_GT(CountOf(EN_CHANGE), 0);
  // Typed words undo as steps.
  EXPECT_TRUE(Send(EM_CANUNDO));
}

TEST_F(RichInkTest, TapsPlaceTheCaretAndDragsSelect) {
  StreamIn(SF_UTEXT, Utf16Le(u"Hello world"));
  // A tap at the far left of the first line finds position 0, and one past the text's right end
  // finds 11.
  driver().Tap(Screen(1, 5));
  driver().RunUntilIdle();
  EXPECT_EQ(Sel(), (ink::Selection{0, 0}));
  driver().Tap(Screen(230, 5));
  driver().RunUntilIdle();
  EXPECT_EQ(Sel(), (ink::Selection{11, 11}));

  // Press, drag and release select from where the press started to where the release lands.
  driver().Press(Screen(1, 5));
  driver().Drag(Screen(100, 6));
  driver().Drag(Screen(230, 6));
  driver().Release(Screen(230, 6));
  driver().RunUntilIdle();
  EXPECT_EQ(Sel(), (ink::Selection{0, 11}));
  // A tap below the text goes to the end.
  driver().Tap(Screen(5, 150));
  driver().RunUntilIdle();
  EXPECT_EQ(Sel(), (ink::Selection{11, 11}));
}

TEST_F(RichInkTest, PenStrokeIsDrawnAndKeptThroughTheStream) {
  StreamIn(SF_UTEXT, Utf16Le(u"Signed:"));
  // EM_SETINPUTMODE returns the mode that was in effect before.
  EXPECT_EQ(Send(EM_SETINPUTMODE, INPUTMODE_PEN), static_cast<LRESULT>(INPUTMODE_SELECT));
  EXPECT_EQ(Send(EM_GETINPUTMODE), static_cast<LRESULT>(INPUTMODE_PEN));
  // The probe point lies on the stroke's segment from (40, 100) to (80, 100).
  const POINT probe = Screen(60, 100);
  const COLORREF blank = driver().Pixel(probe.x, probe.y);

  driver().Press(Screen(20, 100));
  driver().Drag(Screen(40, 100));
  driver().Drag(Screen(80, 100));
  driver().Drag(Screen(100, 120));
  driver().Release(Screen(100, 120));
  driver().RunUntilIdle();
  const COLORREF inked = driver().Pixel(probe.x, probe.y);
  EXPECT_NE(inked, blank);
  // The sum of the three channels must stay below 3 × 128.
  EXPECT_LT(GetRValue(inked) + GetGValue(inked) + GetBValue(inked), 3 * 128) << "the stroke is dark";

  const ink::NoteDocument* doc = ink_control::DocumentOf(note_);
  ASSERT_NE(doc, nullptr);
  // Seven characters of "Signed:" plus one ink position make 8, and the ink sits at 7.
  ASSERT_EQ(doc->Length(), 8u);  // the text and one ink object
  const ink::InkObject* object = doc->Content().InkAt(7);
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->strokes.size(), 1u);
  // The press and three drags give four points, and the release repeats the last drag point.
  EXPECT_EQ(object->strokes[0].points.size(), 4u);  // the release adds no repeated point
  EXPECT_EQ(Text(), u"Signed:");  // ink has no plain text
  EXPECT_TRUE(Send(EM_CANUNDO));

  // A second stroke drawn over the first joins its object.
  driver().Press(Screen(60, 95));
  // This vertical stroke crosses the first one at the probe, so it joins that object and the
  // length stays 8.
  driver().Drag(Screen(60, 110));
  driver().Release(Screen(60, 115));
  driver().RunUntilIdle();
  ASSERT_EQ(doc->Length(), 8u);
  EXPECT_EQ(doc->Content().InkAt(7)->strokes.size(), 2u);

  // A tap in pen mode only moves the caret.
  driver().Tap(Screen(1, 5));
  // In pen mode a tap moves the caret without adding ink.
  driver().RunUntilIdle();
  EXPECT_EQ(doc->Length(), 8u);
  EXPECT_EQ(Sel(), (ink::Selection{0, 0}));

  const std::string rtf = StreamOut(SF_RTF);
  EXPECT_NE(rtf.find("{\\*\\orvanink "), std::string::npos);
  // The new note covers the same rectangle as the first.
  HWND other = NewNote(RECT{0, 0, 240, 200}, WS_VISIBLE, kNoteId + 1);
  StreamIn(SF_RTF, rtf, other);
  EXPECT_EQ(StreamOut(SF_RTF, other), rtf);
  EXPECT_TRUE(ink_control::DocumentOf(other)->Content() == doc->Content());
  // The reloaded note draws the ink in the same place.
  ShowWindow(note_, SW_HIDE);
  // With the first note hidden, the pixel at the probe comes from the reloaded note, which must
  // draw the same colour.
  driver().RunUntilIdle();
  EXPECT_EQ(driver().Pixel(probe.x, probe.y), inked);

  // Undo takes the strokes away again.
  Send(EM_UNDO, 0, 0, note_);
  // Each stroke was its own undo step, so it takes two undos to remove all the ink.
  Send(EM_UNDO, 0, 0, note_);
  EXPECT_FALSE(doc->Content().HasInk());
}

TEST_F(RichInkTest, ReadOnlyNoteTakesNoInk) {
  Send(EM_SETREADONLY, TRUE);
  Send(EM_SETINPUTMODE, INPUTMODE_PEN);
  driver().Press(Screen(20, 100));
  driver().Drag(Screen(80, 120));
  driver().Release(Screen(80, 120));
  driver().RunUntilIdle();
  EXPECT_TRUE(ink_control::DocumentOf(note_)->IsEmpty());
  // EM_SETINPUTMODE returns false for a mode it does not know.
  EXPECT_FALSE(Send(EM_SETINPUTMODE, 7));  // unknown mode
}

TEST_F(RichInkTest, SelectionAndColouredTextAreDrawn) {
  ink::NoteDocument doc;
  ink::CharFormat red;
  red.colour = RGB(255, 0, 0);
  red.size = 40;
  // A format applied with an empty selection carries over to the text typed next.
  doc.ApplyFormat(ink::kFormatColour | ink::kFormatSize, red);
  doc.TypeText(u"MMMM");
  // The colour and size bits are reset to the defaults for the rest of the text.
  doc.ApplyFormat(ink::kFormatColour | ink::kFormatSize, ink::CharFormat{});
  doc.TypeText(u" plain words");
  StreamIn(SF_RTF, doc.SaveRtf());
  driver().RunUntilIdle();
  // Somewhere in the big red letters a pixel is pure red.
  auto count_colour = [&](COLORREF colour, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const POINT p = Screen(x, y);
        n += driver().Pixel(p.x, p.y) == colour ? 1 : 0;
      }
    return n;
  };
  // The sampled region lies inside the large red "MMMM".
  EXPECT_GT(count_colour(RGB(255, 0, 0), 2, 40, 2, 26), 10);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(count_colour(highlight, 2, 40, 2, 26), 0);
  Send(EM_SETSEL, 0, 4);
  driver().RunUntilIdle();
  // Once the four characters are selected, the region fills with the highlight colour and no pure
  // red is left.
  EXPECT_GT(count_colour(highlight, 2, 40, 2, 26), 100);
  EXPECT_EQ(count_colour(RGB(255, 0, 0), 2, 40, 2, 26), 0) << "selected text takes the highlight colours";
}

// ---- View ----------------------------------------------------------------

TEST_F(RichInkTest, ZoomAndViewAttributes) {
  EXPECT_EQ(Send(EM_GETZOOMPERCENT), 100);
  VIEWATTRIBUTES va;
  va.mask = VA_VIEWMODE | VA_ZOOM | VA_PAGESTYLE;
  va.viewMode = VM_WRITING;
  va.zoomPercent = 150;
  va.pageStyle = PAGESTYLE_WRAPTOWINDOW;
  EXPECT_TRUE(Send(EM_SETVIEWATTRIBUTES, 0, reinterpret_cast<LPARAM>(&va)));
  VIEWATTRIBUTES got;
  got.mask = VA_VIEWMODE | VA_ZOOM | VA_PAGESTYLE;
  Send(EM_GETVIEWATTRIBUTES, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.viewMode, VM_WRITING);
  EXPECT_EQ(got.zoomPercent, 150u);
  EXPECT_EQ(got.pageStyle, PAGESTYLE_WRAPTOWINDOW);

  // EM_SETZOOMPERCENT returns the previous zoom, and 5 is raised to kMinZoomPercent.
  EXPECT_EQ(Send(EM_SETZOOMPERCENT, 5), 150);
  EXPECT_EQ(Send(EM_GETZOOMPERCENT), static_cast<LRESULT>(kMinZoomPercent));
  // EM_SETZOOM takes a numerator and a denominator: 3/1 gives 300%. A zero denominator with a
  // nonzero numerator is refused, and 0/0 resets to 100%.
  EXPECT_TRUE(Send(EM_SETZOOM, 3, 1));
  EXPECT_EQ(Send(EM_GETZOOMPERCENT), 300);
  EXPECT_FALSE(Send(EM_SETZOOM, 1, 0));
  EXPECT_TRUE(Send(EM_SETZOOM, 0, 0));
  EXPECT_EQ(Send(EM_GETZOOMPERCENT), 100);

  // A larger zoom makes the same note taller: the scroll range grows.
  std::u16string text;
  for (int i = 0; i < 12; ++i) text += u"line of words\r\n";
  StreamIn(SF_UTEXT, Utf16Le(text));
  driver().RunUntilIdle();
  SCROLLINFO at100;
  at100.fMask = SIF_RANGE;
  GetScrollInfo(note_, SB_VERT, &at100);
  Send(EM_SETZOOMPERCENT, 200);
  driver().RunUntilIdle();
  SCROLLINFO at200;
  at200.fMask = SIF_RANGE;
  GetScrollInfo(note_, SB_VERT, &at200);
  EXPECT_GT(at100.nMax, 0);
  // Doubling the zoom must grow the scroll range by more than half.
  EXPECT_GT(at200.nMax, at100.nMax * 3 / 2);
}

TEST_F(RichInkTest, ScrollCaretBringsTheCaretIntoView) {
  std::u16string text;
  for (int i = 0; i < 40; ++i) text += u"row\r\n";
  text += u"last";
  StreamIn(SF_UTEXT, Utf16Le(text));
  driver().RunUntilIdle();
  EXPECT_EQ(GetScrollPos(note_, SB_VERT), 0);
  // Places the caret at the very end, after "last".
  SendMessageW(note_, EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
  EXPECT_TRUE(Send(EM_SCROLLCARET));
  const int bottom = GetScrollPos(note_, SB_VERT);
  EXPECT_GT(bottom, 0);
  // A tap now lands on the scrolled lines: near the bottom is the last line.
  RECT client;
  GetClientRect(note_, &client);
  driver().Tap(Screen(1, client.bottom - 4));
  driver().RunUntilIdle();
  // Each "row" plus its CR LF takes 4 positions, so the last line starts at 40 × 4 = 160.
  EXPECT_EQ(Sel().active, 40u * 4u);  // "row" and its paragraph mark, 40 times

  Send(EM_SETSEL, 0, 0);
  Send(EM_SCROLLCARET);
  EXPECT_EQ(GetScrollPos(note_, SB_VERT), 0);
  // The scroll bar scrolls the page.
  Send(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_GT(GetScrollPos(note_, SB_VERT), 0);
  Send(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(GetScrollPos(note_, SB_VERT), 0);
}

TEST_F(RichInkTest, ScrollBarOnlyWhenAskedForAndNeeded) {
  std::u16string text;
  for (int i = 0; i < 40; ++i) text += u"row\r\n";
  HWND bare = NewNote(RECT{0, 0, 240, 100}, WS_VISIBLE, kNoteId + 1);
  StreamIn(SF_UTEXT, Utf16Le(text), bare);
  StreamIn(SF_UTEXT, Utf16Le(text));
  driver().RunUntilIdle();
  // A note created without WS_VSCROLL gets no scroll bar, however long its text.
  EXPECT_EQ(GetWindowLongPtrW(bare, GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_NE(GetWindowLongPtrW(note_, GWL_STYLE) & WS_VSCROLL, 0);
  // A short note hides the bar; a long one brings it back.
  StreamIn(SF_UTEXT, Utf16Le(u"short"));
  // The style bit itself is cleared when the text fits and set again when it does not.
  EXPECT_EQ(GetWindowLongPtrW(note_, GWL_STYLE) & WS_VSCROLL, 0);
  StreamIn(SF_UTEXT, Utf16Le(text));
  EXPECT_NE(GetWindowLongPtrW(note_, GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(RichInkTest, LongWordsAndParagraphsWrapInsideThePage) {
  // A word longer than the page breaks inside; every position still maps to
  // a caret place a tap can reach again.
  const std::u16string text = u"short words then averyveryveryveryveryverylongwordthatcannotfitononeline end";
  StreamIn(SF_UTEXT, Utf16Le(text));
  driver().RunUntilIdle();
  // Three lines: the short words, the long word's head, its tail and "end".
  // The third line starts inside the long word.
  driver().Tap(Screen(1, 1));
  driver().PressKey(VK_DOWN);
  driver().RunUntilIdle();
  // "short words then " has 5 + 1 + 5 + 1 + 4 + 1 = 17 characters, so the second line starts at
  // 17.
  EXPECT_EQ(Sel().active, 17u);
  driver().PressKey(VK_DOWN);
  driver().RunUntilIdle();
  const std::size_t third_line = Sel().active;
  // The third line starts more than 20 characters into the long word and before the final "end".
  EXPECT_GT(third_line, 17u + 20u);
  EXPECT_LT(third_line, text.size() - 4);
  driver().PressKey(VK_DOWN);
  driver().RunUntilIdle();
  // Down on the last line goes to the end of the note.
  EXPECT_EQ(Sel().active, text.size());
  // A tap below and right of all the text also goes to the end.
  driver().Tap(Screen(230, 190));
  driver().RunUntilIdle();
  EXPECT_EQ(Sel().active, text.size());
}

}  // namespace
