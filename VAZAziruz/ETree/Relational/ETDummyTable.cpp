// The one-row relation without columns.
#include "VAZAziruz/ETree/Relational/ETDummyTable.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

// Yields one row per pass and no cells: DoMove hands the row out once and then reports the end
// until Close or Reset clears the flag. Calls that need a child, a cell or a bookmark throw,
// because the relation has none of these.
const char* const ET_DUMMY_TABLE_UNIT = "ETree/Relational/ETDummyTable";

} // namespace

void ETDummyTable::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitDummyTable(this);
}

ETNode* ETDummyTable::GetChild(size_t)
{
    SETHROW_INVALID_OPR(ET_DUMMY_TABLE_UNIT, "GetChild");
}

bool ETDummyTable::RetrieveData(tolva_uint16, ETDataRequest&)
{
    SETHROW_INVALID_OPR(ET_DUMMY_TABLE_UNIT, "RetrieveData");
}

bool ETDummyTable::MarkCell(tolva_uint16)
{
    SETHROW_INVALID_OPR(ET_DUMMY_TABLE_UNIT, "MarkCell");
}

bool ETDummyTable::DoMove(const ETMoveRequest&)
{
    // The request is ignored, so direction and offset make no difference.
    if (m_produced)
    {
        return false;
    }
    m_produced = true;
    return true;
}

void ETDummyTable::GetBookmark(tolva_byte*)
{
    SETHROW_INVALID_OPR(ET_DUMMY_TABLE_UNIT, "GetBookmark");
}

bool ETDummyTable::GotoBookmark(const tolva_byte*)
{
    SETHROW_INVALID_OPR(ET_DUMMY_TABLE_UNIT, "GotoBookmark");
}
