// The data store's handler of a WHERE condition over one collection table:
// the predicates the translator takes become the table's find filter; a
// predicate whose filter is exact leaves the engine, any other stays with
// it and the filter only narrows what the server sends.
#pragma once

#include "DataStore/DataEngine/Passdown/MDFilterTranslator.h"
#include "Support/ILogger.h"
#include "VAZAziruz/DSIExt/DSIExtSimpleBooleanExprHandler.h"

#include <vector>

namespace Tolva {
namespace DocODBC {

class MDTable;

class MDFilterHandler : public VAZAziruz::DSIExtSimpleBooleanExprHandler
{
public:
    // in_table must be the MDTable that in_tableRef shares.
    MDFilterHandler(Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_tableRef, MDTable& in_table,
                    bool in_useMixedTypeFilter, Support::ILogger* in_logger);

    bool CanHandleMoreClauses() override { return true; }
    // The table with the filters ANDed, or null when none was made.
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> TakeResult() override;

    bool PassdownColumnToLiteral(VAZAziruz::DSIExtColumnRef& in_column, VAZAziruz::AELiteral* in_literal,
                                 bool in_negated, VAZAziruz::SEComparisonType in_op) override;
    bool PassdownColumnToColumn(VAZAziruz::DSIExtColumnRef&, VAZAziruz::DSIExtColumnRef&,
                                VAZAziruz::SEComparisonType) override
    {
        return false;
    }
    bool PassdownColumnInLiterals(VAZAziruz::DSIExtColumnRef& in_column, LiteralList& in_literals) override;
    bool PassdownColumnIsNull(VAZAziruz::DSIExtColumnRef& in_column, bool in_isNull) override;
    // {"$or": [...]} when both sides translate (ANDs inside it too); exact
    // when both sides are.
    bool PassdownOr(VAZAziruz::AEOr* in_node) override;
    // NOT IN besides the base's NOT (... IS NULL).
    bool PassdownNot(VAZAziruz::AENot* in_node) override;

private:
    // One node into its filter: a simple predicate, or an OR or AND of
    // nodes; false when nothing was made. An AND with one side translated
    // gives that side's filter, which is then only a superset.
    bool TranslateNode(VAZAziruz::AEBooleanExpr* in_node, MDBsonHolder& out_filter, bool& out_exact);
    // The field and SQL type of a column of this table that a filter can
    // name; false for anything else.
    bool FieldOf(VAZAziruz::DSIExtColumnRef& in_column, std::string& out_field, tolva_int16& out_sqlType) const;
    // Keeps the filter (a superset still narrows the read); the answer is
    // whether the engine may drop the predicate.
    bool Keep(MDBsonHolder in_filter, bool in_exact);

    Support::SharedPtr<VAZAziruz::DSIExtResultSet> m_tableRef;
    MDTable& m_table;
    MDFilterTranslator m_translator;
    std::vector<MDBsonHolder> m_filters;
    // Set while the IN under a NOT is translated.
    bool m_negateIn = false;
    Support::ILogger* m_logger;
};

} // namespace DocODBC
} // namespace Tolva
