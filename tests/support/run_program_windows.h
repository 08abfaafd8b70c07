// What the Windows runners of programs share.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace guishudi::test {

// UTF-8 as the UTF-16 that Windows' own calls take.
[[nodiscard]] std::wstring Wide(std::string_view utf8);

// Starts program with args and the given standard handles, which must be
// inheritable (or null for a stream the program does not get).
[[nodiscard]] bool Launch(const std::string& program, const std::vector<std::string>& args,
                          HANDLE in, HANDLE out, HANDLE err, PROCESS_INFORMATION& process);

// Waits for a launched program to end, lets go of its handles and gives
// its exit status, or -1 when Windows cannot tell it.
int Finish(PROCESS_INFORMATION& process);

}  // namespace guishudi::test
