/*
 * Finds what an algebraic subtree reads, then either attaches a listener to the matching execution
 * nodes or hands back the algebraic ones. Both entry points fill one pair of sets in a
 * Dependencies and call the same Walk, which takes its mode from the pair that is set. Walk
 * handles parameters itself and passes columns and proxy columns to AddRelation. The execution
 * mode asserts that each relation and parameter it meets already has an execution node, so it can
 * run only after materialization, while the algebraic mode never asks for one.
 */
#include "VAZAziruz/ETree/ETCacheInvalidationListener.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

// What one walk collects: the algebraic sets, or the execution sets.
struct Dependencies
{
    std::set<AERelationalExpr*>* m_aeRelations = nullptr;
    std::set<AEParameter*>* m_aeParameters = nullptr;
    std::set<ETRelationalExpr*>* m_etRelations = nullptr;
    std::set<ETParameter*>* m_etParameters = nullptr;
};

void AddRelation(AERelationalExpr* in_relation, ETRelationalExpr* in_materialized, Dependencies& io_found)
{
    // In the algebraic mode a column without a relation is skipped, whereas the execution mode
    // below asserts that it finds one.
    if (nullptr != io_found.m_aeRelations)
    {
        if (nullptr != in_relation)
        {
            io_found.m_aeRelations->insert(in_relation);
        }
        return;
    }
    // The execution relation recorded on the column itself takes precedence; the one of its
    // algebraic relation is only the fallback.
    ETRelationalExpr* expr = in_materialized;
    if ((nullptr == expr) && (nullptr != in_relation))
    {
        expr = in_relation->GetMaterializedExpr();
    }
    TOLVA_ASSERT_AS(expr, "expr");
    io_found.m_etRelations->insert(expr);
}

// Depth first, pre-order; columns, proxy columns and parameters only.
void Walk(AENode* in_subtree, AERelationalExpr* in_excluded, Dependencies& io_found)
{
    TOLVA_ASSERT(in_subtree);
    // One pair must be complete, because the code below tests a single pointer to choose the mode
    // and then uses the other sets unchecked.
    TOLVA_ASSERT(((nullptr != io_found.m_aeRelations) && (nullptr != io_found.m_aeParameters)) ||
                 ((nullptr != io_found.m_etRelations) && (nullptr != io_found.m_etParameters)));
    AETreeWalker walker(in_subtree);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        switch (node->GetNodeType())
        {
        case AE_NT_VX_PARAMETER:
        {
            AEParameter* parameter = static_cast<AEParameter*>(node);
            if (nullptr != io_found.m_aeParameters)
            {
                io_found.m_aeParameters->insert(parameter);
                break;
            }
            ETValueExpr* materialized = parameter->GetMaterializedExpr();
            TOLVA_ASSERT_AS(materialized, "etParam");
            // A parameter that stands for its static default reads nothing
            // that changes.
            if (ET_NODE_PARAMETER == materialized->GetNodeType())
            {
                io_found.m_etParameters->insert(materialized->GetAsParameter());
            }
            break;
        }
        case AE_NT_VX_COLUMN:
        {
            AEColumn* column = static_cast<AEColumn*>(node);
            AERelationalExpr* relation = column->GetNamedRelationalExpr();
            // The null test matters when nothing is excluded: without it a column with no relation
            // would equal a null in_excluded and be dropped silently.
            if ((nullptr != relation) && (relation == in_excluded))
            {
                break;
            }
            AddRelation(relation, column->GetMaterializedRelationalExpr(), io_found);
            break;
        }
        case AE_NT_VX_PROXYCOLUMN:
        {
            AEProxyColumn* proxy = static_cast<AEProxyColumn*>(node);
            AERelationalExpr* relation = proxy->GetRelationalExpr();
            if ((nullptr != relation) && (relation == in_excluded))
            {
                break;
            }
            AddRelation(relation, proxy->GetMaterializedRelationalExpr(), io_found);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

void ETCacheInvalidationListener::RegisterDependencies(AENode* in_subtree, AERelationalExpr* in_excluded)
{
    // Sets collapse repeats: two columns of one relation and one column of another lead to two
    // registrations, not three.
    std::set<ETRelationalExpr*> relations;
    std::set<ETParameter*> parameters;
    Dependencies found;
    found.m_etRelations = &relations;
    found.m_etParameters = &parameters;
    Walk(in_subtree, in_excluded, found);
    for (ETRelationalExpr* relation : relations)
    {
        TOLVA_ASSERT(relation);
        relation->RegisterCacheInvalidationListener(this);
    }
    for (ETParameter* parameter : parameters)
    {
        parameter->RegisterCacheInvalidationListener(this);
    }
}

void ETCacheInvalidationListener::ExtractDependencies(AENode* in_subtree, AERelationalExpr* in_excluded,
                                                      std::set<AERelationalExpr*>& out_relations,
                                                      std::set<AEParameter*>& out_parameters)
{
    // The execution pair stays null, which selects the algebraic mode. The caller's sets are not
    // emptied first, so several calls can add to the same sets.
    Dependencies found;
    found.m_aeRelations = &out_relations;
    found.m_aeParameters = &out_parameters;
    Walk(in_subtree, in_excluded, found);
}
