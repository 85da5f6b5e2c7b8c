// Laying out a note: the control lays the whole note out again after every
// keystroke, so a full note must lay out well within a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ink/control/note_layout.h"
#include "platform/ink/note_document.h"
#include "platform/ink/plain_text.h"

namespace {

// A note of about `length` positions: sentences in paragraphs, some ink.
ink::RichText SampleNote(std::size_t length) {
  ink::RichText content;
  const std::u16string sentence = u"Met the team at the harbour and talked about the new boat. ";
  ink::InkObject scribble;
  ink::InkStroke stroke;
  for (int i = 0; i < 40; ++i) stroke.points.push_back(ink::InkPoint{i * 30, (i % 5) * 60});
  scribble.strokes.push_back(stroke);
  for (int i = 0; content.Length() + sentence.size() < length; ++i) {
    content.AppendText(sentence, {});
    if (i % 8 == 7) content.AppendText(u"\r", {});
    if (i % 50 == 49) content.AppendInk(scribble);
  }
  return content;
}

void BM_LayOutNote(benchmark::State& state) {
  const ink::RichText content = SampleNote(static_cast<std::size_t>(state.range(0)));
  HDC dc = CreateCompatibleDC(0);
  ink_control::FontCache fonts;
  ink_control::NoteLayout layout;
  for (auto _ : state) {
    layout.Build(content, dc, fonts, 232, 100);
    benchmark::DoNotOptimize(layout.Height());
  }
  DeleteDC(dc);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(content.Length()));
}
BENCHMARK(BM_LayOutNote)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);

// One keystroke in a full note: the edit and the layout that follows it.
void BM_KeystrokeInFullNote(benchmark::State& state) {
  ink::NoteDocument doc;
  doc.Load(SampleNote(30000));
  doc.SetCaret(doc.Length() / 2);
  HDC dc = CreateCompatibleDC(0);
  ink_control::FontCache fonts;
  ink_control::NoteLayout layout;
  for (auto _ : state) {
    doc.TypeText(u"x");
    layout.Build(doc.Content(), dc, fonts, 232, 100);
    doc.DeleteBackward();
  }
  DeleteDC(dc);
}
BENCHMARK(BM_KeystrokeInFullNote)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
