// The data store's handler of a WHERE condition over one table: each
// predicate the translator takes becomes part of the table's find filter
// (or the "$match" of its pipeline). A predicate whose document keeps
// exactly its rows leaves the engine; any other stays with it, and its
// document still narrows what the server sends.
#pragma once

#include "DataStore/DataEngine/Passdown/MDFilterTranslator.h"
#include "Support/ILogger.h"
#include "VAZAziruz/DSIExt/DSIExtAbstractBooleanExprHandler.h"

#include <vector>

namespace Tolva {
namespace DocODBC {

class MDBaseTable;

class MDFilterHandler : public VAZAziruz::DSIExtAbstractBooleanExprHandler
{
public:
    // in_table must be the data store's result set that in_tableRef shares;
    // in_statement holds the values of the parameters that may be passed
    // down (null: none may).
    MDFilterHandler(Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_tableRef, MDBaseTable& in_table,
                    VAZAziruz::AEStatement* in_statement, bool in_useMixedTypeFilter, Support::ILogger* in_logger);
    ~MDFilterHandler() override;

    bool CanHandleMoreClauses() override { return true; }
    // The table with the filters ANDed, or null when none was made.
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> TakeResult() override;

    bool PassdownComparison(VAZAziruz::AEComparison* in_node) override;
    bool PassdownInPredicate(VAZAziruz::AEInPredicate* in_node) override;
    bool PassdownLikePredicate(VAZAziruz::AELikePredicate* in_node) override;
    bool PassdownNot(VAZAziruz::AENot* in_node) override;
    bool PassdownNullPredicate(VAZAziruz::AENullPredicate* in_node) override;
    bool PassdownOr(VAZAziruz::AEOr* in_node) override;

private:
    // Translates the node, keeps its document (a wider one still narrows
    // the read) and answers whether the engine may drop the predicate.
    bool Offer(VAZAziruz::AEBooleanExpr* in_node);

    Support::SharedPtr<VAZAziruz::DSIExtResultSet> m_tableRef;
    MDBaseTable& m_table;
    MDFilterTranslator m_translator;
    std::vector<MDFilter> m_filters;
    bool m_useMixedTypeFilter;
    Support::ILogger* m_logger;
};

} // namespace DocODBC
} // namespace Tolva
