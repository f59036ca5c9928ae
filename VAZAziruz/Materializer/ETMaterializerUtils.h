// The stateless helpers the materializers share: whether two SQL types are
// the same for execution, conversion nodes where they are not, where a
// relation's columns stand in a join's rows, re-pointing column references
// and proxy columns, copies of algebraic subtrees, the OR chain of an IN
// list and the movement of offered filters through a projection or into a
// derived table.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/Materializer/IPushDownContainer.h"

#include <set>
#include <vector>

namespace Tolva {
namespace DSI {
class DSIColumnMetadata;
class IConnection;
} // namespace DSI
namespace Support {
class IWarningListener;
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AEBooleanExpr;
class AENode;
class AEProject;
class AEQueryScope;
class AERelationalExpr;
class AESetOperation;
class AESubQuery;
class AEValueExpr;
class AEValueList;
class ETCacheInvalidationListener;
class ETMaterializer;
class ETPushDownContainer;
class ETRelationalExpr;
class ETValueList;

class ETMaterializerUtils
{
public:
    // Same user type and SQL type, and then: character types of one
    // encoding (and, with in_compareCharLength, one length); binary and
    // character types of one length; exact numerics of one precision and
    // scale; intervals of one length and precision; the rest of one length,
    // scale, precision and signedness.
    static bool IsMetadataEqual(const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right,
                                bool in_compareCharLength);

    // Wraps io_expr in a conversion from the algebraic expression's type to
    // in_target when the two differ; otherwise leaves it.
    static void AddConversionNode(AEValueExpr* in_aeValueExpr, Support::SqlTypeMetadata& in_target,
                                  Support::SharedPtr<ETValueExpr>& io_expr, Support::IWarningListener* in_warningListener,
                                  bool in_compareCharLength, DSI::IConnection* in_connection);

    // Wraps io_relation in a relational conversion of each column whose
    // type in the algebraic relation differs from its expected type; a
    // relation whose columns all match is left as it is.
    static void AddConversionNode(const std::vector<Support::SqlTypeMetadata*>& in_expected,
                                  AERelationalExpr* in_aeRelationalExpr, Support::AutoPtr<ETRelationalExpr>& io_relation,
                                  Support::IWarningListener* in_warningListener, bool in_compareCharLength,
                                  DSI::IConnection* in_connection);

    // An operand of a set operation whose columns are not all read as the
    // operation's result columns is read through a relational conversion:
    // each such column in its own type, converted into the result's; the
    // others pass untouched.
    static void ConvertToSetOperationTypes(ETMaterializer& in_materializer, AESetOperation& in_node,
                                           AERelationalExpr& in_operand, Support::AutoPtr<ETRelationalExpr>& io_operand);
    // Whether a column of the type in_own can be read as a value of in_target.
    static bool ReadsAsType(const Support::SqlTypeMetadata& in_target, const Support::SqlTypeMetadata& in_own);
    // The same for any reader of an operand: column i is read as in_targets[i]
    // (null, or beyond the list: as it is).
    static void ReadColumnsAs(ETMaterializer& in_materializer,
                              const std::vector<const Support::SqlTypeMetadata*>& in_targets,
                              AERelationalExpr& in_operand, Support::AutoPtr<ETRelationalExpr>& io_operand);

    // A sort (or cache) under a correlated operand is done again for every
    // outer row: it hears of every move of the relations the operand
    // depends on, each materialized already.
    static void InvalidateOnMovesOf(const std::set<AERelationalExpr*>& in_dependencies,
                                    ETCacheInvalidationListener& io_listener);

    // Where the target's first column stands in the rows of in_node (a
    // join, cross join or selection over them, or the relation whose
    // operator the target is): added to io_offset, which the caller sets
    // to 0. False when the target is not below in_node.
    static bool GetColumnOffset(AENode* in_node, ETRelationalExpr* in_target, tolva_uint16& io_offset);

    // After in_relation became in_materialized: every column of in_node
    // (outside in_skip, which may be null) that reads an operator built for
    // a relation under in_relation reads in_materialized instead, its column
    // number moved by where that operator's columns stand in it.
    static void UpdateColumnReferences(AENode& in_node, AENode* in_skip, AERelationalExpr& in_relation,
                                       ETRelationalExpr& in_materialized);

    // Every proxy column of in_node resolved in in_scope that reads no
    // relation yet reads in_relation (algebraic, or its operator). Proxies
    // of other scopes and the insides of sub-queries are left as they are.
    static void UpdateProxyColRefs(AENode* in_node, AERelationalExpr* in_relation, AEQueryScope* in_scope);
    static void UpdateProxyColRefs(AENode* in_node, ETRelationalExpr* in_relation, AEQueryScope* in_scope);

    // A deep copy whose columns and proxy columns read the copies of the
    // relations inside it, and what they read before outside it.
    static Support::AutoPtr<AEBooleanExpr> CloneBooleanExpr(AEBooleanExpr* in_expr);
    static Support::SharedPtr<AEValueExpr> CloneValueExpr(AEValueExpr* in_expr);

    // Every value of the list compared for equality with the left operand
    // (shared by all), as ((c1 OR c2) OR c3)...; null for an empty list.
    static Support::AutoPtr<ETBooleanExpr> ChainOrComparisons(ETMaterializer* in_materializer, AENode* in_valueList,
                                                              Support::SharedPtr<ETValueExpr> in_leftOperand,
                                                              Support::SqlTypeMetadata* in_metadata,
                                                              const DSI::DSIColumnMetadata& in_columnMetadata);

    // Each value of the list materialized and converted to the target at
    // its position; values beyond the targets are taken as they are. Under
    // a procedure whose targets begin with a return value that the list
    // does not hold, the targets are read one further on.
    static Support::AutoPtr<ETValueList> MaterializeConvertedValueList(
        ETMaterializer* in_materializer, AEValueList* in_valueList,
        const std::vector<Support::SqlTypeMetadata*>& in_targets);

    // The top-level conjuncts of an AND tree, left to right, one filter each.
    static void SplitFilterForPushDown(AEBooleanExpr* in_filter, Support::AutoVector<IPushDownFilter>& out_filters);
    // Every offered filter passes a projection unchanged; its order does not.
    static void PushDownThroughProject(AEProject* in_project, IPushDownContainer* in_offered,
                                       ETPushDownContainer& io_operandContainer,
                                       Support::AutoPtr<IPushDownSort>& out_sort);
    // What is offered to a derived table, offered to its operand: the order
    // unchanged; each filter over its columns rewritten through the
    // projection below the derived table's DISTINCT, TOP and sorts (a
    // filter taken in that form counts as taken), where that projection's
    // values can be copied; nothing for another operand. io_wrappers owns
    // the rewritten filters' wrappers; the rewritten conditions go to the
    // statement being materialized.
    static void PushDownThroughSubquery(ETMaterializer* in_materializer, AESubQuery* in_subQuery,
                                        IPushDownContainer* in_offered, ETPushDownContainer& io_operandContainer,
                                        Support::AutoVector<IPushDownFilter>& io_wrappers);

    // The engine's "not supported" (HYC00) for what it does not execute.
    [[noreturn]] static void ThrowNotSupported();

private:
    ETMaterializerUtils() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
