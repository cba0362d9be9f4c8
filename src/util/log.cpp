#include "util/log.h"

#include <cstdio>
#include <string>

#include "platform/text.h"

namespace halv::util {
namespace {

std::string TimeStamp(const platform::LocalTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                t.second);
  return buf;
}

}  // namespace

void WriteLog(platform::Env& env, std::string_view message) noexcept {
  // The log must never stop the upgrade, whatever goes wrong here (clock, encoding, disk).
  try {
    std::string line = TimeStamp(env.Now());
    line += " ... ";
    line += message;
    line += "\r\n";
    env.AppendFile(std::string(kLogPath), text::EncodeCp1250(line));
  } catch (...) {
  }
}

}  // namespace halv::util
