// The value-expression form of an aggregate, one group at a time: Reset
// empties it, Update takes in the current input row, RetrieveData writes the
// group's result. The DISTINCT aggregates are built on it.
#pragma once

#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/Value/ETUnaryValueExpr.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETAggregateFn : public ETUnaryValueExpr
{
public:
    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_AGGREGATE_FN; }

    // Closes the operand, then empties the aggregate.
    void Close() override;

    SESetQuantifier GetQuantifierType() const { return m_quantifierType; }
    SEAggrFunctionID GetAggregationType() const { return m_aggregationType; }

protected:
    // The request gets its own holder and copy of the operand's type for
    // the operand's value, asked for whole; m_metadata is that copy.
    ETAggregateFn(Support::SharedPtr<ETValueExpr> in_operand, Support::SqlTypeMetadata* in_metadata,
                  SEAggrFunctionID in_aggregationType, SESetQuantifier in_quantifierType);

    Support::SqlTypeMetadata* m_metadata;
    ETDataRequest m_dataRequest;

private:
    SEAggrFunctionID m_aggregationType;
    SESetQuantifier m_quantifierType;
};

} // namespace VAZAziruz
} // namespace Tolva
