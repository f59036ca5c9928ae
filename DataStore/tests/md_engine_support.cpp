// The data engine in-process against a real server.
#include "md_engine_support.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/EmptyParamSetIter.h"
#include "DSI/EmptyParamSetStatusSet.h"
#include "DSI/IDriver.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IEnvironment.h"
#include "DSI/IQueryExecutor.h"
#include "DSI/IStatement.h"
#include "DSI/SharedSingletonManager.h"
#include "DataStore/Core/MDConnection.h"
#include "DataStore/DataEngine/MDDataEngine.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "Support/AttributeData.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <map>

namespace MDTest {

using namespace Tolva;

// Builds the environment, the connection and its settings, but does not connect; that is left to
// Connect(), so that a test can look at the error.
EngineSession::EngineSession(const ScratchDatabase& in_database, const Pairs& in_settings)
{
    // Comes before any use of the driver and is matched by Uninitialize() at the end of the
    // destructor.
    DSI::SharedSingletonManager::Initialize(Support::Platform::ODBC);
    m_environment.reset(DSI::DSIDriverSingleton::GetDSIDriver()->CreateEnvironment());
    m_connection.reset(dynamic_cast<DocODBC::MDConnection*>(m_environment->CreateConnection()));
    // A server slowed by a busy machine is waited for rather than taken for
    // a missing one.
    m_connection->SetProperty(DSI::DSI_CONN_LOGIN_TIMEOUT, Support::AttributeData::MakeNewUInt32AttributeData(30));
    const std::string scheme = "mongodb://";
    std::string host = in_database.Uri().substr(0 == in_database.Uri().find(scheme) ? scheme.size() : 0);
    host = host.substr(0, host.find_first_of("/?"));
    // The last colon separates the port. Without one, substr up to npos keeps the whole host and
    // no Port key is set.
    const std::string::size_type colon = host.rfind(':');
    std::map<std::string, std::string> keys{{"Server", host.substr(0, colon)}, {"Database", in_database.Name()}};
    if (std::string::npos != colon)
    {
        keys["Port"] = host.substr(colon + 1);
    }
    for (const auto& pair : in_settings)
    {
        // Assigning through the map lets a caller's setting replace a key derived from the URI,
        // such as Port, instead of appearing twice.
        keys[pair.first] = pair.second;
    }
    m_settings.assign(keys.begin(), keys.end());
}

// Takes things down in the reverse order of their creation: engine, statement, connection,
// environment and last the shared singletons.
EngineSession::~EngineSession()
{
    m_engine.reset();
    m_statement.reset();
    if (m_connection)
    {
        // An exception leaving a destructor would end the whole test program, so it becomes a test
        // failure instead. The disconnect is also tried when Connect() failed or was never called.
        try
        {
            m_connection->Disconnect();
        }
        catch (...)
        {
            ADD_FAILURE() << "the disconnect threw";
        }
    }
    m_connection.reset();
    m_environment.reset();
    DSI::SharedSingletonManager::Uninitialize();
}

std::string EngineSession::Connect()
{
    const ThrownError error = ErrorOf([&] { m_connection->HandleConnect(Settings(m_settings)); });
    if (error.m_thrown)
    {
        return error.m_key;
    }
    // Reached only after a successful connect. Until then there is no statement, so Statement(),
    // Engine() and the calls built on them need Connect() to have returned an empty string.
    m_statement.reset(m_connection->CreateStatement());
    // m_listener is the last member and would be destroyed first; the explicit resets in the
    // destructor make sure the statement is gone before it.
    m_statement->RegisterWarningListener(&m_listener);
    return std::string();
}

DocODBC::MDMetadata& EngineSession::Catalog()
{
    return *m_connection->GetMetadata();
}

DocODBC::MDDataEngine& EngineSession::Engine()
{
    if (!m_engine)
    {
        RenewEngine();
    }
    return *m_engine;
}

void EngineSession::RenewEngine()
{
    // Released before the new engine is created; a plain reset with the new pointer would have
    // both alive for a moment. References taken from Engine() earlier are invalid from here on.
    m_engine.reset();
    m_engine.reset(dynamic_cast<DocODBC::MDDataEngine*>(m_statement->CreateDataEngine()));
    EXPECT_TRUE(m_engine) << "the statement's data engine is not the data store's";
}

Support::AutoPtr<DSI::IQueryExecutor> EngineSession::PrepareAndExecute(const std::string& in_sql,
                                                                     Support::IWarningListener& io_warnings)
{
    // Every call starts from a new engine, so nothing prepared earlier on the old one carries
    // over.
    RenewEngine();
    Support::AutoPtr<DSI::IQueryExecutor> executor(Engine().Prepare(Support::tolva_wstring::CreateFromUTF8(in_sql)));
    DSI::EmptyParamSetStatusSet statuses(DSI::DSI_PARAMSET_UNUSED);
    DSI::EmptyParamSetIter inputs;
    DSI::EmptyParamSetIter outputs;
    // Called ahead of Execute even though no parameter was pushed.
    executor->FinalizePushedParamData();
    executor->Execute(&io_warnings, &inputs, &outputs, &statuses);
    // The caller owns the executor, while the engine that prepared it stays with the session until
    // the next RenewEngine().
    return executor;
}

Support::AutoPtr<DSI::IResult> EngineSession::CatalogResult(DSI::DSIMetadataTableID in_table,
                                                            const std::vector<std::string>& in_names,
                                                            bool in_metadataId)
{
    std::vector<Support::Variant> arguments;
    for (const std::string& name : in_names)
    {
        // Only the exact text "<NULL>" becomes the null string; an empty name is converted like
        // any other and stays a separate case.
        arguments.push_back(("<NULL>" == name) ? Support::Variant(Support::tolva_wstring())
                                               : Support::Variant(Support::tolva_wstring::CreateFromUTF8(name)));
    }
    // The arguments go by position, so the two numbers have to follow the names: three names make
    // five arguments.
    if (DSI::DSI_STATISTICS_METADATA == in_table)
    {
        // SQL_INDEX_ALL, SQL_QUICK
        arguments.push_back(Support::Variant(static_cast<tolva_uint16>(1)));
        arguments.push_back(Support::Variant(static_cast<tolva_uint16>(0)));
    }
    return Support::AutoPtr<DSI::IResult>(Engine().MakeNewMetadataResult(
        in_table, arguments, Support::tolva_wstring("\\"), Support::tolva_wstring("\""), in_metadataId));
}

Support::AutoPtr<DSI::IResult> EngineSession::TypeInfoResult(tolva_int16 in_sqlType)
{
    // The type number is the only argument here, in place of the names that the other catalog
    // functions take.
    return Support::AutoPtr<DSI::IResult>(Engine().MakeNewMetadataResult(
        DSI::DSI_TYPE_INFO_METADATA, {Support::Variant(in_sqlType)}, Support::tolva_wstring("\\"),
        Support::tolva_wstring("\""), false));
}

void InsertCatalogSample(ScratchDatabase& io_database)
{
    io_database.Insert("people", {R"({"_id": 1, "name": "ann", "address": {"city": "Oslo"}})"});
    io_database.Insert("things", {R"({"_id": 1, "parts": [{"n": 1}]})"});
}

std::string CatalogCellText(DSI::IResult& in_result, tolva_uint16 in_column)
{
    DSI::IColumn* column = in_result.GetSelectColumns()->GetColumn(in_column);
    // The holder is made from the column's own metadata, so its buffer has the layout that the
    // casts below rely on.
    Support::AutoPtr<Support::SqlData> data(
        Support::SingletonWrapperT<Support::SqlDataFactory>::GetInstance()->CreateNewSqlData(*column->GetMetadata()));
    // Offset 0 with RETRIEVE_ALL_DATA fetches the whole cell in one call, so long text needs no
    // loop.
    in_result.RetrieveData(in_column, data.Get(), 0, DSI::RETRIEVE_ALL_DATA);
    if (data->IsNull())
    {
        return "<NULL>";
    }
    const Support::SqlTypeMetadata* type = column->GetMetadata();
    if (type->IsAnyCharacterType())
    {
        // Decoded by length and by the column's own encoding, so no terminator is needed and wide
        // text comes out as UTF-8 too.
        return Support::tolva_wstring(static_cast<const void*>(data->GetBuffer()),
                                      static_cast<tolva_int32>(data->GetLength()), type->GetEncoding())
            .GetAsUTF8();
    }
    // Only these three integer types are turned into numbers; a cell of another type, such as a
    // double, reads as "?" without failing the test.
    switch (type->GetSqlType())
    {
        case SQL_SMALLINT: return std::to_string(*static_cast<const tolva_int16*>(data->GetBuffer()));
        case SQL_INTEGER: return std::to_string(*static_cast<const tolva_int32*>(data->GetBuffer()));
        case SQL_BIGINT: return std::to_string(*static_cast<const tolva_int64*>(data->GetBuffer()));
        default: return "?";
    }
}

TextRows ReadCatalogRows(DSI::IResult& in_result, const std::vector<tolva_uint16>& in_columns)
{
    TextRows rows;
    // Moves before each read, the first included, so the result must stand before its first row;
    // afterwards it is used up.
    while (in_result.Move(DSI::DSI_DIR_NEXT, 0))
    {
        std::vector<std::string> row;
        for (tolva_uint16 column : in_columns)
        {
            row.push_back(CatalogCellText(in_result, column));
        }
        rows.push_back(row);
        // Keeps a result that never reports its end from filling memory: 100000 rows pass, and row
        // 100001 fails the test and stops the loop.
        if (rows.size() > 100000)
        {
            ADD_FAILURE() << "the result does not end";
            break;
        }
    }
    return rows;
}

tolva_uint16 CatalogColumnIndex(DSI::IResult& in_result, const std::string& in_name)
{
    DSI::IColumns* columns = in_result.GetSelectColumns();
    for (tolva_uint16 i = 0; i < columns->GetColumnCount(); ++i)
    {
        Support::tolva_wstring name;
        columns->GetColumn(i)->GetName(name);
        // The comparison is exact, including case, and the first match wins.
        if (in_name == name.GetAsUTF8())
        {
            return i;
        }
    }
    ADD_FAILURE() << "no column " << in_name;
    // ADD_FAILURE does not stop the test, so the caller goes on with column 0; values compared
    // after this failure may belong to the wrong column.
    return 0;
}

} // namespace MDTest
