// The default base of a statement's data engine. It keeps the statement,
// the environment's ODBC version and data-access API, and maps the type
// codes that catalog calls filter by; the engine that derives from it
// supplies Prepare. Catalog results are assembled by the catalog metadata
// layer, which is not part of the driver yet.
#pragma once

#include "DSI/IDataEngine.h"

namespace Tolva {
namespace Support {
class ILogger;
} // namespace Support

namespace DSI {

class IStatement;

class DSIDataEngine : public IDataEngine
{
public:
    explicit DSIDataEngine(IStatement* in_statement);
    ~DSIDataEngine() override;

    // HYC00 "FuncNotSupported" until the catalog metadata layer is linked.
    IResult* MakeNewMetadataResult(DSIMetadataTableID in_metadataTableID, const std::vector<Variant>& in_filterValues,
                                   const tolva_wstring& in_escapeChar, const tolva_wstring& in_identifierQuoteChar,
                                   bool in_filterAsIdentifier) override;
    void SetDirectExecute() override;
    virtual bool IsODBCVersion3();

    ILogger* GetLog();
    // The environment's data-access API is OLE DB (3).
    bool IsOLEDB() const;
    // The driver's DSI_FILTER_METADATA_SOURCE is 1.
    bool ShouldPerformFiltering();
    // Type-information filters as the data store expects them: 0 (all
    // types) under OLE DB, else each code in the application's ODBC version.
    std::vector<Variant> MapTypeValuesIfNecessary(const std::vector<Variant>& in_filterValues,
                                                  tolva_int32 in_dataAccessAPI);
    // The date and time codes 9-11 and 91-93 of the other ODBC version.
    tolva_int16 ProcessFilterValue(tolva_int16 in_typeCode);

protected:
    void DetermineODBCVer();
    bool IsDirectExecute() const { return m_isDirectExecute; }
    IStatement* GetStatement() const { return m_statement; }

private:
    DSIDataEngine(const DSIDataEngine&) = delete;
    DSIDataEngine& operator=(const DSIDataEngine&) = delete;

    IStatement* m_statement;
    bool m_isDirectExecute;
    tolva_int32 m_dataAccessAPI;
    bool m_isODBC3;
};

} // namespace DSI
} // namespace Tolva
