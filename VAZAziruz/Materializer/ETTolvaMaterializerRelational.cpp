// The relational operations of the engine's materializer.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "DSI/IColumn.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AEInsertionTable.h"
#include "VAZAziruz/AETree/Relational/AEProcedure.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Relational/AEDummyTable.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Relational/AETableConstructor.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Relational/ETProcedure.h"
#include "VAZAziruz/ETree/Relational/ETDummyTable.h"
#include "VAZAziruz/ETree/Relational/ETProject.h"
#include "VAZAziruz/ETree/Relational/ETSelect.h"
#include "VAZAziruz/ETree/Relational/ETTableConstructor.h"
#include "VAZAziruz/ETree/Value/ETColumnRef.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"
#include "VAZAziruz/Materializer/ETPushDownContainer.h"
#include "VAZAziruz/Materializer/ETPushDownFilter.h"
#include "VAZAziruz/Materializer/ETTableMaterializer.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Turns relational AE nodes into executable ET nodes, in general the operand first and then the
// expressions that read it. Requests from above travel down in a push-down container: a projection
// rewrites them, a selection adds its own filters and afterwards evaluates what came back
// unmarked. Both VALUES forms fill an ETTableConstructor through one shared row helper.
// Projection, selection and the VALUES forms also record their result on the AE node before
// returning it.
const char* const ET_TOLVA_RELATIONAL_UNIT = "Materializer/ETTolvaMaterializerRelational";

// Appends one VALUES row to io_rows, each value materialized and converted
// to its column's type (DEFAULT and NULL as they are).
void AddTableConstructorRow(ETTableConstructor& io_rows, AEValueList& in_row, ETMaterializer& in_materializer)
{
    DSIExtExecutorContext* context = in_materializer.GetExecutorContext();
    TOLVA_ASSERT(context);
    DSI::IColumns* columns = io_rows.GetColumns();
    // A row needs exactly one value for each column. Two values for three columns throw here,
    // before any of them is materialized.
    if (in_row.GetChildCount() != columns->GetColumnCount())
    {
        SETHROW_INVALID_ARG(ET_TOLVA_RELATIONAL_UNIT);
    }
    std::vector<SharedPtr<ETValueExpr>> cells;
    for (tolva_uint16 c = 0; c < columns->GetColumnCount(); ++c)
    {
        AEValueExpr* value = in_row.GetNode(c);
        SharedPtr<ETValueExpr> cell = in_materializer.MaterializeValueExpr(value);
        // The type is read from the materialized node, before a conversion can be put above it and
        // hide a DEFAULT or NULL.
        const ETNodeType type = cell->GetNodeType();
        if ((ET_NODE_DEFAULT != type) && (ET_NODE_NULL != type))
        {
            ETMaterializerUtils::AddConversionNode(value, *columns->GetColumn(c)->GetMetadata(), cell,
                                                   context->GetWarningListener(), false,
                                                   in_materializer.GetConnection());
        }
        // The conversion comes back through cell, so the cell is stored after that step, in column
        // order.
        cells.push_back(cell);
    }
    io_rows.AddRow(cells);
}

} // namespace

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeTable(AETable* in_node,
                                                                       IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // The table materializer gets the caller's own container, not a derived one, so what it marks
    // there is visible to the caller directly.
    return ETTableMaterializer(this).Materialize(in_node, in_container);
}

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeProject(AEProject* in_node,
                                                                         IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    ETPushDownContainer operandContainer(in_container);
    // Holds a sort request that the next call may create for the operand. It is declared at this
    // level so that it outlives the operand's materialization.
    AutoPtr<IPushDownSort> sort;
    // A sort request names column positions, and column 0 of the projection need not be column 0
    // of the operand. The requests are therefore not copied across as MaterializeSelect does.
    ETMaterializerUtils::PushDownThroughProject(in_node, in_container, operandContainer, sort);
    // The operand comes before the projection list because the join step below looks up the list's
    // columns in it and points them at its materialized form.
    AutoPtr<ETRelationalExpr> operand = MaterializeRelationalExpr(in_node->GetOperand(), &operandContainer);
    AEValueList* projectionList = in_node->GetProjectionList();
    AutoPtr<ETValueList> values = MaterializeValueList(projectionList);
    if (AE_NT_RX_JOIN == in_node->GetOperand()->GetNodeType())
    {
        // The join hands out its operands' columns, NULL where it extends a
        // row: the projection's columns read them through it.
        for (size_t i = 0; i < values->GetChildCount(); ++i)
        {
            ETValueExpr* value = values->GetItem(i);
            ETColumnRef* column = (ET_NODE_COLUMN_REF == value->GetNodeType()) ? value->GetAsColumnRef() : nullptr;
            tolva_uint16 offset = 0;
            // An outer reference reads a row of an enclosing query and must keep its source. The
            // lookup runs last in the condition, once the column is known to be local, and fills
            // offset when it finds the column's relation under the join.
            if ((nullptr != column) && !column->IsOuterRef() &&
                ETMaterializerUtils::GetColumnOffset(in_node->GetOperand(), column->GetRelationalExpr(), offset))
            {
                column->SetRelationalExpr(operand.Get());
                // With an offset of 3, column 1 of a joined relation becomes column 4 of the join.
                // The lookup above had to use the old relation, so source and number change
                // together afterwards.
                column->SetColumnNumber(static_cast<tolva_uint16>(column->GetColumnNumber() + offset));
            }
        }
    }
    AutoPtr<ETRelationalExpr> project(new ETProject(operand, values, projectionList));
    // This is a plain pointer for others to find the result by; ownership leaves with the return
    // value.
    in_node->SetMaterializedExpr(project.Get());
    return project;
}

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeSelect(AESelect* in_node,
                                                                        IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // A filter and an order pass a selection unchanged.
    ETPushDownContainer operandContainer(in_container);
    // A null container means that nothing was asked for from above, and the selection then starts
    // with its own filters alone.
    if (nullptr != in_container)
    {
        if (nullptr != in_container->GetSort())
        {
            // The request object itself is passed on, not a copy, so an operand that delivers the
            // order marks the very request the caller will check.
            operandContainer.SetSort(in_container->GetSort());
        }
        operandContainer.AddFilters(in_container->GetFilters().begin(), in_container->GetFilters().end());
    }
    AEBooleanExpr* condition = in_node->GetSelectCond();
    // Owns the pieces of the condition. The container holds pointers to them, so they have to live
    // until the loop below has read their marks.
    AutoVector<IPushDownFilter> ownFilters;
    ETMaterializerUtils::SplitFilterForPushDown(condition, ownFilters);
    operandContainer.AddFilters(ownFilters.begin(), ownFilters.end());

    // Has to follow the adding of filters and precede the check of their marks, since the operand
    // decides during this call what it takes.
    AutoPtr<ETRelationalExpr> operand = MaterializeRelationalExpr(in_node->GetOperand(), &operandContainer);
    // What nobody below took is evaluated here.
    std::set<AEBooleanExpr*> remaining;
    for (IPushDownFilter* filter : operandContainer.GetFilters())
    {
        if (!filter->WasPushedDown())
        {
            remaining.insert(filter->GetFilter());
        }
    }
    AutoPtr<ETRelationalExpr> result;
    if (remaining.empty())
    {
        // With nothing left to test, no select node is built and the operand itself stands for the
        // selection.
        result = operand;
    }
    else
    {
        // For a condition A AND B where the operand took A, remaining holds B, and the predicate
        // is built from the condition with that set as its guide.
        AutoPtr<ETBooleanExpr> predicate = MaterializeBooleanExpr(condition, remaining);
        result = new ETSelect(operand, predicate);
    }
    in_node->SetMaterializedExpr(result.Get());
    return result;
}

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeDummyTable(AEDummyTable* in_node, IPushDownContainer*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return RelationalResult(new ETDummyTable());
}

// A query's VALUES row, its columns described by its own values.
ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeTableConstructor(AETableConstructor* in_node,
                                                                                  IPushDownContainer*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // Detach and rewrap turn the pointer to the concrete columns into an owning pointer to the
    // IColumns interface. The same step recurs wherever result columns are handed to an operator.
    AutoPtr<ETTableConstructor> rows(new ETTableConstructor(AutoPtr<DSI::IColumns>(in_node->CreateResultSetColumns().Detach())));
    AddTableConstructorRow(*rows, *in_node->GetOperand(), *this);
    RelationalResult result(rows.Detach());
    in_node->SetMaterializedExpr(result.Get());
    return result;
}

// The rows of INSERT ... VALUES, each converted to the target columns.
ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeInsertionTable(AEInsertionTable* in_node,
                                                                                IPushDownContainer*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // An INSERT without a row or a target column is a broken tree, not an empty result, so it
    // stops here.
    TOLVA_ASSERT_AS((in_node->GetChildCount() >= 1) && (in_node->GetColumnCount() >= 1),
                    "(in_node->GetChildCount() >= 1) && (in_node->GetColumnCount() >= 1)");
    AutoPtr<ETTableConstructor> rows(new ETTableConstructor(AutoPtr<DSI::IColumns>(in_node->CreateResultSetColumns().Detach())));
    for (size_t i = 0; i < in_node->GetRowCount(); ++i)
    {
        // Each row is checked against the same target columns. A row of the wrong length throws
        // out of the loop, and the AutoPtr releases the partly filled constructor.
        AddTableConstructorRow(*rows, *in_node->GetRow(i), *this);
    }
    RelationalResult result(rows.Detach());
    in_node->SetMaterializedExpr(result.Get());
    return result;
}

// The arguments line up with the procedure's parameters as the operator
// passes them: one place on when the procedure returns a value the call
// does not receive. Values are converted to their parameter's type, input
// markers too (they hold the value in the type the application bound, an
// INTEGER 1 for a BIT, say); DEFAULT and the markers that receive a value
// back stay as they are.
ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeProcedure(AEProcedure* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    DSIExtProcedure* procedure = in_node->GetProcedure();
    const std::vector<SqlTypeMetadata*>& types = in_node->GetExpectedArgMetadata();
    // A call without arguments passes this empty list on to the operator rather than null.
    AutoPtr<ETValueList> arguments(new ETValueList());
    if (in_node->HasArguments())
    {
        AEValueList* list = in_node->GetArguments();
        // When the procedure returns a value the call ignores, types[0] describes that value and
        // argument 0 pairs with types[1]. In the other cases argument 0 pairs with types[0].
        const size_t shift = (!in_node->HasReturnValue() && procedure->HasReturnValue()) ? 1 : 0;
        for (size_t i = 0; i < list->GetChildCount(); ++i)
        {
            AEValueExpr* argument = list->GetNode(i);
            SharedPtr<ETValueExpr> value = MaterializeValueExpr(argument);
            const ETNodeType type = value->GetNodeType();
            // Anything but a pure input marker counts as written, input/output ones included. The
            // node type is tested first, so GetAsParameter is called for markers alone.
            const bool written = (ET_NODE_PARAMETER == type) &&
                                 (DSI::DSI_PARAM_INPUT != argument->GetAsParameter()->GetParameterType());
            // An argument with no known type passes unconverted instead of reading past the list:
            // with three types and a shift of 1, argument 2 would look for types[3].
            if ((i + shift < types.size()) && (nullptr != types[i + shift]) && (ET_NODE_DEFAULT != type) && !written &&
                (ET_NODE_NULL != type))
            {
                ETMaterializerUtils::AddConversionNode(argument, *types[i + shift], value,
                                                       GetExecutorContext()->GetWarningListener(), false,
                                                       GetConnection());
            }
            // Added whether converted or not, so that the positions keep matching the parameters.
            arguments->AddNode(value);
        }
    }
    return RelationalResult(new ETProcedure(procedure, types, arguments, in_node->HasReturnValue()));
}
