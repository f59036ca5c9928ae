// The builder of a function call written by name: an aggregate or a scalar
// function that the data store supplies, or one of the engine's built-in
// scalar functions, recognised by name and argument count and typed and
// checked by the scalar-function typing. The aggregates with keywords of
// their own (SUM, COUNT, ...) are built by the value expression builder.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtAggregateFunction;
class DSIExtScalarFunction;

class AEScalarOrAggrFnBuilder : public AEBuilderBaseT<AEValueExpr, Support::SharedPtr<AEValueExpr> >
{
public:
    explicit AEScalarOrAggrFnBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    // A PS_NT_SCALAR_OR_AGGR_FN.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    // The built-in function of the name (any letter case) called with
    // in_argCount arguments; SE_FN_NONE for none. LOCATE, SUBSTRING,
    // CURRENT_TIME, CURRENT_TIMESTAMP and RAND with a count that selects no
    // form raise "InvalidScalarFnArgCount".
    static SEScalarFnID GetScalarFnID(const Support::tolva_wstring& in_name, size_t in_argCount);

private:
    void BuildScalarFn(PSNonTerminalParseNode* in_node);
    // The arguments in order, the first in_count children of the list (all
    // of them for SIZE_MAX); empty for an absent list. CAST and CONVERT read
    // their type name and sizes by their own rules.
    Support::AutoPtr<AEValueList> BuildArguments(PSParseNode* in_argsList, SEScalarFnID in_id, size_t in_count);
    void BuildCustomScalarFn(Support::SharedPtr<DSIExtScalarFunction> in_fn, PSParseNode* in_argsList);
    void BuildCustomAggregateFn(Support::SharedPtr<DSIExtAggregateFunction> in_fn, PSParseNode* in_argsList);
};

} // namespace VAZAziruz
} // namespace Tolva
