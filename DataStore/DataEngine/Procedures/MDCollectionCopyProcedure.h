// The data store's stored procedure "_md_collection_copy": copies every
// document of one collection into another (optionally dropped first),
// reading the source in natural order and writing ordered bulk inserts of
// DmlBatchSize documents; its one result is the number copied.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/ILogger.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"

#include <string>
#include <vector>

namespace Tolva {
namespace DSI {
class DSIResults;
class DSISimpleRowCountResult;
} // namespace DSI

namespace DocODBC {

class MDClient;
struct MDSettings;

class MDCollectionCopyProcedure : public VAZAziruz::DSIExtProcedure
{
public:
    // in_catalog: the database a bare collection name lies in (the
    // connection's when empty). The settings and the client are borrowed.
    MDCollectionCopyProcedure(const Support::tolva_wstring& in_catalog, const MDSettings& in_settings,
                              MDClient& in_client, Support::ILogger* in_logger);
    ~MDCollectionCopyProcedure() override;

    // in_dstCollection, in_srcCollection, in_dropCollection.
    void Execute(std::vector<VAZAziruz::DSIExtParameterValue>* in_parameters) override;
    std::vector<VAZAziruz::DSIExtParameterMetadata*>* GetParameters() override;

    // "_md_collection_copy".
    static const Support::tolva_wstring& GetProcedureName();
    using VAZAziruz::DSIExtProcedure::GetProcedureName;

    // "db.coll" (split at the first ".") or a bare "coll" in in_database;
    // false when either part comes out empty.
    static bool SplitName(const std::string& in_name, const std::string& in_database, std::string& out_database,
                          std::string& out_collection);

protected:
    DSI::IResults* DoGetResults() override;

private:
    // Throws MDCopySourceMissing when the source collection does not exist.
    void CheckSourceExists(const std::string& in_database, const std::string& in_collection);
    // Copies and returns the count; the destination is dropped first when asked.
    tolva_uint64 Copy(const std::string& in_srcDatabase, const std::string& in_srcCollection,
                      const std::string& in_dstDatabase, const std::string& in_dstCollection, bool in_drop);

    std::vector<VAZAziruz::DSIExtParameterMetadata*> m_parameters;
    Support::AutoPtr<DSI::DSIResults> m_results;
    DSI::DSISimpleRowCountResult* m_rowCount;
    const MDSettings& m_settings;
    MDClient& m_client;
    Support::ILogger* m_logger;
};

} // namespace DocODBC
} // namespace Tolva
