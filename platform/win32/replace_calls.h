#pragma once

#include <string>
#include <string_view>
#ifndef NOMINMAX
#define NOMINMAX // keep std::min and std::max usable under MSVC
#endif
#include <windows.h>

namespace platform {

// The calls of a replace that can fail, so that a test can make any one of them fail and see that the
// promise of ReplaceFileContents holds after it.
struct ReplaceCalls {
    decltype(&CreateFileW) createFile = &CreateFileW;
    decltype(&WriteFile) writeFile = &WriteFile;
    decltype(&FlushFileBuffers) flushFileBuffers = &FlushFileBuffers;
    decltype(&ReplaceFileW) replaceFile = &ReplaceFileW;
    decltype(&MoveFileExW) moveFileEx = &MoveFileExW;
    decltype(&DeleteFileW) deleteFile = &DeleteFileW;
};

// ReplaceFileContents through `calls`.
void ReplaceFileContentsWith(const ReplaceCalls& calls, const std::string& path, std::string_view data);

} // namespace platform
