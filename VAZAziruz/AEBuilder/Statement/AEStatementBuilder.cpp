// The first builder of every statement.
#include "VAZAziruz/AEBuilder/Statement/AEStatementBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/Relational/AEProcedureBuilder.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Statement/AEDdlStatementBuilder.h"
#include "VAZAziruz/AEBuilder/Statement/AEDmlStatementBuilder.h"
#include "VAZAziruz/AEBuilder/Statement/AEQueryBuilder.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AEProcedureCall.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/IColumn.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_STATEMENT_BUILDER_UNIT[] = "AEBuilder/Statement/AEStatementBuilder";

// A statement kind the grammar reads and the engine does not run (HYC00).
[[noreturn]] void ThrowNotSupported(const char* in_statement)
{
    // The statement's name becomes the parameter of the error, so the message can tell the user
    // which statement was refused.
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_STATEMENT_NOT_SUPPORTED),
                                    std::vector<tolva_wstring>(1, tolva_wstring(in_statement))));
}

} // namespace

void AEStatementBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    // Chooses a builder by the root node's type, and each group of cases leaves its result in
    // m_nodePtr. A new statement kind needs a case here, or it ends in the default branch as an
    // invalid parse tree.
    switch (in_node->GetNonTerminalType())
    {
    case PS_NT_SELECT_STATEMENT:
    case PS_NT_TOP_LEVEL_SELECT_STATEMENT:
    case PS_NT_UNION:
    case PS_NT_UNION_ALL:
    case PS_NT_EXCEPT:
    case PS_NT_EXCEPT_ALL:
    case PS_NT_INTERSECT:
    case PS_NT_INTERSECT_ALL:
    case PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE:
    case PS_NT_NATIVE_QUERY:
        BuildQuery(in_node);
        break;
    // VALUES as a statement of its own is built like a query but kept apart from the group above,
    // because its columns still have to be named afterwards.
    case PS_NT_TABLE_VALUE_LIST:
        BuildTableValueListQuery(in_node);
        break;
    case PS_NT_CREATE_INDEX_STATEMENT:
    case PS_NT_CREATE_TABLE_STATEMENT:
    case PS_NT_CREATE_TABLE_AS_SELECT_STATEMENT:
    case PS_NT_DROP_INDEX_STATEMENT:
    case PS_NT_DROP_TABLE_STATEMENT:
        BuildDdl(in_node);
        break;
    case PS_NT_DELETE_STATEMENT_SEARCHED:
    case PS_NT_INSERT_STATEMENT:
    case PS_NT_MERGE_STATEMENT:
    case PS_NT_RETURN_ESCAPE:
    case PS_NT_UPDATE_STATEMENT_SEARCHED:
    case PS_NT_UPSERT_STATEMENT_SEARCHED:
        BuildDml(in_node);
        break;
    case PS_NT_PROCEDURE_CALL:
        BuildProcedure(in_node);
        break;
    // These cases need no break: ThrowNotSupported is marked [[noreturn]], so control cannot run
    // on into the next case.
    case PS_NT_ALTER_TABLE_STATEMENT: ThrowNotSupported("ALTER TABLE");
    case PS_NT_CREATE_VIEW_STATEMENT: ThrowNotSupported("CREATE VIEW");
    case PS_NT_DROP_VIEW_STATEMENT: ThrowNotSupported("DROP VIEW");
    case PS_NT_GRANT_STATEMENT: ThrowNotSupported("GRANT");
    case PS_NT_REVOKE_STATEMENT: ThrowNotSupported("REVOKE");
    case PS_NT_SET_CATALOG: ThrowNotSupported("SET CATALOG");
    case PS_NT_SET_SCHEMA: ThrowNotSupported("SET SCHEMA");
    default:
        SETHROW_INVALID_PT(AE_STATEMENT_BUILDER_UNIT);
    }
}

void AEStatementBuilder::BuildQuery(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    AEQueryBuilder builder(GetDataEngine());
    m_nodePtr = builder.Build(in_node);
}

void AEStatementBuilder::BuildTableValueListQuery(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    // The query has to be built first, since the naming below walks the finished tree in m_nodePtr
    // and changes it in place.
    BuildQuery(in_node);
    TOLVA_ASSERT_AS(GetQueryScope().IsNull(), "GetQueryScope().IsNull()");
    // The rows of a VALUES statement are joined by unions, whose columns
    // come unnamed from their literals: they are named EXPR_1, EXPR_2, ...
    // in one count for the statement.
    SharedPtr<AEQueryScope> names(AEQueryScope::CreateQueryScope(*GetDataEngine()));
    // The walk covers the whole tree, so unions nested in other unions are reached as well. The
    // scope created above serves only as the counter for the names, which is why it is made once,
    // outside the loop.
    AETreeWalker walker(m_nodePtr.Get());
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        // Other nodes are passed over, and a tree without a union keeps its columns as they were
        // built.
        if (AE_NT_RX_UNION != node->GetNodeType())
        {
            continue;
        }
        AERelationalExpr* setOperation = node->GetAsRelationalExpr();
        for (tolva_uint16 i = 0; i < setOperation->GetColumnCount(); ++i)
        {
            // GetColumnMetadata gives read access only. The cast lets the name be written into the
            // metadata the column already holds, instead of into a copy that would be lost.
            DSI::DSIColumnMetadata& metadata =
                const_cast<DSI::DSIColumnMetadata&>(setOperation->GetColumn(i)->GetColumnMetadata());
            // A column that has a name keeps it and uses up no number: unnamed, named, unnamed
            // become EXPR_1, the old name, EXPR_2.
            if (metadata.m_unnamed)
            {
                metadata.m_label = names->GetNextExprColumnName();
                metadata.m_name = metadata.m_label;
                // Clearing the flag marks the column as named, so it would not take a second
                // number if the walk met the same metadata again.
                metadata.m_unnamed = false;
            }
        }
    }
}

void AEStatementBuilder::BuildDdl(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    AEDdlStatementBuilder builder(GetDataEngine());
    m_nodePtr = builder.Build(in_node);
}

void AEStatementBuilder::BuildDml(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    AEDmlStatementBuilder builder(GetDataEngine());
    // One builder serves all six node types of the group. It picks the statement itself and also
    // makes the read-only check, so none is needed here.
    m_nodePtr = builder.Build(in_node);
}

void AEStatementBuilder::BuildProcedure(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    AEProcedureBuilder builder(GetDataEngine());
    // The procedure builder's result is not a statement by itself, unlike those of the other
    // builders here, so it is wrapped in an AEProcedureCall before it goes into m_nodePtr.
    m_nodePtr = AutoPtr<AEStatement>(new AEProcedureCall(builder.Build(in_node)));
}
