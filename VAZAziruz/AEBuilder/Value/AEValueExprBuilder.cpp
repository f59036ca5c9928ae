// The builder of one value expression.
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEBuilderErrors.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AECaseExprBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEColumnBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AENativeValueExprBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEScalarFnMetadataFactory.h"
#include "VAZAziruz/AEBuilder/Value/AEScalarOrAggrFnBuilder.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanValueExpr.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Value/AEAdd.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AECountStarAggrFunction.h"
#include "VAZAziruz/AETree/Value/AEDivide.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEMultiply.h"
#include "VAZAziruz/AETree/Value/AENegate.h"
#include "VAZAziruz/AETree/Value/AESubtract.h"
#include "VAZAziruz/AETree/Value/AEValueSubQuery.h"
#include "VAZAziruz/AETree/Value/AENull.h"
#include "VAZAziruz/AETree/Value/AEDefault.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AEScalarFn.h"
#include "VAZAziruz/AETree/Value/AEIntervalLiteral.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSFlagParseNode.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSIntervalLiteralParseNode.h"
#include "VAZAziruz/Parser/PSLiteralParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSParameterParseNode.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Passed to SETHROW_INVALID_PT when a node is malformed or has no meaning as a value.
const char AE_VALUE_BUILDER_UNIT[] = "AEBuilder/Value/AEValueExprBuilder";

// A node with exactly in_count children, none of them a placeholder.
} // namespace

// The scope is handed on to the nested builders, so names in all parts of one expression are
// resolved in the same query.
AEValueExprBuilder::AEValueExprBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AEValueExpr, SharedPtr<AEValueExpr> >(in_queryScope)
{
}

bool AEValueExprBuilder::IsDriverUnicode() const
{
    return GetQueryScope()->GetContext()->IsDriverUnicode();
}

// Uses a fresh builder because Build leaves its result in the builder's own m_nodePtr; an operand
// built with this one would share the slot meant for the whole expression.
SharedPtr<AEValueExpr> AEValueExprBuilder::BuildOperand(PSParseNode* in_node)
{
    AEValueExprBuilder builder(GetQueryScope());
    return builder.Build(in_node);
}

// Chooses the method or the specialised builder by the kind of node. The cases that return leave
// the finished expression in m_nodePtr; a kind that cannot be a value throws.
void AEValueExprBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    switch (in_node->GetNonTerminalType())
    {
    case PS_NT_AND:
    case PS_NT_OR:
    case PS_NT_NOT:
    case PS_NT_BETWEEN:
    case PS_NT_EQUALS_OP:
    case PS_NT_NOT_EQUALS_OP:
    case PS_NT_GREATER_THAN_OP:
    case PS_NT_GREATER_THAN_OR_EQUALS_OP:
    case PS_NT_LESS_THAN_OP:
    case PS_NT_LESS_THAN_OR_EQUALS_OP:
    case PS_NT_LIKE:
    case PS_NT_IN:
    case PS_NT_EXISTS:
    case PS_NT_NULL:
    case PS_NT_QUANTIFIED_COMPARISON_PREDICATE:
        // Conditions belong to the boolean builder; here they are merely wrapped so that they can
        // stand where a value is expected.
        BuildPredicate(in_node);
        break;
    case PS_NT_BINARY_PLUS_SIGN:
    case PS_NT_BINARY_MINUS_SIGN:
    case PS_NT_MULTIPLICATION_SIGN:
    case PS_NT_DIVISION_SIGN:
    case PS_NT_CONCAT_SIGN:
        BuildBinaryArithmetic(in_node);
        break;
    case PS_NT_UNARY_MINUS_SIGN:
        BuildUnaryMinusSign(in_node);
        break;
    case PS_NT_UNARY_PLUS_SIGN:
        BuildUnaryPlusSign(in_node);
        break;
    case PS_NT_AVG:
        BuildAggrFunction(SE_FUNCT_AVG, in_node);
        break;
    case PS_NT_MAX:
        BuildAggrFunction(SE_FUNCT_MAX, in_node);
        break;
    case PS_NT_MIN:
        BuildAggrFunction(SE_FUNCT_MIN, in_node);
        break;
    case PS_NT_STDDEV:
        BuildAggrFunction(SE_FUNCT_STDDEV, in_node);
        break;
    case PS_NT_STDDEV_POP:
        BuildAggrFunction(SE_FUNCT_STDDEV_POP, in_node);
        break;
    case PS_NT_SUM:
        BuildAggrFunction(SE_FUNCT_SUM, in_node);
        break;
    case PS_NT_VAR:
        BuildAggrFunction(SE_FUNCT_VAR, in_node);
        break;
    case PS_NT_VAR_POP:
        BuildAggrFunction(SE_FUNCT_VAR_POP, in_node);
        break;
    case PS_NT_COUNT:
    {
        // COUNT has two shapes: a single identifier "*", or a quantifier followed by an operand. A
        // node without children gives a null first and goes on as an ordinary COUNT, which
        // BuildAggrFunction refuses for its child count.
        PSParseNode* first = (0 == in_node->GetChildCount()) ? nullptr : GetChildOf(in_node, 0);
        const bool isStar = (nullptr != first) && (PS_DT_IDENTIFIER == first->GetDataType()) &&
                            (tolva_wstring(L"*") == first->ToString());
        BuildAggrFunction(isStar ? SE_FUNCT_COUNT_STAR : SE_FUNCT_COUNT, in_node);
        break;
    }
    case PS_NT_SEARCHED_CASE:
    case PS_NT_SIMPLE_CASE:
    case PS_NT_COALESCE:
    case PS_NT_NULLIF:
    case PS_NT_IF:
    {
        AECaseExprBuilder builder(GetQueryScope());
        m_nodePtr = builder.Build(in_node);
        break;
    }
    case PS_NT_NATIVE_VALUE:
    {
        AENativeValueExprBuilder builder(GetQueryScope());
        m_nodePtr = builder.Build(in_node);
        break;
    }
    case PS_NT_SCALAR_OR_AGGR_FN:
    {
        // Calls by name go to their own builder, which comes back to this class for the arguments,
        // so calls may be nested.
        AEScalarOrAggrFnBuilder builder(GetQueryScope());
        m_nodePtr = builder.Build(in_node);
        break;
    }
    case PS_NT_COLUMN_REFERENCE:
    {
        AEColumnBuilder builder(GetQueryScope());
        m_nodePtr = builder.Build(in_node);
        break;
    }
    // The four literal kinds differ in the literal type alone; the text is taken from their one
    // child.
    case PS_NT_DATE_LITERAL:
        BuildDatetimeOrGUIDLiteral(in_node, PS_LITERAL_DATE);
        break;
    case PS_NT_GUID_LITERAL:
        BuildDatetimeOrGUIDLiteral(in_node, PS_LITERAL_GUID);
        break;
    case PS_NT_TIME_LITERAL:
        BuildDatetimeOrGUIDLiteral(in_node, PS_LITERAL_TIME);
        break;
    case PS_NT_TIMESTAMP_LITERAL:
        BuildDatetimeOrGUIDLiteral(in_node, PS_LITERAL_TIMESTAMP);
        break;
    // Any relational form used as a value is a subquery, including a bare table name, a join or a
    // list of rows.
    case PS_NT_SELECT_STATEMENT:
    case PS_NT_SORTED_SELECT_STATEMENT:
    case PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE:
    case PS_NT_UNION:
    case PS_NT_UNION_ALL:
    case PS_NT_EXCEPT:
    case PS_NT_EXCEPT_ALL:
    case PS_NT_INTERSECT:
    case PS_NT_INTERSECT_ALL:
    case PS_NT_TABLE_VALUE_LIST:
    case PS_NT_TABLE_NAME:
    case PS_NT_CROSS_JOIN:
    case PS_NT_INNER_JOIN:
    case PS_NT_LEFT_OUTER_JOIN:
    case PS_NT_FULL_OUTER_JOIN:
        BuildValueSubQuery(in_node);
        break;
    case PS_NT_PARAMETER:
    {
        // :name, which the grammar reads and the engine does not bind.
        const PSParseNode* name = (1 == in_node->GetChildCount()) ? in_node->GetChild(0) : nullptr;
        // The shape is checked first because the error below needs the name. Both ways out of this
        // case are throws, so it needs no break.
        if ((nullptr == name) || (PS_DT_IDENTIFIER != name->GetDataType()))
        {
            SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
        }
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NAMED_PARAMETER_NOT_SUPPORTED),
                                        std::vector<tolva_wstring>(1, name->ToString())));
    }
    default:
        SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
    }
}

// Flags are keywords without an expression of their own. Those not listed, the star among them,
// are no values and are refused.
void AEValueExprBuilder::VisitFlagParseNode(PSFlagParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    switch (in_node->GetFlagValue())
    {
    case PS_FLAG_NULL:
        BuildNull(in_node);
        break;
    case PS_FLAG_DEFAULT:
        BuildDefault(in_node);
        break;
    case PS_FLAG_USER:
        // The flag alone is not enough: the node must also be marked as a value.
        if (PS_NT_VALUE != in_node->GetNonTerminalType())
        {
            SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
        }
        BuildUser(in_node);
        break;
    default:
        SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
    }
}

// The data engine is not asked for a function of that name, unlike a call with parentheses, which
// goes through AEScalarOrAggrFnBuilder.
void AEValueExprBuilder::BuildUser(PSFlagParseNode* in_node)
{
    // USER without parentheses: the built-in function without arguments,
    // typed by the function library and not checked further.
    const tolva_wstring name(in_node->ToString());
    AutoPtr<SqlTypeMetadata> resultType;
    AutoPtr<DSIColumnMetadata> columnMetadata;
    std::vector<SqlTypeMetadata*> expected;
    // The null argument list matches the empty list given to the node below; both say that there
    // are no arguments.
    AEScalarFnMetadataFactory::MakeNewMetadata(GetQueryScope()->GetContext(), name, SE_FN_USER, nullptr, resultType,
                                               columnMetadata, expected);
    m_nodePtr = SharedPtr<AEValueExpr>(new AEScalarFn(name, SE_FN_USER, std::move(resultType),
                                                      std::move(columnMetadata), AutoPtr<AEValueList>(), expected));
}

void AEValueExprBuilder::VisitIdentifierParseNode(PSIdentifierParseNode* in_node)
{
    BuildIdentifier(in_node);
}

void AEValueExprBuilder::VisitParameterParseNode(PSParameterParseNode* in_node)
{
    BuildParameter(in_node);
}

void AEValueExprBuilder::VisitLiteralParseNode(PSLiteralParseNode* in_node)
{
    BuildLiteral(in_node);
}

void AEValueExprBuilder::VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node)
{
    BuildIntervalLiteral(in_node);
}

// Makes the node and registers it with the context, unless a node of the same index is already
// there.
void AEValueExprBuilder::BuildParameter(PSParameterParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    DSIExtDataEngineContext* context = GetQueryScope()->GetContext();
    TOLVA_ASSERT(context);
    AEParameter* parameter = new AEParameter(in_node->GetIndex(), in_node->IsDefaultValue(), context);
    // Set before the loop, so the early return still leaves a finished result. From here the node
    // is held by the shared pointer, and the plain pointer is just a second view of it.
    m_nodePtr = SharedPtr<AEValueExpr>(parameter);
    // A marker whose expression is built a second time (the tested operand
    // of BETWEEN) is one parameter of the statement: its first node stands
    // for it, and every node of the index binds the same data. Default
    // arguments share one index and each counts.
    for (const AEParameter* registered : context->GetParameters())
    {
        // If index 1 is registered and its marker is built again, the second node is returned as
        // the expression but the context's list does not grow. A default argument fails the first
        // test and is added even when its index is already present.
        if (!parameter->UseDefaultValue() && (registered->GetIndex() == parameter->GetIndex()))
        {
            return;
        }
    }
    // The context receives a plain pointer to a node that the expression holds.
    context->AddParameter(parameter);
}

// Both operands must be present. The coercion handler passed to the node comes from the context's
// custom behaviour provider, so the typing of the result can differ between data stores.
void AEValueExprBuilder::BuildBinaryArithmetic(PSNonTerminalParseNode* in_node)
{
    if (!HasPresentChildren(in_node, 2))
    {
        SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
    }
    // Two separate statements fix the order: in ? + ? the left marker is registered before the
    // right one. As arguments of one constructor call their order would be left to the compiler.
    SharedPtr<AEValueExpr> left(BuildOperand(GetChildOf(in_node, 0)));
    SharedPtr<AEValueExpr> right(BuildOperand(GetChildOf(in_node, 1)));
    ICoercionHandler* handler = GetQueryScope()->GetContext()->GetCustomBehaviorProvider()->GetCoercionHandler();
    switch (in_node->GetNonTerminalType())
    {
    case PS_NT_BINARY_MINUS_SIGN:
        m_nodePtr = SharedPtr<AEValueExpr>(new AESubtract(handler, left, right));
        break;
    case PS_NT_BINARY_PLUS_SIGN:
    case PS_NT_CONCAT_SIGN:
        // Concatenation is an addition: its typing tells character operands.
        m_nodePtr = SharedPtr<AEValueExpr>(new AEAdd(handler, left, right));
        break;
    case PS_NT_DIVISION_SIGN:
        m_nodePtr = SharedPtr<AEValueExpr>(new AEDivide(handler, left, right));
        break;
    case PS_NT_MULTIPLICATION_SIGN:
        m_nodePtr = SharedPtr<AEValueExpr>(new AEMultiply(handler, left, right));
        break;
    // The visitor sends just the five kinds handled above, so a new operator needs a case there
    // and here.
    default:
        SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
    }
}

// Serves all the aggregates that have keywords of their own. COUNT(*) has one child and no
// operand; the others have the quantifier at 0 and the operand at 1.
void AEValueExprBuilder::BuildAggrFunction(SEAggrFunctionID in_functionID, PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    if (SE_FUNCT_COUNT_STAR == in_functionID)
    {
        if (1 != in_node->GetChildCount())
        {
            SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
        }
        // There is no operand to look through, yet the check still runs with the scope, so
        // COUNT(*) is subject to the same rules about its place as the rest.
        AESemantics::CheckAggrFnColRefs(nullptr, GetQueryScope().Get());
        m_nodePtr = SharedPtr<AEValueExpr>(new AECountStarAggrFunction());
        return;
    }
    if (2 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
    }
    SharedPtr<AEValueExpr> operand(BuildOperand(in_node->GetChild(1)));
    // An aggregate of an aggregate and an aggregate of a subquery both end in this error. The test
    // needs the built operand, because a function of the data store is known as an aggregate only
    // after its name has been looked up.
    if (AESemantics::FindSetFnsAndSubQueries(operand.Get()))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NESTED_AGGR_FN_NOT_ALLOWED)));
    }
    AESemantics::CheckAggrFnColRefs(operand.Get(), GetQueryScope().Get());
    ICoercionHandler* handler = GetQueryScope()->GetContext()->GetCustomBehaviorProvider()->GetCoercionHandler();
    // The index is 0 here, while a custom aggregate has its name in front and the quantifier at 1.
    const SESetQuantifier quantifier = AEUtils::GetSetQuantifier(in_node, 0);
    m_nodePtr = SharedPtr<AEValueExpr>(new AEAggrFunction(in_functionID, quantifier, operand, handler));
}

// Shared by both signs. A literal directly under a sign is built here and not by BuildLiteral,
// because it has to be typed as signed.
SharedPtr<AEValueExpr> AEValueExprBuilder::BuildSignOperand(PSNonTerminalParseNode* in_node)
{
    if (!HasPresentChildren(in_node, 1))
    {
        SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
    }
    PSParseNode* child = GetChildOf(in_node, 0);
    // A NULL literal is left out, so it goes through BuildOperand and becomes an AENull, which
    // BuildUnaryMinusSign recognises.
    if ((PS_DT_LITERAL == child->GetDataType()) && (PS_LITERAL_NULL != child->GetLiteralType()))
    {
        // The last argument is false here and true in BuildLiteral; it is what separates the 5 of
        // -5 from a plain 5.
        return SharedPtr<AEValueExpr>(
            new AELiteral(child->GetLiteralType(), child->ToString(), IsDriverUnicode(), false));
    }
    // Anything else is built as usual. In -(-5) the inner minus is a parent node, so the outer one
    // negates a finished negation.
    return BuildOperand(child);
}

void AEValueExprBuilder::BuildUnaryMinusSign(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(PS_NT_UNARY_MINUS_SIGN == in_node->GetNonTerminalType());
    // The sign is never folded into a literal: -5 negates the signed literal 5.
    // The negation of a bare NULL is that NULL.
    SharedPtr<AEValueExpr> operand(BuildSignOperand(in_node));
    // The test is on the built node and not on the parse node, so it holds however the NULL was
    // written. A NULL inside a larger expression is not affected.
    m_nodePtr = (AE_NT_VX_NULL == operand->GetNodeType()) ? operand : SharedPtr<AEValueExpr>(new AENegate(operand));
}

// The plus leaves no node of its own: +a is simply a. It still matters for a literal, since +5
// gives the signed literal and 5 does not.
void AEValueExprBuilder::BuildUnaryPlusSign(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(PS_NT_UNARY_PLUS_SIGN == in_node->GetNonTerminalType());
    m_nodePtr = BuildSignOperand(in_node);
}

// A literal is a leaf, so children mean a malformed tree.
void AEValueExprBuilder::BuildLiteral(PSLiteralParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_DT_LITERAL == in_node->GetDataType());
    if (0 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
    }
    // NULL may come as a literal or as a flag, see BuildNull. Both become an AENull, so later code
    // has one kind of node to test for.
    if (PS_LITERAL_NULL == in_node->GetLiteralType())
    {
        m_nodePtr = SharedPtr<AEValueExpr>(new AENull());
        return;
    }
    // The text is passed on as the parser gave it, together with the literal type; nothing is
    // converted to a number here.
    m_nodePtr = SharedPtr<AEValueExpr>(
        new AELiteral(in_node->GetLiteralType(), in_node->ToString(), IsDriverUnicode(), true));
}

// Intervals need a node class of their own because they carry two precisions besides their type
// and text: that of the leading field and that of the fractional seconds.
void AEValueExprBuilder::BuildIntervalLiteral(PSIntervalLiteralParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_DT_INTERVAL_LITERAL == in_node->GetDataType());
    if (0 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
    }
    m_nodePtr = SharedPtr<AEValueExpr>(new AEIntervalLiteral(in_node->GetLiteralType(), in_node->ToString(),
                                                             in_node->GetLeadingFieldPrecision(),
                                                             in_node->GetFractionalSecondsPrecision()));
}

// No column lookup takes place here. A column name comes as a PS_NT_COLUMN_REFERENCE and goes to
// AEColumnBuilder; what arrives as a bare identifier is a word such as the type name that
// BuildArguments takes out of a column reference.
void AEValueExprBuilder::BuildIdentifier(PSIdentifierParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_DT_IDENTIFIER == in_node->GetDataType());
    if (0 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
    }
    // An identifier operand is a character string (the type of CAST).
    m_nodePtr =
        SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_CHARSTR, in_node->ToString(), IsDriverUnicode(), true));
}

// The kind comes from the parent node by way of the visitor, and the child supplies the text. The
// child's own literal type is not consulted, so the text of a date literal is built as
// PS_LITERAL_DATE whatever type the leaf bears.
void AEValueExprBuilder::BuildDatetimeOrGUIDLiteral(PSNonTerminalParseNode* in_node, PSLiteralType in_literalType)
{
    TOLVA_ASSERT(in_node);
    if (!HasPresentChildren(in_node, 1))
    {
        SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
    }
    m_nodePtr = SharedPtr<AEValueExpr>(
        new AELiteral(in_literalType, GetChildOf(in_node, 0)->ToString(), IsDriverUnicode(), true));
}

// The keyword form of NULL; it gives the same node as a NULL literal in BuildLiteral.
void AEValueExprBuilder::BuildNull(PSFlagParseNode* in_node)
{
    TOLVA_ASSERT(PS_FLAG_NULL == in_node->GetFlagValue());
    if (0 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
    }
    m_nodePtr = SharedPtr<AEValueExpr>(new AENull());
}

// Yields a marker node without a value or type from this builder. Whether DEFAULT is allowed at
// this place is not checked here.
void AEValueExprBuilder::BuildDefault(PSFlagParseNode* in_node)
{
    TOLVA_ASSERT(PS_FLAG_DEFAULT == in_node->GetFlagValue());
    if (0 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_VALUE_BUILDER_UNIT);
    }
    m_nodePtr = SharedPtr<AEValueExpr>(new AEDefault());
}

// The condition is built in the same scope, so its columns are resolved as those of the
// surrounding expression are.
void AEValueExprBuilder::BuildPredicate(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    AEBooleanExprBuilder builder(GetQueryScope());
    m_nodePtr = SharedPtr<AEValueExpr>(new AEBooleanValueExpr(builder.Build(in_node)));
}

void AEValueExprBuilder::BuildValueSubQuery(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    // The current scope is given to the relational builder, which lets the subquery refer to
    // columns of the outer query.
    AERelationalExprBuilder builder(GetQueryScope(), true);
    AutoPtr<AERelationalExpr> query(builder.Build(in_node));
    // The correlation is known only after the subquery has been built, so the builder must be
    // asked after Build and has to live until then.
    m_nodePtr = SharedPtr<AEValueExpr>(new AEValueSubQuery(query, builder.IsQueryCorrelated()));
    // Comes last because it inspects the finished node. If it throws, m_nodePtr already holds the
    // subquery, so a caller must not take a set pointer as a sign of success.
    AESemantics::RejectSQWithMultiExprs(m_nodePtr.Get());
}
