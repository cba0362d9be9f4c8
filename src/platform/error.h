#pragma once

#include <stdexcept>
#include <string>

namespace halv {

// The numbers of the run-time errors that the program tells apart; they keep the values
// the application's own error handlers have always used, so texts and logs stay comparable.
enum ErrorNumber : long {
  kErrInternal = 5,       // invalid procedure call or argument
  kErrBadFileName = 52,   // the path cannot name a file
  kErrFileNotFound = 53,  // no such file
  kErrFileExists = 58,    // the target name is taken
  kErrDiskFull = 61,
  kErrPermissionDenied = 70,  // read-only file, missing rights, read-only medium
  kErrDeviceUnavailable = 68,
  kErrPathFileAccess = 75,  // the file is in use (sharing violation) or is a folder
  kErrPathNotFound = 76,    // a folder on the way does not exist
  kErrDeviceIo = 57,
  kErrProcess = 7000,  // a child process could not be started or waited for
};

// A failure inside the platform layer or the database engine: an error number and a
// description that is shown to the user as it stands, so it is Slovak and names the object.
class Error : public std::runtime_error {
 public:
  Error(long number, const std::string& description) : std::runtime_error(description), number_(number) {}

  long Number() const { return number_; }
  std::string Description() const { return what(); }

 private:
  long number_;
};

}  // namespace halv
