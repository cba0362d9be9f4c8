// HalvXUpg.exe: the self-extracting payload of an upgrade. Run as
//   HalvXUpg.exe /dir="<Windows folder>" [/silent]
// it unpacks the zip appended to its own file into that folder of the Windows namespace
// ($WINEPREFIX). Exit codes: 0 every file unpacked; 1 bad arguments; 2 the archive, its
// trailer or its hash is damaged or missing, an entry's data or size is wrong, names repeat or
// differ in letter case only, or the files would grow beyond reason; 3 an entry would land
// outside the folder (by its name, or through a symbolic link in the target); 4 a folder or
// file cannot be written, or the disk has no room for the files. Everything that can be
// checked without writing is checked first, so a payload or target that fails it leaves the
// folder as it was. Every failure is explained on stderr; /silent prints nothing on success.

#include <string>
#include <vector>

#include "sfx/run.h"

int main(int argc, char** argv) {
  return halv::sfx::Run(std::vector<std::string>(argv + 1, argv + argc),
                        [] { return std::filesystem::path("/proc/self/exe"); });
}
