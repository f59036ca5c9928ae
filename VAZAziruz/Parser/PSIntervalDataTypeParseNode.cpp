// An interval data type: its kind and precisions.
#include "VAZAziruz/Parser/PSIntervalDataTypeParseNode.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/IParseTreeVisitor.h"
#include "VAZAziruz/Parser/PSParseTypeStrings.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Turns an interval kind and its two precisions into type text by way of a table with one row for
// each kind. The constructor calls UpdateString, which composes the full and the plain text
// together; both are stored, so they are only as current as its last run. A copy takes the stored
// texts over without composing them again. The kind is itself the row index, so rows and
// enumeration values must stay in the same order.
struct IntervalKindText
{
    const wchar_t* m_leadingField;
    const wchar_t* m_trailingPart; // after the leading field's precision, or null
    tolva_int16 m_sqlType;
};

// Indexed by PSIntervalDataType.
const IntervalKindText s_intervalKindTexts[] = {
    {L"YEAR", nullptr, 101},   {L"YEAR", L" TO MONTH", 107},    {L"MONTH", nullptr, 102},
    {L"DAY", nullptr, 103},    {L"DAY", L" TO HOUR", 108},      {L"DAY", L" TO MINUTE", 109},
    {L"DAY", L" TO SECOND", 110}, {L"HOUR", nullptr, 104},      {L"HOUR", L" TO MINUTE", 111},
    {L"HOUR", L" TO SECOND", 112}, {L"MINUTE", nullptr, 105},   {L"MINUTE", L" TO SECOND", 113},
    {L"SECOND", nullptr, 106}};

// Taken from the table itself, now 13 rows, so the range checks follow when a row is added.
const int INTERVAL_KIND_COUNT = sizeof(s_intervalKindTexts) / sizeof(s_intervalKindTexts[0]);

tolva_wstring ParenthesisedPrecision(tolva_uint32 in_precision)
{
    return tolva_wstring(L"(") + NumberConverter::ConvertUInt32ToWString(in_precision) + tolva_wstring(L")");
}

} // namespace

PSIntervalDataTypeParseNode::PSIntervalDataTypeParseNode(PSIntervalDataType in_kind, tolva_uint32 in_leadingPrecision,
                                                         tolva_uint32 in_fractionalPrecision)
    : m_kind(in_kind), m_leadingPrecision(in_leadingPrecision), m_fractionalPrecision(in_fractionalPrecision)
{
    UpdateString();
}

PSIntervalDataTypeParseNode::PSIntervalDataTypeParseNode(const PSIntervalDataTypeParseNode& in_other)
    : PSParseNode(in_other),
      m_kind(in_other.m_kind),
      m_leadingPrecision(in_other.m_leadingPrecision),
      m_fractionalPrecision(in_other.m_fractionalPrecision),
      m_plainText(in_other.m_plainText)
{
}

PSIntervalDataTypeParseNode::~PSIntervalDataTypeParseNode()
{
}

void PSIntervalDataTypeParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitIntervalDataTypeParseNode(this);
}

PSParseNode* PSIntervalDataTypeParseNode::Clone() const
{
    return new PSIntervalDataTypeParseNode(*this);
}

tolva_wstring PSIntervalDataTypeParseNode::GetLogString() const
{
    return PSParseTypeStrings::GetDataTypeName(PS_DT_INTERVAL_DATATYPE) + tolva_wstring(L": ") + m_text +
           tolva_wstring(L"; ");
}

tolva_int16 PSIntervalDataTypeParseNode::GetSqlType() const
{
    if ((m_kind < 0) || (m_kind >= INTERVAL_KIND_COUNT))
    {
        SETHROW_INVALID_ARG("PSIntervalDataTypeParseNode");
    }
    // Kind 6, for example, is the DAY TO SECOND row and gives 110.
    return s_intervalKindTexts[m_kind].m_sqlType;
}

void PSIntervalDataTypeParseNode::UpdateString()
{
    TOLVA_ASSERT((m_kind >= 0) && (m_kind < INTERVAL_KIND_COUNT));
    const IntervalKindText& kind = s_intervalKindTexts[m_kind];
    tolva_wstring full = tolva_wstring(L"INTERVAL ") + tolva_wstring(kind.m_leadingField);
    // Copied before any precision is appended, which keeps the plain text free of parentheses.
    tolva_wstring plain = full;
    // A lone SECOND shows its fractional precision here and its leading precision nowhere: with 2
    // and 6 the text is INTERVAL SECOND(6).
    full += ParenthesisedPrecision((PS_INTERVAL_SECOND == m_kind) ? m_fractionalPrecision : m_leadingPrecision);
    if (nullptr != kind.m_trailingPart)
    {
        full += tolva_wstring(kind.m_trailingPart);
        plain += tolva_wstring(kind.m_trailingPart);
        // A lone SECOND also counts as having fractional seconds, but it has no trailing part and
        // does not get here, so its precision is not written twice.
        if (HasFractionalSeconds(m_kind))
        {
            full += ParenthesisedPrecision(m_fractionalPrecision);
        }
    }
    m_text = full;
    m_plainText = plain;
}

bool PSIntervalDataTypeParseNode::HasFractionalSeconds(PSIntervalDataType in_kind)
{
    return (PS_INTERVAL_DAY_TO_SECOND == in_kind) || (PS_INTERVAL_HOUR_TO_SECOND == in_kind) ||
           (PS_INTERVAL_MINUTE_TO_SECOND == in_kind) || (PS_INTERVAL_SECOND == in_kind);
}
