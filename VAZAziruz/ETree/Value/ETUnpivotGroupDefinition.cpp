// One group of an UNPIVOT's IN list.
#include "VAZAziruz/ETree/Value/ETUnpivotGroupDefinition.h"

#include "DSI/DSITypeUtilities.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Holds the input columns of one UNPIVOT group and supplies the name for its output rows. The
// constructor settles where the name comes from: the alias list if there is one, else a name
// joined from the column names. The remaining methods branch on whether the alias list is null,
// and a group without one has no children and nothing to open or close.
const char* const ET_UNPIVOT_GROUP_UNIT = "ETree/Value/ETUnpivotGroupDefinition";

} // namespace

ETUnpivotGroupDefinition::ETUnpivotGroupDefinition(const std::vector<tolva_uint16>& in_operandColumnNums,
                                                   const std::vector<tolva_wstring>& in_operandColumnNames,
                                                   AutoPtr<ETValueList> in_aliases)
    : m_operandColumnNums(in_operandColumnNums), m_aliases(in_aliases)
{
    // Numbers and names are paired by position, and the join below reads element 0, so an empty or
    // uneven pair of lists is rejected first.
    if (in_operandColumnNums.empty() || (in_operandColumnNums.size() != in_operandColumnNames.size()))
    {
        SETHROW_INVALID_ARG(ET_UNPIVOT_GROUP_UNIT);
    }
    // Columns Q1 and Q2 give "Q1_Q2", and a single column gives its bare name. With aliases
    // present m_name stays empty and is not read.
    if (m_aliases.IsNull())
    {
        m_name = in_operandColumnNames[0];
        for (size_t i = 1; i < in_operandColumnNames.size(); ++i)
        {
            m_name += tolva_wstring("_") + in_operandColumnNames[i];
        }
    }
}

void ETUnpivotGroupDefinition::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitUnpivotGroupDefinition(this);
}

ETNode* ETUnpivotGroupDefinition::GetChild(size_t in_index)
{
    // The child count is 0 here, so no index can be valid.
    if (m_aliases.IsNull())
    {
        SETHROW_INVALID_ARG(ET_UNPIVOT_GROUP_UNIT);
    }
    return m_aliases->GetChild(in_index);
}

void ETUnpivotGroupDefinition::Open()
{
    if (!m_aliases.IsNull())
    {
        m_aliases->Open();
    }
}

void ETUnpivotGroupDefinition::Close()
{
    if (!m_aliases.IsNull())
    {
        m_aliases->Close();
    }
}

tolva_uint16 ETUnpivotGroupDefinition::GetOperandColumnNum(tolva_uint16 in_index) const
{
    TOLVA_ASSERT(in_index < m_operandColumnNums.size());
    return m_operandColumnNums[in_index];
}

ETValueExpr* ETUnpivotGroupDefinition::GetAlias(tolva_uint16 in_index) const
{
    TOLVA_ASSERT(!m_aliases.IsNull());
    return m_aliases->GetItem(in_index);
}

bool ETUnpivotGroupDefinition::RetrieveData(tolva_uint16 in_index, ETDataRequest& io_request)
{
    // Only the alias path uses in_index; the joined name is one value for the whole group,
    // whatever the index.
    if (!m_aliases.IsNull())
    {
        return m_aliases->RetrieveData(in_index, io_request);
    }
    return io_request.SatisfyWith(m_name);
}
