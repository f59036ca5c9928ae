// What name resolution found for a column reference.
#include "VAZAziruz/AETree/Value/AEColumnInfo.h"

#include "VAZAziruz/AETree/Value/AEQueryScopeReference.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Records where a column reference points, first by its named relation and later also by the
// execution relation. The relations are plain pointers that the record does not own, whereas the
// query scope is kept alive by a counted reference. A record built here has no scope, so IsValid
// is false until SetQueryScopeResolved is given one.
AEColumnInfo::AEColumnInfo(AENamedRelationalExpr* in_namedRelationalExpr, tolva_uint16 in_colNum)
    : m_queryScopeResolved(nullptr),
      m_namedRelationalExpr(in_namedRelationalExpr),
      m_materializedRelationalExpr(nullptr),
      m_colNumInNamedRelationalExpr(in_colNum),
      m_colNumInMaterializedRelationalExpr(SE_INVALID_COLUMN_NUMBER),
      m_isOuterRef(false)
{
    if (nullptr == in_namedRelationalExpr)
    {
        SETHROW_INVALID_ARG("AETree/Value/AEColumnInfo");
    }
}

AEColumnInfo::AEColumnInfo()
    : m_queryScopeResolved(nullptr),
      m_namedRelationalExpr(nullptr),
      m_materializedRelationalExpr(nullptr),
      m_colNumInNamedRelationalExpr(SE_INVALID_COLUMN_NUMBER),
      m_colNumInMaterializedRelationalExpr(SE_INVALID_COLUMN_NUMBER),
      m_isOuterRef(false)
{
}

void AEColumnInfo::SetQueryScopeResolved(AEQueryScope* in_queryScope)
{
    // The new reference is taken before the old one goes.
    m_queryScopeReference = AEReferenceQueryScope(in_queryScope);
    // The plain pointer is kept beside the counted reference because the latter knows the scope
    // only as an UnsafeSharedObject. Both must change together, or the pointer could outlive its
    // scope.
    m_queryScopeResolved = in_queryScope;
}

bool AEColumnInfo::IsValid() const
{
    return (nullptr != m_queryScopeResolved) && (nullptr != m_namedRelationalExpr) &&
           (SE_INVALID_COLUMN_NUMBER != m_colNumInNamedRelationalExpr);
}
