#include "DSI/TemporaryTable/RowBlock.h"

#include "DSI/Client/DSIClientErrors.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cstring>

namespace Tolva {
namespace DSI {

RowBlock::RowBlock(RowBlockProperties& in_properties)
    : m_properties(&in_properties),
      m_writableRows(in_properties.GetNonComprRowsPerBlock()),
      m_wasFlushed(false),
      m_startRowNum(0),
      m_numRows(0),
      m_curRowOffset(0),
      m_lastRowRead(-1),
      m_canWrite(true)
{
}

RowBlock::~RowBlock()
{
}

bool RowBlock::IsReadable() const
{
    return true;
}

bool RowBlock::IsWritable() const
{
    return true;
}

void RowBlock::Flushed()
{
    m_wasFlushed = true;
}

unsigned char* RowBlock::DataBlock()
{
    if (!m_dataBlock)
    {
        m_dataBlock.reset(new unsigned char[m_properties->GetMaxBlockSize()]());
    }
    return m_dataBlock.get();
}

void RowBlock::PrepareWrite()
{
    DataBlock();
    m_writableRows = m_properties->GetNonComprRowsPerBlock();
}

bool RowBlock::AppendRow()
{
    if (!m_canWrite)
    {
        return false;
    }
    if (m_numRows >= m_writableRows)
    {
        m_canWrite = false;
        return false;
    }
    m_curRowOffset = tolva_uint64(m_numRows) * m_properties->GetMaxRowSize();
    ++m_numRows;
    // A reused buffer still holds the cells of earlier rows: a cell the
    // caller does not write must read as NULL, not as a stale value.
    unsigned char* row = DataBlock() + m_curRowOffset;
    for (tolva_uint16 i = 0; i < m_properties->GetColumnCount(); ++i)
    {
        row[m_properties->GetColumnProperties(i).m_offset] = 0;
    }
    m_lastRowRead = -1;
    return true;
}

void RowBlock::WriteData(tolva_uint16 in_column, const void* in_data, tolva_uint32 in_length)
{
    TOLVA_ASSERT_AS(m_dataBlock, "NULL != m_dataBlock");
    m_properties->WriteData(in_column, in_data, in_length, m_dataBlock.get() + m_curRowOffset);
}

void RowBlock::WriteData(tolva_uint16 in_column, SqlData* in_sqlData)
{
    TOLVA_ASSERT(in_sqlData);
    if (in_sqlData->IsNull())
    {
        WriteData(in_column, nullptr, 0);
    }
    else
    {
        WriteData(in_column, in_sqlData->GetBuffer(), in_sqlData->GetLength());
    }
}

void RowBlock::WriteRow(RowBlock& in_other, tolva_uint64 in_row)
{
    TOLVA_ASSERT_AS(in_other.HasRow(in_row), "in_other.HasRow(in_row)");
    const tolva_uint64 rowSize = m_properties->GetMaxRowSize();
    TOLVA_ASSERT(rowSize == in_other.m_properties->GetMaxRowSize());
    const unsigned char* source = in_other.DataBlock() + (in_row - in_other.m_startRowNum) * rowSize;
    memcpy(DataBlock() + m_curRowOffset, source, rowSize);
}

const unsigned char* RowBlock::LocateCell(tolva_uint64 in_row, tolva_uint16 in_column, tolva_uint32& out_length)
{
    TOLVA_ASSERT_AS(m_dataBlock, "NULL != m_dataBlock");
    const tolva_int64 index = static_cast<tolva_int64>(in_row - m_startRowNum);
    if (index != m_lastRowRead)
    {
        m_lastRowRead = index;
        m_curRowOffset = tolva_uint64(index) * m_properties->GetMaxRowSize();
    }
    return m_properties->RetrieveData(in_column, m_dataBlock.get() + m_curRowOffset, out_length);
}

bool RowBlock::RetrieveData(tolva_uint64 in_row, tolva_uint16 in_column, SqlData* io_sqlData,
                            tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    if ((nullptr == io_sqlData) || !HasRow(in_row))
    {
        DSIClientErrors::ThrowInvalidArgument("TemporaryTable/RowBlock", __LINE__);
    }
    tolva_uint32 length = 0;
    const unsigned char* cell = LocateCell(in_row, in_column, length);
    return m_properties->WriteSqlData(in_column, cell, length, io_sqlData, in_offset, in_maxSize);
}

void RowBlock::Serialize()
{
}

unsigned char* RowBlock::GetBuffer(tolva_int64& io_length)
{
    io_length = static_cast<tolva_int64>(m_properties->GetMaxBlockSize());
    return DataBlock();
}

void RowBlock::PrepareRead()
{
    if (0 == m_numRows)
    {
        TDWValueSupport::ThrowInvalidOperation("RowBlock::PrepareRead", "TemporaryTable/RowBlock", __LINE__);
    }
    m_writableRows = 0;
    m_curRowOffset = 0;
    m_lastRowRead = 0;
}

void RowBlock::Validate()
{
    if (0 == m_numRows)
    {
        return;
    }
    const unsigned char* data = DataBlock();
    const tolva_uint64 rowSize = m_properties->GetMaxRowSize();
    for (tolva_uint32 row = 0; row < m_numRows; ++row)
    {
        m_properties->Validate(data + row * rowSize);
    }
}

void RowBlock::Update(tolva_uint64 in_startRow, tolva_uint32 in_rowCount)
{
    m_startRowNum = in_startRow;
    m_numRows = in_rowCount;
    m_lastRowRead = -1;
    Validate();
}

void RowBlock::Reset()
{
    m_canWrite = true;
    m_numRows = 0;
    m_wasFlushed = false;
    m_startRowNum = 0;
    m_curRowOffset = 0;
    m_lastRowRead = -1;
}

} // namespace DSI
} // namespace Tolva
