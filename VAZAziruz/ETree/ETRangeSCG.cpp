// The range seek-condition generator.
#include "VAZAziruz/ETree/ETRangeSCG.h"

#include "VAZAziruz/DSIExt/DSIExtColumnRangeCondition.h"
#include "VAZAziruz/DSIExt/DSIExtIndexColumn.h"
#include "VAZAziruz/DSIExt/IUseableIndexMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_RANGE_SCG_UNIT = "ETree/ETRangeSCG";

} // namespace

// The base class receives the NOT NULL condition and lends it to the seek at once, so m_simple is
// empty until the first update takes that condition back.
ETRangeSCG::ETRangeSCG(const IUseableIndexMetadata& in_metadata, AutoVector<ETSeekConditionDataSource>& in_prefix,
                       DSIExtRangeEndpointType in_lowerType, AutoPtr<ETSeekConditionDataSource> in_lower,
                       DSIExtRangeEndpointType in_upperType, AutoPtr<ETSeekConditionDataSource> in_upper)
    : ETSeekConditionGenerator(in_metadata, in_prefix,
                               AutoPtr<DSIExtColumnCondition>(new DSIExtSimpleColumnCondition(DSIEXT_CONDITION_NOT_NULL))),
      m_lowerType(in_lowerType), m_lower(in_lower), m_upperType(in_upperType), m_upper(in_upper)
{
    const bool lowerPresent = (DSIEXT_ENDPOINT_UNBOUNDED != m_lowerType);
    const bool upperPresent = (DSIEXT_ENDPOINT_UNBOUNDED != m_upperType);
    // The prefix fills the leading key columns, so its length is the zero-based position of the
    // range column: after 2 equality segments it is column 2, the third.
    const size_t column = GetDataSourceCount();
    // Equality here means a mismatch: a present end with a null source gives true on both sides,
    // an absent end with a source false on both. The position is tested against the index's column
    // count before it is used to ask about range support.
    if ((lowerPresent == m_lower.IsNull()) || (upperPresent == m_upper.IsNull()) ||
        (column >= in_metadata.GetIndexColumns().size()) ||
        !in_metadata.SupportsConditionType(DSIEXT_CONDITION_RANGE, static_cast<tolva_uint16>(column)))
    {
        SETHROW_INVALID_ARG(ET_RANGE_SCG_UNIT);
    }
    AddChild(m_lower.Get());
    AddChild(m_upper.Get());
    // With both ends absent no range is built. The update then never needs one, because an end
    // declared unbounded stays unbounded.
    if (lowerPresent || upperPresent)
    {
        m_range = new DSIExtColumnRangeCondition(*in_metadata.GetIndexColumns()[column]->GetMetadata(), m_lowerType,
                                                 m_upperType);
    }
    // The seek starts out with the simple condition lent; the range is lent
    // once an end is known.
}

ETRangeSCG::~ETRangeSCG()
{
}

void ETRangeSCG::MarkStale()
{
    ETSeekConditionGenerator::MarkStale();
    // The qualified name is needed because this class's own MarkStale hides the base overload that
    // takes a data source.
    ETSeekConditionGenerator::MarkStale(m_lower.Get());
    ETSeekConditionGenerator::MarkStale(m_upper.Get());
}

// Refreshes both ends, turns each conversion status into an endpoint, and lends the seek either
// the range or the NOT NULL condition. Every return gives one condition back, also when nothing
// can match, so the next update has one to take.
ETSeekConditionGenerator::Outcome ETRangeSCG::UpdateLastColumnConditionData()
{
    // Take back whichever condition is lent.
    AutoPtr<DSIExtColumnCondition> lent = m_condition->TakeLastColumnCondition();
    if (DSIEXT_CONDITION_RANGE == lent->GetConditionType())
    {
        m_range = lent;
    }
    else if (DSIEXT_CONDITION_NOT_NULL == lent->GetConditionType())
    {
        m_simple = lent;
    }
    else
    {
        SETHROW_INVALID_OPR(ET_RANGE_SCG_UNIT, "UpdateLastColumnConditionData");
    }
    bool changed = false;
    DSIExtRangeEndpointType lowerType = DSIEXT_ENDPOINT_UNBOUNDED;
    DSIExtKeySegment lower;
    if (DSIEXT_ENDPOINT_UNBOUNDED != m_lowerType)
    {
        ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
        changed = m_lower->Refresh(status) || changed;
        switch (status)
        {
        case ET_SEEK_DATA_EXACT:
            lower = KeySegmentOf(*m_lower);
            // A comparison with NULL is true for no row, so the seek is skipped altogether.
            if (lower.IsNull())
            {
                m_condition->SetLastColumnCondition(m_simple);
                return SCG_NO_MATCH;
            }
            lowerType = m_lowerType;
            break;
        // The end stays unbounded. On a column holding 0 to 255, x > -5 limits nothing.
        case ET_SEEK_DATA_TOO_SMALL:
            // Every value of the column lies above it.
            break;
        // On the same column x > 300 matches no row, whatever the upper end says.
        case ET_SEEK_DATA_TOO_LARGE:
            m_condition->SetLastColumnCondition(m_simple);
            return SCG_NO_MATCH;
        case ET_SEEK_DATA_ROUNDED_DOWN:
            // x > 2.5 on integers is x > 2, and so is x >= 2.5.
            lower = KeySegmentOf(*m_lower);
            lowerType = DSIEXT_ENDPOINT_EXCLUSIVE;
            break;
        // 2.5 became 3, so x > 2.5 and x >= 2.5 both turn into x >= 3. The operator's own
        // inclusiveness no longer matters once the value was rounded.
        case ET_SEEK_DATA_ROUNDED_UP:
            lower = KeySegmentOf(*m_lower);
            lowerType = DSIEXT_ENDPOINT_INCLUSIVE;
            break;
        default:
            SETHROW_INVALID_OPR(ET_RANGE_SCG_UNIT, "UpdateLastColumnConditionData");
        }
    }
    DSIExtRangeEndpointType upperType = DSIEXT_ENDPOINT_UNBOUNDED;
    DSIExtKeySegment upper;
    if (DSIEXT_ENDPOINT_UNBOUNDED != m_upperType)
    {
        ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
        // Refresh stands left of the || so that it runs even when the lower end has already
        // changed.
        changed = m_upper->Refresh(status) || changed;
        switch (status)
        {
        case ET_SEEK_DATA_EXACT:
            upper = KeySegmentOf(*m_upper);
            if (upper.IsNull())
            {
                m_condition->SetLastColumnCondition(m_simple);
                return SCG_NO_MATCH;
            }
            upperType = m_upperType;
            break;
        // The mirror of the lower end: x < -5 on a column from 0 to 255 finds nothing, while x <
        // 300 is simply no limit.
        case ET_SEEK_DATA_TOO_SMALL:
            m_condition->SetLastColumnCondition(m_simple);
            return SCG_NO_MATCH;
        case ET_SEEK_DATA_TOO_LARGE:
            break;
        // x < 2.5 and x <= 2.5 with the value rounded down to 2 both become x <= 2.
        case ET_SEEK_DATA_ROUNDED_DOWN:
            upper = KeySegmentOf(*m_upper);
            upperType = DSIEXT_ENDPOINT_INCLUSIVE;
            break;
        // Rounded up to 3, both become x < 3.
        case ET_SEEK_DATA_ROUNDED_UP:
            upper = KeySegmentOf(*m_upper);
            upperType = DSIEXT_ENDPOINT_EXCLUSIVE;
            break;
        default:
            SETHROW_INVALID_OPR(ET_RANGE_SCG_UNIT, "UpdateLastColumnConditionData");
        }
    }
    // Both ends can also vanish through conversion, as in x > -5 AND x < 300 on that column. NULL
    // rows satisfy neither comparison, so the seek still has to leave them out.
    if ((DSIEXT_ENDPOINT_UNBOUNDED == lowerType) && (DSIEXT_ENDPOINT_UNBOUNDED == upperType))
    {
        m_condition->SetLastColumnCondition(m_simple);
    }
    else
    {
        DSIExtColumnRangeCondition& range = *m_range->GetAsColumnRange();
        // Set the bounded end first: the range never has both ends open.
        if (DSIEXT_ENDPOINT_UNBOUNDED != lowerType)
        {
            range.SetMinimumType(lowerType);
            range.SetMinimumSegment(lower, false);
            range.SetMaximumType(upperType);
        }
        else
        {
            // Matters when the range held only a lower end last time and has only an upper one
            // now: clearing the minimum first would leave both ends open for a moment.
            range.SetMaximumType(upperType);
            range.SetMinimumType(lowerType);
        }
        if (DSIEXT_ENDPOINT_UNBOUNDED != upperType)
        {
            // The segment is set after the maximum's type, which both branches above have already
            // made bounded.
            range.SetMaximumSegment(upper, false);
        }
        m_condition->SetLastColumnCondition(m_range);
    }
    // Tells whether refreshing either end reported a change, not whether a different condition
    // object was lent.
    return changed ? SCG_NEW_CONDITION : SCG_SAME_CONDITION;
}
