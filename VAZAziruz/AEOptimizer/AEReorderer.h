// The pass that reorders the relations of a comma-separated FROM list (a
// tree of cross joins under a selection) so that relations the WHERE
// condition links by comparisons stand next to each other, the largest
// linked group first. Only the relations' positions change; the tree's
// shape, the conditions and the column references stay.
#pragma once

#include "VAZAziruz/AEOptimizer/AEOptimizer.h"

#include <set>
#include <utility>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;
class AECrossJoin;
class AENamedRelationalExpr;
class AESelect;
class DSIExtDataEngineContext;

class AEReorderer : public AEOptimizer
{
public:
    // The context is borrowed and must be given.
    explicit AEReorderer(DSIExtDataEngineContext* in_deContext);

    void Optimize(AEStatement* io_node) override;

    // Two linked relations, the one whose name sorts first leading.
    typedef std::pair<AENamedRelationalExpr*, AENamedRelationalExpr*> Link;
    struct LinkLess
    {
        bool operator()(const Link& in_left, const Link& in_right) const;
    };
    typedef std::set<Link, LinkLess> Links;

private:
    void ReorderExpressions(AESelect* in_select);
    void ConditionsOnRelExpr(AEBooleanExpr* in_selectCondition, Links& io_links);
    void BuildRelExprOrder(AECrossJoin* in_rootCrossjoin, Links& in_links,
                           std::vector<AENamedRelationalExpr*>& out_current,
                           std::vector<AENamedRelationalExpr*>& out_new);
    void Reorder(AECrossJoin* io_node, const std::vector<AENamedRelationalExpr*>& in_current,
                 const std::vector<AENamedRelationalExpr*>& in_new);

    DSIExtDataEngineContext* m_deContext;
};

} // namespace VAZAziruz
} // namespace Tolva
