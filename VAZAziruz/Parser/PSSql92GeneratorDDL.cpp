// CREATE TABLE, its definitions and data types, and the procedure-call escape.
#include "VAZAziruz/Parser/PSSql92Generator.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSIntervalDataTypeParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

#include "Support/PlatformAbstraction/NumberConverter.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// A required child must be present in a tree the parser built.
#define PS_IS_NOT_NULL_TYPE(child) (PS_DT_NULL != (child)->GetDataType())

// Child 0 is the table name, child 1 the list of column definitions and child 2 an optional list
// of table constraints. Columns and constraints share one pair of parentheses.
tolva_wstring PSSql92Generator::GenerateCreateTable(PSNonTerminalParseNode* in_node)
{
    // Require raises the invalid-argument error for a wrong kind, so the fixed child positions
    // below are read only from the expected node.
    Require(in_node, PS_NT_CREATE_TABLE_STATEMENT, __LINE__);
    tolva_wstring sql(PS_EMPTY_STR);
    AddWordWithSpace(sql, PS_CREATETABLE_STR);
    AddWordWithSpace(sql, Text(in_node->GetChild(0)));
    AddWord(sql, PS_LPAREN_STR);
    AddWord(sql, ProcessList(in_node->GetChild(1)->GetAsNonTerminalParseNode()));
    if (!IsNullNode(in_node->GetChild(2)))
    {
        // The empty word adds just a comma and a blank, so the constraints continue the column
        // list. Without it the first constraint would run on from the last column.
        AddWordWithComma(sql, PS_EMPTY_STR);
        AddWord(sql, ProcessList(in_node->GetChild(2)->GetAsNonTerminalParseNode()));
    }
    AddWord(sql, PS_RPAREN_STR);
    return sql;
}

// Writes name, type and optional constraint, each followed by a blank. The text therefore ends in
// a blank, which lands before the comma or closing parenthesis that the CREATE TABLE text puts
// next.
tolva_wstring PSSql92Generator::GenerateColumnDefinition(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_COLUMN_DEFINITION, __LINE__);
    PSParseNode* child0 = in_node->GetChild(0);
    PSParseNode* child1 = in_node->GetChild(1);
    TOLVA_ASSERT(PS_IS_NOT_NULL_TYPE(child0));
    TOLVA_ASSERT(PS_IS_NOT_NULL_TYPE(child1));
    tolva_wstring sql(PS_EMPTY_STR);
    AddWordWithSpace(sql, Text(child0));
    AddWordWithSpace(sql, Text(child1));
    if (!IsNullNode(in_node->GetChild(2)))
    {
        AddWordWithSpace(sql, Text(in_node->GetChild(2)));
    }
    return sql;
}

tolva_wstring PSSql92Generator::GenerateColumnConstraintDefinition(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_COLUMN_CONSTRAINT_DEFINITION, __LINE__);
    PSParseNode* child0 = in_node->GetChild(0);
    TOLVA_ASSERT(PS_IS_NOT_NULL_TYPE(child0));
    return Text(child0);
}

tolva_wstring PSSql92Generator::GenerateTableConstraintDefinition(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_TABLE_CONSTRAINT_DEFINITION, __LINE__);
    PSParseNode* child0 = in_node->GetChild(0);
    PSParseNode* child1 = in_node->GetChild(1);
    TOLVA_ASSERT(PS_IS_NOT_NULL_TYPE(child0));
    TOLVA_ASSERT(PS_IS_NOT_NULL_TYPE(child1));
    tolva_wstring sql(PS_EMPTY_STR);
    AddWordWithSpace(sql, Text(child0));
    // The column list gets its own parentheses here, nested inside those of the table definition.
    AddParenthesisedList(sql, child1);
    AddWord(sql, PS_SPACE_STR);
    return sql;
}

tolva_wstring PSSql92Generator::GenerateDataType(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_DATA_TYPE, __LINE__);
    PSParseNode* child0 = in_node->GetChild(0);
    TOLVA_ASSERT(PS_IS_NOT_NULL_TYPE(child0));
    tolva_wstring sql(PS_EMPTY_STR);
    if (PS_DT_INTERVAL_DATATYPE == child0->GetDataType())
    {
        // The cast relies on the data type tag tested just above; no other check backs it.
        const PSIntervalDataTypeParseNode* interval = static_cast<const PSIntervalDataTypeParseNode*>(child0);
        // SECOND alone carries both precisions; its type text shows only one.
        if (PS_INTERVAL_SECOND == interval->GetIntervalDataType())
        {
            // With a leading precision of 2 and a fractional precision of 6, this appends (2, 6)
            // to the plain type text.
            sql = interval->GetPlainTypeString() + PS_LPAREN_STR +
                  NumberConverter::ConvertUInt32ToWString(interval->GetLeadingFieldPrecision()) + PS_COMMA_STR +
                  PS_SPACE_STR + NumberConverter::ConvertUInt32ToWString(interval->GetFractionalSecondsPrecision()) +
                  PS_RPAREN_STR;
        }
        else
        {
            sql = Text(child0);
        }
    }
    else
    {
        // Written bare where the bare words read back as the same type name.
        sql = TypeNameText(child0->ToString());
    }
    if (!IsNullNode(in_node->GetChild(1)))
    {
        // Type arguments follow the name with no blank between: a list of 10 and 2 gives (10, 2)
        // directly after it.
        AddParenthesisedList(sql, in_node->GetChild(1));
    }
    return sql;
}

tolva_wstring PSSql92Generator::GenerateProcedureCall(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_PROCEDURE_CALL, __LINE__);
    tolva_wstring sql(PS_LBRACE_STR);
    // Child 0 only signals that a return value is wanted; its own text is never written.
    if (!IsNullNode(in_node->GetChild(0)))
    {
        AddWordWithSpace(sql, PS_RETURNVAL_STR);
    }
    AddWordWithSpace(sql, PS_PROCEDURECALL_STR);
    PSParseNode* procedure = in_node->GetChild(1);
    // Name and parameters are children of child 1, not of the call node. Both are rendered by
    // direct virtual calls instead of through the visitor, so an override in a derived generator
    // still applies.
    AddWordWithSpace(sql, GenerateProcedureName(procedure->GetChild(0)->GetAsNonTerminalParseNode()));
    // With no parameter list the name stands alone, without empty parentheses.
    if (!IsNullNode(procedure->GetChild(1)))
    {
        AddWordWithSpace(sql, GenerateProcedureParamList(procedure->GetChild(1)->GetAsNonTerminalParseNode()));
    }
    AddWord(sql, PS_RBRACE_STR);
    return sql;
}

tolva_wstring PSSql92Generator::GenerateProcedureParamList(PSNonTerminalParseNode* in_node)
{
    // Only null is refused here; unlike its siblings, this method does not check the node's kind.
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    return PS_LPAREN_STR + ProcessList(in_node) + PS_RPAREN_STR;
}

#undef PS_IS_NOT_NULL_TYPE
