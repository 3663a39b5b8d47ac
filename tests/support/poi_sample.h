// POI files for the tests: a small sample map set's POI file and helpers
// that write a built file and open it.
#pragma once
#include <memory>
#include <string>

#include "support/run_tool.h"
#include "vtpb/vtpb.h"
#include "writer/poi_writer.h"

// Languages GER and ENG; five category names (one with ENG only, one with
// GER only, one longer than 40 characters, Latin-1 texts), two company names
// (the second an empty GER text), one restaurant name (ENG only), and twelve
// category entries:
//   0  Tankstelle / Aral                 12 POIs (company)
//   1  not in use                          5 POIs
//   2  Gaststaette / Burger Place          3 POIs (restaurant)
//   3  Parking / "" (company wins)     70000 POIs
//   4  Bahnhof, no company or restaurant   0 POIs
//   5 to 10 not in use
//   11 Sehenswuerdigkeiten ... (long)      1 POI
// Seven icons.
writer::PoiFileDesc SamplePoiDesc();

// Writes bytes into dir under name; returns the path.
std::string WritePoi(const TempDir& dir, const writer::Bytes& bytes, const std::string& name = "wce_a.poi");

struct PoiCloser {
  void operator()(VtpbHandle* h) const { VTPB_Close(h); }
};
using PoiPtr = std::unique_ptr<VtpbHandle, PoiCloser>;

// Writes the file and opens it.
PoiPtr OpenPoi(const TempDir& dir, const writer::Bytes& bytes, const std::string& name = "wce_a.poi");
