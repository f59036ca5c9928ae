// The data engine of the test store. It prepares a small language: "SELECT
// a, b, ..." describes a result of VARCHAR(255) columns of those names,
// every "?" is a parameter, and a text with "FAIL" is refused. Nothing is
// ever executed.
#pragma once

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/DSIDataEngine.h"
#include "DSI/DSIStatement.h"
#include "DSI/IQueryExecutor.h"

namespace ODBCTest {

using namespace Tolva;
using namespace Tolva::DSI;

class StoreStatement : public DSIStatement
{
public:
    explicit StoreStatement(IConnection* in_connection) : DSIStatement(in_connection, true) {}

    IDataEngine* CreateDataEngine() override;
};

class StoreDataEngine : public DSIDataEngine
{
public:
    explicit StoreDataEngine(IStatement* in_statement) : DSIDataEngine(in_statement) {}

    IQueryExecutor* Prepare(const tolva_wstring& in_sqlQuery) override;
};

class StoreQueryExecutor : public IQueryExecutor
{
public:
    StoreQueryExecutor(IStatement& in_statement, const tolva_wstring& in_sqlQuery);

    void CancelExecute() override {}
    void ClearCancel() override {}
    const IColumns* GetPrepareMetadata() override;
    void PopulateParameters(IParameterManager*) override {}
    void PushParamData(tolva_unsigned_native, IParameterSource*) override {}
    void FinalizePushedParamData() override {}
    void Execute(IWarningListener*, IParameterSetIter*, IParameterSetIter*, IParameterSetStatusSet*) override;
    tolva_uint16 GetNumParams() override { return m_numParams; }

private:
    DSIResultSetColumns m_columns;
    bool m_hasResult;
    tolva_uint16 m_numParams;
};

} // namespace ODBCTest
