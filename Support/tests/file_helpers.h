// Helpers the Support tests on files and log files share.
#pragma once

#include "Support/FileHandler.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <cstdarg>
#include <string>
#include <sys/stat.h>

namespace SupportTest {

// A test path (UTF-8) as the string the file classes take.
inline Tolva::Support::tolva_wstring Path(const std::string& in_path)
{
    return Tolva::Support::tolva_wstring::CreateFromUTF8(in_path);
}

inline bool Exists(const std::string& in_path)
{
    struct stat info;
    return 0 == stat(in_path.c_str(), &info);
}

// WriteFormattedLine with the arguments given here, flushed.
inline bool WriteLine(Tolva::Support::FileHandler& io_handler, const char* in_format, ...)
{
    va_list args;
    va_start(args, in_format);
    const bool written = io_handler.WriteFormattedLine(in_format, args, true);
    va_end(args);
    return written;
}

} // namespace SupportTest
