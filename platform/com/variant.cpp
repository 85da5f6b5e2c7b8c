/*
 * Implements the VARIANT helpers and the automation::Variant wrapper over them. VariantChangeType
 * builds its result in a local VARIANT and only then clears and overwrites the target, so a failed
 * conversion leaves the target as it was and a target that is also the source still works.
 * ToInteger, RangeOf and StoreInteger carry the integer conversions; ParseNumber and FormatNumber
 * carry the conversions from and to text. Variant wraps one VARIANT and sends copying, clearing
 * and reading through these functions.
 */
#include "platform/com/variant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/wide_text.h"
#include "platform/com/dispatch.h"

namespace {

bool IsInteger(VARTYPE t) {
  switch (t) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT: case VT_UINT:
      return true;
    default:
      return false;
  }
}

bool IsKnown(VARTYPE t) {
  // A type outside this list, including any type with VT_BYREF set, makes VariantClear,
  // VariantCopy and VariantChangeType return DISP_E_BADVARTYPE.
  return t == VT_EMPTY || t == VT_NULL || IsInteger(t) || t == VT_R8 || t == VT_DATE || t == VT_BSTR ||
         t == VT_DISPATCH || t == VT_UNKNOWN || t == VT_BOOL || t == VT_ERROR;
}

// The integer range a type holds.
void RangeOf(VARTYPE t, long long* low, long long* high) {
  switch (t) {
    case VT_I1: *low = -128; *high = 127; return;
    case VT_UI1: *low = 0; *high = 255; return;
    case VT_I2: *low = -32768; *high = 32767; return;
    case VT_UI2: *low = 0; *high = 65535; return;
    // VT_I4 and VT_INT fall to the default, the LONG range.
    case VT_UI4: case VT_UINT: *low = 0; *high = 4294967295LL; return;
    default: *low = std::numeric_limits<LONG>::min(); *high = std::numeric_limits<LONG>::max(); return;
  }
}

long long IntegerOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1: return v.cVal;
    case VT_UI1: return v.bVal;
    case VT_I2: return v.iVal;
    case VT_UI2: return v.uiVal;
    case VT_I4: return v.lVal;
    case VT_UI4: return v.ulVal;
    case VT_INT: return v.intVal;
    case VT_UINT: return v.uintVal;
    // True counts as -1, the value of VARIANT_TRUE.
    case VT_BOOL: return v.boolVal != 0 ? -1 : 0;
    default: return 0;
  }
}

void StoreInteger(VARIANT* v, VARTYPE t, long long n) {
  // Zeroing the widest member first leaves no stale high bytes behind a narrower one.
  v->llVal = 0;
  v->vt = t;
  switch (t) {
    case VT_I1: v->cVal = static_cast<CHAR>(n); break;
    case VT_UI1: v->bVal = static_cast<BYTE>(n); break;
    case VT_I2: v->iVal = static_cast<SHORT>(n); break;
    case VT_UI2: v->uiVal = static_cast<USHORT>(n); break;
    case VT_I4: v->lVal = static_cast<LONG>(n); break;
    case VT_UI4: v->ulVal = static_cast<ULONG>(n); break;
    case VT_INT: v->intVal = static_cast<INT>(n); break;
    case VT_UINT: v->uintVal = static_cast<UINT>(n); break;
    default: break;
  }
}

// The whole text as a number; false for anything else (blanks around it allowed).
bool ParseNumber(BSTR text, double* out) {
  const std::string s = WideToUtf8(std::u16string_view(text == nullptr ? u"" : text, SysStringLen(text)));
  const char* begin = s.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // No characters consumed means the text does not start with a number; an empty text fails here.
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // A value that strtod reads as infinity or NaN is refused, so an overflowing "1e999" fails here.
  if (*end != '\0' || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

std::u16string FormatNumber(double value) {
  char buffer[64];
  // With 15 significant digits, 0.1 prints as 0.1 instead of the 0.10000000000000001 that 17
  // digits would show.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return Utf8ToWide(buffer);
}

HRESULT ToInteger(const VARIANT& source, VARTYPE type, VARIANT* out) {
  long long n = 0;
  // VT_EMPTY reaches IntegerOf's default and converts to 0.
  if (IsInteger(source.vt) || source.vt == VT_BOOL || source.vt == VT_EMPTY) {
    n = IntegerOf(source);
  } else if (source.vt == VT_R8 || source.vt == VT_DATE || source.vt == VT_BSTR) {
    double d = source.vt == VT_BSTR ? 0 : source.dblVal;
    if (source.vt == VT_BSTR && !ParseNumber(source.bstrVal, &d)) return DISP_E_TYPEMISMATCH;
    // For example, 2.5 gives 2 and 3.5 gives 4.
    d = std::nearbyint(d);  // rounds half to even, as automation does
    // The bound stays inside the long long range, so the cast below is defined; the narrower range
    // of the target type is checked afterwards.
    if (d < -9.2e18 || d > 9.2e18) return DISP_E_OVERFLOW;
    n = static_cast<long long>(d);
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  long long low = 0, high = 0;
  RangeOf(type, &low, &high);
  // For example, 300 to VT_UI1 and -1 to VT_UI4 both give DISP_E_OVERFLOW.
  if (n < low || n > high) return DISP_E_OVERFLOW;
  StoreInteger(out, type, n);
  return S_OK;
}

}  // namespace

void VariantInit(VARIANT* value) {
  value->vt = VT_EMPTY;
  value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
  value->llVal = 0;
}

HRESULT VariantClear(VARIANT* value) {
  if (value == nullptr) return E_INVALIDARG;
  // A variant of unknown type is left untouched, since what it owns cannot be told.
  if (!IsKnown(value->vt)) return DISP_E_BADVARTYPE;
  if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
  if ((value->vt == VT_DISPATCH || value->vt == VT_UNKNOWN) && value->punkVal != nullptr) value->punkVal->Release();
  VariantInit(value);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  if (!IsKnown(source->vt)) return DISP_E_BADVARTYPE;
  // Copying a variant onto itself returns early; otherwise clearing the target would free what is
  // being copied.
  if (target == source) return S_OK;
  // A shallow copy first; the BSTR is then duplicated and the interface gets its own reference, so
  // the copy owns its value apart from the source.
  VARIANT copy = *source;
  if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
    copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
    if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
  }
  if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal != nullptr) source->punkVal->AddRef();
  // The target is cleared only after the copy is complete, so a failed allocation above returns
  // with the target unchanged.
  const HRESULT hr = VariantClear(target);
  if (FAILED(hr)) {
    // When the target's type is unknown, the new copy is freed and the target is kept.
    VariantClear(&copy);
    return hr;
  }
  *target = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT, VARTYPE type) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  if (!IsKnown(source->vt) || !IsKnown(type)) return DISP_E_BADVARTYPE;
  // Equal types are a plain copy, which also covers the case where target is source.
  if (source->vt == type) return VariantCopy(target, source);

  VARIANT out;
  VariantInit(&out);
  HRESULT hr = S_OK;
  if (IsInteger(type)) {
    hr = ToInteger(*source, type, &out);
  } else if (type == VT_R8 || type == VT_DATE) {
    double d = 0;
    // VT_BOOL true becomes -1.0 and VT_EMPTY becomes 0.0.
    if (IsInteger(source->vt) || source->vt == VT_BOOL || source->vt == VT_EMPTY) d = static_cast<double>(IntegerOf(*source));
    else if (source->vt == VT_R8 || source->vt == VT_DATE) d = source->dblVal;
    else if (source->vt != VT_BSTR || !ParseNumber(source->bstrVal, &d)) hr = DISP_E_TYPEMISMATCH;
    out.vt = type;
    out.dblVal = d;
  } else if (type == VT_BOOL) {
    double d = 0;
    if (IsInteger(source->vt) || source->vt == VT_EMPTY) d = static_cast<double>(IntegerOf(*source));
    else if (source->vt == VT_R8) d = source->dblVal;
    else if (source->vt == VT_BSTR) {
      const std::u16string_view text(source->bstrVal == nullptr ? u"" : source->bstrVal, SysStringLen(source->bstrVal));
      // True and false are matched in any letter case; any other text must be a number, nonzero
      // meaning true: "TRUE" gives true, "0" false, "2.5" true, and "yes" is a mismatch.
      if (EqualsNoCase(text, u"true")) d = 1;
      else if (!EqualsNoCase(text, u"false") && !ParseNumber(source->bstrVal, &d)) hr = DISP_E_TYPEMISMATCH;
    } else {
      hr = DISP_E_TYPEMISMATCH;
    }
    out.vt = VT_BOOL;
    // Every nonzero value, 0.5 included, becomes VARIANT_TRUE.
    out.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (type == VT_BSTR) {
    std::u16string text;
    // Integers print exactly; doubles and dates both go through FormatNumber, so a date prints as
    // its plain number.
    if (IsInteger(source->vt)) text = Utf8ToWide(std::to_string(IntegerOf(*source)));
    else if (source->vt == VT_R8 || source->vt == VT_DATE) text = FormatNumber(source->dblVal);
    else if (source->vt == VT_BOOL) text = source->boolVal != 0 ? u"True" : u"False";
    else if (source->vt != VT_EMPTY) hr = DISP_E_TYPEMISMATCH;
    if (SUCCEEDED(hr)) {
      out.vt = VT_BSTR;
      out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (out.bstrVal == nullptr) hr = E_OUTOFMEMORY;
    }
  } else if ((type == VT_DISPATCH || type == VT_UNKNOWN) &&
             (source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN)) {
    out.vt = type;
    out.punkVal = nullptr;
    // A null interface converts to a null of the other kind without a QueryInterface call;
    // otherwise QueryInterface stores a new reference, which out owns.
    if (source->punkVal != nullptr)
      hr = source->punkVal->QueryInterface(type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                           reinterpret_cast<void**>(&out.punkVal));
  } else if (type == VT_EMPTY) {
    out.vt = VT_EMPTY;
  } else {
    hr = DISP_E_TYPEMISMATCH;
  }
  if (FAILED(hr)) {
    // Only a BSTR or an interface result can own something that must be freed.
    if (out.vt == VT_BSTR || out.vt == VT_DISPATCH || out.vt == VT_UNKNOWN) VariantClear(&out);
    return hr;
  }
  // Clearing the target may free the source when both are the same variant;
  // the result is complete by now.
  const HRESULT cleared = VariantClear(target);
  if (FAILED(cleared)) {
    VariantClear(&out);
    return cleared;
  }
  *target = out;
  return S_OK;
}

void ClearExcepInfo(EXCEPINFO* info) {
  if (info == nullptr) return;
  SysFreeString(info->bstrSource);
  SysFreeString(info->bstrDescription);
  // Every string is freed before the whole struct is reset, so none is leaked by the reset.
  SysFreeString(info->bstrHelpFile);
  *info = EXCEPINFO{};
}

namespace automation {

Variant::Variant(std::u16string_view text) {
  value_.vt = VT_BSTR;
  value_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

Variant::Variant(LONG number) {
  value_.vt = VT_I4;
  value_.lVal = number;
}

Variant Variant::Bool(bool value) {
  Variant v;
  v.value_.vt = VT_BOOL;
  v.value_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

Variant Variant::Date(DATE value) {
  Variant v;
  v.value_.vt = VT_DATE;
  v.value_.date = value;
  return v;
}

Variant Variant::Byte(BYTE value) {
  Variant v;
  v.value_.vt = VT_UI1;
  v.value_.bVal = value;
  return v;
}

Variant Variant::Dispatch(IDispatch* object) {
  Variant v;
  v.value_.vt = VT_DISPATCH;
  v.value_.pdispVal = object;
  // The variant keeps a reference of its own, which the destructor's VariantClear releases.
  if (object != nullptr) object->AddRef();
  return v;
}

Variant::~Variant() { VariantClear(&value_); }
// value_ starts as VT_EMPTY from its initializer, so VariantCopy's clearing of the target has
// nothing to free.
Variant::Variant(const Variant& other) { VariantCopy(&value_, &other.value_); }
Variant& Variant::operator=(const Variant& other) {
  VariantCopy(&value_, &other.value_);
  return *this;
}
// The BSTR or the reference is taken over, and the source is left empty, so only one destructor
// frees it.
Variant::Variant(Variant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    VariantClear(&value_);
    value_ = other.value_;
    VariantInit(&other.value_);
  }
  return *this;
}

std::u16string Variant::Text() const {
  VARIANT text;
  VariantInit(&text);
  // The conversion goes into a temporary, so value_ keeps its own type; a value that does not
  // convert, such as an object, reads as the empty text.
  if (FAILED(VariantChangeType(&text, &value_, 0, VT_BSTR))) return {};
  std::u16string out(text.bstrVal == nullptr ? u"" : text.bstrVal, SysStringLen(text.bstrVal));
  VariantClear(&text);
  return out;
}

LONG Variant::Number() const {
  VARIANT number;
  VariantInit(&number);
  // The text "12" reads as 12, while "1e10" overflows VT_I4 and reads as 0; a VT_I4 result owns
  // nothing that needs clearing.
  return SUCCEEDED(VariantChangeType(&number, &value_, 0, VT_I4)) ? number.lVal : 0;
}

IDispatch* Variant::Object() const { return value_.vt == VT_DISPATCH ? value_.pdispVal : nullptr; }

VARIANT* Variant::Out() {
  // Clearing first frees the old value, so a callee that writes into the returned VARIANT does not
  // leak it.
  VariantClear(&value_);
  return &value_;
}

}  // namespace automation
