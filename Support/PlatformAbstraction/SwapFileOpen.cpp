// Creating a swap file on Linux: a new name in the folder opened exclusively
// and owner-only, then unlinked at once, so the data lives only as long as
// the stream.
#include "Support/PlatformAbstraction/SwapFile.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/FileUtils.h"
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"
#include "Support/TolvaAbort.h"
#include "tools/CRTFunctions.h"
#include "tools/tools.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Builds a name from the process id and a running index, creates the file under it, removes the
// name and wraps the descriptor in a stream for the SwapFile constructor. Only a name that is
// already taken leads to another attempt; other errors throw at once. Until fdopen succeeds the
// descriptor belongs to this code, so the failure paths after open close it by hand.
const int SWAP_OPEN_ATTEMPTS = 100;
// Shared by all threads; fetch_add hands each call its own index, so threads do not compete for
// one name.
std::atomic<tolva_uint32> g_swapFileIndex(0);

// Takes the error number as an argument because errno may have changed by the time the message is
// built.
[[noreturn]] void ThrowCannotGenerateSwapName(const tolva_wstring& in_directory, int in_errno)
{
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, tolva_wstring("CannotGenerateTempFileName"),
                               std::vector<tolva_wstring>{in_directory,
                                                          tolva_wstring::CreateFromUTF8(tolva_strerror(in_errno))}));
}

} // namespace

std::pair<tolva_wstring, FILE*> SwapFile::OpenSwapFile(const tolva_wstring& in_directory)
{
    // An empty folder would make the path start with "/swp", which is the root directory.
    TOLVA_ASSERT_AS(!in_directory.IsNull() && !in_directory.IsEmpty(), "!directory.empty()");
    const EncodingType encoding = ICUUtils::GetDefaultAnsiEncoding();
    const std::string directory = in_directory.GetAsAnsiString(encoding);
    const int pid = static_cast<int>(getpid());
    for (int attempt = 0; attempt < SWAP_OPEN_ATTEMPTS; ++attempt)
    {
        const unsigned int index = g_swapFileIndex.fetch_add(1);
        // Process 4711 with index 3 in /tmp gives "/tmp/swp4711-3.tmp".
        const std::string path = directory + "/swp" + std::to_string(pid) + "-" + std::to_string(index) + ".tmp";
        // Close-on-exec like every other file here: a child must not keep
        // spilled data or its disk space.
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Saved at once, before tracing can overwrite errno.
        const int openErrno = errno;
        TR4CE(2, "\"%s\" -> %d, %d", path.c_str(), fd, (fd < 0) ? openErrno : 0);
        if (fd < 0)
        {
            // The name exists, for instance left by an earlier process with the same id; the next
            // round draws a new index.
            if (EEXIST == openErrno)
            {
                continue;
            }
            ThrowCannotGenerateSwapName(in_directory, openErrno);
        }
        const tolva_wstring widePath(path.data(), static_cast<tolva_int32>(path.size()), encoding);
        // Removes only the name; the data stays reachable through fd until it is closed.
        if (0 != unlink(path.c_str()))
        {
            const int unlinkErrno = errno;
            TR4CE(1, "Failed to delete swap file \"%s\": %s", path.c_str(), tolva_strerror(unlinkErrno).c_str());
            close(fd);
            TOLVA_THROW(ProductException(tolva_wstring("CannotOpenFile"),
                                         std::vector<tolva_wstring>{widePath,
                                                                    tolva_wstring("Failed to delete swap file after creation.")}));
        }
        tolva_char mode[8] = {0};
        FileUtils::GetModeString(OPENMODE_SWAP, mode);
        // On success the stream owns fd, and closing the stream closes it. On failure fd is still
        // open and needs its own close.
        FILE* stream = fdopen(fd, mode);
        if (nullptr == stream)
        {
            const int fdopenErrno = errno;
            close(fd);
            ThrowCannotGenerateSwapName(in_directory, fdopenErrno);
        }
        // The path no longer leads to a file and serves only as a name in messages.
        return std::make_pair(widePath, stream);
    }
    // Reached only when every attempt met an existing name, so there is no further error text to
    // report.
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, tolva_wstring("CannotGenerateTempFileNoError"),
                               std::vector<tolva_wstring>{in_directory}));
}
