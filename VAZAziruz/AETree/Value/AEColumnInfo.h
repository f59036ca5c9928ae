// What name resolution found for a column reference: the named relation
// and the column's position in it, the query scope that resolved the name,
// whether the name reaches out of the current query (an outer reference of
// a correlated sub-query), and, once materialized, the execution relation
// that produces the column and the column's position there. Copied by value.
#pragma once

#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"
#include "Support/UnsafeSharedObject.h"

namespace Tolva {
namespace VAZAziruz {

class AENamedRelationalExpr;
class AEQueryScope;
class ETRelationalExpr;

class AEColumnInfo
{
public:
    // A null relation throws SEInvalidArgumentException. No scope, no
    // materialized relation, its column number SE_INVALID_COLUMN_NUMBER,
    // not an outer reference.
    AEColumnInfo(AENamedRelationalExpr* in_namedRelationalExpr, tolva_uint16 in_colNum);
    // The empty record that name resolution fills: no relation, no scope,
    // both column numbers SE_INVALID_COLUMN_NUMBER.
    AEColumnInfo();

    // The scope is held by reference count: a query scope counts its
    // references as an UnsafeSharedObject. Null is allowed.
    void SetQueryScopeResolved(AEQueryScope* in_queryScope);
    AEQueryScope* GetQueryScopeResolved() const { return m_queryScopeResolved; }

    void SetNamedRelationalExpr(AENamedRelationalExpr* in_namedRelationalExpr)
    {
        m_namedRelationalExpr = in_namedRelationalExpr;
    }
    AENamedRelationalExpr* GetNamedRelationalExpr() const { return m_namedRelationalExpr; }
    void SetMaterializedRelationalExpr(ETRelationalExpr* in_relation) { m_materializedRelationalExpr = in_relation; }
    ETRelationalExpr* GetMaterializedRelationalExpr() const { return m_materializedRelationalExpr; }
    void SetColumnNumberInNamedRelationalExpr(tolva_uint16 in_colNum) { m_colNumInNamedRelationalExpr = in_colNum; }
    tolva_uint16 GetColumnNumberInNamedRelationalExpr() const { return m_colNumInNamedRelationalExpr; }
    void SetColumnNumberInMaterializedRelationalExpr(tolva_uint16 in_colNum)
    {
        m_colNumInMaterializedRelationalExpr = in_colNum;
    }
    tolva_uint16 GetColumnNumberInMaterializedRelationalExpr() const { return m_colNumInMaterializedRelationalExpr; }
    void SetOuterRef(bool in_isOuterRef) { m_isOuterRef = in_isOuterRef; }
    bool IsOuterRef() const { return m_isOuterRef; }

    // A scope, a named relation and a named column number are set.
    bool IsValid() const;

private:
    // Keeps m_queryScopeResolved alive.
    Support::SharedPtr<const Support::UnsafeSharedObject> m_queryScopeReference;
    AEQueryScope* m_queryScopeResolved;
    AENamedRelationalExpr* m_namedRelationalExpr;
    ETRelationalExpr* m_materializedRelationalExpr;
    tolva_uint16 m_colNumInNamedRelationalExpr;
    tolva_uint16 m_colNumInMaterializedRelationalExpr;
    bool m_isOuterRef;
};

} // namespace VAZAziruz
} // namespace Tolva
