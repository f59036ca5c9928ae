// The provider-types rowset: the type-information result read whole into
// memory, ordered by OLE DB type code, with one best-matching type per
// code, and served forward-only from memory.
#pragma once

#include "DSI/Client/OLEDB/ColumnsMetadataAdapter.h"
#include "DSI/Client/OLEDB/SchemaResultAdapter.h"

#include <map>
#include <utility>
#include <vector>

namespace Tolva {
namespace DSI {

class ProviderTypesResultAdapter : public SchemaResultAdapter
{
public:
    // One cell; m_isNull for NULL, else its bytes (maybe none).
    struct Cell
    {
        bool m_isNull;
        std::vector<tolva_byte> m_bytes;
    };
    typedef std::vector<Cell> Row;
    // (OLE DB type code, not the best match): codes in order, the best
    // match first; rows with equal keys in the order they came.
    typedef std::pair<tolva_uint16, bool> Key;
    typedef std::multimap<Key, Row> ProviderTypesMap;

    ProviderTypesResultAdapter();

    // Only the rows of this OLE DB type code.
    void SetTypeFilter(tolva_uint16 in_typeFilter);
    // Only the rows whose best-match status is this.
    void SetBestMatchFilter(bool in_bestMatchFilter);

    void TakeResult(AutoPtr<IResult> in_result) override;

    // The start of the rows; forward-only is the one type.
    void SetCursorType(DSICursorType in_cursorType) override;
    bool Move(DSIDirection in_direction, tolva_signed_native in_offset) override;
    void CloseCursor() override;
    bool HasRowCount() override;
    // The rows of the range, counted before the best-match filter.
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    ResultType GetResultType() override;
    void SetFetchRowsetSize(tolva_unsigned_native in_rowsetSize) override;
    void SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded) override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using SchemaResultAdapter::RetrieveData;
    // "CellmarkingNotSupported".
    ICellmark* MarkCell(tolva_uint16 in_column) override;
    IColumns* GetSelectColumns() override;

    // The 0-based columns of the rowset that are treated apart.
    static const tolva_uint16 m_dataTypeColumnNum = 1;
    static const tolva_uint16 m_isNullableColumnNum = 6;
    static const tolva_uint16 m_caseSensitiveColumnNum = 7;
    static const tolva_uint16 m_searchableColumnNum = 8;
    static const tolva_uint16 m_isUnsignedColumnNum = 9;
    static const tolva_uint16 m_fixedPrecScaleColumnNum = 10;
    static const tolva_uint16 m_autoUniqueColumnNum = 11;
    static const tolva_uint16 m_bestMatchColumnNum = 19;

private:
    // The family best match kept so far: the ODBC SQL type, 0 for none.
    struct BestMatches
    {
        tolva_int16 m_character = 0;
        tolva_int16 m_wideCharacter = 0;
        tolva_int16 m_binary = 0;
    };

    void LoadRows();
    Row BuildRow(std::vector<SqlData*>& in_values, tolva_int16& out_sqlType, tolva_uint16& out_oledbType,
                 bool& out_isCandidate) const;
    // Inserts the row, keeping the best match of its OLE DB type.
    void PlaceRow(Row& io_row, tolva_int16 in_sqlType, tolva_uint16 in_oledbType, bool in_isCandidate,
                  BestMatches& io_best);
    bool IsDelivered(ProviderTypesMap::const_iterator in_row) const;

    ProviderTypesMap m_resultData;
    std::pair<ProviderTypesMap::const_iterator, ProviderTypesMap::const_iterator> m_filteredRange;
    ProviderTypesMap::const_iterator m_currentRow;
    std::vector<bool> m_dataNeeded;
    bool m_movedFirst;
    bool m_doFilterType;
    tolva_uint16 m_typeFilter;
    bool m_doFilterBestMatch;
    bool m_bestMatchFilter;
    AutoPtr<ColumnsMetadataAdapter> m_columnsAdapter;
};

} // namespace DSI
} // namespace Tolva
