// What the row-storage tests share: the engine's swap policy as it is
// documented (resident blocks by first row, the most recently finished one
// leaves first), column sets built from SQL types, and value holders.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/MemoryManager.h"
#include "DSI/TemporaryTable/ISwapAssistant.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TempTableTest {

using namespace Tolva;
using namespace Tolva::DSI;

// Resident blocks by first row, each swappable or not. A finished block
// becomes swappable and the most recently finished one; that one is released
// first, else the swappable block of the lowest first row. With a limit, at
// most that many blocks are resident.
class TestSwapAssistant : public ISwapAssistant
{
public:
    explicit TestSwapAssistant(tolva_uint64 in_residentLimit = 0) : m_residentLimit(in_residentLimit) {}

    void AddBlock(RowBlock* in_block) override { m_resident[in_block->GetStartRow()] = Entry{in_block, false}; }

    bool CanAllocNewBlock(const RowBlockProperties& in_properties) override
    {
        ++m_allocationQuestions;
        if (m_refuseNewBlocks)
        {
            return false;
        }
        return MemoryManager::GetInstance()->IsMemoryAvailable(in_properties.GetMemManagerBlockSize()) &&
               ((0 == m_residentLimit) || (m_resident.size() < m_residentLimit));
    }

    AutoPtr<ISwapAssistant> Clone() override { return AutoPtr<ISwapAssistant>(new TestSwapAssistant(m_residentLimit)); }

    tolva_uint64 GetResidentBlockCount() override { return m_resident.size(); }

    AutoPtr<IResidentBlockIterator> GetResidentBlocks() override
    {
        std::vector<RowBlock*> blocks;
        for (const auto& entry : m_resident)
        {
            blocks.push_back(entry.second.m_block);
        }
        return AutoPtr<IResidentBlockIterator>(new Iterator(blocks));
    }

    RowBlock* GetResidentBlock(tolva_uint64 in_row) override
    {
        std::map<tolva_uint64, Entry>::iterator found = m_resident.upper_bound(in_row);
        if (m_resident.begin() == found)
        {
            return nullptr;
        }
        --found;
        return found->second.m_block->HasRow(in_row) ? found->second.m_block : nullptr;
    }

    void OnFinishAppending(RowBlock* in_block) override { Finish(in_block); }
    void OnFinishRetrieving(RowBlock* in_block) override { Finish(in_block); }

    RowBlock* ReleaseBlock() override
    {
        ++m_releases;
        std::map<tolva_uint64, Entry>::iterator victim = m_resident.end();
        if (nullptr != m_mostRecent)
        {
            victim = Find(m_mostRecent);
            m_mostRecent = nullptr;
        }
        if (m_resident.end() == victim)
        {
            for (victim = m_resident.begin(); victim != m_resident.end(); ++victim)
            {
                if (victim->second.m_swappable)
                {
                    break;
                }
            }
        }
        if (m_resident.end() == victim)
        {
            return nullptr;
        }
        RowBlock* block = victim->second.m_block;
        m_resident.erase(victim);
        return block;
    }

    void Reset() override
    {
        m_resident.clear();
        m_mostRecent = nullptr;
    }

    // Answers no to every new block from now on.
    bool m_refuseNewBlocks = false;
    int m_allocationQuestions = 0;
    int m_releases = 0;

private:
    struct Entry
    {
        RowBlock* m_block;
        bool m_swappable;
    };

    class Iterator : public IResidentBlockIterator
    {
    public:
        explicit Iterator(std::vector<RowBlock*> in_blocks) : m_blocks(std::move(in_blocks)) {}
        RowBlock* Next() override { return (m_next < m_blocks.size()) ? m_blocks[m_next++] : nullptr; }

    private:
        std::vector<RowBlock*> m_blocks;
        size_t m_next = 0;
    };

    std::map<tolva_uint64, Entry>::iterator Find(RowBlock* in_block)
    {
        std::map<tolva_uint64, Entry>::iterator found = m_resident.find(in_block->GetStartRow());
        return ((m_resident.end() != found) && (found->second.m_block == in_block)) ? found : m_resident.end();
    }

    void Finish(RowBlock* in_block)
    {
        std::map<tolva_uint64, Entry>::iterator found = Find(in_block);
        if (m_resident.end() != found)
        {
            found->second.m_swappable = true;
            m_mostRecent = in_block;
        }
    }

    const tolva_uint64 m_residentLimit;
    std::map<tolva_uint64, Entry> m_resident;
    RowBlock* m_mostRecent = nullptr;
};

// A column of an SQL type: the length for character and binary types, the
// qualified name parts for messages.
struct ColumnSpec
{
    tolva_int16 m_sqlType;
    tolva_uint32 m_length = 0;
    std::string m_name = "c";
    bool m_unsigned = false;
    EncodingType m_encoding = ENC_INVALID;
};

inline IColumn* MakeColumn(const ColumnSpec& in_spec, const std::string& in_catalog = "db",
                           const std::string& in_schema = "s", const std::string& in_table = "t")
{
    SqlTypeMetadata* type = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
        in_spec.m_sqlType, in_spec.m_unsigned);
    DSIColumnMetadata* column = new DSIColumnMetadata();
    if (type->IsCharacterOrBinaryType())
    {
        type->SetLengthOrIntervalPrecision(in_spec.m_length);
        column->m_charOrBinarySize = in_spec.m_length;
    }
    if (ENC_INVALID != in_spec.m_encoding)
    {
        type->SetEncoding(in_spec.m_encoding);
    }
    column->m_name = tolva_wstring(in_spec.m_name);
    column->m_label = column->m_name;
    column->m_catalogName = tolva_wstring(in_catalog);
    column->m_schemaName = tolva_wstring(in_schema);
    column->m_tableName = tolva_wstring(in_table);
    column->m_unnamed = false;
    return new DSIResultSetColumn(type, column);
}

inline std::unique_ptr<DSIResultSetColumns> MakeColumns(const std::vector<ColumnSpec>& in_specs)
{
    std::unique_ptr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
    for (const ColumnSpec& spec : in_specs)
    {
        columns->AddColumn(MakeColumn(spec));
    }
    return columns;
}

// A value holder of a column's type, owning its buffer or attached, with
// its own copy of the type.
struct Value
{
    Value(IColumn& in_column, bool in_attached = false) : m_type(in_column.GetMetadata()->Clone())
    {
        if (in_attached)
        {
            m_type->SetBufferOwnership(TDW_BUFFER_ATTACHED);
        }
        m_data.reset(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(m_type.get()));
    }
    SqlData* operator->() const { return m_data.get(); }
    SqlData* Get() const { return m_data.get(); }

    std::unique_ptr<SqlTypeMetadata> m_type;
    std::unique_ptr<SqlData> m_data;
};

// Sets a variable-length holder to the bytes.
inline void SetBytes(SqlData& io_value, const std::string& in_bytes)
{
    io_value.SetNull(false);
    io_value.SetLength(static_cast<tolva_uint32>(in_bytes.size()));
    if (!in_bytes.empty())
    {
        memcpy(io_value.GetBuffer(), in_bytes.data(), in_bytes.size());
    }
}

inline std::string BytesOf(SqlData& in_value)
{
    return in_value.IsNull() ? std::string("<NULL>")
                             : std::string(static_cast<const char*>(in_value.GetBuffer()), in_value.GetLength());
}

// The engine's side of a long-data cache: the value being cached is read
// from a text held here, in the pieces the cache asks for.
class TextSourceCache : public LongDataCacheTable
{
public:
    using LongDataCacheTable::LongDataCacheTable;

    std::string m_source;
    int m_sourceReads = 0;
    int m_reads = 0;

    bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override
    {
        ++m_reads;
        return LongDataCacheTable::RetrieveData(in_column, io_data, in_offset, in_maxSize);
    }

protected:
    bool RetrieveSourceDataToCache(tolva_uint16, SqlData* io_data, tolva_signed_native in_offset,
                                   tolva_signed_native in_maxSize) override
    {
        ++m_sourceReads;
        const size_t offset = static_cast<size_t>(in_offset);
        const size_t piece = std::min(m_source.size() - offset, static_cast<size_t>(in_maxSize));
        SetBytes(*io_data, m_source.substr(offset, piece));
        return offset + piece < m_source.size();
    }
};

} // namespace TempTableTest
