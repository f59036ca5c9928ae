// The base of the builders of whole statements: they build over the
// statement's data engine and start without a query scope.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtSqlDataEngine;

class AEStatementBuilderBase : public AEBuilderBaseT<AEStatement>
{
public:
    ~AEStatementBuilderBase() override {}

    DSIExtSqlDataEngine* GetDataEngine() const { return m_dataEngine; }

protected:
    // A null engine throws SEInvalidArgumentException.
    explicit AEStatementBuilderBase(DSIExtSqlDataEngine* in_dataEngine);

private:
    DSIExtSqlDataEngine* m_dataEngine;
};

} // namespace VAZAziruz
} // namespace Tolva
