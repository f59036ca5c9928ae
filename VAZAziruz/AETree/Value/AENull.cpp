// The NULL literal.
#include "VAZAziruz/AETree/Value/AENull.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Makes the NULL literal, a leaf flagged as an untyped NULL with a coercible collation that can
// still answer a type when asked. GetMetadata builds that type on demand and the node stays its
// owner. The copy constructor leaves m_nullTypeMetadata empty, so a clone builds its own.
AENull::AENull()
{
    m_colMetadata->m_collatingCoercibility = DSI_COLLATING_COERCIBLE;
    m_isUntypedNull = true;
}

AENull::AENull(const AENull& in_other) : AETerminalExprT<AEValueExpr>(in_other)
{
}

void AENull::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNull(this);
}

AENull* AENull::Clone() const
{
    return new AENull(*this);
}

tolva_wstring AENull::GetLogString() const
{
    return tolva_wstring("AENull");
}

SqlTypeMetadata* AENull::GetMetadata() const
{
    if (m_nullTypeMetadata.IsNull())
    {
        m_nullTypeMetadata = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
            SQL_WCHAR, false, TDW_BUFFER_OWNED);
        // The octet length is that of one code unit, 2 bytes in UTF-16 for example, and the
        // encoding is read from the type just made.
        m_nullTypeMetadata->SetOctetLength(EncodingInfo::GetNumBytesInCodeUnit(m_nullTypeMetadata->GetEncoding()));
        m_nullTypeMetadata->SetLengthOrIntervalPrecision(1);
    }
    return m_nullTypeMetadata.Get();
}
