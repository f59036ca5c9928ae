// The conjuncts of a relation's filter that an index seek could serve.
#include "VAZAziruz/DSIExt/AEIndexUtilities.h"

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AELikePredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AENullPredicate.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/DSIExt/AEEqualityPredicate.h"
#include "VAZAziruz/DSIExt/AEInIndexablePredicate.h"
#include "VAZAziruz/DSIExt/AEIndexablePredicate.h"
#include "VAZAziruz/DSIExt/AEPrefixPredicate.h"
#include "VAZAziruz/DSIExt/AERangePredicate.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Turns the conjuncts of one relation's filter into predicates that an index seek can use. The
// entry function at the end sends each conjunct by node type to a helper, which either appends to
// the output or returns quietly when the shape does not fit. Equalities, IN lists, prefixes and
// null tests are appended at once, while lower and upper bounds go through one shared RangePairing
// that joins them per column. Its Finish must run after the last conjunct, or bounds without a
// partner would be lost.
const char* const AE_INDEX_UTILITIES_UNIT = "DSIExt/AEIndexUtilities";

// The column number when the value is a column of the relation itself (or a
// proxy read from it); anything else, an expression over a column among
// them, is none.
bool ColumnOfRelation(AEValueExpr* in_value, AERelationalExpr* in_relation, tolva_uint16& out_column)
{
    if (AE_NT_VX_COLUMN == in_value->GetNodeType())
    {
        AEColumn* column = in_value->GetAsColumn();
        // The match is by node identity, not by name. The column number is written only on
        // success, so callers must not use it after false.
        if (static_cast<AERelationalExpr*>(column->GetNamedRelationalExpr()) == in_relation)
        {
            out_column = column->GetColumnNum();
            return true;
        }
        return false;
    }
    if (AE_NT_VX_PROXYCOLUMN == in_value->GetNodeType())
    {
        AEProxyColumn* proxy = in_value->GetAsProxyColumn();
        if (proxy->GetRelationalExpr() == in_relation)
        {
            out_column = proxy->GetColNum();
            return true;
        }
    }
    return false;
}

// A null or empty operand list throws here, so callers need not test the list themselves.
AEValueExpr* FirstValue(AEValueList* in_list)
{
    if ((nullptr == in_list) || (0 == in_list->GetChildCount()))
    {
        SETHROW_INVALID_ARG(AE_INDEX_UTILITIES_UNIT);
    }
    return in_list->GetNode(0);
}

// Bounds met but not paired yet, one each way per column.
class RangePairing
{
public:
    RangePairing(AERelationalExpr* in_relation, AutoVector<AEIndexablePredicate>& io_predicates)
        : m_relation(in_relation), m_predicates(io_predicates)
    {
    }

    // Joins a bound with a waiting one of the opposite direction on the same column, or stores it.
    // For a > 1, a < 5, a > 2 the first waits, the second takes it out and appends the range 1 to
    // 5, and the third waits again for Finish. A column is thus never in both maps.
    void Add(tolva_uint16 in_column, const RangePredicateEndpoint& in_end, bool in_isLower)
    {
        std::map<tolva_uint16, RangePredicateEndpoint>& other = in_isLower ? m_upper : m_lower;
        std::map<tolva_uint16, RangePredicateEndpoint>& same = in_isLower ? m_lower : m_upper;
        std::map<tolva_uint16, RangePredicateEndpoint>::iterator pending = other.find(in_column);
        if (other.end() != pending)
        {
            // Copied before the erase destroys the map entry. The new predicate copies both ends,
            // so the addresses passed to it need not outlive this call.
            const RangePredicateEndpoint waiting = pending->second;
            other.erase(pending);
            m_predicates.push_back(in_isLower ? new AERangePredicate(m_relation, in_column, &in_end, &waiting)
                                              : new AERangePredicate(m_relation, in_column, &waiting, &in_end));
            return;
        }
        // A second bound the same way is left to the recheck.
        same.insert(std::make_pair(in_column, in_end));
    }

    // The single ends: lower ones, then upper ones, by column.
    void Finish()
    {
        // The maps are not cleared here, so a second call would append the same ranges again.
        for (const std::pair<const tolva_uint16, RangePredicateEndpoint>& lower : m_lower)
        {
            // Add joins opposite bounds as soon as they meet, so a column present in both maps
            // means that rule was broken.
            if (0 != m_upper.count(lower.first))
            {
                SETHROW_INVALID_OPR(AE_INDEX_UTILITIES_UNIT, "ExtractIndexablePredicates");
            }
            m_predicates.push_back(new AERangePredicate(m_relation, lower.first, &lower.second, nullptr));
        }
        for (const std::pair<const tolva_uint16, RangePredicateEndpoint>& upper : m_upper)
        {
            m_predicates.push_back(new AERangePredicate(m_relation, upper.first, nullptr, &upper.second));
        }
    }

private:
    AERelationalExpr* m_relation;
    AutoVector<AEIndexablePredicate>& m_predicates;
    // Bounds still waiting for a partner, keyed by column. Inserting never replaces an entry, so
    // of a > 1 and a > 2 the first stays.
    std::map<tolva_uint16, RangePredicateEndpoint> m_lower;
    std::map<tolva_uint16, RangePredicateEndpoint> m_upper;
};

// Handles a bare column compared with a value, the column being on either side. An equality is
// appended directly; an ordering becomes one end handed to the pairing.
void ExtractComparison(AEComparison& in_comparison, AERelationalExpr* in_relation,
                       AutoVector<AEIndexablePredicate>& io_predicates, RangePairing& io_ranges)
{
    AEValueExpr* left = FirstValue(in_comparison.GetLeftOperand());
    AEValueExpr* right = FirstValue(in_comparison.GetRightOperand());
    SEComparisonType op = in_comparison.GetComparisonOp();
    if (SE_COMP_NE == op)
    {
        return;
    }
    const bool leftReads = AETreeSearcher::IsRelationReferencedInSubTree(in_relation, left);
    const bool rightReads = AETreeSearcher::IsRelationReferencedInSubTree(in_relation, right);
    // Exactly one side may read the relation. With both, as in a = b, the value would change from
    // row to row; with neither there is no column to seek on.
    if (leftReads == rightReads)
    {
        return;
    }
    AEValueExpr* columnSide = leftReads ? left : right;
    AEValueExpr* value = leftReads ? right : left;
    tolva_uint16 column = 0;
    // A side such as a + 1 reads the relation but is no bare column, so it ends here, as does a
    // value whose type cannot be converted for the index.
    if (!ColumnOfRelation(columnSide, in_relation, column) ||
        !AEIndexUtilities::IsSupportedConversionForIndexing(*value->GetMetadata(), *columnSide->GetMetadata()))
    {
        return;
    }
    if (SE_COMP_EQ == op)
    {
        io_predicates.push_back(new AEEqualityPredicate(&in_comparison, in_relation, column, value));
        return;
    }
    // Equality and <> have already left, so any other operator throws instead of passing for an
    // upper bound below.
    if ((SE_COMP_GT != op) && (SE_COMP_GE != op) && (SE_COMP_LT != op) && (SE_COMP_LE != op))
    {
        SETHROW_INVALID_OPR(AE_INDEX_UTILITIES_UNIT, "ExtractIndexablePredicates");
    }
    // Bounds are stated from the column's side: 5 < a is turned into a > 5, a lower bound.
    if (!leftReads)
    {
        op = AEComparison::GetMirroredOp(op);
    }
    // For a >= 5 both the inclusive flag and the lower flag are true; for a < 5 both are false,
    // giving an exclusive upper bound.
    const RangePredicateEndpoint end = {&in_comparison, value, (SE_COMP_GE == op) || (SE_COMP_LE == op)};
    io_ranges.Add(column, end, (SE_COMP_GT == op) || (SE_COMP_GE == op));
}

// Takes only an explicit value list that does not read the relation, since values drawn from its
// own rows would not be known before the seek.
void ExtractIn(AEInPredicate& in_in, AERelationalExpr* in_relation, AutoVector<AEIndexablePredicate>& io_predicates)
{
    tolva_uint16 column = 0;
    AENode* values = in_in.GetRightOperand();
    if (!ColumnOfRelation(FirstValue(in_in.GetLeftOperand()), in_relation, column) ||
        (AE_NT_VALUELIST != values->GetNodeType()) ||
        AETreeSearcher::IsRelationReferencedInSubTree(in_relation, values))
    {
        return;
    }
    io_predicates.push_back(new AEInIndexablePredicate(&in_in, in_relation, column));
}

bool IsCharacterLiteral(AEValueExpr* in_value)
{
    return (nullptr != in_value) && (AE_NT_VX_LITERAL == in_value->GetNodeType()) &&
           (PS_LITERAL_CHARSTR == in_value->GetAsLiteral()->GetLiteralType());
}

// Gathers the literal text before the first live wildcard. With escape '!', 'a!%b%' marks position
// 2 as literal, finds the live '%' at 4 and yields the prefix 'a%b', which covers the whole
// pattern.
void ExtractLike(AELikePredicate& in_like, AERelationalExpr* in_relation,
                 AutoVector<AEIndexablePredicate>& io_predicates)
{
    tolva_uint16 column = 0;
    AEValueExpr* pattern = in_like.GetRightOperand();
    if (!ColumnOfRelation(in_like.GetLeftOperand(), in_relation, column) || !IsCharacterLiteral(pattern))
    {
        return;
    }
    const tolva_wstring& literal = pattern->GetAsLiteral()->GetLiteralValue();
    std::u16string text;
    // Positions in this copy must equal those in the literal, because the prefix is later cut from
    // the literal by the same index.
    for (tolva_int32 i = 0; i < literal.GetLength(); ++i)
    {
        text.push_back(literal.CodeUnitAt(i));
    }
    // A pattern with no '%' at all, such as 'abc' or 'ab_', yields nothing and leaves before its
    // escapes are checked.
    if (std::u16string::npos == text.find(u'%'))
    {
        return;
    }
    // The positions an escape character makes literal.
    std::set<size_t> escaped;
    char16_t escape = 0;
    if (in_like.HasEscapeCharacter())
    {
        if (!IsCharacterLiteral(in_like.GetEscapeCharacter()))
        {
            return;
        }
        const tolva_wstring& given = in_like.GetEscapeCharacter()->GetAsLiteral()->GetLiteralValue();
        // The escape must be a single code unit and no wildcard itself; otherwise this is an SQL
        // error, not a quiet return.
        if ((1 != given.GetLength()) || (u'%' == given.CodeUnitAt(0)) || (u'_' == given.CodeUnitAt(0)))
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ESC_CHAR), std::vector<tolva_wstring>{given}));
        }
        escape = given.CodeUnitAt(0);
        // Moves on by two so that the second half of a pair is not read as a new escape: in '!!%'
        // position 1 is literal and the '%' at 2 stays live.
        for (size_t at = text.find(escape); std::u16string::npos != at; at = text.find(escape, at + 2))
        {
            const char16_t next = (at + 1 < text.size()) ? text[at + 1] : 0;
            if ((at + 1 >= text.size()) || ((escape != next) && (u'%' != next) && (u'_' != next)))
            {
                TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ESC_SQNCE)));
            }
            escaped.insert(at + 1);
        }
    }
    const auto firstUnescaped = [&](char16_t in_wildcard) {
        for (size_t at = text.find(in_wildcard); std::u16string::npos != at; at = text.find(in_wildcard, at + 1))
        {
            if (0 == escaped.count(at))
            {
                return at;
            }
        }
        return std::u16string::npos;
    };
    const size_t percent = firstUnescaped(u'%');
    // The earlier search counted escaped signs too; in 'a!%' the only '%' is literal, so nothing
    // is left to use.
    if (std::u16string::npos == percent)
    {
        return;
    }
    const size_t underscore = firstUnescaped(u'_');
    size_t end = percent;
    bool isPrefixOnly = false;
    // Without a live underscore the prefix says everything if only '%' signs follow: 'ab%%'
    // qualifies, 'ab%c' does not.
    if (std::u16string::npos == underscore)
    {
        isPrefixOnly = std::u16string::npos == text.find_first_not_of(u'%', percent);
    }
    else
    {
        // In 'ab_c%' the underscore at 2 comes before the percent at 4, so the prefix is 'ab'. The
        // flag stays false, as that prefix admits more rows than the pattern.
        end = std::min(percent, underscore);
    }
    tolva_wstring prefix;
    for (size_t at = 0; at < end; ++at)
    {
        // Drops the escape that opens a pair and keeps the character it protects, so '!!'
        // contributes one '!'.
        if ((0 != escape) && (escape == text[at]) && (0 != escaped.count(at + 1)) && (0 == escaped.count(at)))
        {
            continue;
        }
        prefix += literal.Substr(static_cast<tolva_int32>(at), 1);
    }
    // LIKE '%' passes every non-null value and so becomes IS NOT NULL, while '%c' gives a seek
    // nothing to start from.
    if (prefix.IsEmpty())
    {
        if (isPrefixOnly)
        {
            io_predicates.push_back(new AEIndexablePredicate(INDEXABLE_IS_NOT_NULL, &in_like, in_relation, column));
        }
        return;
    }
    io_predicates.push_back(new AEPrefixPredicate(&in_like, in_relation, column, prefix, isPrefixOnly));
}

// The parent is the whole conjunct: for NOT (a IS NULL) it is the NOT node, not the null predicate
// inside.
void ExtractNull(AEBooleanExpr* in_parent, AENullPredicate& in_null, IndexablePredicateType in_type,
                 AERelationalExpr* in_relation, AutoVector<AEIndexablePredicate>& io_predicates)
{
    tolva_uint16 column = 0;
    if (ColumnOfRelation(FirstValue(in_null.GetOperand()), in_relation, column))
    {
        io_predicates.push_back(new AEIndexablePredicate(in_type, in_parent, in_relation, column));
    }
}

} // namespace

// Appends without clearing the output. A joined range lands where its second bound is met;
// one-sided ranges come last.
void AEIndexUtilities::ExtractIndexablePredicates(AERelationalExpr* in_indexedRelation,
                                                  const std::vector<AEBooleanExpr*>& in_conjuncts,
                                                  AutoVector<AEIndexablePredicate>& out_predicates)
{
    TOLVA_ASSERT_AS(in_indexedRelation, "in_indexedRelation");
    RangePairing ranges(in_indexedRelation, out_predicates);
    for (AEBooleanExpr* conjunct : in_conjuncts)
    {
        if (nullptr == conjunct)
        {
            SETHROW_INVALID_ARG(AE_INDEX_UTILITIES_UNIT);
        }
        switch (conjunct->GetNodeType())
        {
        case AE_NT_BX_COMPARISON:
            ExtractComparison(*conjunct->GetAsComparison(), in_indexedRelation, out_predicates, ranges);
            break;
        case AE_NT_BX_INPREDICATE:
            ExtractIn(*conjunct->GetAsInPredicate(), in_indexedRelation, out_predicates);
            break;
        case AE_NT_BX_LIKEPREDICATE:
            ExtractLike(*conjunct->GetAsLikePredicate(), in_indexedRelation, out_predicates);
            break;
        case AE_NT_BX_NOT:
        {
            // NOT is looked through only for a null test; other negations yield nothing.
            AEBooleanExpr* operand = conjunct->GetAsNot()->GetOperand();
            if (AE_NT_BX_NULLPREDICATE == operand->GetNodeType())
            {
                ExtractNull(conjunct, *operand->GetAsNullPredicate(), INDEXABLE_IS_NOT_NULL, in_indexedRelation,
                            out_predicates);
            }
            break;
        }
        case AE_NT_BX_NULLPREDICATE:
            ExtractNull(conjunct, *conjunct->GetAsNullPredicate(), INDEXABLE_IS_NULL, in_indexedRelation,
                        out_predicates);
            break;
        default:
            break;
        }
    }
    ranges.Finish();
}
