// The data engine in-process against a real server: a connection of the
// data store's own driver connected to a scratch database (sampled at
// connect like any other), one statement and its data engine, and readers
// of catalog results as the ODBC layer reads them.
#pragma once

#include "md_server_support.h"
#include "md_test_support.h"

#include "DSI/Client/DSIMetadataRestrictions.h"
#include "DSI/IResult.h"
#include "Support/AutoPtr.h"
#include "Support/tests/recording_listener.h"
#include "Support/Variant.h"

#include <memory>
#include <string>
#include <vector>

namespace Tolva {
namespace DSI {
class IEnvironment;
class IQueryExecutor;
class IStatement;
} // namespace DSI
namespace DocODBC {
class MDConnection;
class MDDataEngine;
class MDMetadata;
} // namespace DocODBC
} // namespace Tolva

namespace MDTest {

typedef std::vector<std::vector<std::string>> TextRows;

class EngineSession
{
public:
    // Server, Port and Database point at the scratch database; in_settings
    // add or replace connection keys.
    explicit EngineSession(const ScratchDatabase& in_database, const Pairs& in_settings = {});
    ~EngineSession();

    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // The key of the error the connect raised; empty when it connected.
    std::string Connect();

    Tolva::DSI::IEnvironment& Environment() { return *m_environment; }
    Tolva::DocODBC::MDConnection& Connection() { return *m_connection; }
    Tolva::DocODBC::MDMetadata& Catalog();
    Tolva::DSI::IStatement& Statement() { return *m_statement; }
    // The statement's data engine, created on first use.
    Tolva::DocODBC::MDDataEngine& Engine();
    // A fresh engine for the statement, as after a new prepare.
    void RenewEngine();
    // A fresh engine's prepare of the SQL, executed once without parameters;
    // its current result is the query's.
    Tolva::Support::AutoPtr<Tolva::DSI::IQueryExecutor> PrepareAndExecute(const std::string& in_sql,
                                                                          Tolva::Support::IWarningListener& io_warnings);

    // The catalog function's result; "<NULL>" stands for a null argument.
    // Statistics take their unique and reserved numbers after the names.
    Tolva::Support::AutoPtr<Tolva::DSI::IResult> CatalogResult(Tolva::DSI::DSIMetadataTableID in_table,
                                                              const std::vector<std::string>& in_names,
                                                              bool in_metadataId = false);
    Tolva::Support::AutoPtr<Tolva::DSI::IResult> TypeInfoResult(Tolva::tolva_int16 in_sqlType);

    // What the statement was told, in order.
    const std::vector<SupportTest::RecordingWarningListener::Post>& Posts() const { return m_listener.m_posts; }

private:
    Pairs m_settings;
    std::unique_ptr<Tolva::DSI::IEnvironment> m_environment;
    std::unique_ptr<Tolva::DocODBC::MDConnection> m_connection;
    std::unique_ptr<Tolva::DSI::IStatement> m_statement;
    std::unique_ptr<Tolva::DocODBC::MDDataEngine> m_engine;
    SupportTest::RecordingWarningListener m_listener;
};

// The sample the catalog tests read: "people" {_id, name, address.city} and
// "things" {_id, parts: [{n}]}, which samples as "things" and "things_parts".
void InsertCatalogSample(ScratchDatabase& io_database);

// Cells as text: "<NULL>", numbers in decimal, character data as UTF-8.
std::string CatalogCellText(Tolva::DSI::IResult& in_result, Tolva::tolva_uint16 in_column);
TextRows ReadCatalogRows(Tolva::DSI::IResult& in_result, const std::vector<Tolva::tolva_uint16>& in_columns);
// The position of the named result column; fails the test when absent.
Tolva::tolva_uint16 CatalogColumnIndex(Tolva::DSI::IResult& in_result, const std::string& in_name);

} // namespace MDTest
