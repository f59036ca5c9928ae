// Free functions the builders share: the top-N sort of an ORDER BY with a
// select limit, the sub-query of a predicate, and the PASSING values of a
// native query.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/SharedPtr.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AEQueryScope;
class DSIExtDataEngineContext;
class AERelationalExpr;
class AETopNSort;
class AEValueList;
class PSNonTerminalParseNode;
class PSParseNode;

// The connection's catalog-name separator; empty when it has none.
Support::tolva_wstring GetCatalogNameSeparator(DSIExtDataEngineContext& in_context);

// TOP n (PS_NT_SELECT_LIMIT) or LIMIT skip, n (PS_NT_SELECT_LIMIT_SKIP) over
// in_relExpr, sorted by the keys the scope holds (taken) and showing its
// select items. Another limit kind throws SEInvalidParseTreeException; a
// scope without keys SEInvalidOperationException.
Support::AutoPtr<AETopNSort> BuildTopNSortNode(PSNonTerminalParseNode* in_selLimitNode,
                                               Support::AutoPtr<AERelationalExpr> in_relExpr,
                                               Support::SharedPtr<AEQueryScope> in_queryScope);

// The query expression of an IN, EXISTS or quantified predicate, built in
// a scope nested in in_queryScope and wrapped in an unnamed sub-query of no
// clause that records whether it reads an enclosing query. With
// in_isOneColumn a sub-query of other than one column raises
// "MultiExprsInSubQuery".
Support::AutoPtr<AERelationalExpr> BuildPredicateSubQuery(PSParseNode* in_query,
                                                          Support::SharedPtr<AEQueryScope> in_queryScope,
                                                          bool in_isOneColumn);

// Appends, for each definition of a PS_NT_PASSING_CLAUSE_LIST in order, its
// value (built in the scope), its type (the declared one with the type's
// default sizes, else the value's own) and its name (empty when unnamed).
void BuildNativePassingClause(PSParseNode& in_passingClause, Support::SharedPtr<AEQueryScope> in_queryScope,
                              AEValueList& io_values, Support::AutoVector<Support::SqlTypeMetadata>& io_metadata,
                              std::vector<Support::tolva_wstring>& io_names);

} // namespace VAZAziruz
} // namespace Tolva
