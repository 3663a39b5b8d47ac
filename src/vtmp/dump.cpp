/*
 * Prints the VTMP header section and runs the whole map dump. FileVTMP opens the map, which reads
 * the header, then calls the section steps in a fixed order. VtmpReadScales fills mapIcon1 and
 * mapIcon2, which VtmpWriteIconFiles reads. VtmpPagesReadIndex sets pages, pageCount and
 * pagesFirst, which VtmpPagesPrint reads. Each step therefore has to run after the one that fills
 * its data.
 */
#include "vtmp/dump.h"

#include "access/print.h"

// The opener carries "xxx" in place of a title; each section prints it, then its own title line,
// then the rule.
const char kVtmpSectionOpener[] = "-- xxx -----------------------------------------------------------------\n";
const char kVtmpSectionRule[] = "------------------------------------------------------------------------\n";

// Prints only values that VtmpReadHeader stored at open time; any field lying outside the file
// shows as 0.
void VtmpPrintHeader(const VtmpHandle* h) {
  FILE* out = h->out;
  const VtmpHeader& hd = h->header;
  std::fprintf(out, "%s", kVtmpSectionOpener);
  std::fprintf(out, "Header:       \n");
  std::fprintf(out, "%s", kVtmpSectionRule);
  std::fprintf(out, "Magic:        '%s'\n", hd.magic);
  std::fprintf(out, "Version:      %04x\n", hd.version);
  std::fprintf(out, "SubVersion:   %04x\n", hd.subVersion);
  std::fprintf(out, "SubName:      '%s'\n", NullText(hd.subName));
  // The length is printed twice: in hex, and through AsLong as a decimal for %ld.
  std::fprintf(out, "File Len:     %08x, %ld\n", hd.fileLen, AsLong(hd.fileLen));
  std::fprintf(out, "Scales Addr:  %08x\n", hd.scalesAddr);
  std::fprintf(out, "Scales Elems: %x = %ld\n", hd.scalesElems, AsLong(hd.scalesElems));
  std::fprintf(out, "Pages Addr:   %08x\n", hd.pagesAddr);
  std::fprintf(out, "Pages Elems:  %x = %ld\n", hd.pagesElems, AsLong(hd.pagesElems));
  std::fprintf(out, "\n");
  std::fprintf(out, "Long1:        %08x\n", hd.long1);
  std::fprintf(out, "Long2:        %08x\n", hd.long2);
  std::fprintf(out, "Long3:        %08x\n", hd.long3);
  std::fprintf(out, "Long4:        %08x\n", hd.long4);
  std::fprintf(out, "\n");
  // The file has no fifth long worth a line.
  std::fprintf(out, "Long6:        %08x\n", hd.long6);
  std::fprintf(out, "Long7:        %08x\n", hd.long7);
  std::fprintf(out, "Long8:        %08x\n", hd.long8);
  std::fprintf(out, "\n");
  // The space flag puts a blank where a minus sign would go, so signed values line up: 1.5 prints
  // as " 1.500000000000" and -1.5 as "-1.500000000000".
  std::fprintf(out, "Double2:      % 3.12f\n", AsDouble(hd.double2));
  std::fprintf(out, "Double3:      % 3.12f\n", AsDouble(hd.double3));
  std::fprintf(out, "Double4:      % 3.12f\n", AsDouble(hd.double4));
  std::fprintf(out, "Double5:      % 3.12f\n", AsDouble(hd.double5));
  std::fprintf(out, "Double6:      % 3.12f\n", AsDouble(hd.double6));
  std::fprintf(out, "Double7:      % 3.12f\n", AsDouble(hd.double7));
  std::fprintf(out, "Double8:      % 3.12f\n", AsDouble(hd.double8));
  std::fprintf(out, "Double9:      % 3.12f\n", AsDouble(hd.double9));
  std::fprintf(out, "Double10:     % 3.12f\n", AsDouble(hd.double10));
  std::fprintf(out, "Double11:     % 3.12f\n", AsDouble(hd.double11));
  std::fprintf(out, "Double12:     % 3.12f\n", AsDouble(hd.double12));
  std::fprintf(out, "\n");
  std::fprintf(out, "Double13:     % 3.12f\n", AsDouble(hd.double13));
  std::fprintf(out, "Double14:     % 3.12f\n", AsDouble(hd.double14));
  std::fprintf(out, "Double15:     % 3.12f\n", AsDouble(hd.double15));
  std::fprintf(out, "Double16:     % 3.12f\n", AsDouble(hd.double16));
  std::fprintf(out, "\n");
}

void FileVTMP(const DumpArgs* args, FILE* out) {
  VtmpHandle* h = VTMP_Open(args->map, out);
  if (!h) return;
  VtmpPrintHeader(h);
  // The scales must be read before the icons are written, because only this step fills in their
  // sizes and data offsets. In a handle that comes fresh from VTMP_Open, every icon is still zero.
  VtmpReadScales(h);
  VtmpWriteIconFiles(h);
  // The index is set up before printing: it decides whether the entries are kept in pages or read
  // while they are printed.
  VtmpPagesReadIndex(h);
  VtmpPagesPrint(h);
  // Nothing is printed after this; closing keeps the process free of leaks.
  VTMP_Close(h);
}
