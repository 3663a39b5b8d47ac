// Times `navdump -dir D pois 0` end to end on a synthetic national-size
// map set: one category of 100,000 POIs with realistic texts, positions
// spread over 600 x 800 km, and addresses on one to three of 30,000
// streets in 2,000 towns. The listing goes to a file, the progress lines to
// another. Prints the median wall time of several runs and the largest peak
// memory of the child.
//
//   pois_bench [navdump-path] [runs] [pois]
//
// The map set is built in a child process, so that the memory it takes
// does not count toward the peak of the runs. On Windows the runs go
// through the command processor and no peak memory is reported.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/map_set.h"
#include "writer/map_writer.h"

namespace {

// A xorshift generator over 64 bits of state; with the fixed seed used below, every build draws
// the same sequence, so runs with the same POI count time the same map set.
class Random {
 public:
  explicit Random(uint64_t seed) : s_(seed) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    // Returns bits 16 to 47 of the state after the three shift-and-xor steps.
    return static_cast<uint32_t>(s_ >> 16);
  }
  // Reduces by modulo, so n must be nonzero: Below(3) yields 0, 1 or 2.
  uint32_t Below(uint32_t n) { return Next() % n; }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    // v must not be empty, since Below(0) would divide by zero.
    return v[Below(static_cast<uint32_t>(v.size()))];
  }

 private:
  uint64_t s_;
};

const std::vector<std::string> kStreetRoots = {
    "Haupt", "Bahnhof", "Linden", "Kirch", "Schul", "Garten", "Berg", "Wald", "M\xFChlen", "Feld",
    "Wiesen", "Birken", "Eichen", "Rosen", "Goethe", "Schiller", "Mozart", "Friedhof", "Markt", "Sonnen",
    "Buchen", "Ahorn", "Tannen", "Post", "Dorf", "Brunnen", "Kastanien", "Blumen", "Industrie", "Raiffeisen"};
// The string literal is split after the escape because a hex escape goes on through every hex
// digit, and 'e' is one; the later splits before 'c' and 'f' do the same.
const std::vector<std::string> kStreetEnds = {"stra\xDF" "e", "weg", "gasse", "allee", "platz", "ring", "steig"};
const std::vector<std::string> kTownRoots = {"Neu", "Alt", "Ober", "Unter", "Bad ", "Klein", "Gro\xDF", "Berg",
                                             "Wald", "Stein", "Rot", "Wei\xDF", "Hohen", "Kirch", "M\xFChl"};
const std::vector<std::string> kTownEnds = {"dorf", "heim", "hausen", "berg", "feld", "stadt", "bach", "burg",
                                            "ingen", "kirchen", "au", "tal"};
const std::vector<std::string> kKinds = {"Gasthaus", "Hotel", "Autohaus", "B\xE4" "ckerei", "Apotheke",
                                         "Tankstelle", "Restaurant", "Caf\xE9", "Metzgerei", "Friseur",
                                         "Pension", "Getr\xE4nkemarkt", "Zahnarzt", "Elektro"};
const std::vector<std::string> kOwners = {"Zur Linde", "Am Markt", "M\xFCller", "Schmidt", "Schneider",
                                          "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz",
                                          "Hoffmann", "Zur Sonne", "Zur Post", "Krone", "Adler", "Hirsch",
                                          "Sch\xE4" "fer", "Koch", "Bauer", "Richter", "Klein", "Wolf"};
const std::vector<std::string> kTypes = {"Str", "Weg", "Gasse", "Allee", "Platz", "Ring"};

// Every value comes from one generator in a fixed order, so adding, removing or moving any draw
// changes everything drawn after it.
mapset::MapSetDesc SyntheticSet(uint32_t poiCount) {
  Random rnd(20240601);
  mapset::MapSetDesc d;
  d.map = writer::MapWithOrigin(5.8, 47.2, 51.0);
  d.poi.languages = {"GER", "ENG"};
  d.poi.catNames = {{{{"GER", "Gastst\xE4tten und Hotels"}, {"ENG", "Restaurants and hotels"}}, 1, {}}};
  d.poi.compNames = {{{{"GER", "Landgasthof"}}, 0, {}}};

  const uint32_t towns = 2000;
  for (uint32_t t = 0; t < towns; t++) {
    // Every seventh town gets the suffix, so some town names hold a space.
    d.tab.cities.push_back(rnd.Pick(kTownRoots) + rnd.Pick(kTownEnds) + (t % 7 == 0 ? " am Main" : ""));
  }
  // One to three PLZ per town; entry per town and PLZ, the detailed city a
  // district now and then.
  std::vector<std::vector<uint32_t>> townEntries(towns);
  for (uint32_t t = 0; t < towns; t++) {
    uint32_t plzs = 1 + rnd.Below(3);
    for (uint32_t k = 0; k < plzs; k++) {
      char plz[8];
      // Precedence makes this 10000 + (n * 7 % 89999), which stays in 10000..99998 and always has
      // five digits: the third code (n = 2) is "10014".
      std::snprintf(plz, sizeof plz, "%05u", 10000 + static_cast<unsigned>(d.tab.plzs.size()) * 7 % 89999);
      d.tab.plzs.push_back(plz);
      uint32_t plzIdx = static_cast<uint32_t>(d.tab.plzs.size() - 1);
      // One entry in ten names a random town as its detailed city instead of the town itself.
      uint32_t detailCity = rnd.Below(10) == 0 ? rnd.Below(towns) : t;
      // Each town gets one to three entries, so the per-town lists picked from for the streets are
      // never empty.
      townEntries[t].push_back(static_cast<uint32_t>(d.tab.cityPlz.size()));
      d.tab.cityPlz.push_back({detailCity, t, plzIdx, plzIdx});
    }
  }
  d.tab.types = kTypes;
  const uint32_t streets = 30000;
  for (uint32_t s = 0; s < streets; s++) {
    writer::TabStreet st;
    st.name = rnd.Pick(kStreetRoots) + rnd.Pick(kStreetEnds);
    st.type = rnd.Below(static_cast<uint32_t>(kTypes.size()));
    st.cityPlz = rnd.Pick(townEntries[rnd.Below(towns)]);
    d.tab.streets.push_back(st);
  }

  // Positions sorted by tile rows and columns, as a file keeps them.
  std::vector<std::pair<uint32_t, uint32_t>> at(poiCount);
  for (auto& p : at) p = {rnd.Below(600000), rnd.Below(800000)};
  // Orders by row (north >> 15), then by column (east >> 15), then by the whole pair so that ties
  // sort the same way every time: north 40000 falls in row 1, 70000 in row 2.
  std::sort(at.begin(), at.end(), [](const auto& a, const auto& b) {
    uint32_t ra = a.second >> 15, rb = b.second >> 15, ca = a.first >> 15, cb = b.first >> 15;
    if (ra != rb) return ra < rb;
    if (ca != cb) return ca < cb;
    return a < b;
  });
  mapset::MapSetCategory cat;
  cat.entry.CIdx = 1;
  cat.entry.Idx1 = 1;
  for (uint32_t i = 0; i < poiCount; i++) {
    mapset::MapSetPoi p;
    p.east = at[i].first;
    p.north = at[i].second;
    // Eighty percent of POIs get one street, fifteen percent two and five percent three.
    uint32_t nStreets = rnd.Below(20) < 16 ? 1 : rnd.Below(4) < 3 ? 2 : 3;
    for (uint32_t k = 0; k < nStreets; k++) {
      uint32_t s = rnd.Below(streets);
      // One street reference in eight also names a city/PLZ entry of its own.
      if (rnd.Below(8) == 0) {
        p.streets.push_back({s, rnd.Below(static_cast<uint32_t>(d.tab.cityPlz.size()))});
      } else {
        p.streets.push_back({s});
      }
    }
    char phone[32];
    // Area codes run 30..9929 after the leading zero, numbers 100000..9099998.
    std::snprintf(phone, sizeof phone, "0%u %u", 30 + rnd.Below(9900), 100000 + rnd.Below(8999999));
    char house[16];
    std::snprintf(house, sizeof house, "%u%s", 1 + rnd.Below(180), rnd.Below(10) == 0 ? "a" : "");
    writer::PoiText text;
    text.name = rnd.Pick(kKinds) + " " + rnd.Pick(kOwners);
    // One POI in five has no phone number.
    text.phone = rnd.Below(5) == 0 ? "" : phone;
    // The street text is the name of the first street reference, which always exists because
    // nStreets is at least one.
    text.street = d.tab.streets[p.streets[0].street].name;
    text.house = house;
    p.text = text;
    cat.pois.push_back(p);
  }
  d.categories = {cat};
  return d;
}

struct RunResult {
  double seconds;
  // The POSIX path fills the status with the exit code, or -1 when the child did not exit
  // normally.
  long maxRssKiB;  // -1: not known
  int status;
};

#ifndef _WIN32
// Builds the set in a child: its memory is gone before the runs start.
bool WriteSyntheticSet(const std::string& dir, uint32_t poiCount) {
  // Pending stdio output is flushed first, so the child's inherited copy of the buffers holds
  // nothing that could be written a second time.
  std::fflush(nullptr);
  pid_t pid = fork();
  // The child leaves with _exit, so it runs no exit handlers of the parent; its exit code carries
  // the result of the write.
  if (pid == 0) _exit(mapset::WriteMapSet(dir, SyntheticSet(poiCount)) ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  // A failed fork gives pid -1, and this check then reports failure whatever waitpid does.
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The time includes fork and exec; ru_maxrss from wait4 is the peak of this one child, in KiB on
// Linux.
RunResult RunPois(const std::string& exe, const std::string& dir, const std::string& outPath,
                  const std::string& errPath) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 127 reaches the parent as a nonzero status, and main stops at the first such run.
    if (out < 0 || err < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    // The argument list of execl must end with a null pointer of type char*.
    execl(exe.c_str(), exe.c_str(), "-dir", dir.c_str(), "pois", "0", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage ru = {};
  wait4(pid, &status, 0, &ru);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, ru.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}
#else
bool WriteSyntheticSet(const std::string& dir, uint32_t poiCount) {
  return mapset::WriteMapSet(dir, SyntheticSet(poiCount));
}

RunResult RunPois(const std::string& exe, const std::string& dir, const std::string& outPath,
                  const std::string& errPath) {
  // The command processor strips the outer pair of quotes, so the whole line is wrapped in one
  // more pair to keep the quoted program path intact.
  std::string command = "\"\"" + exe + "\" -dir \"" + dir + "\" pois 0 > \"" + outPath + "\" 2> \"" + errPath + "\"\"";
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, -1, status};
}
#endif

std::string MiB(long kib) {
  // -1 marks an unknown peak; 1536 KiB prints as "1.5 MiB".
  if (kib < 0) return "unknown";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", kib / 1024.0);
  return text;
}

uint64_t FileSize(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  // A missing or unreadable file counts as 0 bytes instead of throwing.
  return ec ? 0 : n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string exe = argc > 1 ? argv[1] : NAVDUMP_EXE;
  int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  uint32_t poiCount = argc > 3 ? static_cast<uint32_t>(std::atoi(argv[3])) : 100000;
  // A run count that is not a number parses as 0 and is raised to one run.
  if (runs < 1) runs = 1;

  std::error_code ec;
  // The directory name carries the POI count, and the directory is emptied first, so no files from
  // an earlier set are mixed in.
  const std::string dir =
      (std::filesystem::temp_directory_path(ec) / ("navdump-pois-bench-" + std::to_string(poiCount))).string();
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  auto built = std::chrono::steady_clock::now();
  if (!WriteSyntheticSet(dir, poiCount)) {
    std::fprintf(stderr, "cannot write the map set into %s\n", dir.c_str());
    return 1;
  }
  double buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();
  // Either file size prints as 0.0 when no file of that name was written.
  std::printf("map set: %u POIs, POI %.1f MiB, TAB %.1f MiB (built in %.1f s)\n", poiCount,
              FileSize(dir + "/WCE_A.POI") / 1048576.0, FileSize(dir + "/WCE_A.TAB") / 1048576.0, buildSeconds);

  const std::string out = dir + "/listing.txt";
  const std::string err = dir + "/progress.txt";
  std::vector<double> times;
  // Stays -1 when no run reports a peak, as on Windows.
  long maxRss = -1;
  for (int r = 0; r < runs; r++) {
    RunResult res = RunPois(exe, dir, out, err);
    if (res.status != 0) {
      std::fprintf(stderr, "navdump ended with status %d\n", res.status);
      return 1;
    }
    times.push_back(res.seconds);
    maxRss = std::max(maxRss, res.maxRssKiB);
    std::printf("run %d: %.3f s, peak %s\n", r + 1, res.seconds, MiB(res.maxRssKiB).c_str());
    // Flushed per run so that the progress shows at once when the output is piped.
    std::fflush(stdout);
  }
  std::sort(times.begin(), times.end());
  // For an even run count the upper of the two middle times is taken; with the default 7 runs the
  // median is the fourth-fastest time.
  std::printf("pois 0: median %.3f s over %d runs (min %.3f, max %.3f); peak memory %s; "
              "listing %.1f MiB, progress %.1f MiB\n",
              times[times.size() / 2], runs, times.front(), times.back(), MiB(maxRss).c_str(),
              FileSize(out) / 1048576.0, FileSize(err) / 1048576.0);
  // Kept for a closer look when asked to.
  if (std::getenv("NAVDUMP_BENCH_KEEP")) {
    std::printf("map set kept in %s\n", dir.c_str());
  } else {
    std::filesystem::remove_all(dir, ec);
  }
  return 0;
}
