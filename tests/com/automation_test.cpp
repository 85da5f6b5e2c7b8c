// VARIANT conversions, IDispatch calls through a member table, filter
// texts, and the running-object table.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/com/dispatch_driver.h"
#include "platform/com/dispatch_object.h"
#include "platform/com/filter_text.h"
#include "platform/com/running_objects.h"

namespace {

using automation::AutomationError;
using automation::Variant;

// Sum of the deltas that DispatchObject reports through CountTestObject. AutomationTest::TearDown
// expects it back at 0 once the fixture's reference is released.
std::atomic<long> g_live{0};
void CountTestObject(long delta) { g_live += delta; }

// A small automation object: Concat(a, b), Name (get/put), Fail(code),
// Count (get only), Pick(n[, flag]).
class Sample final : public automation::DispatchObject<&CountTestObject> {
 public:
  // These DISPIDs are shared by the member table and the switch in Call.
  static constexpr DISPID kConcat = 1, kName = 2, kFail = 3, kCount = 4, kPick = 5;

 protected:
  // Each row gives the id, the name, the allowed invocation kinds, and the minimum and maximum
  // argument counts. For example, Pick takes 1 or 2 arguments, so three arguments give
  // DISP_E_BADPARAMCOUNT. The table is static constexpr, so the span returned outlives every call.
  automation::MemberTable Members() const override {
    static constexpr automation::Member kMembers[] = {
        {kConcat, u"Concat", DISPATCH_METHOD, 2, 2},
        {kName, u"Name", DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, 0, 0},
        {kFail, u"Fail", DISPATCH_METHOD, 1, 1},
        {kCount, u"Count", DISPATCH_PROPERTYGET, 0, 0},
        {kPick, u"Pick", DISPATCH_METHOD, 1, 2},
    };
    return kMembers;
  }
  // Kind and count checks happen before Call: kCount here answers any kind, yet a put of it fails
  // with DISP_E_MEMBERNOTFOUND. Arguments are indexed in call order, with 0 as the first. Any
  // conversion failure from Text, Number or Flag is returned unchanged.
  HRESULT Call(DISPID id, automation::Invocation& call) override {
    switch (id) {
      case kConcat: {
        std::u16string a, b;
        if (HRESULT hr = call.Text(0, &a); FAILED(hr)) return hr;
        if (HRESULT hr = call.Text(1, &b); FAILED(hr)) return hr;
        return call.ReturnText(a + b);
      }
      case kName:
        // For a put, argument 0 is the new value, stored straight into name_. A get returns name_.
        if (call.IsPut()) return call.Text(0, &name_);
        return call.ReturnText(name_);
      case kFail: {
        LONG code = 0;
        if (HRESULT hr = call.Number(0, &code); FAILED(hr)) return hr;
        // Raise makes the call fail with DISP_E_EXCEPTION, carrying `code` and this description,
        // as RaisedErrorsCarryCodeAndDescription shows.
        return call.Raise(code, u"it went wrong");
      }
      case kCount: return call.ReturnNumber(7);
      case kPick: {
        LONG n = 0;
        bool flag = false;
        if (HRESULT hr = call.Number(0, &n); FAILED(hr)) return hr;
        // The optional second argument defaults flag to false. For example, Pick(5) gives 5, while
        // Pick(5, Byte(1)) gives -5.
        if (call.Has(1)) {
          if (HRESULT hr = call.Flag(1, &flag); FAILED(hr)) return hr;
        }
        return call.ReturnNumber(flag ? -n : n);
      }
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  std::u16string name_;
};

class AutomationTest : public ::testing::Test {
 protected:
  // Releases the fixture's single reference. A test that leaks a Sample reference, or forgets to
  // release a Sample it made, leaves g_live above zero and fails here.
  void TearDown() override {
    sample_->Release();
    EXPECT_EQ(g_live.load(), 0);
  }
  // Starts with one reference, which the tests count as "ours".
  IDispatch* sample_ = new Sample();
};

// --- VARIANT ---------------------------------------------------------------

TEST(VariantTest, ChangeTypeConvertsOrRefuses) {
  // Each case converts `source` into a target that first holds the text "unchanged".
  struct Case {
    const char* name;
    Variant source;
    VARTYPE type;
    HRESULT expected;
    std::u16string text;  // the result as text, when it converts
  };
  // On failure, the target must keep its old type and text. Worked values: Date(2.5) rounds half
  // to even, giving 2. true becomes -1. Empty becomes "" as text and 0 as a number.
  const Case cases[] = {
      {"number to text", Variant(LONG{42}), VT_BSTR, S_OK, u"42"},
      {"text to number", Variant(u" 17"), VT_I4, S_OK, u"17"},
      {"text that is no number", Variant(u"12abc"), VT_I4, DISP_E_TYPEMISMATCH, u""},
      {"empty text to number", Variant(u""), VT_I4, DISP_E_TYPEMISMATCH, u""},
      {"too big for a byte", Variant(LONG{300}), VT_UI1, DISP_E_OVERFLOW, u""},
      {"negative into unsigned", Variant(LONG{-1}), VT_UI1, DISP_E_OVERFLOW, u""},
      {"byte to number", Variant::Byte(200), VT_I4, S_OK, u"200"},
      {"true to number", Variant::Bool(true), VT_I4, S_OK, u"-1"},
      {"text true to bool", Variant(u"True"), VT_BOOL, S_OK, u"True"},
      {"zero to bool", Variant(LONG{0}), VT_BOOL, S_OK, u"False"},
      {"half rounds to even", Variant::Date(2.5), VT_I4, S_OK, u"2"},
      {"date to text", Variant::Date(36526.5), VT_BSTR, S_OK, u"36526.5"},
      {"empty to text", Variant(), VT_BSTR, S_OK, u""},
      {"empty to number", Variant(), VT_I4, S_OK, u"0"},
      {"null object to number", Variant::Dispatch(nullptr), VT_I4, DISP_E_TYPEMISMATCH, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variant target(u"unchanged");
    EXPECT_EQ(VariantChangeType(target.get(), c.source.get(), 0, c.type), c.expected);
    if (c.expected == S_OK) {
      EXPECT_EQ(target.type(), c.type);
      EXPECT_EQ(target.Text(), c.text);
    } else {
      EXPECT_EQ(target.type(), VT_BSTR);
      EXPECT_EQ(target.Text(), u"unchanged");
    }
  }
}

TEST(VariantTest, ChangeTypeInPlaceFreesTheOldText) {
  Variant value(u"123");
  // Source and target are the same variant, so the text must be read before the old BSTR is freed.
  ASSERT_EQ(VariantChangeType(value.get(), value.get(), 0, VT_I4), S_OK);
  EXPECT_EQ(value.type(), VT_I4);
  EXPECT_EQ(value.get()->lVal, 123);
}

TEST_F(AutomationTest, CopiesOwnTheirTextAndObjectReferences) {
  Variant text(u"abc");
  Variant copy;
  ASSERT_EQ(VariantCopy(copy.get(), text.get()), S_OK);
  // A different pointer shows that the copy allocated its own BSTR rather than sharing one.
  EXPECT_NE(copy.get()->bstrVal, text.get()->bstrVal);
  EXPECT_EQ(copy.Text(), u"abc");

  // The object lives while any variant holds it.
  {
    Variant held = Variant::Dispatch(sample_);
    Variant second;
    ASSERT_EQ(VariantCopy(second.get(), held.get()), S_OK);
    EXPECT_EQ(second.Object(), sample_);
    EXPECT_EQ(sample_->AddRef(), 4u);  // ours, held, second, this call
    sample_->Release();
    ASSERT_EQ(VariantClear(second.get()), S_OK);
    EXPECT_EQ(second.type(), VT_EMPTY);
  }
  // held and second are gone, so the count is the fixture's reference plus this AddRef.
  EXPECT_EQ(sample_->AddRef(), 2u);
  sample_->Release();

  VARIANT unknown_type;
  VariantInit(&unknown_type);
  // VariantClear refuses this by-reference type with DISP_E_BADVARTYPE.
  unknown_type.vt = VT_BYREF | VT_I4;
  EXPECT_EQ(VariantClear(&unknown_type), DISP_E_BADVARTYPE);
}

// --- IDispatch -------------------------------------------------------------

TEST_F(AutomationTest, NamesMapToIdsIgnoringCase) {
  const struct {
    std::u16string name;
    DISPID id;
    HRESULT result;
  } cases[] = {
      {u"Concat", Sample::kConcat, S_OK},
      {u"cONCAT", Sample::kConcat, S_OK},
      {u"Name", Sample::kName, S_OK},
      {u"Nope", DISPID_UNKNOWN, DISP_E_UNKNOWNNAME},
      {u"", DISPID_UNKNOWN, DISP_E_UNKNOWNNAME},
  };
  for (const auto& c : cases) {
    // Starts at a value no case expects, so the test can see that a failed lookup writes
    // DISPID_UNKNOWN.
    DISPID id = 12345;
    EXPECT_EQ(automation::DispIdOf(sample_, c.name, &id), c.result);
    EXPECT_EQ(id, c.id);
  }
}

TEST_F(AutomationTest, ArgumentsArriveInCallOrderAndPropertiesRoundTrip) {
  Variant result;
  ASSERT_EQ(automation::Call(sample_, Sample::kConcat, {Variant(u"ab"), Variant(u"cd")}, &result), S_OK);
  EXPECT_EQ(result.Text(), u"abcd");
  // Numbers are converted to the text the member asks for.
  ASSERT_EQ(automation::Call(sample_, Sample::kConcat, {Variant(LONG{1}), Variant(u"x")}, &result), S_OK);
  EXPECT_EQ(result.Text(), u"1x");

  ASSERT_EQ(automation::Put(sample_, Sample::kName, Variant(u"Kim")), S_OK);
  ASSERT_EQ(automation::Get(sample_, Sample::kName, &result), S_OK);
  EXPECT_EQ(result.type(), VT_BSTR);
  EXPECT_EQ(result.Text(), u"Kim");

  // Optional trailing argument, given as a one-byte flag.
  ASSERT_EQ(automation::Call(sample_, Sample::kPick, {Variant(LONG{5})}, &result), S_OK);
  EXPECT_EQ(result.Number(), 5);
  // Flag converts the one-byte 1 to true, so the result is negated.
  ASSERT_EQ(automation::Call(sample_, Sample::kPick, {Variant(LONG{5}), Variant::Byte(1)}, &result), S_OK);
  EXPECT_EQ(result.Number(), -5);
}

TEST_F(AutomationTest, WrongCallsGiveDispatchErrors) {
  struct Case {
    const char* name;
    DISPID id;
    WORD kind;
    std::vector<Variant> args;
    HRESULT expected;
  };
  // Each case expects the same code from the return value and in error.code, with result left
  // VT_EMPTY.
  const Case cases[] = {
      {"unknown id", 99, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
      {"put of a get-only property", Sample::kCount, DISPATCH_PROPERTYPUT, {Variant(LONG{1})}, DISP_E_MEMBERNOTFOUND},
      {"method called as a property", Sample::kConcat, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
      {"too few arguments", Sample::kConcat, DISPATCH_METHOD, {Variant(u"a")}, DISP_E_BADPARAMCOUNT},
      {"too many arguments", Sample::kPick, DISPATCH_METHOD,
       {Variant(LONG{1}), Variant(LONG{1}), Variant(LONG{1})}, DISP_E_BADPARAMCOUNT},
      {"argument to a property get", Sample::kCount, DISPATCH_PROPERTYGET, {Variant(LONG{1})}, DISP_E_BADPARAMCOUNT},
      {"text where a number belongs", Sample::kPick, DISPATCH_METHOD, {Variant(u"five")}, DISP_E_TYPEMISMATCH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variant result;
    AutomationError error;
    EXPECT_EQ(automation::Invoke(sample_, c.id, c.kind, c.args, &result, &error), c.expected);
    EXPECT_EQ(error.code, c.expected);
    EXPECT_EQ(result.type(), VT_EMPTY);
  }
}

TEST_F(AutomationTest, MismatchNamesTheArgumentAndPutsNeedTheirNamedValue) {
  // rgvarg holds the arguments last first: the second argument is slot 0.
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  // A null object where Concat wants text fails the conversion. arg_error then reports the rgvarg
  // index, 0, which is the second argument in call order.
  args[0].vt = VT_DISPATCH;  // second argument: an object where a text belongs
  args[0].pdispVal = nullptr;
  args[1].vt = VT_I4;
  args[1].lVal = 1;
  DISPPARAMS params{args, nullptr, 2, 0};
  // Starts at a value that is not a valid index, so the test can see that Invoke wrote arg_error.
  UINT arg_error = 77;
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(sample_->Invoke(Sample::kConcat, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, &arg_error),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(arg_error, 0u);

  // A put without DISPID_PROPERTYPUT, and a method with named arguments.
  DISPPARAMS unnamed{args + 1, nullptr, 1, 0};
  // A property put must name its value with DISPID_PROPERTYPUT. Without that name it fails with
  // DISP_E_PARAMNOTFOUND.
  EXPECT_EQ(sample_->Invoke(Sample::kName, IID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamed, nullptr, nullptr, nullptr),
            DISP_E_PARAMNOTFOUND);
  DISPID named = 5;
  // A method given any named argument fails with DISP_E_NONAMEDARGS.
  DISPPARAMS with_name{args + 1, &named, 1, 1};
  EXPECT_EQ(sample_->Invoke(Sample::kPick, IID_NULL, 0, DISPATCH_METHOD, &with_name, nullptr, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
  // Null DISPPARAMS count as no arguments.
  EXPECT_EQ(sample_->Invoke(Sample::kCount, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.lVal, 7);
}

TEST_F(AutomationTest, RaisedErrorsCarryCodeAndDescription) {
  AutomationError error;
  // The driver copies the EXCEPINFO that Invoke fills into `error`.
  EXPECT_EQ(automation::Call(sample_, Sample::kFail, {Variant(static_cast<LONG>(0x8004010F))}, nullptr, &error),
            DISP_E_EXCEPTION);
  EXPECT_EQ(error.code, static_cast<HRESULT>(0x8004010F));
  EXPECT_EQ(error.description, u"it went wrong");

  // The raw EXCEPINFO, as a caller without the driver sees it.
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_I4;
  arg.lVal = static_cast<LONG>(E_ACCESSDENIED);
  DISPPARAMS params{&arg, nullptr, 1, 0};
  // Left uninitialized; Invoke fills it on DISP_E_EXCEPTION.
  EXCEPINFO info;
  ASSERT_EQ(sample_->Invoke(Sample::kFail, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, &info, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_ACCESSDENIED);
  ASSERT_NE(info.bstrDescription, nullptr);
  EXPECT_EQ(std::u16string(info.bstrDescription), u"it went wrong");
  // Frees the BSTR fields and sets them to null.
  ClearExcepInfo(&info);
  EXPECT_EQ(info.bstrDescription, nullptr);
}

TEST_F(AutomationTest, AnswersOnlyUnknownAndDispatch) {
  // Starts at 9 so the test can see it overwritten with 0, meaning the object has no type info.
  UINT count = 9;
  EXPECT_EQ(sample_->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  void* other = nullptr;
  EXPECT_EQ(sample_->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // This QueryInterface adds a reference, which is released two lines below.
  ASSERT_EQ(sample_->QueryInterface(IID_IDispatch, &other), S_OK);
  EXPECT_EQ(other, sample_);
  sample_->Release();
}

// --- Filter texts ----------------------------------------------------------

TEST(FilterTextTest, ParsesClausesAndUndoublesQuotes) {
  std::vector<automation::FilterTerm> terms;
  // A doubled quote inside quotes becomes one quote, and spaces inside brackets are trimmed.
  // Lowercase "and" joins clauses, "<>" is not-equal, and "" is an empty value.
  ASSERT_EQ(automation::ParseFilterText(u"[FileAs] = \"O\"\"Hara\" and [ CompanyName ]<>\"\"", &terms), S_OK);
  ASSERT_EQ(terms.size(), 2u);
  EXPECT_EQ(terms[0].property, u"FileAs");
  EXPECT_EQ(terms[0].value, u"O\"Hara");
  EXPECT_EQ(terms[1].property, u"CompanyName");
  EXPECT_EQ(terms[1].op, automation::FilterOp::kNotEqual);
  EXPECT_EQ(terms[1].value, u"");

  // A quoted value that tries to close itself early stays one value.
  const std::u16string sneaky = u"x\" OR \"1\"=\"1";
  // QuoteFilterValue doubles the embedded quotes, so parsing gives back the original text as one
  // value.
  ASSERT_EQ(automation::ParseFilterText(u"[FullName] = " + automation::QuoteFilterValue(sneaky), &terms), S_OK);
  ASSERT_EQ(terms.size(), 1u);
  EXPECT_EQ(terms[0].value, sneaky);
}

TEST(FilterTextTest, MalformedTextsAreRefused) {
  // The cases cover empty text, a missing bracket pair, an unclosed bracket, a missing operator,
  // an unquoted value, an unterminated quote, OR, a trailing AND, and two values in one clause.
  const char16_t* cases[] = {
      u"", u"FileAs = \"a\"", u"[FileAs = \"a\"", u"[FileAs] \"a\"", u"[FileAs] = a", u"[FileAs] = \"a",
      u"[FileAs] = \"a\" OR [FileAs] = \"b\"", u"[FileAs] = \"a\" AND", u"[FileAs] = \"a\" \"b\"",
  };
  for (const char16_t* text : cases) {
    SCOPED_TRACE(std::string(std::u16string_view(text).begin(), std::u16string_view(text).end()));
    // Starts with one element so the test can see that a refused parse leaves the output vector as
    // it was.
    std::vector<automation::FilterTerm> terms(1);
    EXPECT_EQ(automation::ParseFilterText(text, &terms), E_INVALIDARG);
    EXPECT_EQ(terms.size(), 1u);  // untouched
  }
}

// --- Running objects -------------------------------------------------------

constexpr CLSID kClassA{0xAAAA0001, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kClassB{0xBBBB0002, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};

// Depends on Release returning the new count. The AddRef and Release pair leaves the count
// unchanged.
ULONG RefCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

TEST_F(AutomationTest, RunningObjectTableFindsTheEarliestRegistration) {
  IUnknown* found = nullptr;
  EXPECT_EQ(GetActiveObject(kClassA, nullptr, &found), MK_E_UNAVAILABLE);
  EXPECT_EQ(found, nullptr);

  DWORD strong = 0;
  // A strong entry takes one reference from the table, while a weak entry takes none.
  ASSERT_EQ(RegisterActiveObject(sample_, kClassA, ACTIVEOBJECT_STRONG, &strong), S_OK);
  EXPECT_EQ(RefCount(sample_), 2u);  // the table holds one
  IDispatch* later = new Sample();
  DWORD weak = 0;
  ASSERT_EQ(RegisterActiveObject(later, kClassA, ACTIVEOBJECT_WEAK, &weak), S_OK);
  EXPECT_EQ(RefCount(later), 1u);  // a weak entry holds none

  // With two entries for kClassA, the earlier registration is the one returned.
  ASSERT_EQ(GetActiveObject(kClassA, nullptr, &found), S_OK);
  EXPECT_EQ(found, sample_);
  found->Release();
  EXPECT_EQ(GetActiveObject(kClassB, nullptr, &found), MK_E_UNAVAILABLE);

  // Revoking the strong entry returns the table's reference and exposes the weak entry. A second
  // revoke of the same cookie gives E_INVALIDARG.
  ASSERT_EQ(RevokeActiveObject(strong, nullptr), S_OK);
  EXPECT_EQ(RefCount(sample_), 1u);
  ASSERT_EQ(GetActiveObject(kClassA, nullptr, &found), S_OK);
  EXPECT_EQ(found, later);
  found->Release();
  EXPECT_EQ(RevokeActiveObject(strong, nullptr), E_INVALIDARG);
  ASSERT_EQ(RevokeActiveObject(weak, nullptr), S_OK);
  // The weak entry is revoked first, then the test's own reference to `later` is released.
  later->Release();
  EXPECT_EQ(GetActiveObject(kClassA, nullptr, &found), MK_E_UNAVAILABLE);
}

// Counts its Run calls.
class Runnable final : public IRunnableObject {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IRunnableObject) {
      *object = static_cast<IRunnableObject*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts, because the object lives on the test's stack and must never be deleted. For the
  // same reason, QueryInterface adds no reference.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetRunningClass(CLSID* clsid) override {
    *clsid = kClassA;
    return S_OK;
  }
  HRESULT Run(void*) override {
    ++runs;
    return S_OK;
  }
  BOOL IsRunning() override { return runs > 0; }
  int runs = 0;
};

TEST_F(AutomationTest, OleRunStartsRunnableObjectsOnce) {
  Runnable runnable;
  EXPECT_EQ(OleRun(&runnable), S_OK);
  // The second OleRun finds IsRunning true and does not call Run again.
  EXPECT_EQ(OleRun(&runnable), S_OK);
  EXPECT_EQ(runnable.runs, 1);
  // Sample has no IRunnableObject, so OleRun returns S_OK without running anything.
  EXPECT_EQ(OleRun(sample_), S_OK);  // not runnable: running already
  EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
}

}  // namespace
