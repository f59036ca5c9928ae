// The value operations of the engine's materializer.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanValueExpr.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEIntervalLiteral.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AETree/Value/AERename.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Value/ETBooleanValueExpr.h"
#include "VAZAziruz/ETree/Value/ETColumnRef.h"
#include "VAZAziruz/ETree/Value/ETDefault.h"
#include "VAZAziruz/ETree/Value/ETLiteral.h"
#include "VAZAziruz/ETree/Value/ETLiteralFactory.h"
#include "VAZAziruz/ETree/Value/ETNull.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"
#include "VAZAziruz/ETree/Statement/ETSetClause.h"
#include "VAZAziruz/Materializer/ETDmlMaterializer.h"
#include "VAZAziruz/Materializer/ETArithmeticExprMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"
#include "VAZAziruz/AETree/Value/AEAdd.h"
#include "VAZAziruz/AETree/Value/AEDivide.h"
#include "VAZAziruz/AETree/Value/AEMultiply.h"
#include "VAZAziruz/AETree/Value/AENegate.h"
#include "VAZAziruz/AETree/Value/AESubtract.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Unit name that the two column operations pass with the line number to SESourcePosition, so that
// a logic error tells where it was raised.
const char* const ET_TOLVA_VALUE_UNIT = "Materializer/ETTolvaMaterializerValue";

} // namespace

// Binds a column reference to the execution node of the relation it reads, so that relation has to
// be materialized first. The relational operations make this possible by recording their result
// with SetMaterializedExpr, as MaterializeSubQuery and MaterializeUnpivot do. Materializing a
// value before its relation ends in the logic error below.
ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeColumn(AEColumn* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AENamedRelationalExpr* named = in_node->GetNamedRelationalExpr();
    ETRelationalExpr* relation = in_node->GetMaterializedRelationalExpr();
    TOLVA_ASSERT((nullptr != named) || (nullptr != relation));
    TOLVA_ASSERT(SE_INVALID_COLUMN_NUMBER != in_node->GetColumnNum());
    // A relation set on the column itself takes precedence; the named relation is asked only when
    // there is none.
    if ((nullptr == relation) && (nullptr != named))
    {
        relation = named->GetMaterializedExpr();
    }
    if (nullptr == relation)
    {
        // The relation was not materialized before the reference.
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_TOLVA_VALUE_UNIT, __LINE__)));
    }
    // The column number goes over unchanged as the position in the relation, and the
    // outer-reference flag is the one the algebraic node carries.
    return ValueResult(new ETColumnRef(relation, in_node->GetColumnNum(), in_node->IsOuterRef()));
}

// Resolves its relation in the same two steps as MaterializeColumn, but falls back on a general
// relational expression instead of a named one. At least one of the two has to be set, and the
// fallback must already have its execution node.
ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeProxyColumn(AEProxyColumn* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    TOLVA_ASSERT(SE_INVALID_COLUMN_NUMBER != in_node->GetColNum());
    ETRelationalExpr* relation = in_node->GetMaterializedRelationalExpr();
    TOLVA_ASSERT_AS((nullptr != relation) || (nullptr != in_node->GetRelationalExpr()),
                    "NULL != in_node->GetMaterializedRelationalExpr() || NULL != in_node->GetRelationalExpr()");
    if (nullptr == relation)
    {
        relation = in_node->GetRelationalExpr()->GetMaterializedExpr();
    }
    if (nullptr == relation)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_TOLVA_VALUE_UNIT, __LINE__)));
    }
    // A proxy column is never an outer reference.
    return ValueResult(new ETColumnRef(relation, in_node->GetColNum(), false));
}

// Yields one of two nodes: a parameter marked as a static default becomes the same ETDefault that
// MaterializeDefault makes, any other one an ETParameter over data held by the statement.
ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeParameter(AEParameter* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // Decided before the statement is looked up, so a static default needs neither a current
    // statement nor parameter data.
    if (in_node->IsStaticDefault())
    {
        return ValueResult(new ETDefault());
    }
    // The executor context must name the statement being materialized by now, because the
    // parameter's data is created in it on first use and found there afterwards.
    AEStatement* statement = GetExecutorContext()->GetCurrentlyMaterializingStatement();
    TOLVA_ASSERT_AS(statement, "statement");
    // Every reference to the parameter reads the one value holder.
    return ValueResult(new ETParameter(statement->GetOrCreateParameterData(in_node)));
}

// A rename has no execution node of its own: the operand's node is returned in its place. For
// price AS cost, the result is the column reference built for price, and the new name plays no
// part in it.
ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeRename(AERename* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return MaterializeValueExpr(in_node->GetOperand());
}

// Lets a condition stand where a value is expected: the condition goes through the boolean side of
// the materializer, and the wrapper presents its outcome as a value.
ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeBooleanValue(AEBooleanValueExpr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ValueResult(new ETBooleanValueExpr(MaterializeBooleanExpr(in_node->GetBooleanExpr())));
}

// The factory gets the metadata along with the literal's value, so the node is built for the type
// the algebraic tree settled on.
ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeLiteral(AELiteral* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ValueResult(ETLiteralFactory::MakeNewLiteral(in_node->GetLiteralValue(), in_node->GetMetadata()));
}

// Interval literals are a separate algebraic type but share the factory call of
// MaterializeLiteral; what sets them apart there is their value and metadata.
ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeIntervalLiteral(AEIntervalLiteral* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ValueResult(ETLiteralFactory::MakeNewLiteral(in_node->GetLiteralValue(), in_node->GetMetadata()));
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeNull(AENull* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ValueResult(new ETNull());
}

// The node carries nothing from the algebraic one, neither column nor type.
ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeDefault(AEDefault* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ValueResult(new ETDefault());
}

// Arithmetic: each operation with its kind.
#define ET_VALUE_ARITHMETIC(kind, type)                                                                     \
    ETMaterializer::ValueResult ETTolvaMaterializer::Materialize##kind(AE##kind* in_node)                   \
    {                                                                                                       \
        TOLVA_ASSERT_AS(in_node, "in_node");                                                                \
        return ETArithmeticExprMaterializer(this).Materialize(in_node, type);                               \
    }

// The first argument is pasted into both the method name and the node type, so Add defines
// MaterializeAdd taking an AEAdd. The second selects the operation, and the macro does not check
// that the two agree: a new line has to pair them correctly. Each call builds its own
// ETArithmeticExprMaterializer, so no state passes from one expression to the next.
ET_VALUE_ARITHMETIC(Add, SE_ARITH_ADDITION)
ET_VALUE_ARITHMETIC(Subtract, SE_ARITH_SUBTRACTION)
ET_VALUE_ARITHMETIC(Multiply, SE_ARITH_MULTIPLICATION)
ET_VALUE_ARITHMETIC(Divide, SE_ARITH_DIVISION)

#undef ET_VALUE_ARITHMETIC

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeNegate(AENegate* in_node)
{
    // Negation has a single operand and uses the overload without an operation kind, which is why
    // it stands outside the macro.
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ETArithmeticExprMaterializer(this).Materialize(in_node);
}

// Returns a set clause and not a value, so ETValueExprMaterializer has no visit for it. The helper
// is given this materializer to work with and lasts only for the call.
SharedPtr<ETSetClause> ETTolvaMaterializer::MaterializeSetClause(AESetClause* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ETDmlMaterializer(this).Materialize(in_node);
}
