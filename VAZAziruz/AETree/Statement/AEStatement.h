// The base of every statement root of the algebraic tree. Besides being the
// root it keeps the state that belongs to one statement and lives as long
// as the execution tree built from it: expressions the materializer made,
// and the tables and named relations whose columns are read. Reset throws
// that state away so that the statement can be optimised and materialized
// again.
#pragma once

#include "DSI/ExecutedSQLInfo.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"
#include "VAZAziruz/ETree/Value/ETParameterData.h"

#include <map>
#include <type_traits>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEAlterTable;
class AECreateIndex;
class AECreateTable;
class AECreateTableAsSelect;
class AECreateView;
class AEDropIndex;
class AEDropTable;
class AEDropView;
class AEGrant;
class AEInsert;
class AEInsertDefaults;
class AEMerge;
class AEModifiedRows;
class AENamedRelationalExpr;
class AEProcedure;
class AEQuery;
class AERevoke;
class AERowCountStatement;
class AESearchedDelete;
class AESearchedUpdate;
class AESearchedUpsert;
class AESetCatalog;
class AESetSchema;
class AETable;

class AEStatement : public AENode
{
public:
    // Releases the cached expressions.
    ~AEStatement() override;

    AEStatement* Clone() const override = 0;
    bool IsStatement() const override { return true; }
    AEStatement* GetAsStatement() override { return this; }
    const AEStatement* GetAsStatement() const override { return this; }

    // The statement casts: each throws SEInvalidOperationException naming
    // itself unless the node is of that kind. No statement is a procedure:
    // the procedure call answers its own cast.
    virtual AEAlterTable* GetAsAlterTable();
    virtual const AEAlterTable* GetAsAlterTable() const;
    virtual AECreateIndex* GetAsCreateIndex();
    virtual const AECreateIndex* GetAsCreateIndex() const;
    virtual AECreateTable* GetAsCreateTable();
    virtual const AECreateTable* GetAsCreateTable() const;
    virtual AECreateTableAsSelect* GetAsCreateTableAsSelect();
    virtual const AECreateTableAsSelect* GetAsCreateTableAsSelect() const;
    virtual AECreateView* GetAsCreateView();
    virtual const AECreateView* GetAsCreateView() const;
    virtual AEDropIndex* GetAsDropIndex();
    virtual const AEDropIndex* GetAsDropIndex() const;
    virtual AEDropTable* GetAsDropTable();
    virtual const AEDropTable* GetAsDropTable() const;
    virtual AEDropView* GetAsDropView();
    virtual const AEDropView* GetAsDropView() const;
    virtual AEGrant* GetAsGrant();
    virtual const AEGrant* GetAsGrant() const;
    virtual AEInsert* GetAsInsert();
    virtual const AEInsert* GetAsInsert() const;
    virtual AEInsertDefaults* GetAsInsertDefaults();
    virtual const AEInsertDefaults* GetAsInsertDefaults() const;
    virtual AEMerge* GetAsMerge();
    virtual const AEMerge* GetAsMerge() const;
    virtual AEModifiedRows* GetAsModifiedRows();
    virtual const AEModifiedRows* GetAsModifiedRows() const;
    virtual AEProcedure* GetAsProcedure();
    virtual const AEProcedure* GetAsProcedure() const;
    virtual AEQuery* GetAsQuery();
    virtual const AEQuery* GetAsQuery() const;
    virtual AERevoke* GetAsRevoke();
    virtual const AERevoke* GetAsRevoke() const;
    virtual AERowCountStatement* GetAsRowCountStatement();
    virtual const AERowCountStatement* GetAsRowCountStatement() const;
    virtual AESearchedDelete* GetAsSearchedDelete();
    virtual const AESearchedDelete* GetAsSearchedDelete() const;
    virtual AESearchedUpdate* GetAsSearchedUpdate();
    virtual const AESearchedUpdate* GetAsSearchedUpdate() const;
    virtual AESearchedUpsert* GetAsSearchedUpsert();
    virtual const AESearchedUpsert* GetAsSearchedUpsert() const;
    virtual AESetCatalog* GetAsSetCatalog();
    virtual const AESetCatalog* GetAsSetCatalog() const;
    virtual AESetSchema* GetAsSetSchema();
    virtual const AESetSchema* GetAsSetSchema() const;

    // The kind of statement executed.
    virtual const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const = 0;

    // Keeps one counted reference to a value expression the materializer
    // made for this statement; null is ignored.
    void CacheValueExpr(Support::SharedPtr<AEValueExpr> in_expr);
    // Takes over a predicate (of a class derived from AEBooleanExpr) the
    // materializer made for this statement; null is ignored.
    template <typename BooleanT>
    void CacheBooleanExpr(Support::AutoPtr<BooleanT> in_expr)
    {
        static_assert(std::is_base_of<AEBooleanExpr, BooleanT>::value, "a predicate");
        AENode* expr = in_expr.Get();
        if (nullptr != expr)
        {
            m_cachedBooleanExprs.reserve(m_cachedBooleanExprs.size() + 1);
            m_cachedBooleanExprs.push_back(expr);
            in_expr.Detach();
        }
    }
    size_t GetCachedValueExprCount() const { return m_cachedValueExprs.size(); }
    size_t GetCachedBooleanExprCount() const { return m_cachedBooleanExprs.size(); }

    // The tables of the tree that column references read, in walk order;
    // each referenced column is marked as needed on its relation.
    // Recomputed on every call.
    const std::vector<AETable*>& GetReferencedTables();
    // The named relations of the tree that column references read, in walk
    // order. Recomputed on every call.
    const std::vector<AENamedRelationalExpr*>& GetReferencedNamedRelations();

    // The one value holder of the parameter's number that every execution
    // node of the parameter reads, made on first use from the value bound
    // to the parameter. A null parameter is a broken invariant.
    Support::SharedPtr<ETParameterData> GetOrCreateParameterData(AEParameter* in_parameter);
    // By parameter number.
    const std::map<tolva_uint16, Support::SharedPtr<ETParameterData>>& GetParameterDatas() const
    {
        return m_parameterDatas;
    }

    // Drops the cached expressions and the parameters' value holders (the
    // execution trees built before keep theirs) and unlinks every value and
    // relational node of the tree from the execution tree; rewrites already
    // made stay.
    void Reset();
    // Unlinks every value and relational node under in_root from the
    // execution tree (a subtree kept apart from the statement's, a table's
    // fallback).
    static void ForgetMaterialization(AENode* in_root);

protected:
    AEStatement() {}
    // The node part only: a copy shares no execution state with its source.
    AEStatement(const AEStatement& in_other) : AENode(in_other) {}

private:
    void DropCachedBooleanExprs();
    void DropCachedValueExprs();
    void DropParameterDatas();

    // Owned predicates.
    std::vector<AENode*> m_cachedBooleanExprs;
    std::vector<Support::SharedPtr<AEValueExpr> > m_cachedValueExprs;
    std::vector<AETable*> m_referencedTables;
    std::vector<AENamedRelationalExpr*> m_referencedNamedRelations;
    std::map<tolva_uint16, Support::SharedPtr<ETParameterData>> m_parameterDatas;
};

} // namespace VAZAziruz
} // namespace Tolva
