// What the catalog, column and collation tests share: the process services
// they need, a metadata source of scripted rows, a data engine that hands it
// out, and readers of results as the ODBC layer reads them.
#pragma once

#include "test_data_store.h"

#include "DSI/Client/DSICollatingSequence.h"
#include "DSI/Client/DSIMetadataSource.h"
#include "DSI/DSIDataEngine.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IResult.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace CatalogTest {

using namespace DSITest;

// The platform (its string converter), the process-wide type services and
// UTF-8 as the data's encodings, for one test; all as they were afterwards,
// as the bootstrap tests expect.
class CatalogServices
{
public:
    CatalogServices()
        : m_wideEncoding(tolva_wstring::GetDatabaseWCharEncoding()),
          m_charEncoding(tolva_wstring::GetDatabaseCharEncoding())
    {
        UseDataEncoding(ENC_UTF8);
        Platform::InitializePlatform(false, Platform::ODBC);
        SupportTest::InstallTypeUtilities();
        SingletonWrapperT<SqlTypeMetadataFactory>::SetInstance(new SqlTypeMetadataFactory());
        SingletonWrapperT<SqlDataFactory>::SetInstance(new SqlDataFactory());
    }
    ~CatalogServices()
    {
        SingletonWrapperT<SqlDataFactory>::SetInstance(nullptr);
        SingletonWrapperT<SqlTypeMetadataFactory>::SetInstance(nullptr);
        SingletonWrapperT<SqlDataTypeUtilities>::SetInstance(nullptr);
        SingletonWrapperT<SqlCDataTypeUtilities>::SetInstance(nullptr);
        Platform::UninitializePlatform();
        tolva_wstring::SetDatabaseWCharEncoding(m_wideEncoding);
        tolva_wstring::SetDatabaseCharEncoding(m_charEncoding);
    }

    // For the connections made from now on.
    static void UseDataEncoding(EncodingType in_encoding)
    {
        tolva_wstring::SetDatabaseWCharEncoding(in_encoding);
        tolva_wstring::SetDatabaseCharEncoding(in_encoding);
    }

private:
    const EncodingType m_wideEncoding;
    const EncodingType m_charEncoding;
};

// One cell of a scripted row: NULL, text, or a number of 1, 2 or 4 bytes.
struct CatalogCell
{
    enum Kind
    {
        NULL_CELL,
        TEXT_CELL,
        INT16_CELL,
        INT32_CELL,
        BYTE_CELL
    };
    Kind m_kind = NULL_CELL;
    std::string m_text;
    tolva_int32 m_number = 0;

    static CatalogCell Null() { return CatalogCell(); }
    static CatalogCell Text(const std::string& in_text)
    {
        CatalogCell cell;
        cell.m_kind = TEXT_CELL;
        cell.m_text = in_text;
        return cell;
    }
    static CatalogCell Int16(tolva_int16 in_number)
    {
        CatalogCell cell;
        cell.m_kind = INT16_CELL;
        cell.m_number = in_number;
        return cell;
    }
    static CatalogCell Byte(tolva_uint8 in_number)
    {
        CatalogCell cell;
        cell.m_kind = BYTE_CELL;
        cell.m_number = in_number;
        return cell;
    }
    static CatalogCell Int32(tolva_int32 in_number)
    {
        CatalogCell cell;
        cell.m_kind = INT32_CELL;
        cell.m_number = in_number;
        return cell;
    }
};

typedef std::map<tolva_int32, CatalogCell> CatalogRow;

// Writes a cell into a value holder as a source does.
bool WriteCatalogCell(const CatalogCell& in_cell, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize);

// Scripted rows; a tag absent from a row reads as NULL. Counts what it is asked.
class RowSource : public DSIMetadataSource
{
public:
    RowSource(const DSIMetadataRestrictions& in_restrictions, std::vector<CatalogRow> in_rows)
        : DSIMetadataSource(in_restrictions), m_rows(std::move(in_rows))
    {
    }

    void CloseCursor() override { m_position = -1; }
    bool GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* in_data, tolva_signed_native in_offset,
                     tolva_signed_native in_maxSize) override;
    bool Move(DSIDirection in_direction, tolva_signed_native in_offset) override;
    tolva_unsigned_native GetRowCount() override
    {
        return m_knowsCount ? m_rows.size() : DSIMetadataSource::GetRowCount();
    }

    const DSIMetadataRestrictions& Restrictions() const { return m_restrictions; }

    std::vector<CatalogRow> m_rows;
    tolva_int64 m_position = -1;
    bool m_knowsCount = false;
    // Tags in the order they were read.
    std::vector<tolva_int32> m_reads;
};

// A data engine whose metadata sources come from a function of the table and
// the restrictions; without one, the base engine's.
class CatalogEngine : public DSIDataEngine
{
public:
    typedef std::function<DSIMetadataSource*(DSIMetadataTableID, const DSIMetadataRestrictions&)> SourceMaker;

    CatalogEngine(IStatement* in_statement, SourceMaker in_maker)
        : DSIDataEngine(in_statement), m_maker(std::move(in_maker))
    {
    }

    using DSIDataEngine::AdaptResultForAPI;

    // The restrictions of the last call.
    DSIMetadataRestrictions m_restrictions;

protected:
    DSIMetadataSource* MakeNewMetadataTable(DSIMetadataTableID in_metadataTableID,
                                            const DSIMetadataRestrictions& in_restrictions,
                                            const tolva_wstring& in_escapeChar,
                                            const tolva_wstring& in_identifierQuoteChar,
                                            bool in_filterAsIdentifier) override
    {
        m_restrictions = in_restrictions;
        return m_maker ? m_maker(in_metadataTableID, in_restrictions)
                       : DSIDataEngine::MakeNewMetadataTable(in_metadataTableID, in_restrictions, in_escapeChar,
                                                             in_identifierQuoteChar, in_filterAsIdentifier);
    }

private:
    SourceMaker m_maker;
};

// The names of a result's columns.
std::vector<std::string> ColumnNames(IResult& in_result);

// The cell of the current row as text ("<NULL>" for NULL), read through a
// holder of the column's type as the ODBC layer reads it; numbers in decimal.
std::string CellText(IResult& in_result, tolva_uint16 in_column);

// Every row as the text of one column.
std::vector<std::string> ColumnValues(IResult& in_result, tolva_uint16 in_column);

// An English collating sequence with the given sensitivities.
inline DSICollatingSequence EnglishSequence(bool in_caseSensitive, bool in_accentSensitive)
{
    DSICollatingSequence sequence;
    sequence.m_language = "en";
    sequence.m_caseSensitive = in_caseSensitive;
    sequence.m_accentSensitive = in_accentSensitive;
    return sequence;
}

// UTF-8 text as the bytes of an encoding.
std::string EncodedText(const std::string& in_utf8, EncodingType in_encoding);

// Wide text arguments; "<NULL>" stands for a null argument.
std::vector<Variant> Arguments(const std::vector<std::string>& in_texts);

} // namespace CatalogTest
