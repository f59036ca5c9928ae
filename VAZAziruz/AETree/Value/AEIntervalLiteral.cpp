// An interval constant written in the statement.
#include "VAZAziruz/AETree/Value/AEIntervalLiteral.h"

#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// One table ties each interval kind to its SQL type code and its name, and both typing and logging
// look the kind up there. The constructor keeps the text unparsed, builds the type metadata for
// the kind and stores the two precisions in it. A kind missing from the table throws during
// construction, so the later lookup for the log string finds its row.
const char AE_INTERVAL_LITERAL_UNIT[] = "AETree/Value/AEIntervalLiteral";

struct AEIntervalKind
{
    PSLiteralType m_literalType;
    tolva_int16 m_sqlType;
    const char* m_name;
};

// A new interval kind needs a row here; without one the constructor and GetSqlTypeForLiteral both
// throw for it.
const AEIntervalKind AE_INTERVAL_KINDS[] = {
    {PS_LITERAL_INTERVAL_YEAR, SQL_INTERVAL_YEAR, "Year Interval"},
    {PS_LITERAL_INTERVAL_YEAR_TO_MONTH, SQL_INTERVAL_YEAR_TO_MONTH, "Year-Month Interval"},
    {PS_LITERAL_INTERVAL_MONTH, SQL_INTERVAL_MONTH, "Month Interval"},
    {PS_LITERAL_INTERVAL_DAY, SQL_INTERVAL_DAY, "Day Interval"},
    {PS_LITERAL_INTERVAL_DAY_TO_HOUR, SQL_INTERVAL_DAY_TO_HOUR, "Day-Hour Interval"},
    {PS_LITERAL_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_DAY_TO_MINUTE, "Day-Minute Interval"},
    {PS_LITERAL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_DAY_TO_SECOND, "Day-Second Interval"},
    {PS_LITERAL_INTERVAL_HOUR, SQL_INTERVAL_HOUR, "Hour Interval"},
    {PS_LITERAL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_MINUTE, "Hour-Minute Interval"},
    {PS_LITERAL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_HOUR_TO_SECOND, "Hour-Second Interval"},
    {PS_LITERAL_INTERVAL_MINUTE, SQL_INTERVAL_MINUTE, "Minute Interval"},
    {PS_LITERAL_INTERVAL_MINUTE_TO_SECOND, SQL_INTERVAL_MINUTE_TO_SECOND, "Minute-Second Interval"},
    {PS_LITERAL_INTERVAL_SECOND, SQL_INTERVAL_SECOND, "Second Interval"},
};

// Searches the table from the top and returns a reference into it, which stays valid because the
// table is static. The throw after the loop is reached only when no row matches.
const AEIntervalKind& AEIntervalKindOf(PSLiteralType in_literalType)
{
    for (const AEIntervalKind& kind : AE_INTERVAL_KINDS)
    {
        if (kind.m_literalType == in_literalType)
        {
            return kind;
        }
    }
    SETHROW_INVALID_ARG(AE_INTERVAL_LITERAL_UNIT);
}

} // namespace

AEIntervalLiteral::AEIntervalLiteral(PSLiteralType in_literalType, const tolva_wstring& in_text,
                                     tolva_uint32 in_leadingPrecision, tolva_uint32 in_fractionalPrecision)
    : m_literalType(in_literalType), m_value(in_text), m_sqlType(0)
{
    // An empty text ('' or blanks) is refused as any other text that is no
    // interval: when the literal's value is made.
    m_sqlType = GetSqlTypeForLiteral(in_literalType);
    m_typeMetadata = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
        m_sqlType, false, TDW_BUFFER_OWNED);
    // An interval type keeps its leading precision in the length field and its fractional-seconds
    // precision in the precision field: DAY(3) TO SECOND(2) stores 3 here and 2 below.
    m_typeMetadata->SetLengthOrIntervalPrecision(in_leadingPrecision);
    // The checked cast keeps a value above 32767 from wrapping to a negative precision.
    m_typeMetadata->SetPrecision(tolva_number_cast_throw<tolva_int16>(in_fractionalPrecision, __func__, __FILE__,
                                                                      __LINE__));
    // Under SQL's collation rules a literal is coercible, so it gives way to the collation of a
    // column it is compared with.
    m_colMetadata->m_collatingCoercibility = DSI_COLLATING_COERCIBLE;
}

AEIntervalLiteral::AEIntervalLiteral(const AEIntervalLiteral& in_other)
    : AETerminalExprT<AEValueExpr>(in_other),
      m_literalType(in_other.m_literalType),
      m_value(in_other.m_value),
      m_sqlType(in_other.m_sqlType)
{
}

void AEIntervalLiteral::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitIntervalLiteral(this);
}

AEIntervalLiteral* AEIntervalLiteral::Clone() const
{
    return new AEIntervalLiteral(*this);
}

tolva_wstring AEIntervalLiteral::GetLogString() const
{
    return tolva_wstring("AEIntervalLiteral: ") + m_value + tolva_wstring("; ") +
           tolva_wstring(AEIntervalKindOf(m_literalType).m_name);
}

bool AEIntervalLiteral::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    // The node type is tested first; only then is the downcast result dereferenced.
    return (AE_NT_VX_INTERVALLITERAL == in_another->GetNodeType()) &&
           IsEqualComprehensive(*in_another->GetAsValueExpr()->GetAsIntervalLiteral());
}

bool AEIntervalLiteral::IsEqualComprehensive(const AEIntervalLiteral& in_other) const
{
    // The precisions are not compared: the text 5 as DAY(2) equals the text 5 as DAY(4), while 5
    // and 05 differ.
    return (m_literalType == in_other.m_literalType) && m_value.IsEqual(in_other.m_value, true);
}

tolva_int16 AEIntervalLiteral::GetSqlTypeForLiteral(PSLiteralType in_literalType)
{
    return AEIntervalKindOf(in_literalType).m_sqlType;
}
