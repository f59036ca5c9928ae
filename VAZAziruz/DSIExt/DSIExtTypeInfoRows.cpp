// Walks the engine's own SQLGetTypeInfo result: the name and code of every type it lists, in its order.
#include "VAZAziruz/DSIExt/DSIExtTypeInfoRows.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IResult.h"
#include "DSI/IStatement.h"
#include "DSI/IConnection.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "DSI/DSITypeUtilities.h"
#include "Support/Variant.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"

#include <sql.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Asks the engine for its type-information result over all types and hands each row's name and
// code to a visitor. ForEachType marks the two columns as needed, then creates one holder per
// column and refills both on each move. TypeInfoHolderFor shapes a holder after the column's own
// metadata, and TypeInfoCodeOf reduces the code to 16 bits. The cursor is closed after the last
// row.
const tolva_uint16 s_typeInfoNameColumn = 0;
const tolva_uint16 s_typeInfoCodeColumn = 1;

// The caller owns the holder. The column index counts from 0, so index 1 needs a result of at
// least two columns.
AutoPtr<SqlData> TypeInfoHolderFor(IResult& in_result, tolva_uint16 in_column, SqlDataFactory& in_factory)
{
    IColumns* columns = in_result.GetSelectColumns();
    TOLVA_ASSERT(columns && (columns->GetColumnCount() > in_column));
    return AutoPtr<SqlData>(in_factory.CreateNewSqlData(columns->GetColumn(in_column)->GetMetadata()));
}

// DATA_TYPE is a SMALLINT of the catalog result; any other integer width is read as well.
tolva_int16 TypeInfoCodeOf(SqlData& in_data)
{
    const SqlTypeMetadata& type = *in_data.GetMetadata();
    TOLVA_ASSERT(type.IsIntegerType());
    switch (type.GetTDWType())
    {
        case TDW_SQL_SINTEGER:
        case TDW_SQL_UINTEGER: return static_cast<tolva_int16>(*static_cast<const tolva_int32*>(in_data.GetBuffer()));
        default: return *static_cast<const tolva_int16*>(in_data.GetBuffer());
    }
}

} // namespace

void DSIExtTypeInfoRows::ForEachType(DSIExtSqlDataEngine& in_engine, const RowVisitor& in_visitor)
{
    // SQL_ALL_TYPES as the only restriction asks for the whole list instead of a single type.
    const std::vector<Variant> allTypes(1, Variant(static_cast<tolva_int16>(SQL_ALL_TYPES)));
    AutoPtr<IResult> result(in_engine.MakeNewMetadataResult(DSI_TYPE_INFO_METADATA, allTypes, tolva_wstring(L"\\"),
                                                            tolva_wstring(L"\""), false));
    TOLVA_ASSERT(!result.IsNull());
    result->SetDataNeeded(s_typeInfoNameColumn, true);
    result->SetDataNeeded(s_typeInfoCodeColumn, true);
    result->SetCursorType(DSI_FORWARD_ONLY);
    SqlDataFactory& factory = in_engine.GetStatement()->GetParentConnection()->GetSqlDataFactory();
    AutoPtr<SqlData> name(TypeInfoHolderFor(*result, s_typeInfoNameColumn, factory));
    AutoPtr<SqlData> code(TypeInfoHolderFor(*result, s_typeInfoCodeColumn, factory));
    // Checked once before the loop, because the name buffer is read as text for each row.
    TOLVA_ASSERT(name->GetMetadata()->IsAnyCharacterType());
    while (result->Move(DSI_DIR_NEXT, 0))
    {
        result->RetrieveData(s_typeInfoCodeColumn, code.Get(), 0, RETRIEVE_ALL_DATA);
        TOLVA_ASSERT(!code->IsNull());
        result->RetrieveData(s_typeInfoNameColumn, name.Get(), 0, RETRIEVE_ALL_DATA);
        TOLVA_ASSERT(!name->IsNull());
        // Length and encoding come from the holder, so the text needs no terminator. The string is
        // a temporary: a visitor that keeps the name must copy it.
        in_visitor(tolva_wstring(name->GetBuffer(), static_cast<tolva_int32>(name->GetLength()),
                                 name->GetMetadata()->GetEncoding()),
                   TypeInfoCodeOf(*code));
    }
    result->CloseCursor();
}
