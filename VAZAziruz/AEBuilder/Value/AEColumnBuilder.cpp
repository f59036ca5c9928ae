// The builder of a column reference.
#include "VAZAziruz/AEBuilder/Value/AEColumnBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQColumnName.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_COLUMN_BUILDER_UNIT[] = "AEBuilder/Value/AEColumnBuilder";

// A name part: its text and quoting when written, else left empty.
void AEReadNamePart(PSParseNode* in_part, tolva_wstring& out_text, bool& out_isQuoted)
{
    TOLVA_ASSERT(in_part);
    if (!IsNull(in_part))
    {
        out_text = in_part->ToString();
        out_isQuoted = in_part->IsQuoted();
    }
}

} // namespace

AEColumnBuilder::AEColumnBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AEValueExpr, SharedPtr<AEValueExpr> >(in_queryScope)
{
}

void AEColumnBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    if (PS_NT_COLUMN_REFERENCE != in_node->GetNonTerminalType())
    {
        SETHROW_INVALID_PT(AE_COLUMN_BUILDER_UNIT);
    }
    BuildColumnReference(in_node);
}

void AEColumnBuilder::VisitIdentifierParseNode(PSIdentifierParseNode* in_node)
{
    BuildColumnName(in_node);
}

// The table and column parts that were not written are left alone in out_name, so it must come in
// freshly constructed, or text of an earlier name would survive. For a reference written t.c,
// children 0 and 1 are null nodes and children 2 and 3 give t and c.
void AEColumnBuilder::GetQualifiedColumnName(DSIExtDataEngineContext* in_context, PSParseNode* in_columnRef,
                                             AEQColumnName& out_name)
{
    TOLVA_ASSERT(in_context);
    TOLVA_ASSERT(in_columnRef);
    TOLVA_ASSERT(PS_NT_COLUMN_REFERENCE == in_columnRef->GetNonTerminalType());
    AEReadNamePart(GetChildOf(in_columnRef, 0), out_name.m_catalog, out_name.m_isCatalogQuoted);
    AEReadNamePart(GetChildOf(in_columnRef, 1), out_name.m_schema, out_name.m_isSchemaQuoted);
    // Only the catalog and schema take part in this step, so both must have been read before it;
    // the table and column are taken as written.
    AEUtils::AdjustCatalogAndSchema(in_context, out_name.m_catalog, out_name.m_schema, false);
    AEReadNamePart(GetChildOf(in_columnRef, 2), out_name.m_table, out_name.m_isTableQuoted);
    AEReadNamePart(GetChildOf(in_columnRef, 3), out_name.m_column, out_name.m_isColumnQuoted);
}

void AEColumnBuilder::BuildColumnReference(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    // All four slots must exist even for a short reference, as unwritten qualifiers are null
    // nodes. The column in slot 3 is the only part that has to be written.
    if ((4 != in_node->GetChildCount()) || IsNull(GetChildOf(in_node, 3)))
    {
        SETHROW_INVALID_PT(AE_COLUMN_BUILDER_UNIT);
    }
    AEQColumnName name;
    GetQualifiedColumnName(GetQueryScope()->GetContext(), in_node, name);
    BuildResolved(name);
}

// A bare identifier has no qualifier, so the catalog, schema and table stay empty and the catalog
// and schema adjustment is not run.
void AEColumnBuilder::BuildColumnName(PSIdentifierParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    AEQColumnName name;
    name.m_column = in_node->ToString();
    name.m_isColumnQuoted = in_node->IsQuoted();
    BuildResolved(name);
}

void AEColumnBuilder::BuildResolved(const AEQColumnName& in_name)
{
    AEColumnInfo info;
    GetQueryScope()->ResolveColumn(in_name, info);
    // A result still held here would be silently replaced by the assignment below, so the builder
    // must be empty when a name is resolved.
    TOLVA_ASSERT(m_nodePtr.IsNull());
    m_nodePtr = SharedPtr<AEValueExpr>(new AEColumn(info));
}
