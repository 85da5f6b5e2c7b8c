#include "platform/gui/gfx/font_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace gfx {
namespace {

// Files of one family in its four styles; empty where the family has none.
struct Family {
  const char* regular;
  const char* bold;
  const char* italic;
  const char* bold_italic;
  // What the bold file really holds (see FontFileChoice).
  bool bold_outlines_regular = false;
  int bold_strikes_up_to_ppem = 1 << 20;
};

// fonts-wine's tahomabd.ttf carries Tahoma's outlines at regular weight, and
// bitmap strikes of 13 pixels and more copied from the regular face; only
// its advances and its 9 to 12 pixel strikes are bold.
constexpr Family kTahoma{"tahoma.ttf", "tahomabd.ttf", "", "", true, 12};
constexpr Family kDejaVuSans{"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                             "DejaVuSans-BoldOblique.ttf"};
constexpr Family kDejaVuMono{"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
                             "DejaVuSansMono-BoldOblique.ttf"};

struct Alias {
  std::string_view name;  // lower case
  const Family* family;
};

// The face names programs ask for. The fonts-wine package has a scalable
// Tahoma only: its "MS Sans Serif" and "System" files are bitmap strikes at a
// few sizes without bold, so those names draw with Tahoma too, as later
// systems substituted them.
constexpr std::array kAliases{
    Alias{"", &kTahoma},
    Alias{"tahoma", &kTahoma},
    Alias{"ms sans serif", &kTahoma},
    Alias{"microsoft sans serif", &kTahoma},
    Alias{"ms shell dlg", &kTahoma},
    Alias{"ms shell dlg 2", &kTahoma},
    Alias{"system", &kTahoma},
    Alias{"segoe ui", &kTahoma},
    Alias{"dejavu sans", &kDejaVuSans},
    Alias{"courier", &kDejaVuMono},
    Alias{"courier new", &kDejaVuMono},
    Alias{"lucida console", &kDejaVuMono},
    Alias{"fixedsys", &kDejaVuMono},
    Alias{"terminal", &kDejaVuMono},
    Alias{"dejavu sans mono", &kDejaVuMono},
};

constexpr std::array kFixedDirs{
    "/usr/share/wine/fonts",
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/truetype/wine",
    "/usr/share/fonts/wine",
};
constexpr std::array kSearchRoots{"/usr/share/fonts", "/usr/share/wine"};

std::string LowerAsciiTrimmed(std::u16string_view name) {
  std::string out;
  for (char16_t c : name) {
    if (c == 0) break;
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  auto not_blank = [](char c) { return c != ' ' && c != '\t'; };
  out.erase(out.begin(), std::find_if(out.begin(), out.end(), not_blank));
  out.erase(std::find_if(out.rbegin(), out.rend(), not_blank).base(), out.end());
  return out;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string SearchBelow(const char* root, std::string_view file_name) {
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied,
                                                   ec);
  std::string best;
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    // Several copies may exist; the smallest path keeps the answer stable.
    if (SameNameIgnoringCase(name, file_name) && (best.empty() || it->path().string() < best)) {
      best = it->path().string();
    }
  }
  return best;
}

std::string FindFileUncached(std::string_view file_name) {
  std::error_code ec;
  for (const char* dir : kFixedDirs) {
    std::filesystem::path p = std::filesystem::path(dir) / std::string(file_name);
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  for (const char* root : kSearchRoots) {
    std::string found = SearchBelow(root, file_name);
    if (!found.empty()) return found;
  }
  return {};
}

// The family's file for the style, falling back to its regular file with
// synthetic styling. Empty path when the family has no file at all.
FontFileChoice ChooseInFamily(const Family& f, bool bold, bool italic) {
  const char* wanted = bold ? (italic ? f.bold_italic : f.bold) : (italic ? f.italic : f.regular);
  FontFileChoice c;
  if (*wanted != '\0') c.path = LocateFontFile(wanted);
  bool from_bold_file = !c.path.empty() && wanted == f.bold;
  if (c.path.empty() && bold && italic && *f.bold != '\0') {
    c.path = LocateFontFile(f.bold);
    c.synthetic_italic = !c.path.empty();
    from_bold_file = !c.path.empty();
  }
  if (from_bold_file) {
    c.embolden_outlines = f.bold_outlines_regular;
    c.bold_strikes_up_to_ppem = f.bold_strikes_up_to_ppem;
  }
  if (c.path.empty()) {
    c.path = LocateFontFile(f.regular);
    c.synthetic_bold = bold && !c.path.empty();
    c.synthetic_italic = italic && !c.path.empty();
  }
  return c;
}

}  // namespace

std::string LocateFontFile(std::string_view file_name) {
  static std::mutex mutex;
  static std::map<std::string, std::string, std::less<>> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(file_name);
  if (it != cache.end()) return it->second;
  std::string path = FindFileUncached(file_name);
  cache.emplace(std::string(file_name), path);
  return path;
}

FontFileChoice FallbackFontFile(bool bold, bool italic) { return ChooseInFamily(kDejaVuSans, bold, italic); }

FontFileChoice ChooseFontFile(std::u16string_view face_name, bool bold, bool italic) {
  std::string key = LowerAsciiTrimmed(face_name);
  const Family* family = nullptr;
  for (const Alias& a : kAliases) {
    if (a.name == key) family = a.family;
  }
  if (family != nullptr) {
    FontFileChoice c = ChooseInFamily(*family, bold, italic);
    if (!c.path.empty()) return c;
  }
  FontFileChoice c = FallbackFontFile(bold, italic);
  c.fallback = true;
  return c;
}

}  // namespace gfx
