// SQL predicates over the columns of one table into MongoDB query
// documents: comparisons, IN lists, LIKE and IS NULL, over fields outside
// arrays or inside them, with literals, NULL and dynamic parameters as
// values; AND, OR and NOT of them (NOT taken down to the predicates, whose
// negated forms are built directly). Each translation says whether its
// document may keep documents the predicate rejects (then the engine checks
// every row again) and whether it judges documents of every BSON type as
// the engine does (what the mixed-type filter asks to take it as exact).
#pragma once

#include "DataStore/DataEngine/Passdown/FieldInfo.h"
#include "DataStore/DataEngine/Passdown/MDColumnModel.h"
#include "DataStore/DataEngine/Passdown/MDFieldTestBuilder.h"
#include "DataStore/DataEngine/Passdown/MDFilter.h"
#include "DataStore/DataEngine/Passdown/MDPassdownValue.h"
#include "Support/SharedPtr.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace VAZAziruz {
class AEBinaryBooleanExpr;
class AEBooleanExpr;
class AEComparison;
class AEInPredicate;
class AELikePredicate;
class AENullPredicate;
class AEStatement;
class AEValueExpr;
class DSIExtResultSet;
} // namespace VAZAziruz

namespace DocODBC {

class MDBaseTable;
class MDPredicateLeaf;

struct TranslationResult
{
    MDFilter m_filter;
    // The document may keep documents the predicate rejects.
    bool m_isSuperset = false;
    // The document judges every BSON type as the engine does.
    bool m_isTypeExact = false;
};

class MDFilterTranslator
{
public:
    // in_table is the table's result set, which in_tableRef shares; dynamic
    // parameters are taken as values only with the statement that holds
    // their values (in_statement, which may be null).
    MDFilterTranslator(Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_tableRef, MDBaseTable& in_table,
                       VAZAziruz::AEStatement* in_statement, bool in_useMixedTypeFilter);
    ~MDFilterTranslator();

    // Leaves out_result without a filter for a predicate it does not translate.
    void Translate(VAZAziruz::AEBooleanExpr* in_expr, TranslationResult& out_result);

    // None, the one, or {"$and": [...]} in order; the list is emptied.
    static MDFilter AndFilters(std::vector<MDFilter>& io_filters);

private:
    struct Column
    {
        FieldInfo m_field;
        MDColumnModel m_model;
        bool m_usable = false;
        bool m_isResolved = false;
    };

    void Translate(VAZAziruz::AEBooleanExpr* in_expr, bool in_negated, TranslationResult& out_result);
    void TranslateAndOr(VAZAziruz::AEBinaryBooleanExpr* in_expr, bool in_isAnd, bool in_negated,
                        TranslationResult& out_result);
    void TranslateComparison(VAZAziruz::AEComparison* in_expr, bool in_negated, TranslationResult& out_result);
    void TranslateInPredicate(VAZAziruz::AEInPredicate* in_expr, bool in_negated, TranslationResult& out_result);
    void TranslateLikePredicate(VAZAziruz::AELikePredicate* in_expr, bool in_negated, TranslationResult& out_result);
    void TranslateNullPredicate(VAZAziruz::AENullPredicate* in_expr, bool in_negated, TranslationResult& out_result);

    // The column of this table the expression is (a column, or a proxy
    // column over this table's node).
    bool GetColumnRef(VAZAziruz::AEValueExpr* in_expr, tolva_uint16& out_column) const;
    // The column's field and model, worked out once; null when no filter
    // can name it.
    const Column* GetColumn(tolva_uint16 in_column);
    bool ResolveSourceName(tolva_uint16 in_column, FieldInfo& out_field) const;
    // A literal, NULL or usable parameter, with its unary minus signs; false
    // for anything else.
    bool CreateValue(VAZAziruz::AEValueExpr* in_expr, std::vector<MDPassdownValue>& io_values) const;
    // The leaf's document now, or a deferred one for a parameter.
    void Emit(const std::shared_ptr<MDPredicateLeaf>& in_leaf, TranslationResult& out_result) const;

    Support::SharedPtr<VAZAziruz::DSIExtResultSet> m_tableRef;
    MDBaseTable& m_table;
    std::vector<Column> m_columns;
    VAZAziruz::AEStatement* m_statement;
    MDFieldTestBuilder::Options m_options;
    // The source types of the table's columns, by column (0: unknown).
    std::vector<tolva_uint32> m_sourceTypes;
};

} // namespace DocODBC
} // namespace Tolva
