#pragma once

// The Windows tests' other program (win32_test_child.cpp), started with pipes on its standard
// input and output, so that a test can wait for what it says and tell it when to end.

#include <filesystem>
#include <string>

#include "platform/win32/win32_files.h"

namespace halv::testing {

// The host path of the test child, which the build puts beside the test program.
std::filesystem::path TestChildProgram();

// Quotes a host path for a command line.
std::wstring Quoted(const std::filesystem::path& path);

class Child {
 public:
  // Starts the test child with `arguments` after its program name; its standard error is this
  // process's. Throws std::runtime_error when it cannot start.
  explicit Child(const std::wstring& arguments);
  // Ends its input and waits for it; one that does not end within ten seconds is killed.
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void Write(const std::string& bytes);
  // Ends the child's input: a child that waits for the end of its input goes on.
  void CloseInput();
  // The next line of its output without the line end; empty at the end of its output.
  std::string ReadLine();
  // Everything it writes until it ends its output.
  std::string ReadToEnd();
  // Ends it at once, as a crash or the task manager would, and waits until it is gone.
  void Kill();
  // Waits for it to end and returns its exit code.
  int Wait();

 private:
  platform::win32::Handle process_;
  platform::win32::Handle input_;
  platform::win32::Handle output_;
};

}  // namespace halv::testing
