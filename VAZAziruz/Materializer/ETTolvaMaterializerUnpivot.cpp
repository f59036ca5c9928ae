// UNPIVOT through the engine's materializer: the operand, one execution
// group per group of the IN list (its operand columns, names and labels
// converted to the name columns' types) and the operator of the NULL mode.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinition.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinitionList.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEUnpivot.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/ETree/Relational/ETUnpivot.h"
#include "VAZAziruz/ETree/Relational/ETUnpivotNoNull.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The output column of each measure and name position.
struct UnpivotLayout
{
    std::vector<IColumn*> m_measures;
    std::vector<IColumn*> m_names;
};

UnpivotLayout LayoutOf(const AEUnpivot& in_node)
{
    UnpivotLayout layout;
    layout.m_measures.resize(in_node.GetMeasureColumnList().size(), nullptr);
    layout.m_names.resize(in_node.GetUnpivotColumnList().size(), nullptr);
    const std::vector<UnpivotColumnType>& types = in_node.GetColumnTypes();
    const std::vector<tolva_uint16>& mapping = in_node.GetUnpivotGroupDefMapping();
    for (tolva_uint16 c = 0; c < types.size(); ++c)
    {
        std::vector<IColumn*>* slots = (AE_UNPIVOT_COL_MEASURE == types[c])
                                           ? &layout.m_measures
                                           : ((AE_UNPIVOT_COL_NAME == types[c]) ? &layout.m_names : nullptr);
        if ((nullptr != slots) && (mapping[c] < slots->size()))
        {
            (*slots)[mapping[c]] = in_node.GetMetadataColumns().GetColumn(c);
        }
    }
    return layout;
}

} // namespace

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeUnpivot(AEUnpivot* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    const UnpivotLayout layout = LayoutOf(*in_node);
    AEUnpivotGroupDefinitionList& groups = *in_node->GetUnpivotGroupDefinitionList();
    AutoPtr<ETUnpivotGroupDefinitionList> list(new ETUnpivotGroupDefinitionList());
    std::vector<const SqlTypeMetadata*> readAs;
    for (size_t g = 0; g < groups.GetChildCount(); ++g)
    {
        AEUnpivotGroupDefinition& group = *groups.GetNode(g);
        std::vector<tolva_uint16> numbers;
        std::vector<tolva_wstring> names;
        AEValueList& columns = *group.GetColumns();
        for (size_t m = 0; m < columns.GetChildCount(); ++m)
        {
            AEValueExpr* column = columns.GetNode(m);
            TOLVA_ASSERT_AS(AE_NT_VX_COLUMN == column->GetNodeType(), "AE_NT_VX_COLUMN == column->GetNodeType()");
            // A measure is read from the operand into the output column's
            // holder, of the common type of the measure's columns: a column
            // of another type is read through a conversion.
            const tolva_uint16 number = column->GetAsColumn()->GetColumnNum();
            if (number >= readAs.size())
            {
                readAs.resize(number + 1, nullptr);
            }
            // A column of two measures is converted when either needs it:
            // the conversion hands each reader the type it asks for.
            const SqlTypeMetadata* to = layout.m_measures.at(m)->GetMetadata();
            if ((nullptr == readAs[number]) || ETMaterializerUtils::ReadsAsType(*readAs[number], *column->GetMetadata()))
            {
                readAs[number] = to;
            }
            numbers.push_back(number);
            tolva_wstring name;
            column->GetName(name);
            names.push_back(name);
        }
        AutoPtr<ETValueList> aliases;
        if (group.HasAlias())
        {
            AEValueList& labels = *group.GetAliases();
            aliases = new ETValueList();
            for (size_t k = 0; k < labels.GetChildCount(); ++k)
            {
                AEValueExpr* label = labels.GetNode(k);
                SharedPtr<ETValueExpr> value = MaterializeValueExpr(label);
                ETMaterializerUtils::AddConversionNode(label, *layout.m_names.at(k)->GetMetadata(), value,
                                                       GetExecutorContext()->GetWarningListener(), false,
                                                       GetConnection());
                aliases->AddNode(value);
            }
        }
        list->AddNode(SharedPtr<ETUnpivotGroupDefinition>(new ETUnpivotGroupDefinition(numbers, names, aliases)));
    }
    // The operator reads carried and unpivoted columns alike, and nothing
    // above marks the operand's columns: a data store that reads only the
    // columns marked needed would give it empty cells.
    AERelationalExpr* source = in_node->GetOperand();
    for (tolva_uint16 c = 0; c < source->GetColumnCount(); ++c)
    {
        source->SetDataNeeded(c, true);
    }
    AutoPtr<ETRelationalExpr> operand = MaterializeRelationalExpr(source, nullptr);
    ETMaterializerUtils::ReadColumnsAs(*this, readAs, *source, operand);
    RelationalResult result(in_node->IncludeNulls()
                                ? new ETUnpivot(operand, list, *in_node)
                                : static_cast<ETUnpivot*>(new ETUnpivotNoNull(operand, list, *in_node)));
    in_node->SetMaterializedExpr(result.Get());
    return result;
}
