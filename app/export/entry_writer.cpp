/*
 * Writes one export entry, or the CSV header, as ANSI text through an AnsiTextWriter. A field is
 * included only when a field definition that compares equal to it carries the export flag. The
 * walk follows the entry's own field order. CSV values are joined as "A","B" followed by CR LF,
 * while text output gives each value its own line. value_ is reused for every field's text.
 */
#include "app/export/entry_writer.h"

#include "app/export/export_values.h"
#include "store/journal_schema.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kFirstQuote[] = "\"";
// A CSV line is built from these pieces. kFirstQuote comes before the first value, kSeparator
// between values and kLastQuote after the last. For two values A and B this gives "A","B" and CR
// LF.
constexpr char kSeparator[] = "\",\"";
constexpr char kLastQuote[] = "\"\r\n";

// A field without a label is written as an empty label rather than skipped.
LPCWSTR LabelOf(const DbJItem& field) { return field.GetLabel() != nullptr ? field.GetLabel() : u""; }

}  // namespace

EntryWriter::EntryWriter(const TSList<DbJItem>& definitions, ExportFormat format, bool labels)
    : definitions_(definitions), format_(format), labels_(labels) {}

// Walks every definition for each field, so writing an entry costs fields times definitions
// comparisons.
bool EntryWriter::IsChosen(const DbJItem& field) const {
  for (TSNode<DbJItem>* node = definitions_.first; node != nullptr; node = node->next) {
    if (node->element != nullptr && *node->element == field)
      return node->element->IsFlag(journal::kItemExportChosen) != 0;
  }
  return false;
}

void EntryWriter::WriteHeader(AnsiTextWriter& out) const {
  if (format_ != ExportFormat::kCsv) return;
  bool first = true;
  for (TSNode<DbJItem>* node = definitions_.first; node != nullptr; node = node->next) {
    if (node->element == nullptr || node->element->IsFlag(journal::kItemExportChosen) == 0) continue;
    out.WriteAscii(first ? kFirstQuote : kSeparator);
    out.WriteQuoted(LabelOf(*node->element));
    first = false;
  }
  // The closing quote and line end are written only when at least one label was written.
  if (!first) out.WriteAscii(kLastQuote);
}

void EntryWriter::WriteEntry(TSList<DbJItem>& entry, AnsiTextWriter& out) {
  bool first = true;
  for (TSNode<DbJItem>* node = entry.first; node != nullptr; node = node->next) {
    DbJItem* field = node->element;
    if (field == nullptr || !IsChosen(*field)) continue;
    // ValueText replaces value_, so nothing from the previous field carries over.
    export_values::ValueText(*field, &value_);
    if (format_ == ExportFormat::kCsv) {
      out.WriteAscii(first ? kFirstQuote : kSeparator);
      out.WriteQuoted(value_);
    } else {
      if (labels_) {
        out.Write(LabelOf(*field));
        // Body text may span several lines, so its label ends the line and the text starts on the
        // next one.
        out.WriteAscii(field->GetPropID() == journal::kPropBody ? ":\r\n" : ": ");
      }
      out.Write(value_);
      out.WriteAscii(kLineEnd);
    }
    first = false;
  }
  if (format_ == ExportFormat::kCsv && !first) out.WriteAscii(kLastQuote);
}
