// An adapter described by data: which wrapped columns it replaces by
// columns of an OLE DB type and name, and which values it converts to OLE
// DB conventions. The other columns and the cursor are the wrapped result's.
#pragma once

#include "DSI/Client/OLEDB/ColumnsMetadataAdapter.h"
#include "DSI/Client/OLEDB/SchemaResultAdapter.h"
#include "Support/AutoValueMap.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Tolva {
namespace DSI {

struct SchemaAdapterReplacement
{
    tolva_uint16 m_column;
    const char* m_name;
    tolva_int16 m_sqlType;
    bool m_isUnsigned;
    bool m_isNullable;
};

enum SchemaAdapterConversion
{
    // "YES" (exactly) is the byte 1, anything else 0.
    ADAPTER_YES_NO_TO_BIT,
    // An ODBC SQL type code as the OLE DB type code, signed unless the
    // companion column (the unsigned attribute) says 1.
    ADAPTER_SQL_TO_OLEDB_TYPE,
    // A foreign-key rule code as its OLE DB text; unknown codes are NULL.
    ADAPTER_RULE_TO_TEXT,
    // The procedure type plus one.
    ADAPTER_PROCEDURE_TYPE
};

struct SchemaAdapterConvertedColumn
{
    tolva_uint16 m_column;
    SchemaAdapterConversion m_conversion;
    // Read with the column, and needed when it is; -1 for none.
    tolva_int32 m_companion;
};

struct SchemaAdapterShape
{
    const SchemaAdapterReplacement* m_replacements;
    size_t m_replacementCount;
    const SchemaAdapterConvertedColumn* m_conversions;
    size_t m_conversionCount;
};

class ConvertingSchemaResultAdapter : public SchemaResultAdapter
{
public:
    void SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded) override;
    // A converted column is read whole and converted; any other is the
    // wrapped result's piece, true while more of it remains.
    bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using SchemaResultAdapter::RetrieveData;
    IColumns* GetSelectColumns() override;
    void TakeResult(AutoPtr<IResult> in_result) override;

protected:
    explicit ConvertingSchemaResultAdapter(const SchemaAdapterShape& in_shape) : m_shape(in_shape) {}

private:
    const SchemaAdapterConvertedColumn* FindConversion(tolva_uint16 in_column) const;
    SqlData& Holder(tolva_uint16 in_column) const;

    const SchemaAdapterShape m_shape;
    AutoPtr<ColumnsMetadataAdapter> m_columnsAdapter;
    AutoValueMap<tolva_uint16, SqlData> m_sqlDatas;
};

} // namespace DSI
} // namespace Tolva
