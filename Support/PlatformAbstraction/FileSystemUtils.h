// Path and directory operations on POSIX. Paths go to the system in the
// application's narrow encoding.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

namespace Tolva {
namespace Support {
namespace FileSystemUtils {

const tolva_wstring& GetFileSeparator();
bool IsFileSeparator(wchar_t in_ch);

// /a/b.txt -> "/a/" and "b.txt"; b.txt -> "" and "b.txt".
void SplitPath(const tolva_wstring& in_filePath, tolva_wstring& out_dirname, tolva_wstring& out_basename);

// log.txt -> "log" and ".txt"; a dot at index 0 or 1 does not start an
// extension. A separator in the name throws std::runtime_error.
void SplitFilenameExt(const tolva_wstring& in_basename, tolva_wstring& out_prefix, tolva_wstring& out_ext);

// False when the file was not there; other failures throw "RemoveFileError".
bool RemoveFile(const tolva_wstring& in_fileName);
// Replaces an existing destination; failures throw "RenameFileError".
void RenameFile(const tolva_wstring& in_source, const tolva_wstring& in_dest);

// mkdir 0755; false when something exists there; other failures throw "CannotOpenFile".
bool CreateDirectory(const tolva_wstring& in_path);
// Creates the last directory level of the file's path, if any.
void CreateFileDirectory(const tolva_wstring& in_filePath);

tolva_wstring GetCurrentWorkingDirectory();

// Appends the names of in_root's subdirectories (links to directories
// included). False when in_root is missing or not a directory.
bool GetSubdirectories(const tolva_wstring& in_root, std::vector<tolva_wstring>& out_subdirectories);

} // namespace FileSystemUtils
} // namespace Support
} // namespace Tolva
