// Joins through the materializer: the hash join for joins on equal keys,
// the nested block join or the nested-loop joins otherwise, and cross joins.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/DSIDriverSingleton.h"
#include "Support/AutoVector.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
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
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinKeys.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"
#include "VAZAziruz/Materializer/ETPushDownContainer.h"

#include <sqlext.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Tolva;
using namespace Tolva::DSI;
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
// comparing the algorithms: "hash" (the default: the hash join with keys,
// else the Hilbert-order block join for inner joins when the driver has a
// folder for its files, else the nested block join), "hash-spill" (the
// same kept to a few kilobytes, so that it partitions, spills,
// repartitions and falls back), "block" and "block-spill" (the nested block
// join for every join, with memory or with a few kilobytes), "hilbert" and
// "hilbert-spill" (the Hilbert-order block join for inner joins, the nested
// block join for the others) and "loop" (nested loops).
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

// Which operands an expression reads: 1 the left, 2 the right, 3 both, 0
// neither; -1 when it reads anything else (an enclosing query, a value of
// an aggregate or a sub-query), which a key may not.
int SidesOf(const AENode* in_node, const NamedAtOffsets& in_left, const NamedAtOffsets& in_right)
{
    switch (in_node->GetNodeType())
    {
    case AE_NT_VX_COLUMN:
    {
        const AEColumn* column = static_cast<const AEColumn*>(in_node);
        if (column->IsOuterRef() || (nullptr != column->GetMaterializedRelationalExpr()))
        {
            return -1;
        }
        if (Contains(in_left, column->GetNamedRelationalExpr()))
        {
            return 1;
        }
        return Contains(in_right, column->GetNamedRelationalExpr()) ? 2 : -1;
    }
    case AE_NT_VX_AGGR_FN:
    case AE_NT_VX_COUNTSTAR:
    case AE_NT_VX_CUSTOM_AGGR_FN:
    case AE_NT_VX_DEFAULT:
    case AE_NT_VX_NATIVEVALUEEXPR:
    case AE_NT_VX_PROXYCOLUMN:
    case AE_NT_VX_VALUESUBQUERY: return -1;
    default: break;
    }
    if (in_node->IsRelationalExpr())
    {
        return -1;
    }
    int sides = 0;
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        const AENode* child = in_node->GetChild(i);
        if (nullptr == child)
        {
            continue;
        }
        const int childSides = SidesOf(child, in_left, in_right);
        if (childSides < 0)
        {
            return -1;
        }
        sides |= childSides;
    }
    return sides;
}

// One equality key: an expression over each operand and the comparison
// whose type and collation both are compared in.
struct KeyPair
{
    AEValueExpr* m_left;
    AEValueExpr* m_right;
    AEComparison* m_comparison;
};
typedef std::vector<KeyPair> KeyPairs;

// Whether the comparison's type can be hashed: not long data, and a type
// with a hasher (character types through their collation) or a number.
bool IsHashableComparison(AEComparison& in_comparison)
{
    SqlTypeMetadata* type = in_comparison.GetMetadata();
    const DSIColumnMetadata* columnMetadata = in_comparison.GetColumnMetadata();
    if ((nullptr == type) || (nullptr == columnMetadata))
    {
        return false;
    }
    DSIResultSetColumn column(type->Clone(), columnMetadata->Clone());
    return JoinKeys::IsHashable(column);
}

// The equalities between an expression over each side among the conjuncts
// of the condition: the keys of a hash join, compared in the comparison's
// own type and collation. The whole condition still decides each pair.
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
    // Row values are typed by their first values only: one value a side.
    if ((nullptr == first) || (nullptr == second) || (1 != first->GetChildCount()) || (1 != second->GetChildCount()) ||
        !IsHashableComparison(*comparison))
    {
        return;
    }
    AEValueExpr* a = first->GetNode(0);
    AEValueExpr* b = second->GetNode(0);
    const int sideA = SidesOf(a, in_left, in_right);
    const int sideB = SidesOf(b, in_left, in_right);
    if ((1 == sideA) && (2 == sideB))
    {
        io_keys.push_back(KeyPair{a, b, comparison});
    }
    else if ((2 == sideA) && (1 == sideB))
    {
        io_keys.push_back(KeyPair{b, a, comparison});
    }
}

// The relational nodes of a subtree.
void CollectRelations(const AENode* in_node, std::set<const AENode*>& io_relations)
{
    if (in_node->IsRelationalExpr())
    {
        io_relations.insert(in_node);
    }
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        if (const AENode* child = in_node->GetChild(i))
        {
            CollectRelations(child, io_relations);
        }
    }
}

// Whether every column read under the node belongs to a relation under the
// join, and no relation under it is defined elsewhere: then its operands
// give the same rows however often they are read in one execution.
bool ReadsOnlyWithin(const AENode* in_node, const std::set<const AENode*>& in_relations)
{
    switch (in_node->GetNodeType())
    {
    case AE_NT_VX_COLUMN:
    {
        const AEColumn* column = static_cast<const AEColumn*>(in_node);
        if (column->IsOuterRef() || (0 == in_relations.count(column->GetNamedRelationalExpr())))
        {
            return false;
        }
        break;
    }
    case AE_NT_VX_PROXYCOLUMN:
        if (0 == in_relations.count(static_cast<const AEProxyColumn*>(in_node)->GetRelationalExpr()))
        {
            return false;
        }
        break;
    // A common table's definition, a native query and a procedure lie
    // outside the join's tree: what they read is not known here.
    case AE_NT_RX_COMMONTABLEEXPR:
    case AE_NT_RX_NATIVERELATIONALEXPR:
    case AE_NT_RX_PROCEDURE: return false;
    default: break;
    }
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        const AENode* child = in_node->GetChild(i);
        if ((nullptr != child) && !ReadsOnlyWithin(child, in_relations))
        {
            return false;
        }
    }
    return true;
}

// A join whose rows the algorithm keeps apart from its operands: the keys
// are read while each operand stands on its rows, then every column
// reference made from here on, the condition's first, reads the tables
// through the join. No keys: the nested block join, or with Hilbert blocks
// (inner joins only) the Hilbert-order block join.
AutoPtr<ETRelationalExpr> MaterializeConditionedJoin(ETTolvaMaterializer& in_materializer, AEBinaryRelationalExpr* in_node,
                                                     AEJoinType in_type, AutoPtr<ETRelationalExpr> in_left,
                                                     AutoPtr<ETRelationalExpr> in_right,
                                                     const NamedAtOffsets& in_leftNamed,
                                                     const NamedAtOffsets& in_rightNamed, const KeyPairs& in_keys,
                                                     AEBooleanExpr* in_condition,
                                                     const std::set<AEBooleanExpr*>& in_remaining,
                                                     tolva_uint64 in_memoryCap, tolva_uint64 in_hilbertBlockBytes)
{
    DSIExtExecutorContext* context = in_materializer.GetExecutorContext();
    std::vector<SharedPtr<ETValueExpr>> leftKeys;
    std::vector<SharedPtr<ETValueExpr>> rightKeys;
    std::unique_ptr<JoinKeys> keys;
    if (!in_keys.empty())
    {
        AutoVector<SqlTypeMetadata> types;
        AutoVector<DSIColumnMetadata> columnMetadata;
        for (const KeyPair& key : in_keys)
        {
            SqlTypeMetadata* type = key.m_comparison->GetMetadata();
            for (AEValueExpr* expr : {key.m_left, key.m_right})
            {
                SharedPtr<ETValueExpr> value = in_materializer.MaterializeValueExpr(expr);
                ETMaterializerUtils::AddConversionNode(expr, *type, value, context->GetWarningListener(), false,
                                                       in_materializer.GetConnection());
                ((expr == key.m_left) ? leftKeys : rightKeys).push_back(value);
            }
            types.push_back(type->Clone());
            columnMetadata.push_back(key.m_comparison->GetColumnMetadata()->Clone());
        }
        keys.reset(new JoinKeys(types, columnMetadata,
                                context->GetDataEngineContext()->GetCustomBehaviorProvider()));
    }
    // The Hilbert-order join's tables belong to the statement.
    IStatement* statement = context->GetDataEngineContext()->GetStatement();
    const tolva_uint64 blockBytes =
        (in_keys.empty() && (AE_INNER_JOIN == in_type) && (nullptr != statement)) ? in_hilbertBlockBytes : 0;
    AutoPtr<ETConditionedJoin> join(new ETConditionedJoin(context->GetMemoryContext(), context->IsCanceled(), in_left,
                                                          in_right, leftKeys, rightKeys, std::move(keys), in_type,
                                                          in_memoryCap, blockBytes, statement));
    for (const NamedAtOffsets* side : {&in_leftNamed, &in_rightNamed})
    {
        const tolva_uint16 base =
            (side == &in_leftNamed) ? 0 : static_cast<tolva_uint16>(in_node->GetLeftOperand()->GetColumnCount());
        for (const auto& entry : *side)
        {
            ETRelationalExpr* shape = entry.first->GetMaterializedExpr();
            TOLVA_ASSERT_AS(shape, "shape");
            entry.first->SetMaterializedExpr(
                join->CreateOperandView(*shape, static_cast<tolva_uint16>(base + entry.second)));
        }
    }
    if ((nullptr != in_condition) && !in_remaining.empty())
    {
        join->SetJoinCondition(in_materializer.MaterializeBooleanExpr(in_condition, in_remaining));
    }
    std::set<const AENode*> relations;
    CollectRelations(in_node, relations);
    join->SetRescanAllowed(ReadsOnlyWithin(in_node->GetLeftOperand(), relations) &&
                           ReadsOnlyWithin(in_node->GetRightOperand(), relations));
    in_materializer.GetMaterializerContext()->AddMemConsumer(join.Get());
    return AutoPtr<ETRelationalExpr>(join.Detach());
}

// The Hilbert-order block join's blocks, when it may be used: a quarter of
// the level-2 cache, and only when the driver has a folder for its files.
tolva_uint64 HilbertBlockBytes(JoinChoice in_choice)
{
    switch (in_choice)
    {
    case JoinChoice::HILBERT: return HILBERT_BLOCK_BYTES;
    case JoinChoice::HILBERT_SPILL: return HILBERT_SPILL_BLOCK_BYTES;
    case JoinChoice::HASH:
    case JoinChoice::HASH_SPILL:
    {
        // A folder that cannot be made is no folder.
        try
        {
            if (DSIDriverSingleton::GetChilbertFilePath().IsEmpty())
            {
                return 0;
            }
        }
        catch (const ErrorException&)
        {
            return 0;
        }
        const tolva_int32 l2 = DSIDriverSingleton::GetL2CacheSize();
        return static_cast<tolva_uint64>((l2 > 0) ? l2 : 262144) / 4;
    }
    default: return 0;
    }
}

} // namespace

// A join becomes a conditioned join over the algorithm its condition
// allows: the hybrid hash join with equality keys, else the Hilbert-order
// block join (inner joins, with a folder for its files) or the nested block
// join. Conjuncts of the ON condition that read one operand alone are
// offered to it (for an inner join either operand, for an outer join only
// the side it extends with NULLs, for a full join neither); conjuncts that
// read both stay with the join. Filters from above the join stay above it.
// Nested loops remain for the setting that asks for them and for operands
// whose columns the join cannot lay out.
ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeJoin(AEJoin* in_node, IPushDownContainer*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    const AEJoinType type = in_node->GetJoinType();
    const JoinChoice choice = ReadJoinChoice();
    AEBooleanExpr* condition = in_node->GetJoinCond();
    TOLVA_ASSERT_AS(condition, "in_node->GetJoinCond()");
    NamedAtOffsets leftNamed;
    NamedAtOffsets rightNamed;
    if ((JoinChoice::LOOP != choice) && CollectNamed(in_node->GetLeftOperand(), 0, leftNamed) &&
        CollectNamed(in_node->GetRightOperand(), 0, rightNamed) && !leftNamed.empty() && !rightNamed.empty())
    {
        AutoVector<IPushDownFilter> conjuncts;
        ETMaterializerUtils::SplitFilterForPushDown(condition, conjuncts);
        ETPushDownContainer leftContainer(nullptr);
        ETPushDownContainer rightContainer(nullptr);
        for (IPushDownFilter* conjunct : conjuncts)
        {
            const int sides = SidesOf(conjunct->GetFilter(), leftNamed, rightNamed);
            if ((1 == sides) && ((AE_INNER_JOIN == type) || (AE_RIGHT_OUTER_JOIN == type)))
            {
                leftContainer.AddFilter(conjunct);
            }
            else if ((2 == sides) && ((AE_INNER_JOIN == type) || (AE_LEFT_OUTER_JOIN == type)))
            {
                rightContainer.AddFilter(conjunct);
            }
        }
        // The operand a right outer join keeps every row of first.
        AutoPtr<ETRelationalExpr> left;
        AutoPtr<ETRelationalExpr> right;
        IPushDownContainer* offeredLeft = leftContainer.GetFilters().empty() ? nullptr : &leftContainer;
        IPushDownContainer* offeredRight = rightContainer.GetFilters().empty() ? nullptr : &rightContainer;
        if (AE_RIGHT_OUTER_JOIN == type)
        {
            right = MaterializeRelationalExpr(in_node->GetRightOperand(), offeredRight);
            left = MaterializeRelationalExpr(in_node->GetLeftOperand(), offeredLeft);
        }
        else
        {
            left = MaterializeRelationalExpr(in_node->GetLeftOperand(), offeredLeft);
            right = MaterializeRelationalExpr(in_node->GetRightOperand(), offeredRight);
        }
        std::set<AEBooleanExpr*> remaining;
        for (IPushDownFilter* conjunct : conjuncts)
        {
            if (!conjunct->WasPushedDown())
            {
                remaining.insert(conjunct->GetFilter());
            }
        }
        KeyPairs keys;
        if ((JoinChoice::HASH == choice) || (JoinChoice::HASH_SPILL == choice))
        {
            for (AEBooleanExpr* conjunct : remaining)
            {
                FindKeys(conjunct, leftNamed, rightNamed, keys);
            }
        }
        const bool spill = (JoinChoice::HASH_SPILL == choice) || (JoinChoice::BLOCK_SPILL == choice) ||
                           (JoinChoice::HILBERT_SPILL == choice);
        AutoPtr<ETRelationalExpr> join = MaterializeConditionedJoin(
            *this, in_node, type, left, right, leftNamed, rightNamed, keys, condition, remaining,
            spill ? SPILL_TEST_MEMORY_CAP : 0, HilbertBlockBytes(choice));
        in_node->SetMaterializedExpr(join.Get());
        return join;
    }
    if (AE_INNER_JOIN != type)
    {
        MarkOuterJoinTables(in_node->GetLeftOperand());
        MarkOuterJoinTables(in_node->GetRightOperand());
    }
    AutoPtr<ETRelationalExpr> left = MaterializeRelationalExpr(in_node->GetLeftOperand(), nullptr);
    AutoPtr<ETRelationalExpr> right = MaterializeRelationalExpr(in_node->GetRightOperand(), nullptr);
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

// A cross join is a block join of every pair (the Hilbert-order one with a
// folder for its files, else the nested block join); nested loops for the
// setting that asks for them and for operands the join cannot lay out.
ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeCrossJoin(AECrossJoin* in_node, IPushDownContainer*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    const JoinChoice choice = ReadJoinChoice();
    NamedAtOffsets leftNamed;
    NamedAtOffsets rightNamed;
    if ((JoinChoice::LOOP != choice) && CollectNamed(in_node->GetLeftOperand(), 0, leftNamed) &&
        CollectNamed(in_node->GetRightOperand(), 0, rightNamed) && !leftNamed.empty() && !rightNamed.empty())
    {
        AutoPtr<ETRelationalExpr> left = MaterializeRelationalExpr(in_node->GetLeftOperand(), nullptr);
        AutoPtr<ETRelationalExpr> right = MaterializeRelationalExpr(in_node->GetRightOperand(), nullptr);
        const bool spill = (JoinChoice::HASH_SPILL == choice) || (JoinChoice::BLOCK_SPILL == choice) ||
                           (JoinChoice::HILBERT_SPILL == choice);
        AutoPtr<ETRelationalExpr> join = MaterializeConditionedJoin(
            *this, in_node, AE_INNER_JOIN, left, right, leftNamed, rightNamed, KeyPairs(), nullptr,
            std::set<AEBooleanExpr*>(), spill ? SPILL_TEST_MEMORY_CAP : 0, HilbertBlockBytes(choice));
        in_node->SetMaterializedExpr(join.Get());
        return join;
    }
    AutoPtr<ETRelationalExpr> left = MaterializeRelationalExpr(in_node->GetLeftOperand(), nullptr);
    AutoPtr<ETRelationalExpr> right = MaterializeRelationalExpr(in_node->GetRightOperand(), nullptr);
    AutoPtr<ETRelationalExpr> join(new ETCrossJoin(left, right));
    in_node->SetMaterializedExpr(join.Get());
    return join;
}
