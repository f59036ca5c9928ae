/*
 * Builds rows from single cells and appends them, encoded, to the last block of a row list.
 * WriteDataToBuffer records a cell, AddRow sizes the row and encodes it straight into memory the
 * list hands out, and ResetRow then makes every cell NULL for the next row. Between those calls a
 * value is either only pointed to or copied into m_rowBuffer, as the constructor was told. A
 * failing row list call ends in Fail.
 */
#include "DSI/TemporaryTable/RowlistWriter.h"

#include "DSI/TemporaryTable/RowlistFile.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"

#include <cstring>
#include <stdexcept>

namespace Tolva {
namespace DSI {

RowlistWriter::RowlistWriter(rowlist_s* in_rowlist, const RowForm& in_rowform, tolva_uint32 in_hintBlockSize,
                             bool in_callerKeepRowBuffer, RowlistFile* in_file)
    : m_rowform(in_rowform),
      m_rowlist(in_rowlist),
      m_writeBuffer(in_rowform.Cols()),
      m_hintBlockSize(in_hintBlockSize),
      m_callerKeepRowBuffer(in_callerKeepRowBuffer),
      m_colPositions(in_rowform.Cols()),
      m_rowCount(0),
      m_file(in_file)
{
    ResetRow();
}

void RowlistWriter::Fail(const char* in_text) const
{
    // An error the file holds is thrown in place of the general text; the text is used when there
    // is no file or RethrowFileError returns.
    if (nullptr != m_file)
    {
        m_file->RethrowFileError();
    }
    TOLVA_THROW(std::runtime_error(in_text));
}

void RowlistWriter::ResetRow()
{
    for (val_s& cell : m_writeBuffer)
    {
        cell = val_s{nullptr, -1};
    }
    for (std::pair<tolva_uint32, tolva_int32>& position : m_colPositions)
    {
        position = std::make_pair(0u, -1);
    }
    m_rowBuffer.clear();
}

void RowlistWriter::WriteDataToBuffer(tolva_uint16 in_column, const void* in_value, tolva_uint32 in_length)
{
    TOLVA_ASSERT(in_column < m_writeBuffer.size());
    if (nullptr == in_value)
    {
        m_writeBuffer[in_column] = val_s{nullptr, -1};
        m_colPositions[in_column] = std::make_pair(0u, -1);
        return;
    }
    if (m_callerKeepRowBuffer)
    {
        m_writeBuffer[in_column] =
            val_s{static_cast<unsigned char*>(const_cast<void*>(in_value)), static_cast<ssize_t>(in_length)};
        return;
    }
    // An offset is kept, not a pointer, because a later insert may reallocate m_rowBuffer. Values
    // of 3 and then 5 bytes are recorded as (0, 3) and (3, 5), and AddRow turns them into pointers
    // once the row is complete.
    const tolva_uint32 offset = static_cast<tolva_uint32>(m_rowBuffer.size());
    const unsigned char* bytes = static_cast<const unsigned char*>(in_value);
    m_rowBuffer.insert(m_rowBuffer.end(), bytes, bytes + in_length);
    m_colPositions[in_column] = std::make_pair(offset, static_cast<tolva_int32>(in_length));
}

void RowlistWriter::MakeLastBlockCurrent()
{
    const uint64_t last = rowlist_count(m_rowlist) - 1;
    if ((m_rowlist->_viewno != last) && rowlist_view(m_rowlist, static_cast<unsigned long>(last)))
    {
        Fail("rowlist_view() failed");
    }
}

bool RowlistWriter::AddRow()
{
    if (!m_callerKeepRowBuffer)
    {
        for (size_t i = 0; i < m_writeBuffer.size(); ++i)
        {
            const std::pair<tolva_uint32, tolva_int32>& position = m_colPositions[i];
            // Only a negative length means NULL: an empty value has length 0 and stays a cell of
            // its own.
            m_writeBuffer[i] = (position.second < 0)
                                   ? val_s{nullptr, -1}
                                   : val_s{m_rowBuffer.data() + position.first, static_cast<ssize_t>(position.second)};
        }
    }
    MakeLastBlockCurrent();
    const size_t size = m_rowform.Size(m_writeBuffer.data());
    unsigned char* row = rowlist_alloc(m_rowlist, size);
    if (nullptr == row)
    {
        Fail("rowlist_alloc() failed");
    }
    val_s target{row, static_cast<ssize_t>(size)};
    m_rowform.Put(m_writeBuffer.data(), &target);
    ResetRow();
    ++m_rowCount;
    // The row is counted before this check, so m_rowCount includes it even if the flush fails.
    if (rowlist_last_view_size(m_rowlist) >= m_hintBlockSize)
    {
        FlushDataBlock();
        return true;
    }
    return false;
}

void RowlistWriter::FlushDataBlock()
{
    MakeLastBlockCurrent();
    rowlist_set_view_size(m_rowlist, m_hintBlockSize);
    if (rowlist_flush(m_rowlist))
    {
        Fail("rowlist_flush() failed");
    }
}

void RowlistWriter::Clear()
{
    if (rowlist_clear(m_rowlist))
    {
        Fail("rowlist_clear() failed");
    }
    ResetRow();
    m_rowCount = 0;
}

} // namespace DSI
} // namespace Tolva
