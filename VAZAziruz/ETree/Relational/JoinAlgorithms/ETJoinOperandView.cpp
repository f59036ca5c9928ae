// The refusals of the join's operand views.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/ETJoinOperandView.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

// Refuses, with an invalid-operation exception naming the call, what a view cannot do itself: it
// has no children to hand out, its position is that of the join it reads through, and it keeps no
// bookmarks.
const char* const ET_JOIN_OPERAND_VIEW_UNIT = "ETree/Relational/JoinAlgorithms/ETJoinOperandView";

} // namespace

ETNode* ETJoinOperandView::GetChild(size_t)
{
    SETHROW_INVALID_OPR(ET_JOIN_OPERAND_VIEW_UNIT, "GetChild");
}

bool ETJoinOperandView::DoMove(const ETMoveRequest&)
{
    SETHROW_INVALID_OPR(ET_JOIN_OPERAND_VIEW_UNIT, "DoMove");
}

void ETJoinOperandView::GetBookmark(tolva_byte*)
{
    SETHROW_INVALID_OPR(ET_JOIN_OPERAND_VIEW_UNIT, "GetBookmark");
}

bool ETJoinOperandView::GotoBookmark(const tolva_byte*)
{
    SETHROW_INVALID_OPR(ET_JOIN_OPERAND_VIEW_UNIT, "GotoBookmark");
}
