// The data store's handler of a GROUP BY with aggregate functions over a
// collection table (or over an earlier grouped aggregation): grouping by
// plain columns, COUNT (also of a literal), SUM, AVG, MIN and MAX of
// columns become a "$group" stage and,
// where a count guard is needed, a "$project" stage after the stages the
// table already needs. Anything else leaves the whole aggregation to the
// engine, and so does a server that does not implement the pipeline.
#pragma once

#include "DataStore/DataEngine/MDBsonHolder.h"
#include "Support/ILogger.h"
#include "VAZAziruz/DSIExt/DSIExtAbstractAggregationHandler.h"

#include <string>
#include <vector>

namespace Tolva {
namespace VAZAziruz {
class AEAggregate;
class DSIExtColumnRef;
} // namespace VAZAziruz

namespace DocODBC {

class MDBaseTable;
class MDClient;
struct MDSettings;

class MDAggregationHandler : public VAZAziruz::DSIExtAbstractAggregationHandler
{
public:
    // in_table must be one of the data store's result sets whose
    // SupportsAggregationPipeline is true; any other throws.
    MDAggregationHandler(MDClient& in_client, const MDSettings& in_settings,
                         Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table, Support::ILogger* in_logger);
    ~MDAggregationHandler() override;

    Support::SharedPtr<VAZAziruz::DSIExtResultSet> Passdown(VAZAziruz::AEAggregate* in_node) override;
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> CreateResult() override;
    using VAZAziruz::DSIExtAbstractAggregationHandler::SetAggregateFn;
    bool SetAggregateFn(VAZAziruz::SEAggrFunctionID in_fn, VAZAziruz::AEValueExpr* in_operand,
                        bool in_isDistinct) override;
    // COUNT(*).
    bool SetAggregateFn(VAZAziruz::SEAggrFunctionID in_fn) override;
    bool SetGroupingExpr(VAZAziruz::AEValueExpr* in_expr) override;

    // The n-th generated field name: bijective base 26 over a to z.
    static std::string GenName(size_t in_n);

    // How a column's stored values may be used by the pipeline.
    enum class ValueKind
    {
        NONE,       // no field the pipeline can name
        COUNTABLE,  // only whether it is there and not null is trusted
        INTEGER,    // signed integers stored as integers
        DOUBLE,     // doubles (and integers) stored as numbers
        ORDERED     // timestamps stored as dates, bits as booleans
    };

private:
    struct Item
    {
        bool m_isGrouping = false;
        VAZAziruz::SEAggrFunctionID m_id = VAZAziruz::SE_FUNCT_COUNT_STAR;
        tolva_uint16 m_column = 0;
        // False for a literal operand (and for COUNT(*)).
        bool m_isColumn = false;
        bool m_isDistinct = false;
    };

    // The column of this table the expression is, or false.
    bool ColumnOf(VAZAziruz::AEValueExpr* in_expr, tolva_uint16& out_column) const;
    // Builds the stages; false (nothing kept) on a refusal.
    bool BuildPipeline(std::vector<MDBsonHolder>& out_stages, std::vector<std::string>& out_names,
                       std::vector<VAZAziruz::SEAggrFunctionID>& out_ids);
    // Whether the server runs the pipeline: false when it answers that a
    // stage or operator is not implemented, or with any other error.
    bool ServerRunsPipeline(const std::vector<MDBsonHolder>& in_stages) const;

    // What a column's field may hold for the server to aggregate it as the
    // engine would (MDValueTypeProbe).
    struct ReadTypes
    {
        bool m_known = false;
        bool m_text = false;
        bool m_arraysRead = false;
        std::vector<int> m_types;
    };

    // True when the fields the items use hold only values the server takes
    // as the engine reads them (always, where the settings say the fields
    // hold only their columns' types).
    bool FieldsHoldTheirTypes(const std::vector<MDBsonHolder>& in_tableStages) const;

    MDClient& m_client;
    const MDSettings& m_settings;
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> m_tableRef;
    MDBaseTable* m_table;
    std::vector<std::string> m_fieldPaths;
    std::vector<ValueKind> m_kinds;
    std::vector<ReadTypes> m_readTypes;
    std::vector<Item> m_items;
    VAZAziruz::AEAggregate* m_aggregate;
    Support::ILogger* m_logger;
};

} // namespace DocODBC
} // namespace Tolva
