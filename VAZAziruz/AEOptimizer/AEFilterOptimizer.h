// The pass that moves each filter of a query as close as it can to the
// relations it reads, through joins and cross joins, so that the join
// below or the data store receives it; outer joins decide which side may
// receive a filter. Afterwards a join on TRUE becomes a cross join, a
// selection on TRUE goes away and a selection over a cross join becomes an
// inner join.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AEOptimizer/AEOptimizer.h"

#include <set>

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;
class AENamedRelationalExpr;
class AENode;
class AERelationalExpr;
class DSIExtPassdownInformation;

class AEFilterOptimizer : public AEOptimizer
{
public:
    // The pass-down information is borrowed; without one the data store is
    // taken to accept every filter and join.
    explicit AEFilterOptimizer(DSIExtPassdownInformation* in_pdInfo);
    ~AEFilterOptimizer() override;

    void Optimize(AEStatement* io_node) override;

private:
    typedef std::set<const AENamedRelationalExpr*> Relations;

    // The state of one join examined for a filter.
    struct PushdownInfo
    {
        AERelationalExpr* m_joinNode = nullptr;
        bool m_inLeft = false;
        bool m_inRight = false;
        bool m_pushLeft = true;
        bool m_isOuterJoinCondition = false;
        // The relations the filter reads that were not found yet.
        Relations m_relsOfInterest;
    };

    void DoOptimize(AENode* in_node);
    void PushDownFilter(AEBooleanExpr* in_filter, bool in_isOuterJoinCondition);
    void PushDownAnd(AEBooleanExpr* in_and, bool in_isOuterJoinCondition);
    void DoPushDownFilter(AEBooleanExpr* in_filter, bool in_isOuterJoinCondition);
    bool ProcessJoinNode(PushdownInfo& io_info);
    void OptimizeSubQueries(AENode* in_tree);
    bool FindRelationalExprsOfInterestInTree(PushdownInfo& io_info, AENode* in_tree);
    void PostProcessAET(AEStatement* io_statement);

    Support::AutoPtr<DSIExtPassdownInformation> m_ownInfo;
    DSIExtPassdownInformation* m_pdInfo;
};

} // namespace VAZAziruz
} // namespace Tolva
