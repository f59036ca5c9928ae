// Routes one SELECT-list item to the projection handler's operation of its
// kind, with the item's alias; an item the data store does not take has
// the table columns it reads offered instead.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueExpr;
class DSIExtAbstractProjectionHandler;

class DSIExtProjectValPassdownVisitor : private AENodeVisitor
{
public:
    explicit DSIExtProjectValPassdownVisitor(DSIExtAbstractProjectionHandler* in_handler);

    // Whether the data store takes the item as one column.
    bool Passdown(AEValueExpr* in_node);

private:
    // Offers every column of the handler's table under the item that the
    // handler has not taken yet.
    void PassdownAllColumns(AEValueExpr* in_node);

#define DSIEXT_PROJECT_VISIT_DECLARATION(name) DSIEXT_PROJECT_VISIT_DECLARATION_OF(name, AE##name)
#define DSIEXT_PROJECT_VISIT_DECLARATION_OF(name, cls) void Visit##name(cls* in_node) override;
    DSIEXT_PROJECT_VISIT_DECLARATION(Add)
    DSIEXT_PROJECT_VISIT_DECLARATION_OF(BooleanValue, AEBooleanValueExpr)
    DSIEXT_PROJECT_VISIT_DECLARATION(CountStarAggrFunction)
    DSIEXT_PROJECT_VISIT_DECLARATION(CustomScalarFn)
    DSIEXT_PROJECT_VISIT_DECLARATION(Divide)
    DSIEXT_PROJECT_VISIT_DECLARATION(IntervalLiteral)
    DSIEXT_PROJECT_VISIT_DECLARATION(Literal)
    DSIEXT_PROJECT_VISIT_DECLARATION(Multiply)
    DSIEXT_PROJECT_VISIT_DECLARATION(NativeValueExpr)
    DSIEXT_PROJECT_VISIT_DECLARATION(Negate)
    DSIEXT_PROJECT_VISIT_DECLARATION(Null)
    DSIEXT_PROJECT_VISIT_DECLARATION(ScalarFn)
    DSIEXT_PROJECT_VISIT_DECLARATION(SearchedCase)
    DSIEXT_PROJECT_VISIT_DECLARATION(SimpleCase)
    DSIEXT_PROJECT_VISIT_DECLARATION(Subtract)
    DSIEXT_PROJECT_VISIT_DECLARATION(ValueSubQuery)
    DSIEXT_PROJECT_VISIT_DECLARATION(Parameter)
    DSIEXT_PROJECT_VISIT_DECLARATION(Rename)
    DSIEXT_PROJECT_VISIT_DECLARATION(Column)
#undef DSIEXT_PROJECT_VISIT_DECLARATION
#undef DSIEXT_PROJECT_VISIT_DECLARATION_OF
    // Any other kind is not taken; its columns are offered.
    void DefaultVisit(AENode* in_node) override;

    DSIExtAbstractProjectionHandler* m_handler;
    bool m_result;
};

} // namespace VAZAziruz
} // namespace Tolva
