// Something computed from other nodes (sorted rows, a screening decision, a
// seek value) that must be computed again once what it depends on changed:
// the relations and parameters it depends on set its invalid flag, and its
// owner reads and clears the flag before the next use.
#pragma once

#include <set>

namespace Tolva {
namespace VAZAziruz {

class AENode;
class AEParameter;
class AERelationalExpr;

class ETCacheInvalidationListener
{
public:
    explicit ETCacheInvalidationListener(bool in_isInvalid = false) : m_isInvalid(in_isInvalid) {}
    virtual ~ETCacheInvalidationListener() {}

    bool IsInvalid() const { return m_isInvalid; }
    void SetInvalid() { m_isInvalid = true; }
    void ClearInvalid() { m_isInvalid = false; }

    // Registers this listener, once each, on the execution relation behind
    // every column and proxy column the algebraic subtree reads and on the
    // execution parameter of every parameter it reads, leaving out the
    // relation in_excluded (null: none). The subtree must be materialized.
    void RegisterDependencies(AENode* in_subtree, AERelationalExpr* in_excluded);
    // The same walk at the algebraic level: the relations and parameters.
    static void ExtractDependencies(AENode* in_subtree, AERelationalExpr* in_excluded,
                                    std::set<AERelationalExpr*>& out_relations,
                                    std::set<AEParameter*>& out_parameters);

protected:
    bool m_isInvalid;
};

} // namespace VAZAziruz
} // namespace Tolva
