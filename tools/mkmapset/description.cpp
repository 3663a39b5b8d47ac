/*
 * Parses a map-set description into a MapSetSource. Each line is a keyword followed by
 * '|'-separated fields; it is converted from UTF-8 to Latin-1 and sent to a Reader handler, which
 * fills the MapSetDesc and records the line of each item in a parallel SourcePlace list. A fault
 * in a line throws LineError, which Text catches and stores with a "file:line" prefix; reading
 * stops after 20 errors. KeyTable maps keys of names, categories, cities, postcodes and streets to
 * item indices, so an item must be defined before a later line refers to it. A 'favourites' line
 * reads a second file through the same loop, limited to favourite keywords. PlaceOf maps a writer
 * error back to the line of its item.
 */
#include "tools/mkmapset/description.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unordered_map>

namespace mkmapset {

namespace {

namespace fs = std::filesystem;

// After this many collected errors, Text stops reading further lines.
constexpr size_t kMaxErrors = 20;

// A fault of the line being read.
struct LineError {
  std::string message;
};

// Every check inside a line handler reports through this throw, which leaves the handler at once
// so a bad line adds nothing further.
[[noreturn]] void Bad(const std::string& message) { throw LineError{message}; }

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// A line of 0 stands for the file as a whole and prints the file name alone.
std::string Where(const SourcePlace& p) { return p.line > 0 ? p.file + ":" + std::to_string(p.line) : p.file; }

// UTF-8 to the files' 8-bit Latin-1; tabs become blanks.
std::string ToLatin1(const std::string& line) {
  // Decodes one code point per step: the lead byte gives the sequence length and its payload bits,
  // and each continuation byte adds 6 bits. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size();) {
    auto b = static_cast<unsigned char>(line[i]);
    uint32_t cp;
    size_t n;
    if (b < 0x80) {
      cp = b;
      n = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      n = 4;
    } else {
      Bad("the line is not UTF-8 text (byte " + std::to_string(b) + " at column " + std::to_string(i + 1) + ")");
    }
    // Rejects a sequence that the lead byte says is longer than the rest of the line.
    if (i + n > line.size()) Bad("the line is not UTF-8 text (it ends inside a character)");
    for (size_t k = 1; k < n; k++) {
      auto c = static_cast<unsigned char>(line[i + k]);
      if ((c & 0xC0) != 0x80) Bad("the line is not UTF-8 text (column " + std::to_string(i + 1) + ")");
      cp = (cp << 6) | (c & 0x3F);
    }
    // Only code points up to 0xFF fit the 8-bit files, so one Latin-1 byte is written per
    // character.
    if (cp > 0xFF) {
      char u[16];
      std::snprintf(u, sizeof u, "U+%04X", static_cast<unsigned>(cp));
      Bad(std::string("character ") + u + " at column " + std::to_string(i + 1) +
          " is not in Latin-1, the character set of the files");
    }
    // The tab is turned into a blank before the control check, so tabs are the one control
    // character that passes.
    if (cp == '\t') cp = ' ';
    if (cp < 0x20 || cp == 0x7F) Bad("control character " + std::to_string(cp) + " at column " + std::to_string(i + 1));
    out += static_cast<char>(cp);
    i += n;
  }
  return out;
}

// Trims blanks only; a string made only of blanks gives "".
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Fields separated by '|'; "\|" is a bar and "\\" a backslash inside a field.
std::vector<std::string> SplitFields(const std::string& rest) {
  // Starts with one empty field, so an empty rest yields one empty field and not none, which is
  // what the field counts of the handlers expect.
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < rest.size(); i++) {
    char c = rest[i];
    if (c == '\\') {
      if (i + 1 >= rest.size() || (rest[i + 1] != '|' && rest[i + 1] != '\\')) {
        Bad("a backslash escapes '|' or '\\' only; write \\\\ for a backslash");
      }
      // Skips the backslash and keeps the escaped character, e.g. "a\|b | c" gives the fields
      // "a|b" and "c".
      fields.back() += rest[++i];
    } else if (c == '|') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  // Fields are trimmed after splitting, so blanks around a bar do not count.
  for (std::string& f : fields) f = Trim(f);
  return fields;
}

bool IsKey(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string Key(const std::string& s, const char* what) {
  if (!IsKey(s)) Bad(Quote(s) + " is no " + what + " key (letters, digits, '_', '.' and '-')");
  return s;
}

// A decimal number without exponent; strtod alone would take "nan" or hex.
double Decimal(const std::string& s, const std::string& what) {
  // An optional sign is skipped. The rest must be digits with at most one dot: "1." and ".5" pass,
  // while "." and "-" have no digit and fail.
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  size_t digits = 0, dots = 0;
  for (size_t k = i; k < s.size(); k++) {
    if (s[k] >= '0' && s[k] <= '9') {
      digits++;
    } else if (s[k] == '.') {
      dots++;
    } else {
      // Any other character, such as 'e', 'x' or 'n', zeroes the digit count so the check below
      // rejects the whole string.
      digits = 0;
      break;
    }
  }
  if (digits == 0 || dots > 1) Bad(Quote(s) + " is no decimal number (" + what + ")");
  return std::strtod(s.c_str(), nullptr);
}

// One coordinate such as 47.4123N: degrees and the hemisphere letter.
double Hemisphere(const std::string& s, char plus, char minus, double limit, const char* what) {
  // The last character must be one of the two hemisphere letters, and a leading sign is refused
  // because the letter alone gives the sign, e.g. "9.5W" gives -9.5.
  char letter = s.empty() ? 0 : s.back();
  if (letter != plus && letter != minus) {
    Bad(Quote(s) + " is no " + what + ": degrees followed by " + plus + " or " + minus + " (as in 47.25" + plus + ")");
  }
  std::string number = s.substr(0, s.size() - 1);
  if (!number.empty() && (number[0] == '-' || number[0] == '+')) Bad(Quote(s) + ": the letter gives the sign");
  double v = Decimal(number, what);
  // The limit is inclusive: 90N is accepted and 90.1N is not.
  if (v > limit) Bad(Quote(s) + " lies beyond " + std::to_string(static_cast<int>(limit)) + " degrees");
  return letter == minus ? -v : v;
}

// "47.4123N 9.5012E": latitude, then longitude.
void Position(const std::string& field, double* lat, double* lon) {
  // The field must split into exactly two words, and the latitude always comes first.
  std::vector<std::string> w = Words(field);
  if (w.size() != 2) Bad("a position is a latitude and a longitude, as in 47.4123N 9.5012E");
  *lat = Hemisphere(w[0], 'N', 'S', 90, "latitude");
  *lon = Hemisphere(w[1], 'E', 'W', 180, "longitude");
}

uint32_t Number32(const std::string& s) {
  const char* p = s.c_str();
  // "0x" alone is not hex because it needs a digit after the prefix, so it falls to the decimal
  // check and fails on 'x'.
  bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  bool negative = !hex && !s.empty() && s[0] == '-';
  bool ok = !s.empty();
  for (size_t k = hex ? 2 : (negative ? 1 : 0); k < s.size(); k++) {
    char c = s[k];
    bool digit = (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    ok = ok && digit;
  }
  // "-" alone passes the digit loop with no digits, so it is refused here.
  if (!ok || s == "-") Bad(Quote(s) + " is no number (decimal, negative decimal or 0x hexadecimal)");
  errno = 0;
  if (negative) {
    long long v = std::strtoll(p, nullptr, 10);
    if (errno != 0 || v < -2147483648LL) Bad(Quote(s) + " does not fit 32 bits");
    // A negative value is kept as its 32-bit two's-complement pattern, e.g. -1 gives 0xFFFFFFFF;
    // -2147483648 is the lowest value accepted.
    return static_cast<uint32_t>(v);
  }
  unsigned long long v = std::strtoull(p, nullptr, hex ? 16 : 10);
  // strtoull sets errno when the value is out of range, and values above 0xFFFFFFFF such as
  // 4294967296 are refused as well.
  if (errno != 0 || v > 0xFFFFFFFFull) Bad(Quote(s) + " does not fit 32 bits");
  return static_cast<uint32_t>(v);
}

// Keys of one kind of item and where each was defined.
class KeyTable {
 public:
  explicit KeyTable(const char* kind) : kind_(kind) {}
  // The index given to a key is the size of places before the push. Callers append the item to the
  // description right after Add, so the key index, the place and the item share one position. A
  // second use of a key throws and names the first definition, since emplace keeps the existing
  // entry.
  uint32_t Add(const std::string& key, const SourcePlace& at, std::vector<SourcePlace>* places) {
    auto [it, added] = index_.emplace(key, static_cast<uint32_t>(places->size()));
    if (!added) {
      Bad(std::string(kind_) + " " + Quote(key) + " is defined twice (first at " + Where((*places)[it->second]) + ")");
    }
    places->push_back(at);
    return it->second;
  }
  // An unknown key throws, so references work only to items defined on earlier lines.
  uint32_t Find(const std::string& key) const {
    auto it = index_.find(key);
    if (it == index_.end()) Bad("unknown " + std::string(kind_) + " " + Quote(key));
    return it->second;
  }

 private:
  const char* kind_;
  std::unordered_map<std::string, uint32_t> index_;
};

class Reader {
 public:
  // out_, d_ and errors_ refer to the caller's objects, so all results are written there directly.
  Reader(MapSetSource* out, std::vector<std::string>* errors) : out_(*out), d_(out->desc), errors_(*errors) {}

  bool Main(const std::string& text, const std::string& fileName) {
    out_.main = SourcePlace{fileName, 0};
    Text(text, fileName, false);
    // The checks for required lines run only if reading was not stopped, since a stopped read may
    // simply not have reached them.
    if (!Stopped()) {
      if (d_.languages.empty()) Error(out_.main, "no 'languages' line");
      if (!haveOrigin_) Error(out_.main, "no 'origin' line");
      if (d_.categories.empty()) Error(out_.main, "no 'category' line");
    }
    // Without a reflat line, the reference latitude defaults to the origin's latitude.
    if (!haveRefLat_) d_.refLat = d_.originLat;
    // The result is true only when no error was collected.
    return errors_.empty();
  }

 private:
  bool Stopped() const { return errors_.size() >= kMaxErrors; }

  void Error(const SourcePlace& at, const std::string& message) {
    // Once the cap is reached further errors are dropped, and the error that reaches it gets a
    // note saying reading stopped.
    if (Stopped()) return;
    errors_.push_back(At(at, message));
    if (Stopped()) errors_.back() += " (too many errors; reading stopped)";
  }

  void Text(const std::string& text, const std::string& fileName, bool favouritesOnly) {
    size_t pos = 0;
    // A UTF-8 byte-order mark at the very start is skipped.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;  // a byte-order mark
    // pos <= size lets a last line without a newline be read; text ending in '\n' gives one extra
    // empty line, which Line skips.
    for (int line = 1; pos <= text.size() && !Stopped(); line++) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string raw = text.substr(pos, end - pos);
      // A '\r' before the newline is removed so CRLF files read like LF files.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      pos = end + 1;
      // at_ is set before the handler runs because handlers record it as the item's place and
      // Error reports it.
      at_ = SourcePlace{fileName, line};
      try {
        Line(raw, favouritesOnly);
      } catch (const LineError& e) {
        Error(at_, e.message);
      }
    }
  }

  void Line(const std::string& raw, bool favouritesOnly) {
    size_t first = raw.find_first_not_of(" \t");
    // Blank and '#' lines are skipped before Latin-1 conversion, so comments may hold any UTF-8
    // text.
    if (first == std::string::npos || raw[first] == '#') return;
    std::string line = Trim(ToLatin1(raw));
    size_t blank = line.find(' ');
    std::string keyword = line.substr(0, blank);
    // The keyword runs up to the first blank; a line with no blank has no fields and gets the
    // single empty field from SplitFields.
    std::vector<std::string> f = SplitFields(blank == std::string::npos ? "" : line.substr(blank + 1));
    using Handler = void (Reader::*)(const std::vector<std::string>&);
    struct Kind {
      const char* keyword;
      Handler handler;
      bool favourite;
    };
    static const Kind kinds[] = {
        {"title", &Reader::Title, false},          {"origin", &Reader::Origin, false},
        {"reflat", &Reader::RefLat, false},        {"languages", &Reader::Languages, false},
        {"catname", &Reader::CatName, false},      {"company", &Reader::Company, false},
        {"restaurant", &Reader::Restaurant, false}, {"category", &Reader::Category, false},
        {"city", &Reader::City, false},            {"postcode", &Reader::Postcode, false},
        {"street", &Reader::Street, false},        {"poi", &Reader::Poi, false},
        {"favourites", &Reader::Favourites, false}, {"favourite", &Reader::Favourite, true},
        {"line", &Reader::FavLine, true},          {"position", &Reader::FavPosition, true},
        {"position2", &Reader::FavPosition2, true}, {"data", &Reader::FavData, true},
    };
    for (const Kind& k : kinds) {
      if (keyword != k.keyword) continue;
      // A favourites file may only hold the keywords marked favourite; the main description
      // accepts all of them.
      if (favouritesOnly && !k.favourite) {
        Bad(Quote(keyword) + " belongs in the map-set description; a favourites file holds favourites only");
      }
      (this->*k.handler)(f);
      return;
    }
    Bad("unknown keyword " + Quote(keyword));
  }

  // Fields of a line: exactly n, or between lo and hi, with the syntax shown.
  static void Fields(const std::vector<std::string>& f, size_t lo, size_t hi, const char* syntax) {
    // lo and hi are inclusive bounds on the number of fields.
    if (f.size() < lo || f.size() > hi) {
      Bad("expected " + std::string(syntax) + " (" + std::to_string(f.size()) + " field" +
          (f.size() == 1 ? "" : "s") + " given)");
    }
  }

  void Once(bool* seen, const char* keyword) {
    if (*seen) Bad(Quote(keyword) + " is given twice");
    *seen = true;
  }

  void Title(const std::vector<std::string>& f) {
    Fields(f, 1, 1, "title TEXT");
    Once(&haveTitle_, "title");
    d_.title = f[0];
  }

  void Origin(const std::vector<std::string>& f) {
    Fields(f, 1, 1, "origin LAT LON");
    Once(&haveOrigin_, "origin");
    Position(f[0], &d_.originLat, &d_.originLon);
  }

  void RefLat(const std::vector<std::string>& f) {
    Fields(f, 1, 1, "reflat DEGREES");
    Once(&haveRefLat_, "reflat");
    // Unlike the origin, the bound here is strict: 90 and -90 are refused.
    double v = Decimal(f[0], "reference latitude");
    if (std::fabs(v) >= 90) Bad("the reference latitude lies between -90 and 90 degrees");
    d_.refLat = v;
  }

  void Languages(const std::vector<std::string>& f) {
    Fields(f, 1, 1, "languages CODE CODE ...");
    Once(&haveLanguages_, "languages");
    // Each code must be exactly three ASCII letters, and duplicates are compared with case, so
    // "GER" and "ger" both pass.
    for (const std::string& code : Words(f[0])) {
      bool letters = code.size() == 3;
      for (char c : code) letters = letters && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
      if (!letters) Bad(Quote(code) + " is no language code (three letters, as in GER)");
      for (const std::string& have : d_.languages) {
        if (have == code) Bad("language " + Quote(code) + " is given twice");
      }
      d_.languages.push_back(code);
    }
  }

  // key | LANG=text | ... | icon=N
  void Name(const std::vector<std::string>& f, const char* keyword, KeyTable* keys, std::vector<writer::PoiName>* names,
            std::vector<SourcePlace>* places, bool numberedIcons) {
    // Checks run in this order: field count, a prior languages line, each LANG=TEXT pair, then the
    // key. The key is added only after every check has passed, so a failed line defines nothing.
    if (f.size() < 2) Bad(std::string("expected ") + keyword + " KEY | LANG=TEXT | ... [| icon=N]");
    if (d_.languages.empty()) Bad("the 'languages' line must come before the first name");
    writer::PoiName name;
    // Catnames get their list position plus one as their default icon, e.g. the third catname gets
    // 3; other names default to 0. An icon=N pair overrides the default.
    name.icon = numberedIcons ? static_cast<uint32_t>(names->size() + 1) : 0;
    bool haveIcon = false;
    for (size_t k = 1; k < f.size(); k++) {
      size_t eq = f[k].find('=');
      if (eq == std::string::npos) Bad(Quote(f[k]) + " is no LANG=TEXT pair");
      std::string lang = Trim(f[k].substr(0, eq));
      std::string text = Trim(f[k].substr(eq + 1));
      // "icon" is handled before the language lookup, so it never needs to be on the languages
      // line.
      if (lang == "icon") {
        if (haveIcon) Bad("the icon is given twice");
        haveIcon = true;
        name.icon = Number32(text);
        continue;
      }
      bool known = false;
      for (const std::string& l : d_.languages) known = known || l == lang;
      if (!known) Bad("language " + Quote(lang) + " is not on the 'languages' line");
      for (const writer::PoiLangText& t : name.texts) {
        if (t.lang == lang) Bad("language " + Quote(lang) + " is given twice");
      }
      if (text.size() > writer::kMapSetNameTextMax) Bad("the " + lang + " text is longer than 255 characters");
      name.texts.push_back({lang, text});
    }
    if (name.texts.empty()) Bad("the name has no text");
    keys->Add(Key(f[0], keyword), at_, places);
    names->push_back(name);
  }

  void CatName(const std::vector<std::string>& f) {
    Name(f, "catname", &catNameKeys_, &d_.catNames, &out_.catNames, true);
  }
  void Company(const std::vector<std::string>& f) {
    Name(f, "company", &companyKeys_, &d_.compNames, &out_.companies, false);
  }
  void Restaurant(const std::vector<std::string>& f) {
    Name(f, "restaurant", &restaurantKeys_, &d_.restNames, &out_.restaurants, false);
  }

  // key | name=K [| company=K] [| restaurant=K] [| form=six|split]
  void Category(const std::vector<std::string>& f) {
    const char* syntax = "category KEY | name=CATNAME [| company=KEY] [| restaurant=KEY] [| form=six|split]";
    // Field 0 is the key; each of fields 1 to 4 is one attribute, and each attribute may appear
    // only once.
    Fields(f, 2, 5, syntax);
    writer::MapSetCategory c;
    bool haveName = false, haveCompany = false, haveRestaurant = false, haveForm = false;
    for (size_t k = 1; k < f.size(); k++) {
      size_t eq = f[k].find('=');
      if (eq == std::string::npos) Bad(Quote(f[k]) + " is no ATTRIBUTE=VALUE pair; expected " + syntax);
      std::string attr = Trim(f[k].substr(0, eq));
      std::string value = Trim(f[k].substr(eq + 1));
      if (attr == "name") {
        Once(&haveName, "name");
        // Catnames, companies and restaurants must be defined on earlier lines, because Find
        // throws on a key it does not know.
        c.name = catNameKeys_.Find(value);
      } else if (attr == "company") {
        Once(&haveCompany, "company");
        c.company = companyKeys_.Find(value);
      } else if (attr == "restaurant") {
        Once(&haveRestaurant, "restaurant");
        c.restaurant = restaurantKeys_.Find(value);
      } else if (attr == "form") {
        Once(&haveForm, "form");
        if (value != "six" && value != "split") Bad("the form is six or split, not " + Quote(value));
        c.split = value == "split";
      } else {
        Bad("unknown attribute " + Quote(attr) + "; expected " + syntax);
      }
    }
    // Every category needs a catname; company, restaurant and form are optional.
    if (!haveName) Bad("the category has no name=CATNAME");
    categoryKeys_.Add(Key(f[0], "category"), at_, &out_.categories);
    d_.categories.push_back(c);
  }

  void City(const std::vector<std::string>& f) {
    Fields(f, 2, 2, "city KEY | NAME");
    if (f[1].empty()) Bad("the city has no name");
    if (f[1].size() > writer::kMapSetAddressTextMax) Bad("the city name is longer than 62 characters");
    cityKeys_.Add(Key(f[0], "city"), at_, &out_.cities);
    d_.cities.push_back(f[1]);
  }

  void Postcode(const std::vector<std::string>& f) {
    Fields(f, 1, 2, "postcode KEY [| TEXT]");
    // With one field the key doubles as the text, e.g. "postcode 12345" has key and text "12345".
    std::string text = f.size() == 2 ? f[1] : f[0];
    if (text.empty()) Bad("the postcode has no text");
    if (text.size() > writer::kMapSetAddressTextMax) Bad("the postcode is longer than 62 characters");
    postcodeKeys_.Add(Key(f[0], "postcode"), at_, &out_.postcodes);
    d_.postcodes.push_back(text);
  }

  // "key" or "brief/detail"
  void Pair(const KeyTable& keys, const std::string& field, uint32_t* brief, uint32_t* detail) {
    // Without a slash one key serves both parts, e.g. "bergdorf" sets brief and detail to the same
    // city; "a/b" sets them to different cities.
    size_t slash = field.find('/');
    *brief = keys.Find(Trim(field.substr(0, slash)));
    *detail = slash == std::string::npos ? *brief : keys.Find(Trim(field.substr(slash + 1)));
  }

  writer::MapSetPlace Place(const std::string& city, const std::string& postcode) {
    writer::MapSetPlace p;
    Pair(cityKeys_, city, &p.city, &p.cityDetail);
    Pair(postcodeKeys_, postcode, &p.postcode, &p.postcodeDetail);
    return p;
  }

  void Street(const std::vector<std::string>& f) {
    Fields(f, 5, 5, "street KEY | NAME | TYPE | CITY | POSTCODE");
    writer::MapSetStreet s;
    s.name = f[1];
    s.type = f[2];
    if (s.name.empty()) Bad("the street has no name");
    if (s.name.size() > writer::kMapSetAddressTextMax) Bad("the street name is longer than 62 characters");
    if (s.type.size() > writer::kMapSetTypeMax) Bad("the street type is longer than 31 characters");
    s.place = Place(f[3], f[4]);
    streetKeys_.Add(Key(f[0], "street"), at_, &out_.streets);
    d_.streets.push_back(s);
  }

  // category | name | phone | street | house | position [| addresses]
  void Poi(const std::vector<std::string>& f) {
    // The sixth field is a position, and an optional seventh lists the streets the POI lies on.
    Fields(f, 6, 7, "poi CATEGORY | NAME | PHONE | STREET | HOUSE | LAT LON [| ADDRESSES]");
    writer::MapSetPoi p;
    p.category = categoryKeys_.Find(f[0]);
    p.text = writer::PoiText{f[1], f[2], f[3], f[4]};
    const char* labels[] = {"name", "phone", "street", "house number"};
    const std::string* texts[] = {&p.text.name, &p.text.phone, &p.text.street, &p.text.house};
    for (int k = 0; k < 4; k++) {
      if (texts[k]->size() > writer::kMapSetPoiTextMax) {
        Bad(std::string("the ") + labels[k] + " is longer than 63 characters");
      }
    }
    Position(f[5], &p.lat, &p.lon);
    if (f.size() == 7 && !f[6].empty()) {
      // A trailing comma is appended so the loop also handles the last item. Each item is a street
      // key, optionally followed by a city and a postcode, e.g. "ring, haupt bergdorf 12345". An
      // empty item between commas has no words and is refused.
      std::string list = f[6] + ",";
      for (size_t from = 0, comma; (comma = list.find(',', from)) != std::string::npos; from = comma + 1) {
        std::vector<std::string> w = Words(list.substr(from, comma - from));
        if (w.size() != 1 && w.size() != 3) {
          Bad("an address is STREET or STREET CITY POSTCODE, addresses separated by commas");
        }
        writer::MapSetAddress a;
        a.street = streetKeys_.Find(w[0]);
        for (const writer::MapSetAddress& had : p.streets) {
          if (had.street == a.street) Bad("street " + Quote(w[0]) + " is given twice");
        }
        if (w.size() == 3) a.place = Place(w[1], w[2]);
        p.streets.push_back(a);
      }
      // The count is checked once all items are read, so a fourth street is reported only after
      // the items before it have been accepted.
      if (p.streets.size() > 3) Bad("a POI lies on at most three streets");
    }
    // The place is pushed together with the POI so both lists keep the same index.
    out_.pois.push_back(at_);
    d_.pois.push_back(std::move(p));
  }

  void Favourites(const std::vector<std::string>& f) {
    Fields(f, 1, 1, "favourites FILE");
    Once(&haveFavourites_, "favourites");
    // The file name is taken relative to the directory of the file that holds the favourites line.
    fs::path path = fs::path(at_.file).parent_path() / f[0];
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) Bad("cannot read the favourites file " + Quote(path.string()));
    // Text overwrites at_ for every line of the favourites file, so the place of the favourites
    // line is restored afterwards. Errors inside that file carry its own path.
    SourcePlace here = at_;
    Text(text.str(), path.string(), true);
    at_ = here;
  }

  writer::FavEntry& CurrentFavourite(const char* keyword) {
    // line, position, position2 and data all attach to the last favourite read, and are refused
    // before the first one.
    if (!d_.favourites || d_.favourites->entries.empty()) Bad(Quote(keyword) + " stands before the first 'favourite'");
    return d_.favourites->entries.back();
  }

  // Widens each Latin-1 byte to one UTF-16 unit; Latin-1 codes equal their Unicode code points,
  // e.g. 0xE9 becomes U+00E9.
  static std::u16string Units(const std::string& latin1) {
    std::u16string u;
    for (char c : latin1) u += static_cast<char16_t>(static_cast<unsigned char>(c));
    return u;
  }

  void Favourite(const std::vector<std::string>& f) {
    Fields(f, 1, 1, "favourite TITLE");
    // The favourites list is created by the first favourite line, so a description without
    // favourites leaves it empty.
    if (!d_.favourites) d_.favourites.emplace();
    writer::FavEntry e;
    e.title = Units(f[0]);
    d_.favourites->entries.push_back(e);
    out_.favourites.push_back(at_);
  }

  void FavLine(const std::vector<std::string>& f) {
    Fields(f, 1, 1, "line TEXT");
    writer::FavEntry& e = CurrentFavourite("line");
    // A ninth line is refused; eight are allowed.
    if (e.lines.size() == 8) Bad("a favourite has at most eight lines");
    e.lines.push_back(Units(f[0]));
  }

  void FavPosition(const std::vector<std::string>& f) {
    Fields(f, 1, 1, "position LAT LON");
    writer::FavEntry& e = CurrentFavourite("position");
    // The first position fills coords 0 and 1; position2 fills coords 2 and 3.
    Position(f[0], &e.coords[0], &e.coords[1]);
  }

  void FavPosition2(const std::vector<std::string>& f) {
    Fields(f, 1, 1, "position2 LAT LON");
    writer::FavEntry& e = CurrentFavourite("position2");
    Position(f[0], &e.coords[2], &e.coords[3]);
  }

  void FavData(const std::vector<std::string>& f) {
    Fields(f, 1, 1, "data N1 N2 N3 N4 N5 N6");
    writer::FavEntry& e = CurrentFavourite("data");
    std::vector<std::string> w = Words(f[0]);
    if (w.size() != 6) Bad("expected six numbers after 'data'");
    // Each of the six values goes through Number32, so negative and 0x hex values are accepted.
    for (size_t k = 0; k < 6; k++) e.dat[k] = Number32(w[k]);
  }

  MapSetSource& out_;
  writer::MapSetDesc& d_;
  std::vector<std::string>& errors_;
  // The file and line currently being read; handlers record it for each item, and Error prefixes
  // messages with it.
  SourcePlace at_;
  bool haveTitle_ = false, haveOrigin_ = false, haveRefLat_ = false, haveLanguages_ = false,
       haveFavourites_ = false;
  KeyTable catNameKeys_{"catname"}, companyKeys_{"company"}, restaurantKeys_{"restaurant"},
      categoryKeys_{"category"}, cityKeys_{"city"}, postcodeKeys_{"postcode"}, streetKeys_{"street"};
};

}  // namespace

std::string At(const SourcePlace& place, const std::string& message) { return Where(place) + ": " + message; }

bool ParseMapSetDescription(const std::string& text, const std::string& fileName, MapSetSource* out,
                            std::vector<std::string>* errors) {
  *out = MapSetSource{};
  errors->clear();
  // out and errors are both reset first, so no results from an earlier call remain.
  return Reader(out, errors).Main(text, fileName);
}

bool ReadMapSetDescription(const std::string& path, MapSetSource* out, std::vector<std::string>* errors) {
  // The whole file is read in binary so Text sees the byte-order mark and the '\r' characters.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // When the file cannot be opened, a single error naming only the path is returned.
  if (!in) {
    *out = MapSetSource{};
    *errors = {At(SourcePlace{path, 0}, "cannot read the file")};
    return false;
  }
  return ParseMapSetDescription(text.str(), path, out, errors);
}

SourcePlace PlaceOf(const MapSetSource& s, const writer::MapSetError& e) {
  using writer::MapSetItem;
  const std::vector<SourcePlace>* list = nullptr;
  switch (e.item) {
    // Errors about the whole set point to the main file with no line.
    case MapSetItem::kSet: return s.main;
    case MapSetItem::kCatName: list = &s.catNames; break;
    case MapSetItem::kCompany: list = &s.companies; break;
    case MapSetItem::kRestaurant: list = &s.restaurants; break;
    case MapSetItem::kCategory: list = &s.categories; break;
    case MapSetItem::kCity: list = &s.cities; break;
    case MapSetItem::kPostcode: list = &s.postcodes; break;
    case MapSetItem::kStreet: list = &s.streets; break;
    case MapSetItem::kPoi: list = &s.pois; break;
    case MapSetItem::kFavourite: list = &s.favourites; break;
  }
  // An index outside the item's list also falls back to the main file.
  return list && e.index < list->size() ? (*list)[e.index] : s.main;
}

}  // namespace mkmapset
