// A native query through the engine's materializer: its PASSING values
// converted to their declared types, and a conversion of the result's
// columns above it when the data store asks for one.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/Relational/AENativeRelationalExpr.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/ETree/ETConvertFactory.h"
#include "VAZAziruz/ETree/Relational/ETNativeRelationalExpr.h"
#include "VAZAziruz/ETree/Relational/ETRelationalConvert.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds the native node from the AE node and its value list, and returns it either bare or as the
// operand of a relational convert node. The push-down container is ignored, so filters and orders
// from above are left unmarked here.
ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeNativeRelationalExpr(AENativeRelationalExpr* in_node,
                                                                                      IPushDownContainer*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    TOLVA_ASSERT(in_node->GetNativeResultSet());
    AutoPtr<ETValueList> values;
    if (in_node->HasParamsList())
    {
        // Comes before the metadata is read, so the targets copied below are the updated types.
        in_node->UpdateParameterMetadata();
        AutoVector<SqlTypeMetadata>& types = in_node->GetParamMetadata();
        const std::vector<SqlTypeMetadata*> targets(types.begin(), types.end());
        values = ETMaterializerUtils::MaterializeConvertedValueList(this, in_node->GetParamList(), targets);
    }
    else
    {
        // Without PASSING values the native node still gets a list, an empty one rather than null.
        values = new ETValueList();
    }
    AutoPtr<ETNativeRelationalExpr> native(new ETNativeRelationalExpr(*in_node, values));
    // False means the native node is the whole result; true puts a conversion above it.
    if (!native->UpdateColMetadata())
    {
        return RelationalResult(native.Detach());
    }
    const AutoVector<SqlTypeMetadata>& expected = native->GetExpectedColMetadata();
    // These are pointers into the native node's metadata. They outlast the Detach below because
    // the node lives on as the operand.
    const std::vector<SqlTypeMetadata*> targets(expected.begin(), expected.end());
    return RelationalResult(ETConvertFactory::MakeNewRelationalConvertNode(
        targets, AutoPtr<ETRelationalExpr>(native.Detach()), GetExecutorContext()->GetWarningListener(),
        GetConnection()));
}
