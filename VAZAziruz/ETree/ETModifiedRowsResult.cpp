// The rows a data-changing statement changed, handed back as a result set.
#include "VAZAziruz/ETree/ETModifiedRowsResult.h"

#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETModifiedRowsResult::ETModifiedRowsResult(SharedPtr<DSIExtResultSet> in_table) : m_table(in_table)
{
    TOLVA_ASSERT_AS(!m_table.IsNull(), "!m_table.IsNull()");
}

ETModifiedRowsResult::~ETModifiedRowsResult()
{
    Clear();
}
