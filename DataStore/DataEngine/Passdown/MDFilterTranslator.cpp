// SQL predicates over the columns of one table into MongoDB query documents.
#include "DataStore/DataEngine/Passdown/MDFilterTranslator.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DataStore/API/MDClient.h"
#include "DataStore/DataEngine/MDBaseTable.h"
#include "DataStore/DataEngine/MDSourceName.h"
#include "DataStore/DataEngine/Passdown/MDPredicateLeaf.h"
#include "DataStore/DataEngine/Passdown/SqlDataUtilities.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBinaryBooleanExpr.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AELikePredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AENullPredicate.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"

namespace Tolva {
namespace DocODBC {

using VAZAziruz::AEValueExpr;

namespace {

// The one expression of a row value, or null for a row of another length.
AEValueExpr* TranslatorSingleExpr(VAZAziruz::AEValueList* in_list)
{
    // Row comparisons such as (a, b) = (1, 2) give null here. GetColumnRef and CreateValue both
    // answer false for null, so callers pass the result on unchecked and such a predicate simply
    // gets no filter.
    return ((nullptr != in_list) && (1 == in_list->GetChildCount())) ? in_list->GetNode(0) : nullptr;
}

// A name step "*" is an array; "*n" an element by position; "*name*" the
// field "*name". A path that names an element by position has no filter.
bool StripArraySteps(std::string& io_path, size_t& out_arrayPos, bool in_allowArray)
{
    // The result is gathered in a local string and written to io_path only on success, so a
    // refused path stays as it was. For "items.*.sku" the steps give "items", then "items." with
    // out_arrayPos 5, then "items.sku"; the position is that of the dot after the array field.
    std::string path;
    size_t start = 0;
    out_arrayPos = std::string::npos;
    // The "<=" lets an empty last step be seen: for "a." the second round starts at 2, the size of
    // the text, reads an empty step and refuses the path. After a normal last step start is size +
    // 1 and the loop ends.
    while (start <= io_path.size())
    {
        size_t end = io_path.find('.', start);
        if (std::string::npos == end)
        {
            end = io_path.size();
        }
        std::string step = io_path.substr(start, end - start);
        start = end + 1;
        if (!step.empty() && ('*' == step[0]))
        {
            if ("*" == step)
            {
                if (!in_allowArray)
                {
                    return false;
                }
                // The array field ends here; the element's field follows.
                out_arrayPos = path.size();
                path.push_back('.');
                continue;
            }
            if ((step.size() < 2) || ('*' != step.back()))
            {
                return false;
            }
            // Only the closing star goes, since the opening one belongs to the field's name:
            // "*id*" becomes "*id". A step such as "*0" has no closing star and was refused above
            // as an element position.
            step.pop_back();
        }
        // A "$" in a step could be read as an operator by the server, and a BSON key cannot hold a
        // zero byte, so neither kind of name can be written into a query document.
        if (step.empty() || (std::string::npos != step.find('$')) || (std::string::npos != step.find('\0')))
        {
            return false;
        }
        // After an array step the path already ends in a dot; adding another would give
        // "items..sku".
        if (!path.empty() && ('.' != path.back()))
        {
            path.push_back('.');
        }
        path += step;
    }
    if (path.empty())
    {
        return false;
    }
    io_path = path;
    return true;
}

} // namespace

MDFilterTranslator::MDFilterTranslator(Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_tableRef,
                                       MDBaseTable& in_table, VAZAziruz::AEStatement* in_statement,
                                       bool in_useMixedTypeFilter)
    : m_tableRef(in_tableRef), m_table(in_table), m_columns(in_table.GetColumnCount()), m_statement(in_statement)
{
    m_options.m_mixedTypes = in_useMixedTypeFilter;
    m_options.m_capabilities = in_table.GetClient().GetCapabilities();
    // Zero stands for an unknown source type and remains for aggregation results, for tables
    // without metadata and for columns beyond the mapped positions.
    m_sourceTypes.assign(m_columns.size(), 0);
    MDTableMetadata metadata;
    if (!in_table.IsAggregationResult() && in_table.GetTableMetadata(metadata))
    {
        std::vector<tolva_uint32> positions;
        metadata.MapColumns(positions);
        // The two bounds matter because the result's columns and the mapped positions are counted
        // separately. The position, not the column number, indexes metadata.m_columns, as the
        // result may hold the table's columns in another order or number.
        for (size_t column = 0; (column < m_sourceTypes.size()) && (column < positions.size()); ++column)
        {
            m_sourceTypes[column] = metadata.m_columns[positions[column]].m_sourceType;
        }
    }
}

MDFilterTranslator::~MDFilterTranslator()
{
}

MDFilter MDFilterTranslator::AndFilters(std::vector<MDFilter>& io_filters)
{
    MDFilter combined = MDFilter::And(io_filters);
    io_filters.clear();
    return combined;
}

// Tables are matched by the identity of the result set, not by name, so a column of another result
// set over the same collection is not taken for one of this table. A true answer also guarantees
// that out_column is a valid index into m_columns, which GetColumn relies on without checking
// again.
bool MDFilterTranslator::GetColumnRef(AEValueExpr* in_expr, tolva_uint16& out_column) const
{
    if (nullptr == in_expr)
    {
        return false;
    }
    if (VAZAziruz::AE_NT_VX_PROXYCOLUMN == in_expr->GetNodeType())
    {
        const VAZAziruz::AEProxyColumn* proxy = static_cast<const VAZAziruz::AEProxyColumn*>(in_expr);
        VAZAziruz::AERelationalExpr* relation = proxy->GetRelationalExpr();
        if ((nullptr == relation) || (VAZAziruz::AE_NT_RX_TABLE != relation->GetNodeType()) ||
            (relation->GetAsTable()->GetTable().Get() != m_tableRef.Get()))
        {
            return false;
        }
        out_column = proxy->GetColNum();
        // out_column is already written when the range check fails, so it may be read only after a
        // true answer.
        return out_column < m_columns.size();
    }
    VAZAziruz::DSIExtColumnRef ref;
    if (!VAZAziruz::GetTableColRef(in_expr, ref) || (ref.m_table.Get() != m_tableRef.Get()) ||
        (ref.m_colIndex >= m_columns.size()))
    {
        return false;
    }
    out_column = ref.m_colIndex;
    return true;
}

bool MDFilterTranslator::ResolveSourceName(tolva_uint16 in_column, FieldInfo& out_field) const
{
    const std::string columnType = m_table.GetColumnType(in_column);
    if ((KeyType::KEY_INDEX == m_table.GetKeyType(in_column)) || MDSourceName::IsArrayCount(columnType) ||
        MDSourceName::IsContainer(columnType))
    {
        return false;
    }
    std::string path;
    m_table.GetSourceName(in_column, path);
    if (MDSourceName::IsAnyMatch(columnType) || MDSourceName::IsWithinMultidimentinalArray(path) ||
        (MDSourceName::DOCUMENT_AS_JSON == path))
    {
        // The field a legacy ANY_MATCH column stands for is no plain field.
        return false;
    }
    size_t arrayPos = std::string::npos;
    // Outside arrays first; then one array level, the last one deciding.
    if (StripArraySteps(path, arrayPos, false))
    {
        out_field.m_path = path;
        out_field.m_arrayPos = std::string::npos;
        return true;
    }
    m_table.GetSourceName(in_column, path);
    if (!StripArraySteps(path, arrayPos, true) || (std::string::npos == arrayPos))
    {
        return false;
    }
    out_field.m_path = path;
    out_field.m_arrayPos = arrayPos;
    // The array field itself must be a plain path.
    return 0 != arrayPos;
}

const MDFilterTranslator::Column* MDFilterTranslator::GetColumn(tolva_uint16 in_column)
{
    Column& column = m_columns[in_column];
    if (!column.m_isResolved)
    {
        // Set before the work, so a column that turns out unusable is not tried again for each
        // predicate that names it.
        column.m_isResolved = true;
        DSI::IColumn* sqlColumn = m_table.GetSelectColumns()->GetColumn(in_column);
        // The null checks must come first, as the model below reads the column's metadata. Callers
        // rely on them too: a non-null result of GetColumn means that the select column and its
        // metadata exist.
        if ((nullptr != sqlColumn) && (nullptr != sqlColumn->GetMetadata()) && m_table.CanFilterOn(in_column) &&
            ResolveSourceName(in_column, column.m_field))
        {
            column.m_model = MDColumnModel::Of(*sqlColumn->GetMetadata(), m_sourceTypes[in_column],
                                               sqlColumn->GetColumnSize());
            column.m_usable = true;
        }
        column.m_field.m_isResolved = true;
    }
    // The pointer stays valid for the translator's life, since m_columns gets its size in the
    // constructor and is not resized afterwards.
    return column.m_usable ? &column : nullptr;
}

// Appends exactly one value when it answers true and nothing when it answers false, so the IN list
// can call it once per element on the same vector.
bool MDFilterTranslator::CreateValue(AEValueExpr* in_expr, std::vector<MDPassdownValue>& io_values) const
{
    size_t minus = 0;
    AEValueExpr* expr = in_expr;
    while ((nullptr != expr) && (VAZAziruz::AE_NT_VX_NEGATE == expr->GetNodeType()))
    {
        ++minus;
        expr = expr->GetAsUnaryValueExpr()->GetOperand();
    }
    // A sign over a value without a negation (text, BIT, an interval) is the
    // engine's to refuse, even when the signs cancel: the filter stays with it.
    if ((nullptr == expr) || ((0 != minus) && !SqlDataUtilities::CanNegate(*expr->GetMetadata())))
    {
        return false;
    }
    // Signs cancel in pairs: - - 5 counts two and stays 5, while - - - 5 counts three and becomes
    // -5.
    const bool negate = 1 == (minus % 2);
    switch (expr->GetNodeType())
    {
    case VAZAziruz::AE_NT_VX_NULL:
    {
        // The sign is dropped here because minus NULL is still NULL; only the type of the
        // expression is kept.
        Support::AutoPtr<Support::SqlData> value = SqlDataUtilities::GetNullData(*expr->GetMetadata());
        io_values.push_back(MDPassdownValue::FromData(*value));
        return true;
    }
    case VAZAziruz::AE_NT_VX_PARAMETER:
    {
        VAZAziruz::AEParameter* parameter = expr->GetAsParameter();
        // Read at each execution from the statement's holder of the
        // parameter's value; never when one tree serves several sets.
        VAZAziruz::AEStatement* statement = m_statement;
        // Without a statement there is no holder to read the value from. A value that changes
        // while the statement runs, a static default or a parameter that is not plain input cannot
        // be fixed once per execution, so the predicate is left to the engine.
        if ((nullptr == statement) || parameter->ValueVariesDuringExecution() ||
            parameter->IsStaticDefault() || (DSI::DSI_PARAM_INPUT != parameter->GetParameterType()))
        {
            return false;
        }
        // The value is not known yet, so the sign travels with the holder instead of being applied
        // now, as it is for a literal.
        io_values.push_back(MDPassdownValue::FromParameter(statement->GetOrCreateParameterData(parameter),
                                                           *parameter->GetMetadata(), negate));
        return true;
    }
    case VAZAziruz::AE_NT_VX_LITERAL:
    {
        Support::AutoPtr<Support::SqlData> value = SqlDataUtilities::GetLiteralData(*expr->GetAsLiteral());
        if (value.IsNull())
        {
            return false;
        }
        if (negate)
        {
            SqlDataUtilities::NegateData(*value);
        }
        io_values.push_back(MDPassdownValue::FromData(*value));
        return true;
    }
    default:
        return false;
    }
}

void MDFilterTranslator::Emit(const std::shared_ptr<MDPredicateLeaf>& in_leaf, TranslationResult& out_result) const
{
    // A parameter's value arrives only at execution, so nothing can be promised about the document
    // now. The flags take the cautious side: rows are checked again and the document does not
    // count as exact for the BSON types.
    if (in_leaf->HasParameter())
    {
        out_result.m_filter = MDFilter::Deferred(in_leaf);
        out_result.m_isSuperset = true;
        out_result.m_isTypeExact = false;
        return;
    }
    MDBsonHolder document;
    // When the leaf cannot build a document, m_filter stays null. Callers must look at that before
    // the flags, which mean nothing without a filter.
    if (!in_leaf->Build(document, out_result.m_isSuperset, out_result.m_isTypeExact))
    {
        return;
    }
    out_result.m_filter = MDFilter::Fixed(std::move(document));
}

void MDFilterTranslator::Translate(VAZAziruz::AEBooleanExpr* in_expr, TranslationResult& out_result)
{
    // The overload below returns without touching the result for whatever it does not translate,
    // so the result has to start empty or an earlier filter would be taken for this predicate's.
    out_result = TranslationResult();
    Translate(in_expr, false, out_result);
}

void MDFilterTranslator::Translate(VAZAziruz::AEBooleanExpr* in_expr, bool in_negated, TranslationResult& out_result)
{
    if (nullptr == in_expr)
    {
        return;
    }
    switch (in_expr->GetNodeType())
    {
    case VAZAziruz::AE_NT_BX_AND:
        TranslateAndOr(in_expr->GetAsBinaryBooleanExpr(), true, in_negated, out_result);
        return;
    case VAZAziruz::AE_NT_BX_OR:
        TranslateAndOr(in_expr->GetAsBinaryBooleanExpr(), false, in_negated, out_result);
        return;
    case VAZAziruz::AE_NT_BX_NOT:
        // The negation is carried down instead of wrapped around a finished filter, because a
        // filter may keep too many rows and its opposite would then lose some. For NOT (a = 1 AND
        // f(b) = 2) the inner AND could be sent as a = 1 alone; negating that would drop rows with
        // a = 1 whose f(b) is 3. Two NOTs cancel.
        Translate(in_expr->GetAsNot()->GetOperand(), !in_negated, out_result);
        return;
    case VAZAziruz::AE_NT_BX_COMPARISON:
        TranslateComparison(in_expr->GetAsComparison(), in_negated, out_result);
        return;
    case VAZAziruz::AE_NT_BX_INPREDICATE:
        TranslateInPredicate(in_expr->GetAsInPredicate(), in_negated, out_result);
        return;
    case VAZAziruz::AE_NT_BX_LIKEPREDICATE:
        TranslateLikePredicate(in_expr->GetAsLikePredicate(), in_negated, out_result);
        return;
    case VAZAziruz::AE_NT_BX_NULLPREDICATE:
        TranslateNullPredicate(in_expr->GetAsNullPredicate(), in_negated, out_result);
        return;
    default:
        return;
    }
}

void MDFilterTranslator::TranslateAndOr(VAZAziruz::AEBinaryBooleanExpr* in_expr, bool in_isAnd, bool in_negated,
                                        TranslationResult& out_result)
{
    // NOT over AND is an OR of the negated operands, and the other way round.
    const bool isAnd = in_isAnd != in_negated;
    TranslationResult left;
    TranslationResult right;
    Translate(in_expr->GetLeftOperand(), in_negated, left);
    Translate(in_expr->GetRightOperand(), in_negated, right);
    const bool madeLeft = !left.m_filter.IsNull();
    const bool madeRight = !right.m_filter.IsNull();
    if (isAnd && (madeLeft != madeRight))
    {
        // Either side alone keeps every row of the AND.
        out_result = madeLeft ? left : right;
        // The missing side was not tested, so the engine must check each row again even if the
        // side taken was exact by itself.
        out_result.m_isSuperset = true;
        return;
    }
    // An OR with one side missing gets no filter: for a = 1 OR f(b) = 2, sending a = 1 alone would
    // lose rows that only the second side accepts. An AND arrives here only when neither side was
    // made.
    if (!madeLeft || !madeRight)
    {
        return;
    }
    out_result.m_filter = isAnd ? MDFilter::And({left.m_filter, right.m_filter})
                                : MDFilter::Or({left.m_filter, right.m_filter});
    // One loose side makes the whole document loose, while exactness over the BSON types needs
    // both sides.
    out_result.m_isSuperset = left.m_isSuperset || right.m_isSuperset;
    out_result.m_isTypeExact = left.m_isTypeExact && right.m_isTypeExact;
}

void MDFilterTranslator::TranslateComparison(VAZAziruz::AEComparison* in_expr, bool in_negated,
                                             TranslationResult& out_result)
{
    AEValueExpr* left = TranslatorSingleExpr(in_expr->GetLeftOperand());
    AEValueExpr* right = TranslatorSingleExpr(in_expr->GetRightOperand());
    VAZAziruz::SEComparisonType op = in_expr->GetComparisonOp();
    tolva_uint16 column = 0;
    AEValueExpr* valueExpr = right;
    if (!GetColumnRef(left, column))
    {
        if (!GetColumnRef(right, column))
        {
            return;
        }
        // With the value on the left the operator turns round: 5 < a becomes a > 5. This comes
        // before the negation, so NOT (5 < a) ends as a <= 5.
        op = VAZAziruz::AEComparison::GetMirroredOp(op);
        valueExpr = left;
    }
    if (in_negated)
    {
        // NOT (a < b) is a >= b: both false for NULL.
        op = VAZAziruz::AEComparison::GetNegatedOp(op);
    }
    const Column* info = GetColumn(column);
    MDPredicateLeaf::Spec spec;
    // Support is asked for the final operator, after mirroring and negation. A comparison of two
    // columns ends here as well, because CreateValue refuses a column as the value.
    if ((nullptr == info) || (nullptr == in_expr->GetMetadata()) || !CreateValue(valueExpr, spec.m_values) ||
        !MDFieldTestBuilder::Supports(info->m_model, *in_expr->GetMetadata(), op, m_options))
    {
        return;
    }
    spec.m_kind = MDPredicateLeaf::COMPARISON;
    spec.m_field = info->m_field;
    spec.m_model = info->m_model;
    spec.m_op = op;
    // The leaf owns a copy of the type, since with a parameter its document is built later than
    // this call.
    spec.m_type.reset(in_expr->GetMetadata()->Clone());
    spec.m_options = m_options;
    Emit(std::make_shared<MDPredicateLeaf>(std::move(spec)), out_result);
}

void MDFilterTranslator::TranslateInPredicate(VAZAziruz::AEInPredicate* in_expr, bool in_negated,
                                              TranslationResult& out_result)
{
    tolva_uint16 column = 0;
    VAZAziruz::AENode* right = in_expr->GetRightOperand();
    // Only a written list of values is taken, so IN over a subquery stays with the engine.
    if (!GetColumnRef(TranslatorSingleExpr(in_expr->GetLeftOperand()), column) || (nullptr == right) ||
        (VAZAziruz::AE_NT_VALUELIST != right->GetNodeType()) || (nullptr == in_expr->GetMetadata()))
    {
        return;
    }
    const Column* info = GetColumn(column);
    if ((nullptr == info) ||
        !MDFieldTestBuilder::Supports(info->m_model, *in_expr->GetMetadata(), VAZAziruz::SE_COMP_EQ, m_options))
    {
        return;
    }
    MDPredicateLeaf::Spec spec;
    VAZAziruz::AEValueList* list = right->GetAsValueList();
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        // One element that cannot be written leaves the whole list.
        if (!CreateValue(list->GetNode(i), spec.m_values))
        {
            // Leaving out just that element would lose rows: a IN (1, f(2)) sent as a IN (1)
            // misses those equal to f(2).
            return;
        }
    }
    spec.m_kind = MDPredicateLeaf::IN_LIST;
    spec.m_field = info->m_field;
    spec.m_model = info->m_model;
    spec.m_negated = in_negated;
    spec.m_type.reset(in_expr->GetMetadata()->Clone());
    spec.m_options = m_options;
    Emit(std::make_shared<MDPredicateLeaf>(std::move(spec)), out_result);
}

void MDFilterTranslator::TranslateLikePredicate(VAZAziruz::AELikePredicate* in_expr, bool in_negated,
                                                TranslationResult& out_result)
{
    tolva_uint16 column = 0;
    if (!GetColumnRef(in_expr->GetLeftOperand(), column))
    {
        return;
    }
    const Column* info = GetColumn(column);
    DSI::IColumn* sqlColumn = m_table.GetSelectColumns()->GetColumn(column);
    MDPredicateLeaf::Spec spec;
    // An escape character that cannot be written stops the whole predicate, as the pattern would
    // mean something else without it.
    if ((nullptr == info) || (MDColumnModel::TEXT != info->m_model.m_family) ||
        !CreateValue(in_expr->GetRightOperand(), spec.m_values) ||
        (in_expr->HasEscapeCharacter() && !CreateValue(in_expr->GetEscapeCharacter(), spec.m_escape)))
    {
        return;
    }
    spec.m_kind = MDPredicateLeaf::LIKE;
    spec.m_field = info->m_field;
    spec.m_model = info->m_model;
    spec.m_negated = in_negated;
    // The engine matches in the type of the LIKE, whose code units "_" counts.
    spec.m_type.reset((nullptr != in_expr->GetMetadata()) ? in_expr->GetMetadata()->Clone()
                                                          : sqlColumn->GetMetadata()->Clone());
    spec.m_options = m_options;
    Emit(std::make_shared<MDPredicateLeaf>(std::move(spec)), out_result);
}

void MDFilterTranslator::TranslateNullPredicate(VAZAziruz::AENullPredicate* in_expr, bool in_negated,
                                                TranslationResult& out_result)
{
    tolva_uint16 column = 0;
    if (!GetColumnRef(TranslatorSingleExpr(in_expr->GetOperand()), column))
    {
        return;
    }
    const Column* info = GetColumn(column);
    // The array null filter needs "$elemMatch" with "$not" inside.
    if ((nullptr == info) || (info->m_field.IsInArray() && !in_negated && !m_options.m_capabilities.m_elemMatch))
    {
        return;
    }
    MDPredicateLeaf::Spec spec;
    // This is the one kind of leaf that carries neither values nor a type; the field, the model
    // and the negation are all it is given besides the options.
    spec.m_kind = MDPredicateLeaf::NULL_TEST;
    spec.m_field = info->m_field;
    spec.m_model = info->m_model;
    spec.m_negated = in_negated;
    spec.m_options = m_options;
    Emit(std::make_shared<MDPredicateLeaf>(std::move(spec)), out_result);
}

} // namespace DocODBC
} // namespace Tolva
