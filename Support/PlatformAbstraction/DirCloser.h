// Closes a directory stream on every way out of a scope.
#pragma once

#include <dirent.h>

namespace Tolva {
namespace Support {

class DirCloser
{
public:
    explicit DirCloser(DIR* in_dir) : m_dir(in_dir) {}
    ~DirCloser() { closedir(m_dir); }
    DirCloser(const DirCloser&) = delete;
    DirCloser& operator=(const DirCloser&) = delete;

private:
    DIR* m_dir;
};

} // namespace Support
} // namespace Tolva
