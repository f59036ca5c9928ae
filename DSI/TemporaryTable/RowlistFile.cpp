/*
 * Connects a file map to a file object by handing it two static callbacks and this object as their
 * context. File failures arrive as exceptions, which the callbacks keep in a member while
 * returning -1; the code that called the map then raises them again through RethrowFileError. Both
 * callbacks share the tracked file size, which decides what is read from the file and what is
 * filled with zeros.
 */
#include "DSI/TemporaryTable/RowlistFile.h"

#include "DSI/Exceptions/DSIException.h"
#include "DSI/FileFactory.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "tools/filemap.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Tolva {
namespace DSI {

RowlistFile::RowlistFile(unsigned long in_granule) : m_file(FileFactory::Create(nullptr)), m_fileSize(0), m_filemap(nullptr)
{
    m_file->SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    const filemap_io_s io{&RowlistFile::ReadAt, &RowlistFile::WriteAt, this};
    m_filemap = filemap_create_with_io(&io, in_granule);
    if (nullptr == m_filemap)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("FileMapCreationError"),
                                 std::vector<tolva_wstring>{m_file->GetName()}));
    }
}

RowlistFile::~RowlistFile()
{
    // The map goes first, while the file member still exists, because its callbacks use that file.
    filemap_destroy(m_filemap);
}

void RowlistFile::RethrowFileError()
{
    if (m_error)
    {
        // The stored error is cleared before it is thrown, so a later, unrelated failure does not
        // report it again.
        std::exception_ptr error = m_error;
        m_error = nullptr;
        std::rethrow_exception(error);
    }
}

int RowlistFile::ReadAt(void* in_ctx, uint64_t in_offset, unsigned char* out_buffer, uint64_t in_length)
{
    RowlistFile& self = *static_cast<RowlistFile*>(in_ctx);
    try
    {
        // With 100 bytes in the file, a read of 32 at offset 90 takes 10 from the file and zeros
        // the other 22. The subtraction happens only below the end, so it cannot wrap.
        const uint64_t stored = (in_offset < self.m_fileSize) ? std::min(in_length, self.m_fileSize - in_offset) : 0;
        if (0 != stored)
        {
            self.m_file->Seek(static_cast<tolva_int64>(in_offset), IFile::DIRECTION_START);
            self.m_file->ReadFully(out_buffer, static_cast<tolva_int64>(stored));
        }
        memset(out_buffer + stored, 0, in_length - stored);
        return 0;
    }
    catch (...)
    {
        self.m_error = std::current_exception();
        return -1;
    }
}

int RowlistFile::WriteAt(void* in_ctx, uint64_t in_offset, const unsigned char* in_buffer, uint64_t in_length)
{
    RowlistFile& self = *static_cast<RowlistFile*>(in_ctx);
    try
    {
        // Files that cannot seek past their end get the gap as zeros.
        if (in_offset > self.m_fileSize)
        {
            const std::vector<unsigned char> zeros(in_offset - self.m_fileSize, 0);
            self.m_file->Seek(static_cast<tolva_int64>(self.m_fileSize), IFile::DIRECTION_START);
            self.m_file->Write(zeros.data(), static_cast<tolva_int64>(zeros.size()));
            // Recorded before the data is written, so the size stays right if that write fails.
            self.m_fileSize = in_offset;
        }
        self.m_file->Seek(static_cast<tolva_int64>(in_offset), IFile::DIRECTION_START);
        self.m_file->Write(in_buffer, static_cast<tolva_int64>(in_length));
        // A write inside the file must not shrink the size: 20 bytes at offset 40 leave a size of
        // 100 as it is.
        self.m_fileSize = std::max<tolva_uint64>(self.m_fileSize, in_offset + in_length);
        return 0;
    }
    catch (...)
    {
        self.m_error = std::current_exception();
        return -1;
    }
}

} // namespace DSI
} // namespace Tolva
