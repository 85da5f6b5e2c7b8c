// The password lock driven through the real keypad, headless: passwords are
// typed by tapping the keypad's buttons and confirmed with the title-bar
// OK; the settings are read back from the registry of a fresh device root.
#include "app/lock/password_lock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/lock/keypad_template.h"
#include "app/lock/password_keypad.h"
#include "app/lock/password_verifier.h"
#include "app/resources/app_resources.h"
#include "app/start/app_settings.h"
#include "platform/gui/shell/resources.h"
#include "platform/gui/shell/shell.h"
#include "platform/registry/registry.h"
#include "tests/gui/gui_fixture.h"
#include "ui/dialog_route.h"

namespace {

// Tests the password lock and its keypad headless. Each test gets a fresh registry, a started
// shell, the app resources and a top-level owner window, and every keypad is answered by steps
// that Answer queues before the call that shows it. A new PasswordLock is built for each call over
// the same AppSettings, so every result rests on the registry values vacc (the verifier) and
// pwActive (the flag), which the helpers read and write with sentinel defaults. visits_ collects
// what each keypad showed, and the driver's list of message boxes records each complaint.
constexpr char16_t kMissing[] = u"<missing>";
// Returned by ActiveFlag when pwActive is absent, so that a missing flag can be told from any
// stored one.
constexpr DWORD kNoNumber = 0xDEAD;

// The button of a key: '0'..'9' and 'C'.
int KeyId(char16_t key) {
  if (key == u'C') return res::kKeypadClear;
  if (key == u'0') return res::kKeypadZero;
  // '1' to '9' map onto consecutive ids from kKeypadFirstDigit; '9' gives kKeypadFirstDigit + 8.
  return res::kKeypadFirstDigit + (key - u'1');
}

// What one keypad showed while it was up.
struct KeypadVisit {
  std::u16string caption;
  std::u16string prompt;
  std::u16string shown;  // the entry field just before OK
  // The keypad's owner window, as GW_OWNER reports it.
  HWND owner = 0;
};

class PasswordLockTest : public gui_test::GuiTest {
 protected:
  // Order matters: the registry is unbound before anything reads settings, and the shell and
  // resources are set up before AppSettings and the owner window are made.
  void SetUp() override {
    GuiTest::SetUp();
    // The registry binds to this test's device root at its first use.
    UnbindRegistry();
    gui::StartShell();
    res::RegisterAppResources(module_);
    settings_ = std::make_unique<AppSettings>(module_);
    // The top-level window titled Journal, which is the owner these tests pass to the lock and the
    // keypad.
    owner_ = TopLevel(u"Journal");
    ASSERT_NE(owner_, 0u);
  }
  // Reverses SetUp, dropping the settings first and unbinding the registry so the next test binds
  // to its own root.
  void TearDown() override {
    settings_.reset();
    gui::UnregisterModuleResources(module_);
    UnbindRegistry();
    GuiTest::TearDown();
  }

  // Each call builds a new lock over the shared settings and module.
  PasswordLock Lock(HWND owner) { return PasswordLock(*settings_, module_, owner); }
  PasswordLock Lock() { return Lock(owner_); }

  // For the next keypad to come up: taps `keys` ('0'..'9', 'C'), then its
  // title-bar OK.
  void Answer(std::u16string keys) {
    // First step: records the keypad's caption, prompt and owner, then taps the keys. A missing
    // keypad is reported without a fatal assertion, and the second step then does nothing.
    driver().Then([this, keys] {
      PasswordKeypad* keypad = DialogRoute<PasswordKeypad>::Running();
      if (keypad == nullptr) {
        ADD_FAILURE() << "no keypad is up";
        return;
      }
      KeypadVisit visit;
      visit.caption = driver().Text(keypad->GetHwnd());
      visit.prompt = driver().Text(keypad->GetItem(res::kKeypadPrompt));
      visit.owner = GetWindow(keypad->GetHwnd(), GW_OWNER);
      visits_.push_back(visit);
      for (char16_t key : keys) EXPECT_TRUE(driver().TapControl(keypad->GetItem(KeyId(key))));
    });
    // Second step, run after the taps are processed: copies the masked entry field into the last
    // visit and presses the title-bar OK.
    driver().Then([this] {
      PasswordKeypad* keypad = DialogRoute<PasswordKeypad>::Running();
      if (keypad == nullptr || visits_.empty()) return;
      visits_.back().shown = driver().Text(keypad->GetItem(res::kKeypadEntry));
      EXPECT_TRUE(driver().PressTitleOk());
    });
  }

  // kMissing when no verifier is stored.
  std::u16string Verifier() { return settings_->Text(u"vacc", kMissing).CStr(); }
  DWORD ActiveFlag() { return settings_->Number(u"pwActive", kNoNumber); }
  // Both setters assert a result of 1 from the settings write.
  void StoreVerifier(const std::u16string& text) { ASSERT_EQ(settings_->PutText(u"vacc", text.c_str()), 1); }
  void SetActiveFlag(DWORD value) { ASSERT_EQ(settings_->PutNumber(u"pwActive", value), 1); }

  // Sets `digits` as the password through the keypad.
  void SetPassword(const std::u16string& digits) {
    Answer(digits);
    Answer(digits);
    // The two queued answers feed the New and the Re-Enter keypads that SetNew shows.
    ASSERT_TRUE(Lock().SetNew());
  }

  const std::vector<MessageBoxRequest>& Boxes() { return driver().message_boxes(); }

  const HINSTANCE module_ = GetModuleHandleW(nullptr);
  std::unique_ptr<AppSettings> settings_;
  HWND owner_ = 0;
  std::vector<KeypadVisit> visits_;
};

// ---- the keypad -------------------------------------------------------------------

class PasswordKeypadTest : public PasswordLockTest {
 protected:
  // Shows the keypad directly with two entry buffers; the mode decides which buffer receives the
  // typed digits.
  INT_PTR Show(PasswordKeypad::Mode mode) {
    return PasswordKeypad::Show(module_, owner_, mode, KeypadEntries{&first_, &second_});
  }
  // The buffers start with known text so a test can tell which one changed.
  WString first_{u"old first"};
  WString second_{u"old second"};
};

// Every mode shows the same caption and its own prompt and masks three digits as XXX. Each writes
// 907 into the first buffer, except Re-Enter, which writes into the second.
TEST_F(PasswordKeypadTest, EachModeHasItsPromptAndFillsItsEntry) {
  struct Case {
    PasswordKeypad::Mode mode;
    const char16_t* prompt;
    bool fills_second;
  };
  const Case cases[] = {
      {PasswordKeypad::kNew, u"New Password", false},
      {PasswordKeypad::kReEnter, u"Re-Enter Password", true},
      {PasswordKeypad::kEnter, u"Enter Password", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    // Buffers and visits are reset so each case starts from the same state.
    first_.Assign(u"old first");
    second_.Assign(u"old second");
    visits_.clear();
    Answer(u"907");
    EXPECT_EQ(Show(c.mode), 1);
    ASSERT_EQ(visits_.size(), 1u);
    EXPECT_EQ(visits_[0].caption, u"Journal Password");
    EXPECT_EQ(visits_[0].prompt, c.prompt);
    EXPECT_EQ(visits_[0].shown, u"XXX");
    EXPECT_EQ(visits_[0].owner, owner_);
    EXPECT_EQ(std::u16string(first_.CStr()), c.fills_second ? u"old first" : u"907");
    EXPECT_EQ(std::u16string(second_.CStr()), c.fills_second ? u"907" : u"old second");
  }
}

// Clear empties the field, and only the digits typed after it come back, 45678900 out of the
// twelve taps.
TEST_F(PasswordKeypadTest, EntryFieldShowsOneXPerDigitAndNeverTheDigits) {
  // Every key, the field read after each tap.
  struct Step {
    char16_t key;
    const char16_t* shown;
  };
  const Step steps[] = {
      {u'1', u"X"},         {u'2', u"XX"},         {u'3', u"XXX"},       {u'C', u""},
      {u'4', u"X"},         {u'5', u"XX"},         {u'6', u"XXX"},       {u'7', u"XXXX"},
      {u'8', u"XXXXX"},     {u'9', u"XXXXXX"},     {u'0', u"XXXXXXX"},   {u'0', u"XXXXXXXX"},
  };
  for (const Step& step : steps) {
    driver().Then([this, step] {
      PasswordKeypad* keypad = DialogRoute<PasswordKeypad>::Running();
      ASSERT_NE(keypad, nullptr);
      EXPECT_TRUE(driver().TapControl(keypad->GetItem(KeyId(step.key))));
    });
    driver().Then([this, step] {
      PasswordKeypad* keypad = DialogRoute<PasswordKeypad>::Running();
      ASSERT_NE(keypad, nullptr);
      EXPECT_EQ(driver().Text(keypad->GetItem(res::kKeypadEntry)), step.shown) << "after " << char(step.key);
    });
  }
  driver().Then([this] { EXPECT_TRUE(driver().PressTitleOk()); });
  EXPECT_EQ(Show(PasswordKeypad::kEnter), 1);
  EXPECT_EQ(std::u16string(first_.CStr()), u"45678900");
}

// WM_CLOSE and an IDCANCEL click are both sent while the keypad is up. The next step still finds
// it running, and the title OK alone closes it, returning 1 with the single digit typed.
TEST_F(PasswordKeypadTest, OnlyTheTitleOkClosesIt) {
  bool still_up = false;
  driver().Then([this] {
    HWND keypad = DialogRoute<PasswordKeypad>::Running()->GetHwnd();
    EXPECT_TRUE(driver().TapControl(GetDlgItem(keypad, KeyId(u'5'))));
    SendMessageW(keypad, WM_CLOSE, 0, 0);
    SendMessageW(keypad, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  driver().Then([&] {
    still_up = DialogRoute<PasswordKeypad>::Running() != nullptr;
    EXPECT_TRUE(driver().PressTitleOk());
  });
  EXPECT_EQ(Show(PasswordKeypad::kEnter), 1);
  EXPECT_TRUE(still_up);
  EXPECT_EQ(std::u16string(first_.CStr()), u"5");
}

// Checks each control's font for height and bold weight. Then, after an 8 is typed, it counts pure
// blue pixels in the prompt and in the entry field and compares the prompt's corner with the
// dialog's background.
TEST_F(PasswordKeypadTest, FontsAndTheBluePromptOnTheDialogBackground) {
  struct FontCase {
    int id;
    LONG height;
  };
  const FontCase fonts[] = {{res::kKeypadFirstDigit, -15}, {res::kKeypadZero, -15}, {res::kKeypadClear, -15},
                            {res::kKeypadEntry, -15},      {res::kKeypadPrompt, -11}};
  driver().Then([&] {
    PasswordKeypad* keypad = DialogRoute<PasswordKeypad>::Running();
    ASSERT_NE(keypad, nullptr);
    for (const FontCase& f : fonts) {
      SCOPED_TRACE(testing::Message() << "item " << f.id);
      const auto font = static_cast<HFONT>(SendMessageW(keypad->GetItem(f.id), WM_GETFONT, 0, 0));
      LOGFONTW lf{};
      ASSERT_NE(GetObjectW(font, sizeof lf, &lf), 0);
      EXPECT_EQ(lf.lfHeight, f.height);
      EXPECT_EQ(lf.lfWeight, FW_BOLD);
    }
    EXPECT_TRUE(driver().TapControl(keypad->GetItem(KeyId(u'8'))));
  });
  int blue_in_prompt = 0;
  int blue_in_entry = 0;
  COLORREF prompt_corner = 0;
  COLORREF dialog_background = 0;
  driver().Then([&] {
    PasswordKeypad* keypad = DialogRoute<PasswordKeypad>::Running();
    ASSERT_NE(keypad, nullptr);
    RECT prompt{};
    RECT entry{};
    RECT dialog{};
    GetWindowRect(keypad->GetItem(res::kKeypadPrompt), &prompt);
    GetWindowRect(keypad->GetItem(res::kKeypadEntry), &entry);
    keypad->GetWindowRect(&dialog);
    // Scans every pixel of the prompt's screen rectangle; more than 20 blue pixels means its text
    // is drawn blue.
    for (int y = prompt.top; y < prompt.bottom; ++y)
      for (int x = prompt.left; x < prompt.right; ++x) blue_in_prompt += driver().Pixel(x, y) == RGB(0, 0, 255);
    for (int y = entry.top; y < entry.bottom; ++y)
      for (int x = entry.left; x < entry.right; ++x) blue_in_entry += driver().Pixel(x, y) == RGB(0, 0, 255);
    // One pixel in from the prompt's top-left corner must match the dialog background sampled
    // between prompt and entry.
    prompt_corner = driver().Pixel(prompt.left + 1, prompt.top + 1);
    // Between the prompt and the entry field, left of the field: the
    // dialog's own background.
    dialog_background = driver().Pixel(dialog.left + 2, (prompt.bottom + entry.top) / 2);
    EXPECT_TRUE(driver().PressTitleOk());
  });
  EXPECT_EQ(Show(PasswordKeypad::kNew), 1);
  EXPECT_GT(blue_in_prompt, 20);
  EXPECT_EQ(blue_in_entry, 0);
  EXPECT_EQ(prompt_corner, dialog_background);
}

TEST_F(PasswordKeypadTest, KeysStandInThreeColumnsWithZeroTwiceAsWide) {
  std::vector<RECT> keys;
  RECT client{};
  driver().Then([&] {
    PasswordKeypad* keypad = DialogRoute<PasswordKeypad>::Running();
    ASSERT_NE(keypad, nullptr);
    // Ids from kKeypadFirstDigit to kKeypadClear are collected in order: nine digits, then zero at
    // index 9 and Clear at index 10.
    for (int id = res::kKeypadFirstDigit; id <= res::kKeypadClear; ++id) {
      RECT r{};
      GetWindowRect(keypad->GetItem(id), &r);
      keypad->ScreenToClient(&r);
      keys.push_back(r);
    }
    keypad->GetClientRect(&client);
    EXPECT_TRUE(driver().PressTitleOk());
  });
  EXPECT_EQ(Show(PasswordKeypad::kEnter), 1);
  ASSERT_EQ(keys.size(), 11u);
  const int width = keys[0].right - keys[0].left;
  const int height = keys[0].bottom - keys[0].top;
  EXPECT_GE(width, 40);
  EXPECT_GE(height, 24);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(testing::Message() << "key " << i + 1);
    // Index i sits in column i % 3 and row i / 3; index 4 shares its left edge with index 1 and
    // its top edge with index 3.
    EXPECT_EQ(keys[i].left, keys[i % 3].left);    // same column as the first row
    EXPECT_EQ(keys[i].top, keys[i / 3 * 3].top);  // same row as its row's first key
    EXPECT_EQ(keys[i].right - keys[i].left, width);
    EXPECT_EQ(keys[i].bottom - keys[i].top, height);
    if (i % 3 > 0) {
      EXPECT_GT(keys[i].left, keys[i - 1].right);
    }
    if (i >= 3) {
      EXPECT_GT(keys[i].top, keys[i - 3].bottom);
    }
  }
  const RECT& zero = keys[9];
  const RECT& clear = keys[10];
  // Zero spans the first two columns of the bottom row and Clear the third, both below the row
  // holding indexes 6 to 8.
  EXPECT_EQ(zero.left, keys[6].left);
  EXPECT_EQ(zero.right, keys[7].right);
  EXPECT_EQ(clear.left, keys[8].left);
  EXPECT_EQ(clear.right, keys[8].right);
  EXPECT_EQ(zero.top, clear.top);
  EXPECT_GT(zero.top, keys[6].bottom);
  EXPECT_LE(clear.bottom, client.bottom);
  EXPECT_LE(clear.right, client.right);
}

// ---- setting a password -----------------------------------------------------------

TEST_F(PasswordLockTest, SetNewStoresAHashAndTurnsTheLockOn) {
  // Two matching entries store an argon2id verifier that does not contain the digits and fits the
  // settings' text limit. They also set pwActive to 1 and show one information box owned by the
  // lock's owner; the same digits then pass Ask without another box.
  Answer(u"1234");
  Answer(u"1234");
  EXPECT_TRUE(Lock().SetNew());

  ASSERT_EQ(visits_.size(), 2u);
  EXPECT_EQ(visits_[0].prompt, u"New Password");
  EXPECT_EQ(visits_[1].prompt, u"Re-Enter Password");
  EXPECT_EQ(visits_[0].shown, u"XXXX");
  EXPECT_EQ(visits_[1].shown, u"XXXX");
  EXPECT_EQ(ActiveFlag(), 1u);
  EXPECT_TRUE(Lock().IsActive());
  const std::u16string stored = Verifier();
  EXPECT_TRUE(stored.starts_with(u"$argon2id$")) << std::string(stored.begin(), stored.end());
  EXPECT_EQ(stored.find(u"1234"), std::u16string::npos);
  EXPECT_LE(stored.size(), static_cast<size_t>(AppSettings::kMaxTextChars));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, u"Password Active");
  EXPECT_EQ(Boxes()[0].caption, u"Journal Password");
  EXPECT_EQ(Boxes()[0].flags, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(Boxes()[0].owner, owner_);

  Answer(u"1234");
  EXPECT_TRUE(Lock().Ask());
  EXPECT_EQ(Boxes().size(), 1u);  // no complaint
}

// Every mismatched, empty or cleared entry makes SetNew fail with one exclamation box and leaves
// both values unset. An empty first entry, including 55 followed by Clear, shows only one keypad.
TEST_F(PasswordLockTest, SetNewRefusesEmptyOrDifferentEntriesAndStoresNothing) {
  struct Case {
    const char16_t* name;
    std::u16string first;
    std::u16string second;
    size_t keypads;  // an empty first entry asks no second time
  };
  const Case cases[] = {
      {u"different", u"1234", u"1243", 2},
      {u"longer second", u"1234", u"12345", 2},
      {u"empty second", u"1234", u"", 2},
      {u"empty first", u"", u"", 1},
      {u"cleared first", u"55C", u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    visits_.clear();
    Answer(c.first);
    if (c.keypads == 2) Answer(c.second);
    const size_t boxes_before = Boxes().size();
    EXPECT_FALSE(Lock().SetNew());
    EXPECT_EQ(visits_.size(), c.keypads);
    // No queued step is left over, so a second answer is queued only in the cases that get a
    // second keypad.
    EXPECT_EQ(driver().pending_steps(), 0u);
    EXPECT_EQ(ActiveFlag(), kNoNumber);
    EXPECT_EQ(Verifier(), kMissing);
    ASSERT_EQ(Boxes().size(), boxes_before + 1);
    EXPECT_EQ(Boxes().back().text, u"Inconsistently Entered Passwords. Password NOT Active");
    EXPECT_EQ(Boxes().back().caption, u"Password NOT Set");
    EXPECT_EQ(Boxes().back().flags, MB_OK | MB_ICONEXCLAMATION);
  }
}

// A failed SetNew over an active password keeps the old verifier, so the old digits still open the
// lock and the new ones do not.
TEST_F(PasswordLockTest, MismatchedNewPasswordLeavesTheActiveOneInPlace) {
  SetPassword(u"1111");
  const std::u16string before = Verifier();

  Answer(u"1234");
  Answer(u"1243");
  EXPECT_FALSE(Lock().SetNew());

  EXPECT_EQ(ActiveFlag(), 1u);
  EXPECT_EQ(Verifier(), before);
  Answer(u"1111");
  EXPECT_TRUE(Lock().Ask());
  Answer(u"1234");
  EXPECT_FALSE(Lock().Ask());
}

// Setting the same digits twice gives a different verifier text, and the digits still verify.
TEST_F(PasswordLockTest, EverySetNewSaltsAfresh) {
  SetPassword(u"2580");
  const std::u16string first = Verifier();
  SetPassword(u"2580");
  EXPECT_NE(Verifier(), first);
  Answer(u"2580");
  EXPECT_TRUE(Lock().Ask());
}

// ---- asking for it ----------------------------------------------------------------

TEST_F(PasswordLockTest, AskAcceptsOnlyTheStoredDigits) {
  // Digits must match exactly. Clear discards what came before it, so 13C2468 is accepted and
  // 2468C is not, and each rejection shows one exclamation box with no owner.
  SetPassword(u"2468");
  struct Case {
    std::u16string keys;
    bool accepted;
  };
  const Case cases[] = {
      {u"2468", true},  {u"2467", false}, {u"24680", false}, {u"246", false},
      {u"", false},     {u"2468C", false}, {u"13C2468", true}, {u"02468", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys.begin(), c.keys.end()));
    visits_.clear();
    const size_t boxes_before = Boxes().size();
    Answer(c.keys);
    EXPECT_EQ(Lock().Ask(), c.accepted);
    ASSERT_EQ(visits_.size(), 1u);
    EXPECT_EQ(visits_[0].prompt, u"Enter Password");
    if (c.accepted) {
      EXPECT_EQ(Boxes().size(), boxes_before);
    } else {
      ASSERT_EQ(Boxes().size(), boxes_before + 1);
      EXPECT_EQ(Boxes().back().text, u"Incorrect Password!\nAccess Denied");
      EXPECT_EQ(Boxes().back().caption, u"Orvan Journal");
      EXPECT_EQ(Boxes().back().flags, MB_OK | MB_ICONEXCLAMATION);
      EXPECT_EQ(Boxes().back().owner, 0u);  // not the lock's owner
    }
  }
  EXPECT_TRUE(Lock().IsActive());
}

// With pwActive set but no vacc, every entry is refused with one box each, and nothing is written.
TEST_F(PasswordLockTest, ActiveFlagWithoutAVerifierAcceptsNothing) {
  SetActiveFlag(1);
  for (const std::u16string keys : {u"1234", u"", u"0"}) {
    Answer(keys);
    EXPECT_FALSE(Lock().Ask()) << std::string(keys.begin(), keys.end());
  }
  EXPECT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Verifier(), kMissing);
}

// Neither a text that is not digits nor an argon2id string with a broken tail verifies; each
// refusal shows a box.
TEST_F(PasswordLockTest, UnrecognisedVerifierAcceptsNothing) {
  SetActiveFlag(1);
  StoreVerifier(u"12ab");
  Answer(u"12");
  EXPECT_FALSE(Lock().Ask());
  StoreVerifier(u"$argon2id$v=19$m=65536,t=2,p=1$broken");
  Answer(u"12");
  EXPECT_FALSE(Lock().Ask());
  EXPECT_EQ(Boxes().size(), 2u);
}

// A stored all-digit verifier is compared as text, so 42 does not match 0042. A match replaces it
// with an argon2id verifier, and later matches leave that verifier untouched.
TEST_F(PasswordLockTest, PlainDigitsFromAnEarlierVersionAreAcceptedOnceThenHashed) {
  SetActiveFlag(1);
  StoreVerifier(u"0042");

  Answer(u"42");  // the digits are compared as they are
  EXPECT_FALSE(Lock().Ask());
  EXPECT_EQ(Verifier(), u"0042");

  Answer(u"0042");
  EXPECT_TRUE(Lock().Ask());
  const std::u16string hashed = Verifier();
  EXPECT_TRUE(hashed.starts_with(u"$argon2id$"));
  EXPECT_EQ(lock::FormOf(hashed), lock::VerifierForm::kHashed);

  Answer(u"0042");
  EXPECT_TRUE(Lock().Ask());
  EXPECT_EQ(Verifier(), hashed);  // hashed once, not again at every start
  Answer(u"42");
  EXPECT_FALSE(Lock().Ask());
}

// ---- state ------------------------------------------------------------------------

TEST_F(PasswordLockTest, IsActiveFollowsTheFlag) {
  EXPECT_FALSE(Lock().IsActive());  // never set
  // Any nonzero flag counts as active: 1 and 7 do, 0 does not.
  const std::pair<DWORD, bool> cases[] = {{1, true}, {0, false}, {7, true}};
  for (const auto& [flag, active] : cases) {
    SetActiveFlag(flag);
    EXPECT_EQ(Lock().IsActive(), active) << flag;
  }
}

// Clear sets pwActive to 0 and deletes vacc without showing a keypad.
TEST_F(PasswordLockTest, ClearTurnsTheLockOffAndRemovesTheVerifier) {
  SetPassword(u"9876");
  EXPECT_TRUE(Lock().Clear());
  EXPECT_FALSE(Lock().IsActive());
  EXPECT_EQ(ActiveFlag(), 0u);
  EXPECT_EQ(Verifier(), kMissing);
  EXPECT_EQ(visits_.size(), 2u);  // only SetPassword's keypads
  const size_t boxes = Boxes().size();

  // A second clear finds no verifier to delete: it says so by its result,
  // quietly, and the lock stays off.
  EXPECT_FALSE(Lock().Clear());
  EXPECT_EQ(Boxes().size(), boxes);
  EXPECT_FALSE(Lock().IsActive());
}

}  // namespace
