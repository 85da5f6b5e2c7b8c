// EntryWriter: the lines an exported entry becomes, in either file format.
// Line ends are CR LF; texts go through an AnsiTextWriter.
//
// Comma-separated values (RFC 4180): every value between quotation marks,
// a quotation mark inside a value written twice, so that values holding
// commas, quotation marks and line breaks read back whole. The header line
// holds the chosen fields' labels the same way. One line per entry: the
// values of the entry's fields whose definition (same property and control
// kind) carries the export flag, in the entry's field order. With no field
// chosen, neither the header nor an entry writes anything.
//
// Simple text, per entry and chosen field: "Label: value" (the Body as
// "Label:", its text on the lines after), or with labels off the value
// alone; each followed by CR LF, nothing between entries.
#pragma once

#include <string>

#include "app/export/ansi_text_writer.h"
#include "store/db_jitem.h"
#include "store/ts_list.h"

enum class ExportFormat {
  kText = 0,  // simple text
  kCsv = 1,   // comma-separated values
};

class EntryWriter {
 public:
  // `definitions`: the journal's fields, each chosen by the export flag
  // (journal::kItemExportChosen). `labels`: the text format's labels (the
  // CSV header is written by WriteHeader). The writer borrows the
  // definitions; they must outlive it.
  EntryWriter(const TSList<DbJItem>& definitions, ExportFormat format, bool labels);

  // The CSV header line of the chosen fields' labels; nothing for the text
  // format or when no field is chosen.
  void WriteHeader(AnsiTextWriter& out) const;
  // The entry's line (CSV) or lines (text).
  void WriteEntry(TSList<DbJItem>& entry, AnsiTextWriter& out);

 private:
  // Whether the entry's field has a chosen definition.
  bool IsChosen(const DbJItem& field) const;

  const TSList<DbJItem>& definitions_;
  ExportFormat format_;
  bool labels_;
  std::u16string value_;  // scratch, reused for every value
};
