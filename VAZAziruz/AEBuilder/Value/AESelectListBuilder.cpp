// The builder of a select list.
#include "VAZAziruz/AEBuilder/Value/AESelectListBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQTableName.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEColumnInfo.h"
#include "VAZAziruz/AETree/Value/AERename.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Passed to SETHROW_INVALID_PT when a select list or one of its items has the wrong shape.
const char AE_SELECT_LIST_UNIT[] = "AEBuilder/Value/AESelectListBuilder";

} // namespace

AESelectListBuilder::AESelectListBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AEValueList>(in_queryScope)
{
}

// Adds the output columns in the order of the items. With a table t of two columns, the list a,
// t.*, b AS c gives 1 + 2 + 1 = 4 expressions.
void AESelectListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    // Lets go of the list of an earlier build, so a second visit starts empty and does not add to
    // the old columns.
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(m_nodePtr);
    m_nodePtr = AutoPtr<AEValueList>(new AEValueList());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        PSParseNode* item = GetChildOf(in_node, i);
        // A leaf gets PS_NT_COUNT_OF_TYPES, which matches neither kind of item below and so ends
        // in the error.
        const PSNonTerminalType type =
            (PS_DT_PARENT == item->GetDataType()) ? item->GetNonTerminalType() : PS_NT_COUNT_OF_TYPES;
        // A column reference directly under the list stands for a star. An ordinary column arrives
        // inside a derived column.
        if (PS_NT_COLUMN_REFERENCE == type)
        {
            BuildStarColumns(item);
        }
        else if (PS_NT_DERIVED_COLUMN == type)
        {
            BuildSelListItem(item);
        }
        else
        {
            SETHROW_INVALID_PT(AE_SELECT_LIST_UNIT);
        }
    }
    // Catches a list without items and also a star that expanded to no columns.
    if (0 == m_nodePtr->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_SELECT_LIST_UNIT);
    }
}

// The four children are catalog, schema, table and star. The table decides between all columns of
// the scope and those of one relation.
void AESelectListBuilder::BuildStarColumns(PSParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_NT_COLUMN_REFERENCE == in_node->GetNonTerminalType());
    if (4 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_SELECT_LIST_UNIT);
    }
    PSParseNode* star = GetChildOf(in_node, 3);
    TOLVA_ASSERT((PS_DT_FLAG == star->GetDataType()) && (PS_FLAG_STAR == star->GetFlagValue()));
    AEQueryScope& scope = *GetQueryScope();
    PSParseNode* catalog = GetChildOf(in_node, 0);
    PSParseNode* schema = GetChildOf(in_node, 1);
    PSParseNode* table = GetChildOf(in_node, 2);
    if (IsNull(table))
    {
        // A catalog or schema without a table qualifies nothing.
        if (!IsNull(catalog) || !IsNull(schema))
        {
            SETHROW_INVALID_PT(AE_SELECT_LIST_UNIT);
        }
        if (0 == scope.GetTableSymbolCount())
        {
            // A query without FROM has no columns for the star to stand for.
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_COLUMN_NOT_FOUND),
                                            std::vector<tolva_wstring>(1, star->ToString())));
        }
        ConstructColumns(scope.GetColumns());
        return;
    }
    AEQTableName qualifier;
    GetIdentifier(catalog, qualifier.m_catalog);
    // The placeholder of an absent part is not asked for its quoting; the flag is then false.
    qualifier.m_isCatalogQuoted = !IsNull(catalog) && catalog->IsQuoted();
    GetIdentifier(schema, qualifier.m_schema);
    qualifier.m_isSchemaQuoted = !IsNull(schema) && schema->IsQuoted();
    // May change both names in place, so it has to run before the qualifier is used for the
    // lookup.
    AEUtils::AdjustCatalogAndSchema(scope.GetContext(), qualifier.m_catalog, qualifier.m_schema, false);
    qualifier.m_table = table->ToString();
    qualifier.m_isTableQuoted = table->IsQuoted();
    ConstructColumns(scope.GetColumns(qualifier));
}

// Appends one column node per entry, in the iterator's order, which becomes the order of the
// output columns.
void AESelectListBuilder::ConstructColumns(AEColumnIterator in_iterator)
{
    while (in_iterator.HasNext())
    {
        AEColumnInfo info(in_iterator.Next());
        // Set before the node is made, because the column is constructed from this info.
        info.SetQueryScopeResolved(GetQueryScope().Get());
        m_nodePtr->AddNode(SharedPtr<AEValueExpr>(new AEColumn(info)));
    }
}

void AESelectListBuilder::BuildSelListItem(PSParseNode* in_node)
{
    m_nodePtr->AddNode(BuildDerivedColumn(in_node));
}

// The two children are the expression and the alias, the latter a placeholder when none was
// written.
SharedPtr<AEValueExpr> AESelectListBuilder::BuildDerivedColumn(PSParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_NT_DERIVED_COLUMN == in_node->GetNonTerminalType());
    if (2 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_SELECT_LIST_UNIT);
    }
    AEValueExprBuilder builder(GetQueryScope());
    SharedPtr<AEValueExpr> expression(builder.Build(in_node->GetChild(0)));
    PSParseNode* alias = GetChildOf(in_node, 1);
    if (IsNull(alias))
    {
        // Without an alias the expression itself is the item, so code that reads the list must not
        // expect a rename around each one.
        return expression;
    }
    return SharedPtr<AEValueExpr>(new AERename(expression, alias->ToString()));
}
