/*
 * Builds the relation for a query written in the data store's own language. The declared result
 * columns are collected first, then the passed values with their metadata and names; the data
 * engine then makes a result set from the text and the names. That result set updates the
 * parameter metadata before it is checked, and the relation node is made last from all these
 * parts. Both the PASSING and the COLUMNS part may be absent, which leaves their collections
 * empty.
 */
#include "VAZAziruz/AEBuilder/Relational/AENativeRelationExprBuilder.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/AutoVector.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AEBuilder/AEBuilderUtilities.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AENativeRelationalExpr.h"
#include "VAZAziruz/DSIExt/DSIExtNativeResultSet.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_NATIVE_RELATION_UNIT[] = "AEBuilder/Relational/AENativeRelationExprBuilder";

} // namespace

void AENativeRelationExprBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_NT_NATIVE_QUERY == in_node->GetNonTerminalType());
    BuildNativeQuery(in_node);
    TOLVA_ASSERT(!m_nodePtr.IsNull());
}

void AENativeRelationExprBuilder::BuildNativeQuery(PSNonTerminalParseNode* in_node)
{
    // The node has three places whether or not the optional parts were written: a missing PASSING
    // or COLUMNS list is a null child. The text alone must be present, and must be a literal.
    if ((3 != in_node->GetChildCount()) || IsNull(GetChildOf(in_node, 0)))
    {
        SETHROW_INVALID_PT(AE_NATIVE_RELATION_UNIT);
    }
    PSParseNode* text = GetChildOf(in_node, 0);
    if (PS_DT_LITERAL != text->GetDataType())
    {
        SETHROW_INVALID_PT(AE_NATIVE_RELATION_UNIT);
    }
    AEQueryScope& scope = *GetQueryScope();
    AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
    PSParseNode* definitions = GetChildOf(in_node, 2);
    if (!IsNull(definitions))
    {
        if (!IsNonTerminalOf(definitions, PS_NT_COLUMN_DEFINITION_LIST))
        {
            SETHROW_INVALID_PT(AE_NATIVE_RELATION_UNIT);
        }
        for (size_t i = 0; i < definitions->GetChildCount(); ++i)
        {
            PSParseNode* definition = GetChildOf(definitions, i);
            AutoPtr<DSIResultSetColumn> column(CreateColumn(definition, scope));
            tolva_wstring name;
            column->GetName(name);
            // The case rule comes from whether the new definition's own name is quoted, not from
            // the earlier column it is compared with.
            const bool isCaseSensitive = scope.IsCaseSensitive(GetChildOf(definition, 0)->IsQuoted());
            // Each name is compared with those already accepted, before it is added itself. For
            // the names a, b, a the third one matches at c = 0 and is reported as not unique.
            for (tolva_uint16 c = 0; c < columns->GetColumnCount(); ++c)
            {
                tolva_wstring earlier;
                columns->GetColumn(c)->GetName(earlier);
                if (earlier.IsEqual(name, isCaseSensitive))
                {
                    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_UNIQUE_COL_REF),
                                                    std::vector<tolva_wstring>(1, name)));
                }
            }
            // Detach gives the column up to the list, so the local AutoPtr no longer deletes it. A
            // throw before this point still frees it.
            columns->AddColumn(column.Detach());
        }
        // A COLUMNS list that is present must declare at least one column. An empty set is kept
        // for the case of no list at all, where this whole block is skipped.
        if (0 == columns->GetColumnCount())
        {
            SETHROW_INVALID_PT(AE_NATIVE_RELATION_UNIT);
        }
    }

    AutoPtr<AEValueList> values(new AEValueList());
    AutoVector<SqlTypeMetadata> metadata;
    std::vector<tolva_wstring> names;
    PSParseNode* passing = GetChildOf(in_node, 1);
    // Without a PASSING list the three collections stay empty, and the steps below run on them all
    // the same.
    if (!IsNull(passing))
    {
        BuildNativePassingClause(*passing, GetQueryScope(), *values, metadata, names);
    }
    SharedPtr<DSIExtNativeResultSet> resultSet(scope.GetDataEngine()->CreateNativeResultSet(text->ToString(), names));
    TOLVA_ASSERT(!resultSet.IsNull());
    // The order matters: the null check that follows has to see the metadata as the result set
    // leaves it, not as the PASSING clause first gave it.
    resultSet->UpdateParameterMetadata(metadata, true);
    AEUtils::CheckNativeParameterForNullMetadata(metadata);
    m_nodePtr = AutoPtr<AERelationalExpr>(new AENativeRelationalExpr(resultSet, values, metadata, names, columns));
}
