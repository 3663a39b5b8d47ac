/*
 * Generates a synthetic map set of a requested size from a seed: categories built from kinds,
 * companies and restaurants, invented city, postcode and street names, POIs scattered around
 * random city centres, map-file icons and pages, and optionally favourites. All randomness comes
 * from one SplitMix64 stream consumed in a fixed order, so the same seed and size give the same
 * set on any system; adding, removing or reordering any rng call changes everything generated
 * after it. Category sizes are fixed first, then cities, streets, POIs category by category (split
 * categories reordered by tile), map data and favourites.
 */
#include "tools/mkmapset/national.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace mkmapset {

namespace {

using writer::MapSetDesc;
using writer::PoiName;

// SplitMix64: the same numbers on every system, unlike the distributions of
// <random>.
class Random {
 public:
  // The seed is the state itself; a seed of 0 still gives varied numbers because Next adds the
  // increment before mixing.
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Below(0) returns 0 without calling Next, so it does not advance the stream.
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(Next() % n); }
  // Keeps the top 53 bits and scales them by 2^-53, giving a value in [0, 1) with every step
  // exactly representable in a double.
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

 private:
  uint64_t state_;
};

// Texts are Latin-1; a literal is split after each \x escape so that no
// letter after it is taken for a hex digit.
struct Kind {
  // The German, English and French names of a kind; Names gives kind k the icon k + 1.
  const char* ger;
  const char* eng;
  const char* fra;
};
const Kind kKinds[] = {
    {"Tankstelle", "Petrol station", "Station-service"},
    {"Parkplatz", "Car park", "Parking"},
    {"Hotel", "Hotel", "H\xF4" "tel"},
    {"Restaurant", "Restaurant", "Restaurant"},
    {"Apotheke", "Pharmacy", "Pharmacie"},
    {"Krankenhaus", "Hospital", "H\xF4" "pital"},
    {"Bahnhof", "Railway station", "Gare"},
    {"Bank", "Bank", "Banque"},
    {"Geldautomat", "Cash machine", "Distributeur"},
    {"Supermarkt", "Supermarket", "Supermarch\xE9"},
    {"B\xE4" "ckerei", "Bakery", "Boulangerie"},
    {"Post", "Post office", "Bureau de poste"},
    {"Polizei", "Police", "Police"},
    {"Schule", "School", "\xC9" "cole"},
    {"Kirche", "Church", "\xC9" "glise"},
    {"Museum", "Museum", "Mus\xE9" "e"},
    {"Theater", "Theatre", "Th\xE9\xE2" "tre"},
    {"Kino", "Cinema", "Cin\xE9" "ma"},
    {"Schwimmbad", "Swimming pool", "Piscine"},
    {"Campingplatz", "Campsite", "Camping"},
    {"Werkstatt", "Garage", "Garage"},
    {"Autoh\xE4" "ndler", "Car dealer", "Concessionnaire"},
    {"Rastplatz", "Rest area", "Aire de repos"},
    {"Flughafen", "Airport", "A\xE9" "roport"},
    {"F\xE4" "hre", "Ferry", "Bac"},
    {"Arzt", "Doctor", "M\xE9" "decin"},
    {"Zahnarzt", "Dentist", "Dentiste"},
    {"Caf\xE9", "Caf\xE9", "Caf\xE9"},
    {"Sehensw\xFC" "rdigkeit", "Sight", "Curiosit\xE9"},
    {"Ladestation", "Charging point", "Borne de recharge"},
};
constexpr uint32_t kKindCount = sizeof kKinds / sizeof kKinds[0];

// A category's company field is an index into this list, and its name is also the label of that
// category's POIs.
const char* const kCompanies[] = {"Petrolia",   "Voltan",     "Autogas Nord", "Bankhaus Weber", "Sparkasse Mitte",
                                  "Kaufmarkt",  "Frischeland", "Nordbahn",    "Alpenhotels",    "Rasthof Plus",
                                  "Mediphar",   "Kinowelt",   "Parkhaus AG",  "Bergbank",       "Landpost"};
const char* const kRestaurants[] = {"Pizzeria Roma", "Burger Haus",  "Zum Goldenen Hirsch", "Le Petit Bistro",
                                    "Asia Garden",   "D\xF6" "ner Palast", "Seeblick",    "Trattoria Sole",
                                    "Kebab Express", "Fischerstube"};

const char* const kCityStart[] = {"Alt",    "Neu",    "Ober",   "Unter",  "Berg",  "Tal",   "Wald",   "See",
                                  "Stein",  "Burg",   "Kirch",  "M\xFC" "hl", "Linden", "Eichen", "Buchen", "Birken",
                                  "Rosen",  "Sonnen", "Hohen",  "Nieder", "Gr\xFC" "n", "Wei\xDF", "Schwarz", "Roth",
                                  "Gold",   "Silber", "Eisen",  "Hasel",  "Wolfs", "Fuchs", "Adler",  "Hirsch",
                                  "B\xE4" "ren", "Lauter", "Bach",   "Brunn",  "Wiesen", "Feld", "Moos",   "Heide"};
const char* const kCityEnd[] = {"dorf",  "heim",   "hausen", "berg",  "burg",    "feld",   "bach",  "stadt",
                                "au",    "wald",   "hofen",  "ingen", "stein",   "br\xFC" "ck", "kirchen", "weiler",
                                "rode",  "born",   "tal",    "see",   "furt",    "leben",  "grund", "hagen",
                                "wang",  "reuth",  "dingen", "moos",  "wies",    "m\xFC" "hle"};
// The first entry is empty, so the first 40 × 30 = 1200 city names carry no qualifier.
const char* const kCityQualifier[] = {"",          " am See",   " an der Au", " im Tal",     " (Nord)",
                                      " (S\xFC" "d)", " bei Berg", " am Wald",   " an der Bahn", " ob der Heide"};
constexpr uint32_t kCityStarts = sizeof kCityStart / sizeof kCityStart[0];
constexpr uint32_t kCityEnds = sizeof kCityEnd / sizeof kCityEnd[0];
constexpr uint32_t kCityQualifiers = sizeof kCityQualifier / sizeof kCityQualifier[0];

const char* const kStreetStart[] = {
    "Haupt",  "Bahnhof", "Kirch",  "Schul",  "Garten",  "Berg",     "Linden", "Birken",   "Eichen",  "Buchen",
    "Tannen", "Rosen",   "Tulpen", "Wiesen", "Feld",    "Wald",     "See",    "Bach",     "M\xFC" "hlen", "Schloss",
    "Burg",   "Markt",   "Post",   "Rathaus", "Friedhof", "Sonnen", "Mond",   "Stern",    "Blumen",  "Brunnen",
    "Kloster", "Park",   "Hafen",  "Br\xFC" "cken", "Damm", "Hof",     "Dorf",   "Kreuz",    "Ring",    "Anger",
    "Grund",  "H\xFC" "gel", "Quell", "Ahorn", "Kastanien", "Ulmen", "Weiden", "Erlen", "Fichten", "Kiefern"};
struct StreetKind {
  const char* suffix;
  const char* type;
};
const StreetKind kStreetKinds[] = {{"stra\xDF" "e", "Str"}, {"weg", "Weg"},     {"gasse", "Gasse"},
                                   {"platz", "Pl"},         {"allee", "Allee"}, {"ring", "Ring"}};
constexpr uint32_t kStreetStarts = sizeof kStreetStart / sizeof kStreetStart[0];
constexpr uint32_t kStreetKindCount = sizeof kStreetKinds / sizeof kStreetKinds[0];

const char* const kSurnames[] = {"M\xFC" "ller", "Schmidt", "Schneider", "Fischer", "Weber",  "Meyer",   "Wagner",
                                 "Becker",        "Schulz",  "Hoffmann",  "Koch",    "Richter", "Klein",  "Wolf",
                                 "Schr\xF6" "der", "Neumann", "Schwarz",  "Braun",   "Zimmermann", "Hofmann",
                                 "Hartmann",      "Lange",   "Krause",    "Lehmann", "Huber",  "Kaiser",  "Fuchs",
                                 "Peters",        "Lang",    "Scholz",    "M\xF6" "ller", "Wei\xDF", "Jung", "Hahn",
                                 "Vogel",         "Friedrich", "Keller",  "G\xFC" "nther", "Frank", "Berger", "Adler",
                                 "Sonne",         "Krone",   "Post",      "Linde",   "Stern",  "Rose",    "Am Markt",
                                 "Zentrum",       "Nord",    "S\xFC" "d", "Ost",    "West",   "City",    "Express"};
constexpr uint32_t kSurnameCount = sizeof kSurnames / sizeof kSurnames[0];

PoiName Name3(const char* ger, const char* eng, const char* fra, uint32_t icon) {
  return PoiName{{{"GER", ger}, {"ENG", eng}, {"FRA", fra}}, icon, {}};
}

// The region: a box north-east of the origin.
constexpr double kOriginLat = 47.0, kOriginLon = 5.8;
constexpr double kSouth = 47.3, kNorth = 54.9, kWest = 6.0, kEast = 14.9;

// Category 1 is skipped in the loop and then takes whatever the others leave, so the sizes add up
// to size.pois unless the others already exceed it, when it gets 0. Every third category (c % 3 ==
// 2) is a split one, sized 8000, 10500, … 55500 in a cycle of 20, the others 6795, all scaled by
// pois / 1e6 and capped at kMapSetSplitPoisMax. For 500,000 POIs, category 0 gets 3397 and
// category 2 gets 4000.
std::vector<uint32_t> CategorySizes(const NationalSize& size) {
  // At least two categories, so that category 1 always exists to take the remainder.
  const uint32_t n = std::max<uint32_t>(size.categories, 2);
  std::vector<uint32_t> sizes(n, 0);
  const double scale = size.pois / 1e6;
  uint64_t others = 0;
  uint32_t splitNumber = 0;
  for (uint32_t c = 0; c < n; c++) {
    if (c == 1) continue;
    double per = c % 3 == 2 ? 8000.0 + 2500.0 * (splitNumber++ % 20) : 6795.0;
    sizes[c] = std::min<uint32_t>(static_cast<uint32_t>(per * scale), writer::kMapSetSplitPoisMax);
    others += sizes[c];
  }
  sizes[1] = others < size.pois ? static_cast<uint32_t>(size.pois - others) : 0;
  return sizes;
}

void Names(MapSetDesc& d) {
  for (uint32_t k = 0; k < kKindCount; k++) {
    // Icons start at 1, one per kind in table order.
    d.catNames.push_back(Name3(kKinds[k].ger, kKinds[k].eng, kKinds[k].fra, k + 1));
  }
  // Companies and restaurants are named in German only and get icon 0.
  for (const char* c : kCompanies) d.compNames.push_back(PoiName{{{"GER", c}}, 0, {}});
  for (const char* r : kRestaurants) d.restNames.push_back(PoiName{{{"GER", r}}, 0, {}});
}

// Category c: the kinds alone first, then kinds with a company, then with a
// restaurant; every third in the split form.
writer::MapSetCategory CategoryOf(uint32_t c) {
  // kKindCount is 30, so c = 65 is kind 5 in round 2, gets restaurant 65 % 10 = 5 and is split
  // because 65 % 3 == 2. Round 0 has neither a company nor a restaurant, odd rounds get a company,
  // and even rounds from 2 on get a restaurant.
  writer::MapSetCategory cat;
  cat.name = c % kKindCount;
  cat.split = c % 3 == 2;
  uint32_t round = c / kKindCount;
  if (round % 2 == 1) {
    cat.company = c % (sizeof kCompanies / sizeof kCompanies[0]);
  } else if (round >= 2) {
    cat.restaurant = c % (sizeof kRestaurants / sizeof kRestaurants[0]);
  }
  return cat;
}

// The city number is read as mixed-radix digits over 40 starts, 30 ends and 10 qualifiers: c = 41
// gives start 1, end 1 and no qualifier, i.e. "Neuheim". Names repeat after 12,000 cities.
std::string CityName(uint32_t c) {
  return std::string(kCityStart[c % kCityStarts]) + kCityEnd[(c / kCityStarts) % kCityEnds] +
         kCityQualifier[(c / (kCityStarts * kCityEnds)) % kCityQualifiers];
}

std::string Postcode(uint32_t p) {
  char buf[16];
  // Always five digits from 10000 to 99989; p = 3 gives "10033". Since 11 shares no factor with
  // 89990, the first 89,990 postcodes are all different.
  std::snprintf(buf, sizeof buf, "%05u", static_cast<unsigned>(10000 + (p * 11u) % 89990u));
  return buf;
}

std::string Digits(Random& rng, int n) {
  std::string s;
  // One rng call per digit.
  for (int k = 0; k < n; k++) s += static_cast<char>('0' + rng.Below(10));
  return s;
}

}  // namespace

MapSetDesc NationalMapSet(uint64_t seed, const NationalSize& size) {
  Random rng(seed);
  MapSetDesc d;
  d.title = "National map set, seed " + std::to_string(seed);
  d.originLat = kOriginLat;
  d.originLon = kOriginLon;
  d.refLat = 51.0;
  d.languages = {"GER", "ENG", "FRA"};
  Names(d);
  const std::vector<uint32_t> catSizes = CategorySizes(size);
  // One category per entry of catSizes, so d.categories and catSizes share their indices.
  for (uint32_t c = 0; c < catSizes.size(); c++) d.categories.push_back(CategoryOf(c));

  // At least one city and one postcode, and at least as many streets as cities, so that every city
  // can have a street.
  const uint32_t nCities = std::max<uint32_t>(size.cities, 1);
  const uint32_t nPostcodes = std::max<uint32_t>(size.postcodes, 1);
  const uint32_t nStreets = std::max(size.streets, nCities);
  d.cities.reserve(nCities);
  std::vector<double> cityLat(nCities), cityLon(nCities);
  for (uint32_t c = 0; c < nCities; c++) {
    d.cities.push_back(CityName(c));
    cityLat[c] = kSouth + rng.Unit() * (kNorth - kSouth);
    cityLon[c] = kWest + rng.Unit() * (kEast - kWest);
  }
  for (uint32_t p = 0; p < nPostcodes; p++) d.postcodes.push_back(Postcode(p));
  // Spreads cities evenly over the postcodes, widening to 64 bits before multiplying; with 4
  // cities and 10 postcodes, city 3 gets postcode 7, and with more cities than postcodes
  // neighbouring cities share one.
  auto postcodeOf = [&](uint32_t c) { return static_cast<uint32_t>(uint64_t{c} * nPostcodes / nCities); };

  // Streets city by city: every city a few, the rest falling off with the
  // city's number as town sizes do (largest remainders keep the total).
  std::vector<uint32_t> streetsOf(nCities, 1);
  {
    // Each city first gets the same base of at most 10 streets, and the rest is shared in
    // proportion to 1 / (c + 1), normalised by the harmonic sum.
    uint32_t base = std::min<uint32_t>(10, nStreets / nCities);
    double harmonic = 0;
    for (uint32_t c = 0; c < nCities; c++) harmonic += 1.0 / (c + 1);
    uint64_t given = 0;
    for (uint32_t c = 0; c < nCities; c++) {
      // For 3 cities and 20 streets: base 6, 2 left over, harmonic sum 1.833; the cities get 7, 6
      // and 6, and the loop below gives the missing one to city 0, making 8, 6, 6.
      streetsOf[c] = base + static_cast<uint32_t>((nStreets - uint64_t{base} * nCities) / harmonic / (c + 1));
      given += streetsOf[c];
    }
    // Truncation only loses streets, so given never exceeds nStreets; the shortfall is handed out
    // one street at a time from city 0 onward.
    for (uint32_t c = 0; given < nStreets; c = (c + 1) % nCities, given++) streetsOf[c]++;
  }
  // Prefix sums: city c's streets are the indices firstStreet[c] up to, but not including,
  // firstStreet[c + 1].
  std::vector<uint32_t> firstStreet(nCities + 1, 0);
  d.streets.reserve(nStreets);
  for (uint32_t c = 0; c < nCities; c++) {
    firstStreet[c + 1] = firstStreet[c] + streetsOf[c];
    for (uint32_t j = 0; j < streetsOf[c]; j++) {
      // j walks the 50 name starts within each of the 6 kinds, so 300 different names per round: j
      // = 53 is kind 1 with start 3, "Schulweg".
      const StreetKind& kind = kStreetKinds[(j / kStreetStarts) % kStreetKindCount];
      writer::MapSetStreet s;
      s.name = std::string(kStreetStart[j % kStreetStarts]) + kind.suffix;
      uint32_t round = j / (kStreetStarts * kStreetKindCount);
      // Large towns repeat names district by district.
      if (round > 0) {
        // j = 300 starts round 1 and becomes "Hauptstraße (Altdorf)", so names stay distinct
        // within a city.
        s.name += std::string(" (") + kCityStart[(round - 1) % kCityStarts] +
                  kCityEnd[((round - 1) / kCityStarts) % kCityEnds] + ")";
      }
      s.type = kind.type;
      // Each street belongs to its city and that city's postcode.
      s.place = writer::MapSetPlace::Of(c, postcodeOf(c));
      d.streets.push_back(std::move(s));
    }
  }
  // Reverses the prefix sums so that a street index leads back to its city.
  std::vector<uint32_t> cityOfStreet(d.streets.size());
  for (uint32_t c = 0; c < nCities; c++) {
    for (uint32_t s = firstStreet[c]; s < firstStreet[c + 1]; s++) cityOfStreet[s] = c;
  }

  d.pois.reserve(size.pois);
  // Longitude offsets are divided by the cosine of the reference latitude (degrees to radians), so
  // that spreads east-west and north-south cover about the same distance.
  const double cosRef = std::cos(d.refLat * 0.017453292519943295);
  for (uint32_t cat = 0; cat < catSizes.size(); cat++) {
    const writer::MapSetCategory& mc = d.categories[cat];
    // A company takes precedence over a restaurant, and the kind's German name is used when
    // neither is set.
    const char* label = mc.company != writer::kMapSetNone      ? kCompanies[mc.company]
                        : mc.restaurant != writer::kMapSetNone ? kRestaurants[mc.restaurant]
                                                               : kKinds[mc.name].ger;
    size_t first = d.pois.size();
    for (uint32_t k = 0; k < catSizes[cat]; k++) {
      writer::MapSetPoi p;
      p.category = cat;
      // The street is drawn uniformly over all streets, so cities with more streets get
      // proportionally more POIs.
      uint32_t s = rng.Below(static_cast<uint32_t>(d.streets.size()));
      uint32_t c = cityOfStreet[s];
      // Larger towns spread wider: up to about 15 km.
      double radius = std::min(0.15, 0.01 + 0.00002 * streetsOf[c]);
      // Clamping keeps every POI inside the region box even near its edges.
      p.lat = std::clamp(cityLat[c] + (rng.Unit() * 2 - 1) * radius, kSouth, kNorth);
      p.lon = std::clamp(cityLon[c] + (rng.Unit() * 2 - 1) * radius / cosRef, kWest, kEast);
      const writer::MapSetStreet& st = d.streets[s];
      p.text.name = std::string(label) + " " + kSurnames[rng.Below(kSurnameCount)];
      if (rng.Below(4) == 0) p.text.name += " " + std::to_string(1 + rng.Below(99));
      // About nine POIs in ten get a phone number whose area code depends on the city, so POIs of
      // one city share it.
      if (rng.Below(10) != 0) p.text.phone = "0" + std::to_string(2000 + (c * 7) % 8000) + " " + Digits(rng, 6);
      p.text.street = st.name;
      p.text.house = std::to_string(1 + rng.Below(250));
      // About one in eight house numbers get a letter from a to d.
      if (rng.Below(8) == 0) p.text.house += static_cast<char>('a' + rng.Below(4));

      uint32_t roll = rng.Below(100);
      // Out of 100 rolls: 2 give no address, 85 give one, 10 give two and 3 give three.
      uint32_t streets = roll < 2 ? 0 : roll < 87 ? 1 : roll < 97 ? 2 : 3;
      for (uint32_t k2 = 0; k2 < streets; k2++) {
        // The first address is the drawn street; further ones come from the same city, and a
        // repeat is skipped, so a POI may end with fewer addresses than rolled.
        uint32_t pick = k2 == 0 ? s : firstStreet[c] + rng.Below(streetsOf[c]);
        bool twice = false;
        for (const writer::MapSetAddress& a : p.streets) twice = twice || a.street == pick;
        if (twice) continue;
        writer::MapSetAddress a{pick, std::nullopt};
        // Only single-address POIs, about one in a hundred, get an explicit place: the same city
        // with the next postcode, wrapping to postcode 0 after the last.
        if (streets == 1 && rng.Below(100) == 0) {
          a.place = writer::MapSetPlace::Of(c, (postcodeOf(c) + 1) % nPostcodes);
        }
        p.streets.push_back(a);
      }
      d.pois.push_back(std::move(p));
    }
    // Categories that are not split keep their POIs in generation order.
    if (!mc.split) continue;
    // Split form: order the category by tile row and tile (a counting
    // sort), so that each tile is one group.
    const size_t n = d.pois.size() - first;
    std::vector<uint32_t> key(n);
    uint32_t maxKey = 0;
    for (size_t i = 0; i < n; i++) {
      uint32_t east = 0, north = 0;
      writer::DegreesToOffsets(d, d.pois[first + i].lat, d.pois[first + i].lon, &east, &north);
      // Offsets are cut into tiles of 2^15 units, keyed row × 512 + column: north 70,000 and east
      // 40,000 give row 2, column 1, key 1025.
      key[i] = (north >> 15) * 512 + (east >> 15);
      maxKey = std::max(maxKey, key[i]);
    }
    // Counting sort: slot[k + 1] counts key k, the prefix sums turn slot[k] into the first
    // position for key k, and the extra entry makes room for maxKey + 1. Within a tile the
    // generation order is kept.
    std::vector<uint32_t> slot(maxKey + 2, 0);
    for (uint32_t k : key) slot[k + 1]++;
    for (size_t k = 1; k < slot.size(); k++) slot[k] += slot[k - 1];
    std::vector<writer::MapSetPoi> sorted(n);
    for (size_t i = 0; i < n; i++) sorted[slot[key[i]]++] = std::move(d.pois[first + i]);
    // The sorted POIs go back into the same range, so later categories' indices are untouched.
    std::move(sorted.begin(), sorted.end(), d.pois.begin() + static_cast<std::ptrdiff_t>(first));
  }

  // The map file: scale icons, the fixed icons and a page index, so that
  // its dump has work to do.
  d.map.scalesTitle = "Scales";
  // 24 scale icons with value1 doubling from 25 up to 25 × 2^23, which still fits in 32 bits.
  for (uint32_t k = 0; k < 24; k++) {
    writer::MapScaleIcon icon;
    icon.value1 = 25u << k;
    icon.value2 = k;
    icon.value3 = 100 + k;
    icon.rows = 20;
    icon.pixels = writer::PatternPixels(8, 20, static_cast<uint8_t>(k));
    d.map.scales.push_back(icon);
  }
  for (uint32_t k = 0; k < 15; k++) {
    writer::Bytes pixels = writer::PatternPixels(16, 16, static_cast<uint8_t>(k * 7));
    d.map.fixedIcons.push_back(writer::MapFixedIcon{16, 16, pixels});
  }
  d.map.pagesTitle = "Pages";
  // At most 0xFFFF pages, numbered from 1; shorts[0] and shorts[1] hold k modulo and divided by
  // 256.
  for (uint32_t k = 0; k < std::min<uint32_t>(size.mapPages, 0xFFFF); k++) {
    writer::MapPageEntry page;
    page.number = k + 1;
    page.shorts[0] = static_cast<uint16_t>(k % 256);
    page.shorts[1] = static_cast<uint16_t>(k / 256);
    page.shorts[2] = static_cast<uint16_t>(rng.Below(24));
    page.shorts[3] = 1;
    // Each long is one rng call, so the page count shifts the stream used by the favourites that
    // follow.
    for (uint32_t& v : page.longs) v = static_cast<uint32_t>(rng.Next());
    d.map.pages.push_back(page);
  }

  if (size.favourites > 0) {
    d.favourites.emplace();
    // The texts are Latin-1, so widening each byte to one UTF-16 unit gives the same character.
    auto units = [](const std::string& s) {
      std::u16string u;
      for (char ch : s) u += static_cast<char16_t>(static_cast<unsigned char>(ch));
      return u;
    };
    for (uint32_t k = 0; k < size.favourites; k++) {
      const writer::MapSetPoi& p = d.pois[rng.Below(static_cast<uint32_t>(d.pois.size()))];
      // City 0 is used for a POI without addresses; otherwise the city of its first street.
      uint32_t c = p.streets.empty() ? 0 : cityOfStreet[p.streets[0].street];
      writer::FavEntry e;
      e.title = units("Ziel " + std::to_string(k + 1));
      // The postcode line uses the city's own postcode, not any place set on an address.
      e.lines = {units(p.text.name), units(p.text.street + " " + p.text.house),
                 units(d.postcodes[postcodeOf(c)] + " " + d.cities[c]), units(p.text.phone)};
      e.dat = {k + 1, 0, 0, 0, 0, 1};
      e.coords = {p.lat, p.lon, p.lat, p.lon};
      d.favourites->entries.push_back(std::move(e));
    }
  }
  return d;
}

}  // namespace mkmapset
