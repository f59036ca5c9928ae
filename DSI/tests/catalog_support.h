// What the catalog, column and collation tests share: the process services
// they need, a metadata source of scripted rows, a data engine that hands it
// out, and readers of results as the ODBC layer reads them.
#pragma once

#include "test_data_store.h"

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

// The platform (its string converter) and the process-wide type services,
// for one test; all gone again afterwards, as the bootstrap tests expect.
class CatalogServices
{
public:
    CatalogServices()
    {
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
    }
};

// One cell of a scripted row: NULL, text or a 16- or 32-bit number.
struct CatalogCell
{
    enum Kind
    {
        NULL_CELL,
        TEXT_CELL,
        INT16_CELL,
        INT32_CELL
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
    tolva_unsigned_native GetRowCount() override { return m_knowsCount ? m_rows.size() : DSIMetadataSource::GetRowCount(); }

    const DSIMetadataRestrictions& Restrictions() const { return m_restrictions; }

    std::vector<CatalogRow> m_rows;
    tolva_int64 m_position = -1;
    bool m_knowsCount = false;
    // Tags in the order they were read.
    std::vector<tolva_int32> m_reads;
};

// A data engine whose metadata sources come from a function of the table and
// the restrictions (null: no source).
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
                                            const DSIMetadataRestrictions& in_restrictions, const tolva_wstring&,
                                            const tolva_wstring&, bool) override
    {
        m_restrictions = in_restrictions;
        return m_maker ? m_maker(in_metadataTableID, in_restrictions) : nullptr;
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

// Wide text arguments; "<NULL>" stands for a null argument.
std::vector<Variant> Arguments(const std::vector<std::string>& in_texts);

} // namespace CatalogTest
