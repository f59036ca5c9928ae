// Double dispatch over the concrete node classes: every node's AcceptVisitor
// calls the operation that names its class. Each operation hands the node to
// DefaultVisit unless a visitor overrides it, and DefaultVisit refuses with
// SEInvalidOperationException naming DefaultVisit. A node class added to the
// tree adds its own operation here.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class ETAggregateFn;
class ETAnd;
class ETBinaryArithmeticExpr;
class ETBooleanTrue;
class ETBooleanValueExpr;
class ETColumnRef;
class ETComparison;
class ETConvert;
class ETCountStarAggrFn;
class ETDefault;
class ETHashAggrFnWrapper;
class ETHashAggregateFn;
class ETLiteral;
class ETNode;
class ETNot;
class ETNull;
class ETOr;
class ETParameter;
class ETProject;
class ETSelect;
class ETTable;
class ETUnaryArithmeticExpr;
class ETValueList;

class ETNodeVisitor
{
public:
    virtual ~ETNodeVisitor() {}

    virtual void VisitProject(ETProject* in_node);
    virtual void VisitSelect(ETSelect* in_node);
    virtual void VisitTable(ETTable* in_node);

    virtual void VisitColumnRef(ETColumnRef* in_node);
    virtual void VisitValueList(ETValueList* in_node);
    virtual void VisitConvert(ETConvert* in_node);
    virtual void VisitLiteral(ETLiteral* in_node);
    virtual void VisitBinaryArithmeticExpr(ETBinaryArithmeticExpr* in_node);
    virtual void VisitUnaryArithmeticExpr(ETUnaryArithmeticExpr* in_node);
    virtual void VisitAggregateFn(ETAggregateFn* in_node);
    virtual void VisitHashAggregateFn(ETHashAggregateFn* in_node);
    virtual void VisitHashAggrFnWrapper(ETHashAggrFnWrapper* in_node);
    virtual void VisitCountStarAggrFn(ETCountStarAggrFn* in_node);

    virtual void VisitAnd(ETAnd* in_node);
    virtual void VisitBooleanTrue(ETBooleanTrue* in_node);
    virtual void VisitOr(ETOr* in_node);
    virtual void VisitNot(ETNot* in_node);
    virtual void VisitComparison(ETComparison* in_node);

    virtual void VisitDefault(ETDefault* in_node);
    virtual void VisitNull(ETNull* in_node);
    virtual void VisitParameter(ETParameter* in_node);
    virtual void VisitBooleanValue(ETBooleanValueExpr* in_node);

    virtual void DefaultVisit(ETNode* in_node);
};

} // namespace VAZAziruz
} // namespace Tolva
