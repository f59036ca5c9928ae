// The base of the OLE DB schema-rowset adapters: it owns the wrapped catalog result and forwards the cursor to it.
#include "DSI/Client/OLEDB/SchemaResultAdapter.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/TolvaThrow.h"

namespace Tolva {
namespace DSI {

// Passes cursor movement, row counts and cell access straight to the wrapped result, and turns
// bulk fetching off. Every forwarding method dereferences m_metadataResult without a check, so
// TakeResult must have stored a result first. Rows map one to one, because Move hands on direction
// and offset as they are.
tolva_unsigned_native SchemaResultAdapter::BulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&)
{
    TOLVA_THROW(InvalidOperationException(SupportError(TL_ERR_INVALID_OPR),
                                          std::vector<tolva_wstring>{tolva_wstring("FuncNotSupported"),
                                                                     tolva_wstring("SchemaResultAdapter"),
                                                                     tolva_wstring(std::to_string(__LINE__))}));
}

void SchemaResultAdapter::CloseCursor()
{
    m_metadataResult->CloseCursor();
}

// The column number is handed on unchanged, so it counts the columns of the wrapped result;
// MarkCell works the same way.
bool SchemaResultAdapter::GetDataNeeded(tolva_uint16 in_column)
{
    return m_metadataResult->GetDataNeeded(in_column);
}

ICellmark* SchemaResultAdapter::MarkCell(tolva_uint16 in_column)
{
    return m_metadataResult->MarkCell(in_column);
}

ResultType SchemaResultAdapter::GetResultType()
{
    return m_metadataResult->GetResultType();
}

bool SchemaResultAdapter::HasRowCount()
{
    return m_metadataResult->HasRowCount();
}

// The wrapped result's count holds for the adapter too, since no row is added or dropped here.
bool SchemaResultAdapter::GetRowCount(tolva_uint64& out_rowCount)
{
    return m_metadataResult->GetRowCount(out_rowCount);
}

bool SchemaResultAdapter::IsBulkFetchSupported(std::set<unsigned int>&)
{
    // The answer is no for whatever columns are asked about, and the set is left as it came. It
    // agrees with BulkFetch, which throws on every call.
    return false;
}

void SchemaResultAdapter::SetCursorType(DSICursorType in_cursorType)
{
    m_metadataResult->SetCursorType(in_cursorType);
}

void SchemaResultAdapter::SetFetchRowsetSize(tolva_unsigned_native in_rowsetSize)
{
    m_metadataResult->SetFetchRowsetSize(in_rowsetSize);
}

bool SchemaResultAdapter::Move(DSIDirection in_direction, tolva_signed_native in_offset)
{
    return m_metadataResult->Move(in_direction, in_offset);
}

} // namespace DSI
} // namespace Tolva
