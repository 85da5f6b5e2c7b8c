// Property values: finding them by tag, copying them into caller buffers,
// taking the caller's values in, and restrictions over rows of them.
#include <algorithm>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/outlook/mapi/mapi_internal.h"
#include "platform/outlook/mapi/mapi_util.h"

namespace mapi_internal {
namespace {

// PT_STRING8 and PT_UNICODE count as the same kind, because text is held in one wide form and
// converted on the way out.
bool IsText(ULONG type) { return type == PT_STRING8 || type == PT_UNICODE; }

// Used both for finding a property and for deciding whether a stored value can answer a requested
// tag.
bool TypesAnswer(ULONG have, ULONG want) {
  return want == PT_UNSPECIFIED || have == want || (IsText(have) && IsText(want));
}

// The error form of a missing property keeps the requested id with type PT_ERROR.
void SetNotFound(ULONG tag, SPropValue* out) {
  out->ulPropTag = PROP_TAG(PT_ERROR, PROP_ID(tag));
  out->Value.err = MAPI_E_NOT_FOUND;
}

// -1, 0 or 1, or nullopt when the two values are of different kinds.
std::optional<int> Compare(const Value& a, const Value& b) {
  // A text property is never ordered against a number, for example. Satisfies treats such a
  // comparison as not holding.
  if (a.index() != b.index()) return std::nullopt;
  auto sign = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if (const auto* t = std::get_if<std::u16string>(&a)) return sign(*t, std::get<std::u16string>(b));
  if (const auto* n = std::get_if<std::int32_t>(&a)) return sign(*n, std::get<std::int32_t>(b));
  // false orders before true.
  if (const auto* f = std::get_if<bool>(&a)) return sign(int(*f), int(std::get<bool>(b)));
  // Byte strings compare as unsigned bytes over their common length, then by length. For example,
  // {1,2} vs {1,2,3} gives memcmp 0 over two bytes, then sign(2,3) = -1.
  if (const auto* v = std::get_if<std::vector<BYTE>>(&a)) {
    const auto& w = std::get<std::vector<BYTE>>(b);
    const std::size_t common = std::min(v->size(), w.size());
    const int order = common == 0 ? 0 : std::memcmp(v->data(), w.data(), common);
    return order != 0 ? sign(order, 0) : sign(v->size(), w.size());
  }
  // The only kind left is FILETIME, compared through its tick count.
  return sign(FileTimeToTicks(std::get<FILETIME>(a)), FileTimeToTicks(std::get<FILETIME>(b)));
}

// Unknown operators never hold. CopyRule already rejects any relop above RELOP_NE.
bool RelationHolds(ULONG relop, int order) {
  switch (relop) {
    case RELOP_LT: return order < 0;
    case RELOP_LE: return order <= 0;
    case RELOP_GT: return order > 0;
    case RELOP_GE: return order >= 0;
    case RELOP_EQ: return order == 0;
    case RELOP_NE: return order != 0;
  }
  return false;
}

}  // namespace

// Matches the property id, and the type where one is asked for. The first match in row order wins.
const Prop* FindProp(const PropRow& row, ULONG tag) {
  for (const Prop& prop : row) {
    if (PROP_ID(prop.tag) == PROP_ID(tag) && TypesAnswer(PROP_TYPE(prop.tag), PROP_TYPE(tag))) return &prop;
  }
  return nullptr;
}

bool CopyOut(const Prop* prop, ULONG requested_tag, void* link, SPropValue* out) {
  *out = SPropValue{};
  // A missing or mismatched property still fills its slot, as an error value. False is returned
  // only when an allocation fails.
  if (prop == nullptr || !TypesAnswer(PROP_TYPE(prop->tag), PROP_TYPE(requested_tag))) {
    SetNotFound(requested_tag, out);
    return true;
  }
  // PT_UNSPECIFIED takes the stored type. A text request takes the requested text type, so stored
  // text can go out as either form.
  ULONG type = PROP_TYPE(requested_tag) == PT_UNSPECIFIED ? PROP_TYPE(prop->tag) : PROP_TYPE(requested_tag);
  out->ulPropTag = PROP_TAG(type, PROP_ID(requested_tag));
  if (const auto* flag = std::get_if<bool>(&prop->value)) {
    out->Value.b = *flag ? 1 : 0;
  } else if (const auto* number = std::get_if<std::int32_t>(&prop->value)) {
    out->Value.l = *number;
  } else if (const auto* time = std::get_if<FILETIME>(&prop->value)) {
    out->Value.ft = *time;
  } else if (const auto* bytes = std::get_if<std::vector<BYTE>>(&prop->value)) {
    void* copy = nullptr;
    // Chained to `link`, so freeing the block from GetPropsOf frees this copy too.
    if (FAILED(MAPIAllocateMore(static_cast<ULONG>(bytes->size()), link, &copy))) return false;
    if (!bytes->empty()) std::memcpy(copy, bytes->data(), bytes->size());
    out->Value.bin.cb = static_cast<ULONG>(bytes->size());
    out->Value.bin.lpb = static_cast<LPBYTE>(copy);
  } else {
    const auto& text = std::get<std::u16string>(prop->value);
    void* copy = nullptr;
    if (type == PT_UNICODE) {
      if (FAILED(MAPIAllocateMore(static_cast<ULONG>((text.size() + 1) * sizeof(WCHAR)), link, &copy))) return false;
      std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
      out->Value.lpszW = static_cast<WCHAR*>(copy);
    } else {
      // Narrow text is converted from the stored wide text.
      const std::string ansi = WideToAnsi(text);
      if (FAILED(MAPIAllocateMore(static_cast<ULONG>(ansi.size() + 1), link, &copy))) return false;
      std::memcpy(copy, ansi.c_str(), ansi.size() + 1);
      out->Value.lpszA = static_cast<LPSTR>(copy);
    }
  }
  return true;
}

// Fills a single MAPIAllocateBuffer block that the caller frees with MAPIFreeBuffer. Values follow
// the order of `tags`.
HRESULT GetPropsOf(const PropRow& row, LPSPropTagArray tags, ULONG* count, LPSPropValue* props) {
  if (count == nullptr || props == nullptr) return MAPI_E_INVALID_PARAMETER;
  *count = 0;
  *props = nullptr;
  std::vector<ULONG> wanted;
  // With no tag array, every property of the row is returned in row order.
  if (tags == nullptr) {
    for (const Prop& prop : row) wanted.push_back(prop.tag);
  } else {
    wanted.assign(tags->aulPropTag, tags->aulPropTag + tags->cValues);
  }
  void* block = nullptr;
  // At least one slot is allocated, so an empty tag array still returns a valid buffer with a
  // count of 0.
  if (FAILED(MAPIAllocateBuffer(static_cast<ULONG>(std::max<std::size_t>(wanted.size(), 1) * sizeof(SPropValue)),
                                &block))) {
    return MAPI_E_NOT_ENOUGH_MEMORY;
  }
  auto* values = static_cast<SPropValue*>(block);
  bool missing = false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // Freeing the block also frees every string and byte copy chained to it.
    if (!CopyOut(FindProp(row, wanted[i]), wanted[i], block, &values[i])) {
      MAPIFreeBuffer(block);
      return MAPI_E_NOT_ENOUGH_MEMORY;
    }
    missing = missing || PROP_TYPE(values[i].ulPropTag) == PT_ERROR;
  }
  *count = static_cast<ULONG>(wanted.size());
  *props = values;
  // Any missing property turns success into the warning, with the full array still returned.
  return missing ? MAPI_W_ERRORS_RETURNED : S_OK;
}

std::optional<Prop> TakeIn(const SPropValue& value) {
  const ULONG tag = value.ulPropTag;
  switch (PROP_TYPE(tag)) {
    case PT_BOOLEAN: return Prop{tag, Value{value.Value.b != 0}};
    case PT_LONG: return Prop{tag, Value{std::int32_t{value.Value.l}}};
    // Short integers are widened and retagged as PT_LONG. For example, PT_I2 value 7 becomes a
    // PT_LONG property holding 7, so it compares against the stored 32-bit numbers.
    case PT_I2: return Prop{CHANGE_PROP_TYPE(tag, PT_LONG), Value{std::int32_t{value.Value.i}}};
    case PT_SYSTIME: return Prop{tag, Value{value.Value.ft}};
    case PT_STRING8:
      return Prop{tag, Value{value.Value.lpszA ? AnsiToWide(value.Value.lpszA) : std::u16string()}};
    case PT_UNICODE:
      return Prop{tag, Value{value.Value.lpszW ? std::u16string(value.Value.lpszW) : std::u16string()}};
    case PT_BINARY: {
      const SBinary& bin = value.Value.bin;
      // A nonzero count with no bytes is refused, while cb 0 gives an empty vector.
      if (bin.cb > 0 && bin.lpb == nullptr) return std::nullopt;
      return Prop{tag, Value{std::vector<BYTE>(bin.lpb, bin.lpb + bin.cb)}};
    }
  }
  // Property types other than the ones above cannot be held. CopyRule reports them as too complex.
  return std::nullopt;
}

HRESULT CopyRule(const SRestriction& restriction, Rule* rule, int depth) {
  // Restrictions nest; a chain deeper than any real filter is refused
  // rather than followed down the stack.
  if (depth > 32) return MAPI_E_TOO_COMPLEX;
  rule->type = restriction.rt;
  switch (restriction.rt) {
    // AND and OR lists are copied the same way. rule->type alone tells them apart when Satisfies
    // evaluates them.
    case RES_AND:
    case RES_OR: {
      const SAndRestriction& list = restriction.res.resAnd;
      if (list.cRes > 0 && list.lpRes == nullptr) return MAPI_E_INVALID_PARAMETER;
      rule->children.resize(list.cRes);
      for (ULONG i = 0; i < list.cRes; ++i) {
        if (const HRESULT hr = CopyRule(list.lpRes[i], &rule->children[i], depth + 1); FAILED(hr)) return hr;
      }
      return S_OK;
    }
    case RES_NOT:
      if (restriction.res.resNot.lpRes == nullptr) return MAPI_E_INVALID_PARAMETER;
      rule->children.resize(1);
      return CopyRule(*restriction.res.resNot.lpRes, &rule->children[0], depth + 1);
    case RES_EXIST:
      rule->tag = restriction.res.resExist.ulPropTag;
      return S_OK;
    case RES_PROPERTY: {
      const SPropertyRestriction& property = restriction.res.resProperty;
      // The check on relop assumes RELOP_NE is the highest operator that RelationHolds knows.
      if (property.lpProp == nullptr || property.relop > RELOP_NE) return MAPI_E_INVALID_PARAMETER;
      const auto value = TakeIn(*property.lpProp);
      if (!value) return MAPI_E_TOO_COMPLEX;
      rule->relop = property.relop;
      rule->tag = property.ulPropTag;
      rule->value = *value;
      return S_OK;
    }
  }
  // Any other restriction kind is refused as too complex.
  return MAPI_E_TOO_COMPLEX;
}

bool Satisfies(const PropRow& row, const Rule& rule) {
  switch (rule.type) {
    case RES_AND:
      return std::all_of(rule.children.begin(), rule.children.end(), [&](const Rule& r) { return Satisfies(row, r); });
    case RES_OR:
      return std::any_of(rule.children.begin(), rule.children.end(), [&](const Rule& r) { return Satisfies(row, r); });
    case RES_NOT:
      // CopyRule always gives a NOT rule exactly one child.
      return !Satisfies(row, rule.children[0]);
    case RES_EXIST:
      return FindProp(row, rule.tag) != nullptr;
    case RES_PROPERTY: {
      // A row without the property never satisfies a comparison with it.
      const Prop* prop = FindProp(row, rule.tag);
      if (prop == nullptr) return false;
      const auto order = Compare(prop->value, rule.value.value);
      return order && RelationHolds(rule.relop, *order);
    }
  }
  return false;
}

// Turns hex entry-id text into bytes, for example u"0A1B" into {0x0A, 0x1B}. Text with a non-ASCII
// character, an odd length, or a non-hex digit gives an empty vector.
std::vector<BYTE> EntryIdBytes(const std::u16string& hex_entry_id) {
  std::string narrow;
  for (const char16_t c : hex_entry_id) {
    if (c > 0x7F) return {};
    narrow.push_back(static_cast<char>(c));
  }
  std::vector<BYTE> bytes(narrow.size() / 2);
  // The odd-length check comes before FBinFromHex, which expects an even number of digits.
  if (narrow.size() % 2 != 0 || !FBinFromHex(narrow.data(), bytes.data())) return {};
  return bytes;
}

// Returns an empty string for a zero count or null id, which OpenStoreEntry treats as the root.
std::u16string EntryIdText(ULONG cb, const ENTRYID* entry_id) {
  if (cb == 0 || entry_id == nullptr) return {};
  // HexFromBin writes two upper-case digits per byte plus a terminating zero; pop_back removes the
  // zero.
  std::string text(cb * 2 + 1, '\0');
  HexFromBin(const_cast<LPBYTE>(reinterpret_cast<const BYTE*>(entry_id)), static_cast<int>(cb), text.data());
  text.pop_back();
  return std::u16string(text.begin(), text.end());
}

// The root folder's id is the store id followed by twelve '0' digits, so it passes
// OpenStoreEntry's prefix check.
std::u16string SubtreeEntryId(const std::u16string& store_id) { return store_id + u"000000000000"; }

}  // namespace mapi_internal
