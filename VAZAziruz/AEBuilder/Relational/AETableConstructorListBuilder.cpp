// The builder of a VALUES list.
#include "VAZAziruz/AEBuilder/Relational/AETableConstructorListBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Value/AERowValueListBuilder.h"
#include "VAZAziruz/AETree/Relational/AETableConstructor.h"
#include "VAZAziruz/AETree/Relational/AEUnion.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_TABLE_CONSTRUCTOR_LIST_UNIT[] = "AEBuilder/Relational/AETableConstructorListBuilder";

} // namespace

AETableConstructorListBuilder::AETableConstructorListBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AERelationalExpr>(in_queryScope)
{
    if (GetQueryScope().IsNull())
    {
        SETHROW_INVALID_ARG(AE_TABLE_CONSTRUCTOR_LIST_UNIT);
    }
}

void AETableConstructorListBuilder::TypeMarkers(AutoVector<AEValueList>& io_rows)
{
    if (io_rows.size() < 2)
    {
        return;
    }
    for (size_t column = 0; column < io_rows[0]->GetChildCount(); ++column)
    {
        // The first value of the column that has a type of its own.
        const SqlTypeMetadata* model = nullptr;
        for (size_t i = 0; (i < io_rows.size()) && (nullptr == model); ++i)
        {
            const AEValueExpr& value = *io_rows[i]->GetNode(column);
            const AENodeType kind = value.GetNodeType();
            model = ((AE_NT_VX_PARAMETER == kind) || (AE_NT_VX_NULL == kind)) ? nullptr : value.GetMetadata();
        }
        for (size_t i = 0; i < io_rows.size(); ++i)
        {
            AEValueExpr& value = *io_rows[i]->GetNode(column);
            if ((nullptr != model) && (AE_NT_VX_PARAMETER == value.GetNodeType()))
            {
                value.GetAsParameter()->TypeLike(*model);
            }
            // A marker types itself on first use from the nodes above it;
            // the union that takes the row is not built yet when it asks,
            // so each marker left is typed now, while its row stands alone.
            value.GetMetadata();
        }
    }
}

void AETableConstructorListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    if ((PS_NT_TABLE_VALUE_LIST != in_node->GetNonTerminalType()) || (0 == in_node->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_TABLE_CONSTRUCTOR_LIST_UNIT);
    }
    // Every row as long as the first, before any row is built.
    const size_t width = GetChildOf(in_node, 0)->GetChildCount();
    for (size_t i = 1; i < in_node->GetChildCount(); ++i)
    {
        if (GetChildOf(in_node, i)->GetChildCount() != width)
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_TABLE_VALUE_CONSTRUCTOR_ROWS_INCONSISTENT_CARDINALITY)));
        }
    }
    ICoercionHandler* handler = GetQueryScope()->GetContext()->GetCustomBehaviorProvider()->GetCoercionHandler();
    AERowValueListBuilder rowBuilder(GetQueryScope());
    AutoVector<AEValueList> rows;
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        rows.push_back(rowBuilder.Build(GetChildOf(in_node, i)).Detach());
    }
    TypeMarkers(rows);
    AutoPtr<AERelationalExpr> result;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        AutoPtr<AERelationalExpr> row(new AETableConstructor(AutoPtr<AEValueList>(rows.Release(i))));
        result = result.IsNull() ? row : AutoPtr<AERelationalExpr>(new AEUnion(handler, result, row, true));
    }
    m_nodePtr = result;
}
