// The data store's handler of a GROUP BY with aggregate functions over a
// collection table, an array table (its elements unwound) or an earlier
// grouped aggregation: grouping by plain columns (integers, doubles, exact
// numbers, timestamps, bits and text), COUNT (also of a literal), SUM and
// AVG of columns and numeric literals, MIN and MAX of numbers, timestamps,
// bits and text become one "$group" stage after the stages the table
// already needs. The server groups by stored values; where those are not
// the engine's keys (text, which the collation compares without trailing
// blanks and which under the mixed-type filter may be stored as other
// types) the result merges the server's groups as the engine keys them
// (MDGroupMerge). What the server runs is known from the connection
// (MDServerCapabilities); nothing is tried out. Equal accumulators are sent
// once, and no accumulator or stage the answer does not need: a SUM is
// NULL where the AVG of the same column (kept for it) is null. Where fields
// may hold other types than their columns', the output of numeric, date and
// boolean keys and operands shows what they hold (MDOutputTypeChecks) and
// the result checks it; other fields are asked of the documents first
// (MDValueTypeProbe). Anything else leaves the whole aggregation to the
// engine.
#pragma once

#include "DataStore/DataEngine/MDBsonHolder.h"
#include "DataStore/DataEngine/MDGroupMerge.h"
#include "DataStore/DataEngine/MDWalkRecords.h"
#include "DataStore/DataEngine/Passdown/MDFilter.h"
#include "DataStore/DataEngine/Passdown/MDOutputTypeChecks.h"
#include "Support/AutoPtr.h"
#include "Support/ILogger.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/DSIExtAbstractAggregationHandler.h"

#include <functional>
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
        DECIMAL,    // exact numbers stored as decimal128
        ORDERED,    // timestamps stored as dates, bits as booleans
        TEXT        // text stored as strings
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
        // A numeric literal of SUM or AVG.
        std::shared_ptr<Support::SqlData> m_literal;
        std::shared_ptr<Support::SqlTypeMetadata> m_literalType;
    };

    // Logs what the server lacks; false.
    bool Unsupported(const char* in_what) const;
    // The column of this table the expression is, or false.
    bool ColumnOf(VAZAziruz::AEValueExpr* in_expr, tolva_uint16& out_column) const;
    // Whether the server groups the column's values as the engine does.
    bool IsGroupable(tolva_uint16 in_column) const;
    // Whether a grouping key's stored values are not the engine's keys, so
    // that the server's groups are merged.
    bool MergesGroups() const;
    // Builds the "$group" stage, the members a merge of groups combines
    // and the constants of the items that need no accumulator; false
    // (nothing kept) on a refusal.
    // How the items read a column: a grouping key, an aggregate's operand,
    // COUNT's operand.
    struct Roles
    {
        bool m_key = false;
        bool m_operand = false;
        bool m_counted = false;
    };

    bool BuildGroup(MDBsonHolder& out_group, std::vector<std::string>& out_names,
                    std::vector<VAZAziruz::SEAggrFunctionID>& out_ids, std::vector<std::string>& out_nullGuards,
                    std::vector<MDGroupMerge::Member>& out_members, std::vector<MDBsonValue>& out_constants,
                    const std::vector<Roles>& in_roles, MDOutputTypeChecks& io_checks) const;

    // What a column's field may hold for the server to aggregate it as the
    // engine would (MDValueTypeProbe).
    struct ReadTypes
    {
        bool m_known = false;
        bool m_text = false;
        bool m_arraysRead = false;
        std::vector<int> m_types;
    };

    // What must be known of the fields the items use before the server
    // aggregates them as the engine reads them: out_before asked of the
    // documents behind the table's stages first, out_shown read from the
    // output for the columns whose roles out_roles gives (none where the
    // settings say the fields hold only their columns' types). False for a
    // result the server computed itself, which needs nothing.
    bool PlanTypeChecks(MDValueTypeProbe& out_before, MDOutputTypeChecks& out_shown,
                        std::vector<Roles>& out_roles) const;
    // Whether the output can show what the column's fields hold in the roles.
    bool IsShownByOutput(tolva_uint16 in_column, const Roles& in_roles) const;
    // The output fields that show each column's types: a key's, and the
    // accumulators in_accumulator names (made for the column if need be).
    void AddTypeChecks(const std::vector<Roles>& in_roles, const std::vector<std::string>& in_keyNames,
                       const std::function<std::string(const char*, tolva_uint16)>& in_accumulator,
                       MDOutputTypeChecks& io_checks) const;
    // True when in_probe finds no document behind the table's stages.
    bool FieldsHoldTheirTypes(const MDValueTypeProbe& in_probe, const std::vector<MDFilter>& in_tableStages) const;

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
