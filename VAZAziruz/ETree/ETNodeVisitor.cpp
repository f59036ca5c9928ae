#include "VAZAziruz/ETree/ETNodeVisitor.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Boolean/ETAnd.h"
#include "VAZAziruz/ETree/Boolean/ETBooleanTrue.h"
#include "VAZAziruz/ETree/Boolean/ETComparison.h"
#include "VAZAziruz/ETree/Boolean/ETNot.h"
#include "VAZAziruz/ETree/Boolean/ETOr.h"
#include "VAZAziruz/ETree/Relational/ETProject.h"
#include "VAZAziruz/ETree/Relational/ETSelect.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETCountAggrFns.h"
#include "VAZAziruz/ETree/Value/ETAggregateFn.h"
#include "VAZAziruz/ETree/Value/ETBinaryArithmeticExpr.h"
#include "VAZAziruz/ETree/Value/ETBooleanValueExpr.h"
#include "VAZAziruz/ETree/Value/ETColumnRef.h"
#include "VAZAziruz/ETree/Value/ETConvert.h"
#include "VAZAziruz/ETree/Value/ETDefault.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnWrapper.h"
#include "VAZAziruz/ETree/Value/ETHashAggregateFn.h"
#include "VAZAziruz/ETree/Value/ETLiteral.h"
#include "VAZAziruz/ETree/Value/ETNull.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"
#include "VAZAziruz/ETree/Value/ETUnaryArithmeticExpr.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void ETNodeVisitor::VisitProject(ETProject* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSelect(ETSelect* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitTable(ETTable* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitColumnRef(ETColumnRef* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitValueList(ETValueList* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitConvert(ETConvert* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitLiteral(ETLiteral* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitBinaryArithmeticExpr(ETBinaryArithmeticExpr* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitUnaryArithmeticExpr(ETUnaryArithmeticExpr* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitAggregateFn(ETAggregateFn* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitHashAggregateFn(ETHashAggregateFn* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitHashAggrFnWrapper(ETHashAggrFnWrapper* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitCountStarAggrFn(ETCountStarAggrFn* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitAnd(ETAnd* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitBooleanTrue(ETBooleanTrue* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitOr(ETOr* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitNot(ETNot* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitComparison(ETComparison* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitDefault(ETDefault* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitNull(ETNull* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitParameter(ETParameter* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitBooleanValue(ETBooleanValueExpr* in_node) { DefaultVisit(in_node); }

void ETNodeVisitor::DefaultVisit(ETNode*)
{
    SETHROW_INVALID_OPR("ETree/ETNodeVisitor", "DefaultVisit");
}
