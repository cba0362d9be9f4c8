/*
 * Runs the test child with its standard input and output on two pipes, keeping the opposite ends
 * and the process handle. A test writes, closes the input, reads to the end and waits. The order
 * matters for a child that reads until its input ends: waiting before CloseInput would never
 * return, which is why the destructor closes the input first.
 */
#include "win32_child.h"

#include <stdexcept>
#include <vector>

#include "platform/win32/windows_api.h"

namespace halv::testing {
namespace {

using platform::win32::Handle;

// A pipe whose end for the child is inherited and whose end for this process is not, so that no
// other child keeps it open and hides the end of the stream.
void MakePipe(Handle& read_end, Handle& write_end, bool child_reads) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!::CreatePipe(&read, &write, &inherited, 0))
    throw std::runtime_error("no pipe for the test child");
  read_end = Handle(read);
  write_end = Handle(write);
  ::SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

std::filesystem::path TestChildProgram() {
  // The call returns the length without the terminator, and resize cuts the buffer to it.
  std::wstring own(32768, L'\0');
  own.resize(::GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size())));
  return std::filesystem::path(own).parent_path() / L"win32_test_child.exe";
}

std::wstring Quoted(const std::filesystem::path& path) {
  return L"\"" + path.wstring() + L"\"";
}

Child::Child(const std::wstring& arguments) {
  // The child's ends are closed when the constructor returns, since the child has inherited its
  // own. If this process kept the write end of the output, ReadToEnd would never see the end.
  Handle child_input, child_output;
  MakePipe(child_input, input_, true);
  MakePipe(output_, child_output, false);
  const std::filesystem::path program = TestChildProgram();
  std::wstring line = Quoted(program) + L" " + arguments;
  // CreateProcessW may change the command line in place, so it gets a writable copy with a
  // terminator.
  std::vector<wchar_t> writable(line.begin(), line.end());
  writable.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_input.Get();
  startup.hStdOutput = child_output.Get();
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(program.c_str(), writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &started)) {
    throw std::runtime_error("the test child did not start");
  }
  process_ = Handle(started.hProcess);
  ::CloseHandle(started.hThread);
}

Child::~Child() {
  CloseInput();
  if (::WaitForSingleObject(process_.Get(), 10000) != WAIT_OBJECT_0)
    Kill();
}

void Child::Write(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!::WriteFile(input_.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                     nullptr))
      throw std::runtime_error("the test child's input is closed");
    // One call may take fewer bytes than offered; the next goes on from here.
    done += written;
  }
}

void Child::CloseInput() {
  input_ = Handle();
}

std::string Child::ReadLine() {
  std::string line;
  char c = 0;
  DWORD n = 0;
  // Reads single bytes, so that nothing after the line end is taken from the pipe and lost to the
  // next read.
  while (::ReadFile(output_.Get(), &c, 1, &n, nullptr) && n == 1 && c != '\n')
    line += c;
  return line;
}

std::string Child::ReadToEnd() {
  std::string all;
  char buffer[4096];
  DWORD n = 0;
  while (::ReadFile(output_.Get(), buffer, sizeof buffer, &n, nullptr) && n > 0)
    all.append(buffer, n);
  return all;
}

// TerminateProcess returns before the process is gone, hence the wait. Wait then gives 137 for a
// child ended here.
void Child::Kill() {
  ::TerminateProcess(process_.Get(), 137);
  ::WaitForSingleObject(process_.Get(), INFINITE);
}

int Child::Wait() {
  DWORD code = 0;
  ::WaitForSingleObject(process_.Get(), INFINITE);
  ::GetExitCodeProcess(process_.Get(), &code);
  return static_cast<int>(code);
}

}  // namespace halv::testing
