// The seek-condition generators of the index scans.
#include "VAZAziruz/ETree/ETSeekConditionGenerator.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/IUseableIndexMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Turns the current values of a list of data sources into an index seek condition, one key segment
// per leading column. Open opens the value expressions and marks the sources stale;
// GenerateSeekCondition then refreshes each source, sets its segment and lets
// UpdateLastColumnConditionData deal with the column after the prefix. m_isGenerated guards the
// result: GetGeneratedSeekCondition throws unless the last generation ended with a condition, and
// Open and Close withdraw it.
const char* const ET_SCG_UNIT = "ETree/ETSeekConditionGenerator";

} // namespace

ETSeekConditionGenerator::ETSeekConditionGenerator(const IUseableIndexMetadata& in_metadata,
                                                   AutoVector<ETSeekConditionDataSource>& in_prefix,
                                                   AutoPtr<DSIExtColumnCondition> in_lastColumnCondition)
    : m_isGenerated(false)
{
    // The size is narrowed to 16 bits below, where 65536 would become 0. Checked before TakeFrom,
    // so a refused vector still has its sources.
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
    // A null entry adds no child, so child and column positions can differ: sources at 0 and 2
    // give children 0 and 1.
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
        // Refresh stands left of the || so that it runs even when an earlier source has changed;
        // the other way round, the short circuit would skip it and leave this source's old value
        // in use.
        changed = source->Refresh(status) || changed;
        // Equality with a value the column cannot hold, or with NULL, finds
        // no entry.
        if (ET_SEEK_DATA_EXACT != status)
        {
            return SCG_NO_MATCH;
        }
        const DSIExtKeySegment segment = KeySegmentOf(*source);
        if (segment.IsNull())
        {
            return SCG_NO_MATCH;
        }
        // Set for unchanged values too. The index counts null entries, so a segment keeps the
        // position of its key column.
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
        // The last column has nothing new, so the prefix decides: one changed source is enough to
        // make the whole condition new.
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

DSIExtKeySegment ETSeekConditionGenerator::KeySegmentOf(const ETSeekConditionDataSource& in_source)
{
    const std::pair<const void*, tolva_uint32> data = in_source.GetData();
    return DSIExtKeySegment(data.first, data.second);
}

void ETSeekConditionGenerator::MarkStale(ETSeekConditionDataSource* in_source)
{
    if (nullptr != in_source)
    {
        in_source->SetInvalid();
    }
}

// Virtual, so that a subclass with sources outside m_prefix can mark those as well when Open calls
// it.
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

// Leaves the sources and the generated flag as they are, unlike Open.
void ETSeekConditionGenerator::Reset()
{
    for (ETValueExpr* child : m_children)
    {
        child->Reset();
    }
}
