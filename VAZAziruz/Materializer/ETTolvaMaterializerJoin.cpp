// Joins through the materializer: the hash join for joins on equal numbers,
// the nested block join or the nested-loop joins otherwise, and cross joins.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/ETree/Relational/ETCrossJoin.h"
#include "VAZAziruz/ETree/Relational/ETFullOuterJoin.h"
#include "VAZAziruz/ETree/Relational/ETInnerJoin.h"
#include "VAZAziruz/ETree/Relational/ETLeftOuterJoin.h"
#include "VAZAziruz/ETree/Relational/ETRightOuterJoin.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

#include <sqlext.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The tables and derived tables under an outer join read NULL while they
// stand on no row, so that a row the join extends with NULLs reads NULL
// through them too; the references outside the join read every other
// operand (an UNPIVOT, a grouping) through the join itself.
void MarkOuterJoinTables(AERelationalExpr* in_relation)
{
    TOLVA_ASSERT(in_relation);
    switch (in_relation->GetNodeType())
    {
    case AE_NT_RX_TABLE:
    case AE_NT_RX_SUBQUERY: in_relation->SetIsOuterJoinExpr(true); return;
    case AE_NT_RX_JOIN:
    case AE_NT_RX_CROSSJOIN:
    {
        AEBinaryRelationalExpr* join = in_relation->GetAsBinaryRelationalExpr();
        MarkOuterJoinTables(join->GetLeftOperand());
        MarkOuterJoinTables(join->GetRightOperand());
        return;
    }
    case AE_NT_RX_SELECT: MarkOuterJoinTables(static_cast<AESelect*>(in_relation)->GetOperand()); return;
    default: return;
    }
}

// The driver setting that chooses the join algorithm, for tests and for
// comparing the algorithms: "hash" (the default), "hash-spill" (the hash
// join kept to a few kilobytes, so that it partitions, spills, repartitions
// and falls back), "block" and "block-spill" (the nested block join for every
// join, with memory or with a few kilobytes), "hilbert" and "hilbert-spill"
// (the Hilbert-order block join for inner joins, the nested block join for
// the others) and "loop" (nested loops).
enum class JoinChoice
{
    HASH,
    HASH_SPILL,
    BLOCK,
    BLOCK_SPILL,
    HILBERT,
    HILBERT_SPILL,
    LOOP
};

const tolva_uint64 SPILL_TEST_MEMORY_CAP = 16 * 1024;
// A quarter of a typical level-2 cache; a few kilobytes to force many blocks.
const tolva_uint64 HILBERT_BLOCK_BYTES = 64 * 1024;
const tolva_uint64 HILBERT_SPILL_BLOCK_BYTES = 4 * 1024;

JoinChoice ReadJoinChoice()
{
    std::string value = TolvaSettingReader::ReadSetting("EngineJoinAlgorithm");
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    if ("hash-spill" == value)
    {
        return JoinChoice::HASH_SPILL;
    }
    if ("block" == value)
    {
        return JoinChoice::BLOCK;
    }
    if ("block-spill" == value)
    {
        return JoinChoice::BLOCK_SPILL;
    }
    if ("hilbert" == value)
    {
        return JoinChoice::HILBERT;
    }
    if ("hilbert-spill" == value)
    {
        return JoinChoice::HILBERT_SPILL;
    }
    if ("loop" == value)
    {
        return JoinChoice::LOOP;
    }
    return JoinChoice::HASH;
}

typedef std::vector<std::pair<AENamedRelationalExpr*, tolva_uint16>> NamedAtOffsets;

// The named relations under an operand and where their columns start in its
// rows; false for a kind whose columns are not laid out so.
bool CollectNamed(AERelationalExpr* in_relation, tolva_uint16 in_offset, NamedAtOffsets& io_found)
{
    TOLVA_ASSERT(in_relation);
    if (in_relation->IsNamed())
    {
        io_found.emplace_back(in_relation->GetAsNamedRelationalExpr(), in_offset);
        return true;
    }
    switch (in_relation->GetNodeType())
    {
    case AE_NT_RX_JOIN:
    case AE_NT_RX_CROSSJOIN:
    {
        AEBinaryRelationalExpr* join = in_relation->GetAsBinaryRelationalExpr();
        return CollectNamed(join->GetLeftOperand(), in_offset, io_found) &&
               CollectNamed(join->GetRightOperand(),
                            static_cast<tolva_uint16>(in_offset + join->GetLeftOperand()->GetColumnCount()), io_found);
    }
    case AE_NT_RX_SELECT: return CollectNamed(static_cast<AESelect*>(in_relation)->GetOperand(), in_offset, io_found);
    default: return false;
    }
}

bool Contains(const NamedAtOffsets& in_found, const AENamedRelationalExpr* in_named)
{
    for (const auto& entry : in_found)
    {
        if (entry.first == in_named)
        {
            return true;
        }
    }
    return false;
}

bool IsNumeric(AEValueExpr* in_expr)
{
    switch (in_expr->GetMetadata()->GetSqlType())
    {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC: return true;
    default: return false;
    }
}

// 0 for a column of neither side (or an outer reference), 1 left, 2 right.
int SideOf(const AENode* in_node, const NamedAtOffsets& in_left, const NamedAtOffsets& in_right)
{
    if (AE_NT_VX_COLUMN != in_node->GetNodeType())
    {
        return 0;
    }
    const AEColumn* column = static_cast<const AEColumn*>(in_node);
    if (column->IsOuterRef() || (nullptr != column->GetMaterializedRelationalExpr()))
    {
        return 0;
    }
    if (Contains(in_left, column->GetNamedRelationalExpr()))
    {
        return 1;
    }
    return Contains(in_right, column->GetNamedRelationalExpr()) ? 2 : 0;
}

typedef std::vector<std::pair<AEValueExpr*, AEValueExpr*>> KeyPairs;

// The equalities between a column of each side, both numbers, among the
// conjuncts of the condition: the keys of a hash join. The hash groups equal
// numbers; the whole condition still decides each pair.
void FindKeys(AEBooleanExpr* in_condition, const NamedAtOffsets& in_left, const NamedAtOffsets& in_right,
              KeyPairs& io_keys)
{
    if (AE_NT_BX_AND == in_condition->GetNodeType())
    {
        for (size_t i = 0; i < in_condition->GetChildCount(); ++i)
        {
            AENode* child = in_condition->GetChild(i);
            if ((nullptr != child) && child->IsBooleanExpr())
            {
                FindKeys(child->GetAsBooleanExpr(), in_left, in_right, io_keys);
            }
        }
        return;
    }
    if (AE_NT_BX_COMPARISON != in_condition->GetNodeType())
    {
        return;
    }
    AEComparison* comparison = in_condition->GetAsComparison();
    if (SE_COMP_EQ != comparison->GetComparisonOp())
    {
        return;
    }
    AEValueList* first = comparison->GetLeftOperand();
    AEValueList* second = comparison->GetRightOperand();
    if ((nullptr == first) || (nullptr == second) || (first->GetChildCount() != second->GetChildCount()))
    {
        return;
    }
    for (size_t i = 0; i < first->GetChildCount(); ++i)
    {
        AEValueExpr* a = first->GetNode(i);
        AEValueExpr* b = second->GetNode(i);
        if (!IsNumeric(a) || !IsNumeric(b))
        {
            continue;
        }
        const int sideA = SideOf(a, in_left, in_right);
        const int sideB = SideOf(b, in_left, in_right);
        if ((1 == sideA) && (2 == sideB))
        {
            io_keys.emplace_back(a, b);
        }
        else if ((2 == sideA) && (1 == sideB))
        {
            io_keys.emplace_back(b, a);
        }
    }
}

// A join whose rows the algorithm keeps apart from its operands: the keys
// are read while each operand stands on its rows, then every column
// reference made from here on, the condition's first, reads the tables
// through the join.
AutoPtr<ETRelationalExpr> MaterializeConditionedJoin(ETTolvaMaterializer& in_materializer, AEJoin* in_node,
                                                     const NamedAtOffsets& in_left, const NamedAtOffsets& in_right,
                                                     const KeyPairs& in_keys, tolva_uint64 in_memoryCap,
                                                     tolva_uint64 in_hilbertBlockBytes)
{
    AutoPtr<ETRelationalExpr> left = in_materializer.MaterializeRelationalExpr(in_node->GetLeftOperand(), nullptr);
    AutoPtr<ETRelationalExpr> right = in_materializer.MaterializeRelationalExpr(in_node->GetRightOperand(), nullptr);
    DSIExtExecutorContext* context = in_materializer.GetExecutorContext();
    std::vector<SharedPtr<ETValueExpr>> leftKeys;
    std::vector<SharedPtr<ETValueExpr>> rightKeys;
    for (const auto& key : in_keys)
    {
        for (int side = 0; side < 2; ++side)
        {
            AEValueExpr* expr = (0 == side) ? key.first : key.second;
            SharedPtr<ETValueExpr> value = in_materializer.MaterializeValueExpr(expr);
            ETMaterializerUtils::AddConversionNode(expr, *in_materializer.MakeTreeType(SQL_DOUBLE), value,
                                                   context->GetWarningListener(), false,
                                                   in_materializer.GetConnection());
            ((0 == side) ? leftKeys : rightKeys).push_back(value);
        }
    }
    AutoPtr<ETConditionedJoin> join(new ETConditionedJoin(context->GetMemoryContext(), context->IsCanceled(), left,
                                                          right, leftKeys, rightKeys, in_node->GetJoinType(),
                                                          in_memoryCap, in_hilbertBlockBytes));
    for (const NamedAtOffsets* side : {&in_left, &in_right})
    {
        const tolva_uint16 base =
            (side == &in_left) ? 0 : static_cast<tolva_uint16>(in_node->GetLeftOperand()->GetColumnCount());
        for (const auto& entry : *side)
        {
            ETRelationalExpr* shape = entry.first->GetMaterializedExpr();
            TOLVA_ASSERT_AS(shape, "shape");
            entry.first->SetMaterializedExpr(
                join->CreateOperandView(*shape, static_cast<tolva_uint16>(base + entry.second)));
        }
    }
    AEBooleanExpr* condition = in_node->GetJoinCond();
    TOLVA_ASSERT_AS(condition, "in_node->GetJoinCond()");
    join->SetJoinCondition(in_materializer.MaterializeBooleanExpr(condition));
    return AutoPtr<ETRelationalExpr>(join.Detach());
}

} // namespace

// The operands take no filter and no order from above: a filter over an
// outer join's NULL-supplying side must see its NULLs, so whatever the
// query filters or sorts is done above the join.
ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeJoin(AEJoin* in_node, IPushDownContainer*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    const AEJoinType type = in_node->GetJoinType();
    const JoinChoice choice = ReadJoinChoice();
    NamedAtOffsets leftNamed;
    NamedAtOffsets rightNamed;
    if ((JoinChoice::LOOP != choice) && CollectNamed(in_node->GetLeftOperand(), 0, leftNamed) &&
        CollectNamed(in_node->GetRightOperand(), 0, rightNamed) && !leftNamed.empty() && !rightNamed.empty())
    {
        KeyPairs keys;
        if ((JoinChoice::HASH == choice) || (JoinChoice::HASH_SPILL == choice))
        {
            FindKeys(in_node->GetJoinCond(), leftNamed, rightNamed, keys);
        }
        const bool hilbert = (JoinChoice::HILBERT == choice) || (JoinChoice::HILBERT_SPILL == choice);
        if (!keys.empty() || hilbert || (JoinChoice::BLOCK == choice) || (JoinChoice::BLOCK_SPILL == choice))
        {
            const bool spill = (JoinChoice::HASH_SPILL == choice) || (JoinChoice::BLOCK_SPILL == choice) ||
                               (JoinChoice::HILBERT_SPILL == choice);
            const tolva_uint64 blockBytes =
                (!hilbert || (AE_INNER_JOIN != type))
                    ? 0
                    : ((JoinChoice::HILBERT_SPILL == choice) ? HILBERT_SPILL_BLOCK_BYTES : HILBERT_BLOCK_BYTES);
            AutoPtr<ETRelationalExpr> join = MaterializeConditionedJoin(
                *this, in_node, leftNamed, rightNamed, keys, spill ? SPILL_TEST_MEMORY_CAP : 0, blockBytes);
            in_node->SetMaterializedExpr(join.Get());
            return join;
        }
    }
    if (AE_INNER_JOIN != type)
    {
        MarkOuterJoinTables(in_node->GetLeftOperand());
        MarkOuterJoinTables(in_node->GetRightOperand());
    }
    AutoPtr<ETRelationalExpr> left = MaterializeRelationalExpr(in_node->GetLeftOperand(), nullptr);
    AutoPtr<ETRelationalExpr> right = MaterializeRelationalExpr(in_node->GetRightOperand(), nullptr);
    AEBooleanExpr* condition = in_node->GetJoinCond();
    TOLVA_ASSERT_AS(condition, "in_node->GetJoinCond()");
    AutoPtr<ETBooleanExpr> predicate = MaterializeBooleanExpr(condition);
    AutoPtr<ETRelationalExpr> join;
    switch (type)
    {
    case AE_INNER_JOIN: join = new ETInnerJoin(left, right, predicate); break;
    case AE_LEFT_OUTER_JOIN: join = new ETLeftOuterJoin(left, right, predicate); break;
    case AE_RIGHT_OUTER_JOIN: join = new ETRightOuterJoin(left, right, predicate); break;
    case AE_FULL_OUTER_JOIN: join = new ETFullOuterJoin(left, right, predicate); break;
    default: ETMaterializerUtils::ThrowNotSupported();
    }
    in_node->SetMaterializedExpr(join.Get());
    if (AE_INNER_JOIN != type)
    {
        // The condition reads the operands while the join tries a pair;
        // everything outside the join reads its rows.
        AEStatement* statement = GetExecutorContext()->GetCurrentlyMaterializingStatement();
        TOLVA_ASSERT_AS(statement, "statement");
        ETMaterializerUtils::UpdateColumnReferences(*statement, in_node, *in_node, *join);
    }
    return join;
}

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeCrossJoin(AECrossJoin* in_node, IPushDownContainer*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AutoPtr<ETRelationalExpr> left = MaterializeRelationalExpr(in_node->GetLeftOperand(), nullptr);
    AutoPtr<ETRelationalExpr> right = MaterializeRelationalExpr(in_node->GetRightOperand(), nullptr);
    AutoPtr<ETRelationalExpr> join(new ETCrossJoin(left, right));
    in_node->SetMaterializedExpr(join.Get());
    return join;
}
