/*
 * Checks both sides of ResumeNext: an exception from a statement goes to the handler and gives
 * false, so the caller carries on, while the ProgramEnd thrown by EndProgram passes through. The
 * handler here collects numbers and texts to be compared afterwards.
 */
#include "util/resume_next.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "util/end_program.h"

namespace halv::util {
namespace {

// What an error handler of the driver would record.
struct Recorded {
  std::vector<long> numbers;
  std::vector<std::string> texts;
  void operator()(const Error& e) {
    numbers.push_back(e.Number());
    texts.push_back(e.Description());
  }
};

TEST(ResumeNext, RecordsTheFailingStatementAndGoesOn) {
  // The vectors are read after the calls, so ResumeNext has to call this very object; a copy would
  // take the records with it.
  Recorded recorded;
  std::vector<int> done;
  EXPECT_TRUE(ResumeNext(recorded, [&] { done.push_back(1); }));
  EXPECT_FALSE(ResumeNext(recorded, [&] {
    throw Error(kErrFileNotFound, "Súbor C:\\KORVEN\\Halvora\\Temp\\Upg\\Upg.mdb sa nenašiel.");
    done.push_back(2);
  }));
  // A standard exception carries no number, so it's recorded as kErrInternal with its what() text.
  EXPECT_FALSE(ResumeNext(recorded, [&] {
    throw std::out_of_range("vector::at");
    done.push_back(3);
  }));
  EXPECT_TRUE(ResumeNext(recorded, [&] { done.push_back(4); }));

  EXPECT_EQ(done, (std::vector<int>{1, 4}));
  EXPECT_EQ(recorded.numbers, (std::vector<long>{kErrFileNotFound, kErrInternal}));
  EXPECT_EQ(recorded.texts, (std::vector<std::string>{
                                "Súbor C:\\KORVEN\\Halvora\\Temp\\Upg\\Upg.mdb sa nenašiel.", "vector::at"}));
}

TEST(ResumeNext, NeverSwallowsTheEndOfTheProgram) {
  Recorded recorded;
  try {
    ResumeNext(recorded, [] {
      // This inner handler would catch ProgramEnd if it derived from std::exception, and ordinary
      // error handling could then stop the program from ending.
      try {
        EndProgram(kExitNotDone);
      } catch (const std::exception&) {
        ADD_FAILURE() << "caught as std::exception";
      }
    });
    ADD_FAILURE() << "the program did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, kExitNotDone);
  }
  EXPECT_TRUE(recorded.numbers.empty());
}

}  // namespace
}  // namespace halv::util
