// UNPIVOT with EXCLUDE NULLS.
#include "VAZAziruz/ETree/Relational/ETUnpivotNoNull.h"

#include "VAZAziruz/DSIExt/SECancelCheck.h"

#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Walks the (row, group) pairs of the base unpivot and passes over those with a NULL measure.
// DoMove advances the base until ShouldKeepRow accepts a pair, and that same test fills one
// request per output column, from which RetrieveData then answers. Columns of LOB type stay out of
// the cache and are read from the base each time. The cached cells belong to the pair tested last,
// so they are a row's cells only after a DoMove that returned true.
ETUnpivotNoNull::ETUnpivotNoNull(AutoPtr<ETRelationalExpr> in_operand, AutoPtr<ETUnpivotGroupDefinitionList> in_groups,
                                 const AEUnpivot& in_node)
    : ETUnpivot(in_operand, in_groups, in_node)
{
    const IColumns& columns = in_node.GetMetadataColumns();
    for (tolva_uint16 c = 0; c < columns.GetColumnCount(); ++c)
    {
        SqlTypeMetadata* metadata = columns.GetColumn(c)->GetMetadata();
        AutoPtr<ETDataRequest> request(new ETDataRequest(metadata, false));
        // Whole values: the cache serves every later piece, so it must not
        // stop at the retrieval chunk size (which may be 0).
        request->SetMaxSize(RETRIEVE_ALL_DATA);
        m_cachedRow.push_back(request.Detach());
        m_isCellCached.push_back(!metadata->IsLOBType());
    }
}

ETUnpivotNoNull::~ETUnpivotNoNull()
{
}

bool ETUnpivotNoNull::DoMove(const ETMoveRequest& in_request)
{
    while (ETUnpivot::DoMove(in_request))
    {
        // A long run of dropped pairs stays in this loop without returning to the caller, so a
        // cancel has to be noticed here.
        PollCancel();
        if (ShouldKeepRow())
        {
            return true;
        }
    }
    return false;
}

bool ETUnpivotNoNull::ShouldKeepRow()
{
    for (tolva_uint16 c = 0; c < m_cachedRow.size(); ++c)
    {
        const bool isMeasure = (AE_UNPIVOT_COL_MEASURE == m_columnTypes[c]);
        // A long carried or name column cannot drop the pair and is not served from the cache; a
        // long measure still has its NULL test.
        if (!m_isCellCached[c] && !isMeasure)
        {
            continue;
        }
        ETDataRequest& request = *m_cachedRow[c];
        request.SetOffset(0);
        // A long measure is read only far enough to know whether it is NULL.
        request.SetMaxSize(m_isCellCached[c] ? RETRIEVE_ALL_DATA : 1);
        SqlData& value = *request.GetSqlData();
        // The holder is reused from pair to pair, so a NULL left by an earlier one is cleared
        // before the read.
        value.SetNull(false);
        ETUnpivot::RetrieveData(c, request);
        if (isMeasure && value.IsNull())
        {
            return false;
        }
    }
    return true;
}

bool ETUnpivotNoNull::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    TOLVA_ASSERT_AS(in_column < m_isCellCached.size(), "in_column < m_isCellCachedFlags.size()");
    TOLVA_ASSERT_AS(in_column < m_cachedRow.size(), "in_column < m_cachedRow.size()");
    if (!m_isCellCached[in_column])
    {
        return ETUnpivot::RetrieveData(in_column, io_request);
    }
    return io_request.SatisfyWith(*m_cachedRow[in_column]->GetSqlData());
}
