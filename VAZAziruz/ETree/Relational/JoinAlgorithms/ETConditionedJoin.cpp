// The conditioned join node: opens, moves and reads through its algorithm.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/ETJoinOperandView.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/HilbertBlockJoinAlgorithm.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinKeys.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Joins two operands by handing the pairing to an algorithm: a Hilbert block join when a block
// size is given, otherwise the hybrid hash join. DoMove asks the algorithm for the next row, and
// the algorithm calls back into Accept to have candidate pairs judged by the condition. Cells are
// read back through the algorithm, the left operand's columns numbered before the right's. Operand
// views read through the node, so their cache listeners are told whenever the row beneath them
// changes. Operands, keys and condition must be open before the first move.
const char* const ET_CONDITIONED_JOIN_UNIT = "ETree/Relational/JoinAlgorithms/ETConditionedJoin";

// Returns plain pointers to keys that the caller's vector goes on owning, in the same order; a
// null key is refused, so the algorithm never receives one.
std::vector<ETValueExpr*> Borrowed(const std::vector<SharedPtr<ETValueExpr>>& in_keys)
{
    std::vector<ETValueExpr*> keys;
    for (const SharedPtr<ETValueExpr>& key : in_keys)
    {
        if (key.IsNull())
        {
            SETHROW_INVALID_ARG(ET_CONDITIONED_JOIN_UNIT);
        }
        keys.push_back(key.Get());
    }
    return keys;
}

} // namespace

ETConditionedJoin::ETConditionedJoin(const IMemoryContext& in_memoryContext, const DSI::CancelFlag& in_isCanceled,
                                     AutoPtr<ETRelationalExpr> in_left, AutoPtr<ETRelationalExpr> in_right,
                                     const std::vector<SharedPtr<ETValueExpr>>& in_leftKeys,
                                     const std::vector<SharedPtr<ETValueExpr>>& in_rightKeys,
                                     std::unique_ptr<JoinKeys> in_keys, AEJoinType in_joinType,
                                     tolva_uint64 in_memoryCap, tolva_uint64 in_hilbertBlockBytes,
                                     IStatement* in_statement)
    : ETBinaryRelationalExpr(in_left, in_right),
      m_memory(in_memoryContext, (0 != in_hilbertBlockBytes) ? 0 : HybridHashJoinAlgorithm::GetRequiredMemory()),
      m_leftKeys(in_leftKeys), m_rightKeys(in_rightKeys),
      m_leftColumnCount(0), m_takesMemory(0 == in_hilbertBlockBytes), m_isOpen(false), m_keepForRescan(false)
{
    // Both sides and the key types must agree in number: two left keys need two right keys and an
    // in_keys of two. A null in_keys counts as zero and so goes only with empty key lists.
    if ((m_leftKeys.size() != m_rightKeys.size()) ||
        (m_leftKeys.size() != (in_keys ? in_keys->GetCount() : 0)))
    {
        SETHROW_INVALID_ARG(ET_CONDITIONED_JOIN_UNIT);
    }
    // Taken once, as every later split of a column number into left and right depends on it.
    m_leftColumnCount = m_leftOperand->GetColumnCount();
    if (0 != in_hilbertBlockBytes)
    {
        if (!m_leftKeys.empty() || (AE_INNER_JOIN != in_joinType) || (nullptr == in_statement))
        {
            SETHROW_INVALID_ARG(ET_CONDITIONED_JOIN_UNIT);
        }
        m_algorithm.reset(new HilbertBlockJoinAlgorithm(*in_statement, in_memoryContext, in_isCanceled,
                                                        *m_leftOperand, *m_rightOperand, in_hilbertBlockBytes));
        return;
    }
    // The keys are borrowed from the members rather than the arguments, so the pointers last as
    // long as the node.
    m_algorithm.reset(new HybridHashJoinAlgorithm(m_memory.GetContext(), in_isCanceled, *m_leftOperand, *m_rightOperand,
                                                  Borrowed(m_leftKeys), Borrowed(m_rightKeys), std::move(in_keys),
                                                  in_joinType, in_memoryCap));
}

ETConditionedJoin::~ETConditionedJoin()
{
    // The algorithm reads the operands and the keys until it goes.
    m_algorithm.reset();
}

// Walks the whole subtree and goes on below a join it has marked, so nested joins are marked too.
// The mark lasts for one Close, so it has to be set again before each pass that is to be kept.
void ETConditionedJoin::KeepForRescanUnder(ETNode& in_node)
{
    if (ETConditionedJoin* join = dynamic_cast<ETConditionedJoin*>(&in_node))
    {
        join->KeepForRescan();
    }
    for (size_t i = 0; i < in_node.GetChildCount(); ++i)
    {
        if (ETNode* child = in_node.GetChild(i))
        {
            KeepForRescanUnder(*child);
        }
    }
}

void ETConditionedJoin::SetRescanAllowed(bool in_allowed)
{
    if (HybridHashJoinAlgorithm* hash = dynamic_cast<HybridHashJoinAlgorithm*>(m_algorithm.get()))
    {
        hash->SetRescanAllowed(in_allowed);
    }
    else if (HilbertBlockJoinAlgorithm* hilbert = dynamic_cast<HilbertBlockJoinAlgorithm*>(m_algorithm.get()))
    {
        hilbert->SetRescanAllowed(in_allowed);
    }
}

void ETConditionedJoin::SetJoinCondition(AutoPtr<ETBooleanExpr> in_condition)
{
    m_condition = in_condition;
}

ETRelationalExpr* ETConditionedJoin::CreateOperandView(ETRelationalExpr& in_shape, tolva_uint16 in_offset)
{
    // The sum is taken in 32 bits so that a large offset cannot wrap round and pass. In a join of
    // 5 columns, a shape of 2 fits at offset 3 and is refused at 4.
    if (static_cast<tolva_uint32>(in_offset) + in_shape.GetColumnCount() > GetColumnCount())
    {
        SETHROW_INVALID_ARG(ET_CONDITIONED_JOIN_UNIT);
    }
    m_views.push_back(new ETJoinOperandView(*this, in_shape, in_offset));
    return m_views.back();
}

void ETConditionedJoin::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitConditionedJoin(this);
}

ETNode* ETConditionedJoin::GetChild(size_t in_index)
{
    switch (in_index)
    {
    case 0: return m_leftOperand.Get();
    case 1: return m_rightOperand.Get();
    case 2:
        // Child 2 exists only once a condition is set, in step with GetChildCount; without one,
        // the index falls through to the throw.
        if (!m_condition.IsNull())
        {
            return m_condition.Get();
        }
        break;
    default: break;
    }
    SETHROW_INVALID_ARG(ET_CONDITIONED_JOIN_UNIT);
}

void ETConditionedJoin::Open(const Context& in_context)
{
    // Each operand gets a fresh context that carries over only the cursor type.
    m_leftOperand->Open(Context(in_context.GetCursorType()));
    m_rightOperand->Open(Context(in_context.GetCursorType()));
    for (SharedPtr<ETValueExpr>& key : m_leftKeys)
    {
        key->Open();
    }
    for (SharedPtr<ETValueExpr>& key : m_rightKeys)
    {
        key->Open();
    }
    if (!m_condition.IsNull())
    {
        m_condition->Open();
    }
    // Set last, so an Open that throws part way leaves the node reported as not open.
    m_isOpen = true;
}

void ETConditionedJoin::Close()
{
    // The algorithm reads the rest of an operand it keeps before it closes.
    m_algorithm->Close(m_keepForRescan);
    // The request to keep rows covers this Close alone; the next one drops them unless asked
    // again.
    m_keepForRescan = false;
    m_memory.Recycle();
    if (!m_condition.IsNull())
    {
        m_condition->Close();
    }
    for (SharedPtr<ETValueExpr>& key : m_leftKeys)
    {
        key->Close();
    }
    for (SharedPtr<ETValueExpr>& key : m_rightKeys)
    {
        key->Close();
    }
    m_leftOperand->Close();
    m_rightOperand->Close();
    m_isOpen = false;
}

void ETConditionedJoin::Reset()
{
    // The algorithm says whether its operands must start again. When it returns false they are
    // left where they stand, while the condition is reset either way.
    if (m_algorithm->Reset())
    {
        m_leftOperand->Reset();
        m_rightOperand->Reset();
    }
    if (!m_condition.IsNull())
    {
        m_condition->Reset();
    }
}

IColumn* ETConditionedJoin::GetColumn(tolva_uint16 in_column)
{
    // With 3 left columns, column 2 is the left operand's last and column 4 is the right operand's
    // column 1.
    return (in_column < m_leftColumnCount)
               ? m_leftOperand->GetColumn(in_column)
               : m_rightOperand->GetColumn(static_cast<tolva_uint16>(in_column - m_leftColumnCount));
}

tolva_uint16 ETConditionedJoin::GetColumnCount()
{
    return static_cast<tolva_uint16>(m_leftColumnCount + m_rightOperand->GetColumnCount());
}

bool ETConditionedJoin::GetDataNeeded(tolva_uint16 in_column)
{
    if (in_column < m_leftColumnCount)
    {
        return m_leftOperand->GetDataNeeded(in_column);
    }
    if (in_column < GetColumnCount())
    {
        return m_rightOperand->GetDataNeeded(static_cast<tolva_uint16>(in_column - m_leftColumnCount));
    }
    SETHROW_INVALID_ARG(ET_CONDITIONED_JOIN_UNIT);
}

bool ETConditionedJoin::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    if (in_column < m_leftColumnCount)
    {
        // The algorithm is asked rather than the operand, which may already stand on another row
        // than the one joined.
        return m_algorithm->RetrieveLeft(in_column, io_request);
    }
    if (in_column < GetColumnCount())
    {
        return m_algorithm->RetrieveRight(static_cast<tolva_uint16>(in_column - m_leftColumnCount), io_request);
    }
    SETHROW_INVALID_ARG(ET_CONDITIONED_JOIN_UNIT);
}

// Judges the candidate pair the algorithm stands on. The views' listeners are told first, or the
// condition could be evaluated on values cached from the pair before. Only ET_TRUE accepts, so a
// comparison with NULL that comes out unknown rejects the pair just as false does.
bool ETConditionedJoin::Accept()
{
    // Whatever reads the candidate through the views reads it fresh.
    for (ETRelationalExpr* view : m_views)
    {
        if (view->HasCacheInvalidationListeners())
        {
            view->NotifyCacheInvalidationListeners();
        }
    }
    return m_condition.IsNull() || (ET_TRUE == m_condition->Evaluate());
}

// Moves to the next joined row whatever the request says, passing the node itself as the pair
// filter. The listeners are told again after the move, also at the end of the rows, because the
// row it stops on need not be the candidate that Accept saw last.
bool ETConditionedJoin::DoMove(const ETMoveRequest&)
{
    const bool hasRow = m_algorithm->MoveNext(*this);
    for (ETRelationalExpr* view : m_views)
    {
        if (view->HasCacheInvalidationListeners())
        {
            view->NotifyCacheInvalidationListeners();
        }
    }
    return hasRow;
}

void ETConditionedJoin::DisableCacheSelectivelyInSubtree()
{
    // Only the operands are passed on to; the keys and the condition are not touched.
    m_leftOperand->DisableCacheSelectivelyInSubtree();
    m_rightOperand->DisableCacheSelectivelyInSubtree();
}

void ETConditionedJoin::GetBookmark(tolva_byte*)
{
    SETHROW_INVALID_OPR(ET_CONDITIONED_JOIN_UNIT, "GetBookmark");
}

bool ETConditionedJoin::GotoBookmark(const tolva_byte*)
{
    SETHROW_INVALID_OPR(ET_CONDITIONED_JOIN_UNIT, "GotoBookmark");
}
