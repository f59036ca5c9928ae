/*
 * Resolves qualified names against a relation and lays renamed columns over the relation's own.
 * The list of renamed columns is either empty, and GetColumn then passes on to the subclass's
 * GetBaseColumn, or it holds one entry per output column. FindQColumn tests the qualifier through
 * MatchName, which compares it with the names the subclass reports, then searches the columns and
 * records this relation and the position. The Override methods build a full new list aside and
 * swap it in last, so a failure leaves the relation as it was.
 */
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/AEBuilder/AEQColumnName.h"
#include "VAZAziruz/AEBuilder/AEQTableName.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Value/AEColumnInfo.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_NAMED_RELATIONAL_EXPR_UNIT[] = "AETree/Relational/AENamedRelationalExpr";

} // namespace

AENamedRelationalExpr::AENamedRelationalExpr(const AENamedRelationalExpr& in_other)
    : AERelationalExpr(in_other), m_corName(in_other.m_corName)
{
    // NewRenamedColumn cannot be used here: it calls GetBaseColumn, which is still pure virtual
    // while the derived part of the copy is not constructed. Position, name and metadata therefore
    // come from the source's entries.
    m_renamedColumns.reserve(in_other.m_renamedColumns.size());
    for (const std::unique_ptr<AERenamedColumn>& column : in_other.m_renamedColumns)
    {
        // The entry asks this relation for its base column when it is used,
        // so it forwards to the copy's own columns once they exist.
        m_renamedColumns.emplace_back(new AERenamedColumn(
            *this, column->GetPosition(), column->GetNewName(),
            AutoPtr<DSIColumnMetadata>(column->GetColumnMetadata().Clone())));
    }
}

IColumn* AENamedRelationalExpr::GetColumn(tolva_uint16 in_column) const
{
    if (m_renamedColumns.empty())
    {
        return GetBaseColumn(in_column);
    }
    // The list has as many entries as the relation has output columns, so its size serves as the
    // range limit.
    if (in_column >= m_renamedColumns.size())
    {
        SETHROW_INVALID_ARG(AE_NAMED_RELATIONAL_EXPR_UNIT);
    }
    // Borrowed: the entry belongs to this relation and is destroyed when an Override method
    // replaces the list, so the pointer must not be kept across such a call.
    return m_renamedColumns[in_column].get();
}

bool AENamedRelationalExpr::FindQColumn(const AEQColumnName& in_name, bool in_identifierCaseSensitive,
                                        bool in_quotedIdentifierCaseSensitive, AEColumnInfo& out_info)
{
    if (in_name.m_column.IsEmpty())
    {
        SETHROW_INVALID_ARG(AE_NAMED_RELATIONAL_EXPR_UNIT);
    }
    const bool isQualified = !in_name.m_table.IsEmpty();
    if (isQualified && !MatchName(in_name.GetQualifier(), in_identifierCaseSensitive, in_quotedIdentifierCaseSensitive))
    {
        return false;
    }
    // Only the quoting of the column part counts here; the qualifier's parts were compared under
    // their own rules in MatchName.
    const bool columnCaseSensitive =
        in_name.m_isColumnQuoted ? in_quotedIdentifierCaseSensitive : in_identifierCaseSensitive;
    tolva_uint16 column = 0;
    if (!FindColumn(in_name.m_column, column, columnCaseSensitive))
    {
        // For T.X, once T has matched, no other relation is expected to supply X, so the search
        // ends with an error. A bare X only gives false, which lets a join go on to its other
        // operand.
        if (isQualified)
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_COLUMN_NOT_FOUND),
                                            std::vector<tolva_wstring>(1, AEUtils::GetQColString(in_name))));
        }
        return false;
    }
    // Written only on success; when this method returns false, out_info is as the caller left it.
    out_info.SetColumnNumberInNamedRelationalExpr(column);
    out_info.SetNamedRelationalExpr(this);
    return true;
}

void AENamedRelationalExpr::GetQTableName(AEQTableName& out_name) const
{
    GetCatalogName(out_name.m_catalog);
    GetSchemaName(out_name.m_schema);
    GetTableName(out_name.m_table);
}

bool AENamedRelationalExpr::MatchName(const AEQTableName& in_name, bool in_identifierCaseSensitive,
                                      bool in_quotedIdentifierCaseSensitive) const
{
    if (in_name.m_table.IsEmpty())
    {
        SETHROW_INVALID_ARG(AE_NAMED_RELATIONAL_EXPR_UNIT);
    }
    // The table part of own is the correlation name when there is one. For ORDERS known as A, the
    // qualifier A matches and ORDERS does not.
    AEQTableName own;
    GetQTableName(own);
    return AEQTableNameMatches(in_name, own, in_identifierCaseSensitive, in_quotedIdentifierCaseSensitive);
}

void AENamedRelationalExpr::GetColumnNames(std::vector<tolva_wstring>& out_names) const
{
    out_names.clear();
    for (const std::unique_ptr<AERenamedColumn>& column : m_renamedColumns)
    {
        out_names.push_back(column->GetNewName());
    }
}

std::unique_ptr<AERenamedColumn> AENamedRelationalExpr::NewRenamedColumn(tolva_uint16 in_position,
                                                                         const tolva_wstring& in_name) const
{
    // The metadata comes from the base column even when the relation is renamed already, so a
    // second renaming replaces the first and does not stack on it.
    AutoPtr<DSIColumnMetadata> metadata(GetBaseColumn(in_position)->GetColumnMetadata().Clone());
    return std::unique_ptr<AERenamedColumn>(new AERenamedColumn(*this, in_position, in_name, metadata));
}

void AENamedRelationalExpr::OverrideColumnNames(const std::vector<tolva_wstring>& in_names)
{
    const tolva_uint16 count = GetColumnCount();
    // Compared at the width of size(), so 65537 names are not mistaken for 1. The message gets the
    // correlation name, the expected count and the given count, in that order.
    if (count != in_names.size())
    {
        std::vector<tolva_wstring> parameters;
        parameters.push_back(m_corName);
        parameters.push_back(NumberConverter::ConvertUInt16ToWString(count));
        parameters.push_back(NumberConverter::ConvertUInt64ToWString(in_names.size()));
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_COR_SPEC_INVALID_NUM_COLUMNS), parameters));
    }
    RenamedColumns renamed;
    renamed.reserve(count);
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        renamed.push_back(NewRenamedColumn(i, in_names[i]));
    }
    // The swap cannot fail; the former entries are freed with the local list on return.
    m_renamedColumns.swap(renamed);
}

// The flag has no influence: both overloads rename in the same way.
void AENamedRelationalExpr::OverrideColumnNames(const std::vector<tolva_wstring>& in_names, bool)
{
    OverrideColumnNames(in_names);
}

void AENamedRelationalExpr::OverrideCorrelationSpec(const AENamedRelationalExpr* in_source,
                                                    const std::vector<tolva_uint16>& in_columnMap)
{
    if (nullptr == in_source)
    {
        SETHROW_INVALID_ARG(AE_NAMED_RELATIONAL_EXPR_UNIT);
    }
    RenamedColumns renamed;
    // When the source has no renamed columns, the map is not read and this relation keeps the
    // renamed columns it has; only the correlation name can change.
    if (in_source->HasRenamedColumns())
    {
        if (GetColumnCount() != in_columnMap.size())
        {
            SETHROW_INVALID_ARG(AE_NAMED_RELATIONAL_EXPR_UNIT);
        }
        renamed.reserve(in_columnMap.size());
        for (size_t i = 0; i < in_columnMap.size(); ++i)
        {
            const tolva_uint16 sourceColumn = in_columnMap[i];
            // The limit is the source's list, not this relation's column count, since the map's
            // values are source positions. With source names A, B, C, the map {2, 0} names the two
            // output columns C and A.
            if (sourceColumn >= in_source->m_renamedColumns.size())
            {
                SETHROW_INVALID_ARG(AE_NAMED_RELATIONAL_EXPR_UNIT);
            }
            renamed.push_back(NewRenamedColumn(static_cast<tolva_uint16>(i),
                                               in_source->m_renamedColumns[sourceColumn]->GetNewName()));
        }
    }
    // Every check passed: nothing above changed the relation.
    if (!in_source->m_corName.IsEmpty())
    {
        m_corName = in_source->m_corName;
    }
    if (in_source->HasRenamedColumns())
    {
        m_renamedColumns.swap(renamed);
    }
}

void AENamedRelationalExpr::OverrideCorrelationSpec(const AENamedRelationalExpr* in_source)
{
    std::vector<tolva_uint16> identity(GetColumnCount());
    // The size comes from a tolva_uint16 count, so i reaches it without wrapping.
    for (tolva_uint16 i = 0; i < identity.size(); ++i)
    {
        identity[i] = i;
    }
    OverrideCorrelationSpec(in_source, identity);
}
