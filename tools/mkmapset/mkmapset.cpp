/*
 * Turns the command line into a written map set, built either from a description file or from the
 * national generator. For a description, ReadMapSetDescription collects reading faults, each
 * printed as given; a MapSetError thrown while building is traced back to its description line
 * through PlaceOf and At. Generated sets have no source lines, so their build errors name the item
 * by kind and index. Both paths end in Write, which either writes every file or reports why
 * nothing was written. Every path returns the exit status, 0 or 1.
 */
#include "tools/mkmapset/mkmapset.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/mkmapset/description.h"
#include "tools/mkmapset/national.h"
#include "writer/mapset.h"

namespace mkmapset {

namespace {

const char kUsage[] =
    "usage: mkmapset DESCRIPTION OUTDIR\n"
    "       mkmapset --national OUTDIR [--seed N]\n"
    "Writes the map set (WCE_A.POI, WCE_A.TAB, WCE_A.MAP and any favourites file)\n"
    "that a description file describes (see docs/mapset-format.md), or a generated\n"
    "one of national size, into OUTDIR. An existing set there is replaced whole or\n"
    "not at all.\n";

// Always returns 1, so that callers can return its result as the exit status directly.
int Usage(FILE* err, const char* why) {
  std::fprintf(err, "mkmapset: %s\n%s", why, kUsage);
  return 1;
}

// The POI count is passed in because the files hold only encoded bytes; on success one line lists
// each file's name and byte size.
int Write(const std::vector<writer::MapSetFile>& files, const std::string& dir, size_t pois, FILE* out, FILE* err) {
  try {
    writer::WriteMapSetFiles(files, dir);
  } catch (const std::runtime_error& e) {
    std::fprintf(err, "mkmapset: %s; the map set was not written\n", e.what());
    return 1;
  }
  std::fprintf(out, "mkmapset: wrote %zu POIs to %s:", pois, dir.c_str());
  for (const writer::MapSetFile& f : files) std::fprintf(out, " %s (%zu bytes)", f.name.c_str(), f.bytes.size());
  std::fprintf(out, "\n");
  return 0;
}

// Errors here come from generated data with no description behind it, so the item kind is printed
// as a number with its index.
int National(const std::string& dir, uint64_t seed, FILE* out, FILE* err) {
  writer::MapSetDesc desc = NationalMapSet(seed);
  std::vector<writer::MapSetFile> files;
  try {
    files = writer::BuildMapSet(desc);
  } catch (const writer::MapSetError& e) {
    // The generator's own fault: name the item.
    std::fprintf(err, "mkmapset: generated item %d/%zu: %s\n", static_cast<int>(e.item), e.index, e.what());
    return 1;
  }
  return Write(files, dir, desc.pois.size(), out, err);
}

}  // namespace

int Main(int argc, const char* const* argv, FILE* out, FILE* err) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // No arguments at all is a usage error (status 1), while an explicit help request prints the
  // usage to out and succeeds.
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    if (args.empty()) return Usage(err, "no description given");
    std::fprintf(out, "%s", kUsage);
    return 0;
  }
  if (args[0] == "--national") {
    uint64_t seed = 1;
    // Only the exact form "--national OUTDIR --seed N" is accepted; any other count of arguments
    // falls to the usage error below.
    if (args.size() == 4 && args[2] == "--seed") {
      char* end = nullptr;
      seed = std::strtoull(args[3].c_str(), &end, 10);
      // strtoull stops at the first non-digit, so "12x" leaves end on 'x' and is rejected; an
      // empty string is checked separately because it would leave end at the terminator.
      if (args[3].empty() || *end != '\0') return Usage(err, ("'" + args[3] + "' is no seed").c_str());
    } else if (args.size() != 2) {
      return Usage(err, "--national takes OUTDIR and optionally --seed N");
    }
    return National(args[1], seed, out, err);
  }
  if (args.size() != 2) return Usage(err, "expected a description file and an output directory");

  MapSetSource source;
  std::vector<std::string> errors;
  if (!ReadMapSetDescription(args[0], &source, &errors)) {
    for (const std::string& e : errors) std::fprintf(err, "%s\n", e.c_str());
    return 1;
  }
  std::vector<writer::MapSetFile> files;
  try {
    files = writer::BuildMapSet(source.desc);
  } catch (const writer::MapSetError& e) {
    // PlaceOf finds where the offending item was described, so the message reads "file:line: ..."
    // like a reading fault.
    std::fprintf(err, "%s\n", At(PlaceOf(source, e), e.what()).c_str());
    return 1;
  }
  return Write(files, args[1], source.desc.pois.size(), out, err);
}

}  // namespace mkmapset
