// The default base of a statement's data engine. It keeps the statement,
// the environment's ODBC version and data-access API, and assembles the
// results of the catalog functions from the data store's metadata sources;
// the engine that derives from it supplies Prepare and those sources.
#pragma once

#include "DSI/Client/DSIMetadataRestrictions.h"
#include "DSI/IDataEngine.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace Support {
class ILogger;
} // namespace Support

namespace DSI {

class DSIMetadataFilter;
class DSIMetadataSource;
class DSIOutputMetadataColumn;
class ICollation;
class IConnection;
class IStatement;

class DSIDataEngine : public IDataEngine
{
public:
    // What the output columns of catalog results are made with.
    class CatalogFunctionHelper
    {
    public:
        explicit CatalogFunctionHelper(IConnection* in_connection);
        virtual ~CatalogFunctionHelper() {}

        // The default collation for every column.
        virtual SharedPtr<ICollation> GetStringCollation(DSIOutputMetadataColumnTag in_tag,
                                                         DSIMetadataTableID in_table) const;
        // The longest value of a character column: the connection's limit
        // for names (1024 when it sets none), a fixed size otherwise. Tags
        // that name no output column throw "InvalidColumnTag".
        virtual tolva_uint32 GetColumnSize(DSIOutputMetadataColumnTag in_tag, DSIMetadataTableID in_table) const;

    private:
        IConnection* m_connection;
    };

    // The environment's data-access API of OLE DB applications.
    static constexpr tolva_int32 OLEDB_DATA_ACCESS_API = 3;

    explicit DSIDataEngine(IStatement* in_statement);
    ~DSIDataEngine() override;

    // The arguments become filters and restrictions, the data store's source
    // gives the rows, and the result has the table's output columns.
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

    virtual const CatalogFunctionHelper& GetCatalogFunctionHelper();
    // The data store's source of a catalog table, owned by the caller, or
    // null for none (no rows). The form with the filters calls this one; the
    // default gives the table types and no other source.
    virtual DSIMetadataSource* MakeNewMetadataTable(DSIMetadataTableID in_metadataTableID,
                                                    const DSIMetadataRestrictions& in_restrictions,
                                                    const tolva_wstring& in_escapeChar,
                                                    const tolva_wstring& in_identifierQuoteChar,
                                                    bool in_filterAsIdentifier);
    virtual DSIMetadataSource* MakeNewMetadataTable(DSIMetadataTableID in_metadataTableID,
                                                    const DSIMetadataRestrictions& in_restrictions,
                                                    const std::vector<DSIMetadataFilter*>& in_filters,
                                                    const tolva_wstring& in_escapeChar,
                                                    const tolva_wstring& in_identifierQuoteChar,
                                                    bool in_filterAsIdentifier);
    // A filtered result that owns the source (an empty one when null), the
    // columns and the filters; the vectors are left empty.
    virtual IResult* GetMetadataResultImplementation(DSIMetadataTableID in_metadataTableID,
                                                     const DSIMetadataRestrictions& in_restrictions,
                                                     DSIMetadataSource* in_metadataSource,
                                                     std::vector<DSIOutputMetadataColumn*>& io_columns,
                                                     std::vector<DSIMetadataFilter*>& io_filters);
    // Under OLE DB (3), the schema-rowset adapter of the table, else the
    // result itself. Takes the result over.
    IResult* AdaptResultForAPI(tolva_int32 in_dataAccessAPI, DSIMetadataTableID in_metadataTableID,
                               const std::vector<Variant>& in_unmappedFilterValues, IResult* in_result);

protected:
    void DetermineODBCVer();
    bool IsDirectExecute() const { return m_isDirectExecute; }
    // The next prepare is not an execute-direct, as on a new engine.
    void ClearDirectExecute() { m_isDirectExecute = false; }
    IStatement* GetStatement() const { return m_statement; }

private:
    DSIDataEngine(const DSIDataEngine&) = delete;
    DSIDataEngine& operator=(const DSIDataEngine&) = delete;

    IStatement* m_statement;
    bool m_isDirectExecute;
    tolva_int32 m_dataAccessAPI;
    bool m_isODBC3;
    AutoPtr<CatalogFunctionHelper> m_catalogFunctionHelper;
};

} // namespace DSI
} // namespace Tolva
