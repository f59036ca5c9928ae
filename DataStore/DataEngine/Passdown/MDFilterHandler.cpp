// The data store's handler of a WHERE condition over one table.
#include "DataStore/DataEngine/Passdown/MDFilterHandler.h"

#include "DataStore/Core/MDLog.h"
#include "DataStore/DataEngine/MDBaseTable.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AELikePredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AENullPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"

namespace Tolva {
namespace DocODBC {

namespace {

const char* const FILTER_HANDLER_CLASS = "MDFilterHandler";

} // namespace

MDFilterHandler::MDFilterHandler(Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_tableRef, MDBaseTable& in_table,
                                 VAZAziruz::AEStatement* in_statement, bool in_useMixedTypeFilter,
                                 Support::ILogger* in_logger)
    : m_tableRef(in_tableRef),
      m_table(in_table),
      m_translator(in_tableRef, in_table, in_statement, in_useMixedTypeFilter),
      m_useMixedTypeFilter(in_useMixedTypeFilter),
      m_logger(in_logger)
{
    MD_LOG_ENTRANCE(m_logger, FILTER_HANDLER_CLASS, "MDFilterHandler");
}

MDFilterHandler::~MDFilterHandler()
{
    MD_LOG_ENTRANCE(m_logger, FILTER_HANDLER_CLASS, "~MDFilterHandler");
}

// Shared by all the Passdown methods. The answer tells the engine whether it may drop the
// predicate, so true is returned only when the document alone decides the rows.
bool MDFilterHandler::Offer(VAZAziruz::AEBooleanExpr* in_node)
{
    TranslationResult result;
    m_translator.Translate(in_node, result);
    // Without a document nothing is kept, and the predicate is left wholly to the engine.
    if (result.m_filter.IsNull())
    {
        return false;
    }
    // Kept whether or not it is exact, since a wider document still spares the server from sending
    // some rows.
    m_filters.push_back(result.m_filter);
    // A superset is never exact. Under the mixed-type filter the types must be exact too: with
    // m_isSuperset false and m_isTypeExact false, the result is true without that filter and false
    // with it.
    const bool exact = !result.m_isSuperset && (!m_useMixedTypeFilter || result.m_isTypeExact);
    MD_LOG_DEBUG(m_logger, FILTER_HANDLER_CLASS, "Passdown", "Filter pass-down of %s: %s",
                 in_node->GetLogString().GetAsUTF8().c_str(), exact ? "taken" : "rechecked by the engine");
    return exact;
}

bool MDFilterHandler::PassdownComparison(VAZAziruz::AEComparison* in_node)
{
    return Offer(in_node);
}

bool MDFilterHandler::PassdownInPredicate(VAZAziruz::AEInPredicate* in_node)
{
    return Offer(in_node);
}

bool MDFilterHandler::PassdownLikePredicate(VAZAziruz::AELikePredicate* in_node)
{
    return Offer(in_node);
}

bool MDFilterHandler::PassdownNot(VAZAziruz::AENot* in_node)
{
    return Offer(in_node);
}

bool MDFilterHandler::PassdownNullPredicate(VAZAziruz::AENullPredicate* in_node)
{
    return Offer(in_node);
}

// The whole OR is translated as one node, so it is taken or rechecked as a unit, never branch by
// branch.
bool MDFilterHandler::PassdownOr(VAZAziruz::AEOr* in_node)
{
    return Offer(in_node);
}

// Meant to follow the Passdown calls, whose documents it joins. m_filters is not cleared, so a
// second call would add the same filters to the table again.
Support::SharedPtr<VAZAziruz::DSIExtResultSet> MDFilterHandler::TakeResult()
{
    MD_LOG_ENTRANCE(m_logger, FILTER_HANDLER_CLASS, "TakeResult");
    MDFilter combined = MDFilterTranslator::AndFilters(m_filters);
    if (combined.IsNull())
    {
        // Null tells the caller that no predicate gave a document; the table is left as it was.
        return Support::SharedPtr<VAZAziruz::DSIExtResultSet>();
    }
    // Over a filter handed over earlier in the pass: rows must pass both.
    m_table.AddFilter(combined);
    return m_tableRef;
}

} // namespace DocODBC
} // namespace Tolva
