/*
 * Fills a folder with generated files until their sizes add up to a requested total. One generator
 * with a fixed seed is handed by reference through every helper, so an added, dropped or moved
 * draw changes all content and sizes after it. The running byte count in the stats both steers the
 * three loops and becomes the result.
 */
#include "mixed_payload.h"

#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kWords[] = {"faktúra",   "dodávateľ", "odberateľ",  "suma",   "DPH",
                              "účet",      "položka",   "množstvo",   "cena",   "zľava",
                              "splatnosť", "Košice",    "Bratislava", "Žilina", "číselník",
                              "obec",      "ulica",     "PSČ",        "IČO",    "dátum"};

std::string Text(std::mt19937& random, std::size_t size) {
  std::string text;
  text.reserve(size + 16);
  while (text.size() < size) {
    text += kWords[random() % std::size(kWords)];
    text += random() % 9 == 0 ? "\r\n" : " ";
    if (random() % 7 == 0)
      text += std::to_string(random() % 100000);
  }
  // The loop overshoots by part of its last addition; the cut makes the length exact in bytes,
  // even inside a word.
  text.resize(size);
  return text;
}

std::string Binary(std::mt19937& random, std::size_t size) {
  std::string bytes(size, '\0');
  // Only whole groups of four are filled: size 10 gets 8 random bytes and keeps 2 zeros.
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    const uint32_t v = random();
    bytes.replace(i, 4, reinterpret_cast<const char*>(&v), 4);
  }
  return bytes;
}

// Database pages: records of text and numbers with runs of zeros, as a .mdb file looks.
std::string Database(std::mt19937& random, std::size_t size) {
  std::string bytes;
  bytes.reserve(size + 4096);
  while (bytes.size() < size) {
    // At most 2699 + 799 = 3498 bytes, so padding to 4096 leaves at least 598 zeros on each page.
    std::string page = Text(random, 1200 + random() % 1500) + Binary(random, 200 + random() % 600);
    page.resize(4096, '\0');
    bytes += page;
  }
  bytes.resize(size);
  return bytes;
}

void Write(const fs::path& path, const std::string& bytes, PayloadStats& stats) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  ++stats.files;
  stats.bytes += bytes.size();
}

}  // namespace

PayloadStats WriteMixedPayload(const fs::path& folder, uint64_t total_bytes) {
  std::mt19937 random(20240601);
  PayloadStats stats;
  const uint64_t small_share = total_bytes / 6;
  const uint64_t medium_share = total_bytes / 2;
  for (int i = 0; stats.bytes < small_share; ++i) {
    const fs::path sub =
        folder / ("Šablóny " + std::to_string(i % 40)) / (i % 3 == 0 ? "Účtovníctvo" : "Sklad");
    Write(sub / ("Zostava č. " + std::to_string(i) + ".rtf"), Text(random, 2000 + random() % 18000), stats);
  }
  // The count carries on from the first loop, hence the summed limit. Each loop may overshoot by
  // part of one file, which shortens the next loop's share.
  for (int i = 0; stats.bytes < small_share + medium_share; ++i) {
    const std::size_t size = 40000 + random() % 300000;
    if (i % 2 == 0)
      Write(folder / "Knižnice" / ("modul_" + std::to_string(i) + ".dll"), Binary(random, size), stats);
    else
      Write(folder / "Pomocník" / ("Kapitola " + std::to_string(i) + ".htm"), Text(random, size), stats);
  }
  for (int i = 0; stats.bytes < total_bytes; ++i) {
    const std::size_t size = 8000000 + random() % 4000000;
    Write(folder / "Dáta" / ("Číselník_" + std::to_string(i) + ".mdb"), Database(random, size), stats);
  }
  // Written after the loops, so it exists even for a total of 0.
  Write(folder / "Upg.ini", "[Upg]\r\nSourceFile1=HalvUpgr.exe\r\nTargetDir1=%HalvFolder%\r\n", stats);
  return stats;
}
