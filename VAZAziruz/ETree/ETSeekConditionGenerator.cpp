// The seek-condition generators of the index scans.
#include "VAZAziruz/ETree/ETSeekConditionGenerator.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRangeCondition.h"
#include "VAZAziruz/DSIExt/DSIExtIndexColumn.h"
#include "VAZAziruz/DSIExt/IUseableIndexMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_SCG_UNIT = "ETree/ETSeekConditionGenerator";

DSIExtKeySegment SegmentOf(const ETSeekConditionDataSource& in_source)
{
    const std::pair<const void*, tolva_uint32> data = in_source.GetData();
    return DSIExtKeySegment(data.first, data.second);
}

} // namespace

ETSeekConditionGenerator::ETSeekConditionGenerator(const IUseableIndexMetadata& in_metadata,
                                                   AutoVector<ETSeekConditionDataSource>& in_prefix,
                                                   AutoPtr<DSIExtColumnCondition> in_lastColumnCondition)
    : m_isGenerated(false)
{
    if (in_prefix.size() > 65535)
    {
        SETHROW_INVALID_ARG(ET_SCG_UNIT);
    }
    m_condition = new DSIExtSeekCondition(in_metadata, static_cast<tolva_uint16>(in_prefix.size()),
                                          in_lastColumnCondition);
    m_prefix.TakeFrom(in_prefix);
    for (ETSeekConditionDataSource* source : m_prefix)
    {
        AddChild(source);
    }
}

ETSeekConditionGenerator::~ETSeekConditionGenerator()
{
}

void ETSeekConditionGenerator::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitSeekConditionGenerator(this);
}

ETNode* ETSeekConditionGenerator::GetChild(size_t in_index)
{
    if (in_index >= m_children.size())
    {
        SETHROW_INVALID_ARG(ET_SCG_UNIT);
    }
    return m_children[in_index];
}

tolva_wstring ETSeekConditionGenerator::GetLogString() const
{
    return tolva_wstring("ETSeekConditionGenerator");
}

void ETSeekConditionGenerator::AddChild(ETSeekConditionDataSource* in_source)
{
    if (nullptr != in_source)
    {
        m_children.push_back(in_source->GetValueExpr().Get());
    }
}

ETSeekConditionGenerator::Outcome ETSeekConditionGenerator::GenerateSeekCondition()
{
    m_isGenerated = false;
    bool changed = false;
    for (size_t i = 0; i < m_prefix.size(); ++i)
    {
        ETSeekConditionDataSource* source = m_prefix[i];
        if (nullptr == source)
        {
            continue;
        }
        ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
        changed = source->UpdateData(status) || changed;
        // Equality with a value the column cannot hold, or with NULL, finds
        // no entry.
        if (ET_SEEK_DATA_EXACT != status)
        {
            return SCG_NO_MATCH;
        }
        const DSIExtKeySegment segment = SegmentOf(*source);
        if (segment.IsNull())
        {
            return SCG_NO_MATCH;
        }
        m_condition->SetSegment(static_cast<tolva_uint16>(i), segment, false);
    }
    switch (UpdateLastColumnConditionData())
    {
    case SCG_NEW_CONDITION:
        m_isGenerated = true;
        return SCG_NEW_CONDITION;
    case SCG_NO_MATCH:
        return SCG_NO_MATCH;
    case SCG_SAME_CONDITION:
        m_isGenerated = true;
        return changed ? SCG_NEW_CONDITION : SCG_SAME_CONDITION;
    default:
        TOLVA_ABORT("unknown seek-condition outcome");
    }
}

const DSIExtSeekCondition& ETSeekConditionGenerator::GetGeneratedSeekCondition() const
{
    if (!m_isGenerated)
    {
        SETHROW_INVALID_OPR(ET_SCG_UNIT, "GetGeneratedSeekCondition");
    }
    return *m_condition;
}

void ETSeekConditionGenerator::MarkStale(ETSeekConditionDataSource* in_source)
{
    if (nullptr != in_source)
    {
        in_source->SetInvalid();
    }
}

void ETSeekConditionGenerator::MarkStale()
{
    for (ETSeekConditionDataSource* source : m_prefix)
    {
        MarkStale(source);
    }
}

void ETSeekConditionGenerator::Open()
{
    for (ETValueExpr* child : m_children)
    {
        child->Open();
    }
    // A new execution may bring new parameter values.
    MarkStale();
    m_isGenerated = false;
}

void ETSeekConditionGenerator::Close()
{
    for (ETValueExpr* child : m_children)
    {
        child->Close();
    }
    m_isGenerated = false;
}

void ETSeekConditionGenerator::Reset()
{
    for (ETValueExpr* child : m_children)
    {
        child->Reset();
    }
}

ETRangeSCG::ETRangeSCG(const IUseableIndexMetadata& in_metadata, AutoVector<ETSeekConditionDataSource>& in_prefix,
                       DSIExtRangeEndpointType in_lowerType, AutoPtr<ETSeekConditionDataSource> in_lower,
                       DSIExtRangeEndpointType in_upperType, AutoPtr<ETSeekConditionDataSource> in_upper)
    : ETSeekConditionGenerator(in_metadata, in_prefix,
                               AutoPtr<DSIExtColumnCondition>(new DSIExtSimpleColumnCondition(DSIEXT_CONDITION_NOT_NULL))),
      m_lowerType(in_lowerType), m_lower(in_lower), m_upperType(in_upperType), m_upper(in_upper)
{
    const bool lowerPresent = (DSIEXT_ENDPOINT_UNBOUNDED != m_lowerType);
    const bool upperPresent = (DSIEXT_ENDPOINT_UNBOUNDED != m_upperType);
    const size_t column = GetDataSourceCount();
    if ((lowerPresent == m_lower.IsNull()) || (upperPresent == m_upper.IsNull()) ||
        (column >= in_metadata.GetIndexColumns().size()) ||
        !in_metadata.SupportsConditionType(DSIEXT_CONDITION_RANGE, static_cast<tolva_uint16>(column)))
    {
        SETHROW_INVALID_ARG(ET_SCG_UNIT);
    }
    AddChild(m_lower.Get());
    AddChild(m_upper.Get());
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
    ETSeekConditionGenerator::MarkStale(m_lower.Get());
    ETSeekConditionGenerator::MarkStale(m_upper.Get());
}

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
        SETHROW_INVALID_OPR(ET_SCG_UNIT, "UpdateLastColumnConditionData");
    }
    bool changed = false;
    DSIExtRangeEndpointType lowerType = DSIEXT_ENDPOINT_UNBOUNDED;
    DSIExtKeySegment lower;
    if (DSIEXT_ENDPOINT_UNBOUNDED != m_lowerType)
    {
        ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
        changed = m_lower->UpdateData(status) || changed;
        switch (status)
        {
        case ET_SEEK_DATA_EXACT:
            lower = SegmentOf(*m_lower);
            if (lower.IsNull())
            {
                m_condition->SetLastColumnCondition(m_simple);
                return SCG_NO_MATCH;
            }
            lowerType = m_lowerType;
            break;
        case ET_SEEK_DATA_TOO_SMALL:
            // Every value of the column lies above it.
            break;
        case ET_SEEK_DATA_TOO_LARGE:
            m_condition->SetLastColumnCondition(m_simple);
            return SCG_NO_MATCH;
        case ET_SEEK_DATA_ROUNDED_DOWN:
            // x > 2.5 on integers is x > 2, and so is x >= 2.5.
            lower = SegmentOf(*m_lower);
            lowerType = DSIEXT_ENDPOINT_EXCLUSIVE;
            break;
        case ET_SEEK_DATA_ROUNDED_UP:
            lower = SegmentOf(*m_lower);
            lowerType = DSIEXT_ENDPOINT_INCLUSIVE;
            break;
        default:
            SETHROW_INVALID_OPR(ET_SCG_UNIT, "UpdateLastColumnConditionData");
        }
    }
    DSIExtRangeEndpointType upperType = DSIEXT_ENDPOINT_UNBOUNDED;
    DSIExtKeySegment upper;
    if (DSIEXT_ENDPOINT_UNBOUNDED != m_upperType)
    {
        ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
        changed = m_upper->UpdateData(status) || changed;
        switch (status)
        {
        case ET_SEEK_DATA_EXACT:
            upper = SegmentOf(*m_upper);
            if (upper.IsNull())
            {
                m_condition->SetLastColumnCondition(m_simple);
                return SCG_NO_MATCH;
            }
            upperType = m_upperType;
            break;
        case ET_SEEK_DATA_TOO_SMALL:
            m_condition->SetLastColumnCondition(m_simple);
            return SCG_NO_MATCH;
        case ET_SEEK_DATA_TOO_LARGE:
            break;
        case ET_SEEK_DATA_ROUNDED_DOWN:
            upper = SegmentOf(*m_upper);
            upperType = DSIEXT_ENDPOINT_INCLUSIVE;
            break;
        case ET_SEEK_DATA_ROUNDED_UP:
            upper = SegmentOf(*m_upper);
            upperType = DSIEXT_ENDPOINT_EXCLUSIVE;
            break;
        default:
            SETHROW_INVALID_OPR(ET_SCG_UNIT, "UpdateLastColumnConditionData");
        }
    }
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
            range.SetMaximumType(upperType);
            range.SetMinimumType(lowerType);
        }
        if (DSIEXT_ENDPOINT_UNBOUNDED != upperType)
        {
            range.SetMaximumSegment(upper, false);
        }
        m_condition->SetLastColumnCondition(m_range);
    }
    return changed ? SCG_NEW_CONDITION : SCG_SAME_CONDITION;
}
