// The base of a stored procedure a data store offers to CALL statements and
// the procedure-call escape: its names, parameters, execution and results.
// Shared by the trees that call it; one thread at a time.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/UnsafeSharedObject.h"

#include <vector>

namespace Tolva {
namespace DSI {
class DSIResults;
class IResults;
} // namespace DSI

namespace VAZAziruz {

class DSIExtParameterMetadata;
class DSIExtParameterValue;

class DSIExtProcedure : public Support::UnsafeSharedObject
{
public:
    // Closes the cursor of every result, then goes back to the first.
    virtual void Close();
    // One value per parameter.
    virtual void Execute(std::vector<DSIExtParameterValue>* in_parameters) = 0;
    virtual void GetCatalogName(Support::tolva_wstring& out_name) { out_name = m_catalogName; }
    // The parameters in order, or null; owned by the procedure.
    virtual std::vector<DSIExtParameterMetadata*>* GetParameters() = 0;
    virtual void GetProcedureName(Support::tolva_wstring& out_name) { out_name = m_procedureName; }
    // The last execution's results; without any, one row count of unknown size.
    virtual DSI::IResults* GetResults();
    virtual void GetSchemaName(Support::tolva_wstring& out_name) { out_name = m_schemaName; }
    // The first parameter is the return value.
    virtual bool HasReturnValue();
    // Whether a call may change data or schema; a read-only connection
    // refuses the calls of such a procedure. A procedure that only reads
    // says so by answering false.
    virtual bool ChangesData() const { return true; }

protected:
    // An empty name throws SELogicErrorException.
    DSIExtProcedure(const Support::tolva_wstring& in_catalogName, const Support::tolva_wstring& in_schemaName,
                    const Support::tolva_wstring& in_procedureName);
    ~DSIExtProcedure() override;

    // The derived procedure's results, kept by it; null for none.
    virtual DSI::IResults* DoGetResults() = 0;

private:
    Support::tolva_wstring m_catalogName;
    Support::tolva_wstring m_schemaName;
    Support::tolva_wstring m_procedureName;
    Support::AutoPtr<DSI::DSIResults> m_results;
};

} // namespace VAZAziruz
} // namespace Tolva
