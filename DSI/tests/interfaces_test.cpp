// Tests of interfaces: ResultDefaults, ExecutorDefaults, ContractDefaults, DataEngine, Semantics.
#include "test_data_store.h"

#include "DSI/ExecutedSQLInfo.h"
#include "DSI/ODBCSemantics.h"
#include "DSI/ServerSemantics.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>
#include <memory>
#include <sqlext.h>

using namespace DSITest;

namespace {

// A result whose older RetrieveData gives a scripted piece.
class PieceResult : public TestResult
{
public:
    PieceResult() : TestResult(RESULT_SET, false, 0) {}

    // Stands in for a data source that knows only this form: it notes the offset and reports the
    // scripted state without touching the value otherwise. The using-declaration below is needed
    // because this override would hide the other RetrieveData overloads of the base.
    bool RetrieveData(tolva_uint16, SqlData* io_data, tolva_signed_native in_offset, tolva_signed_native) override
    {
        m_calls.push_back(in_offset);
        io_data->SetNull(m_null);
        return m_more;
    }
    using TestResult::RetrieveData;

    // Both flags are read at each call, so a test can change them between calls on the same
    // object.
    bool m_null = false;
    bool m_more = false;
    // The offsets in order of the calls; a call that fails before reaching the older form leaves
    // no entry.
    std::vector<tolva_signed_native> m_calls;
};

TEST(ResultDefaults, RetrieveDataThroughTheOlderForm)
{
    SupportTest::InstallTypeUtilities();
    SqlTypeMetadataFactory metadataFactory(nullptr);
    std::unique_ptr<SqlTypeMetadata> metadata(metadataFactory.CreateNewSqlTypeMetadata(SQL_INTEGER));
    SqlDataFactory dataFactory;
    AutoPtr<SqlData> data = dataFactory.CreateNewSqlData(*metadata);
    PieceResult result;
    // The newer form turns the two answers of the older one, the null state and the returned flag,
    // into one number. With no more data and no null it is the length of the value.
    EXPECT_EQ(static_cast<tolva_int64>(data->GetLength()), result.RetrieveData(1, *data, 0, -1));
    result.m_more = true;
    // While more data remains, -4 stands in place of a length.
    EXPECT_EQ(-4, result.RetrieveData(1, *data, 7, -1));
    result.m_more = false;
    result.m_null = true;
    // A null value gives 0.
    EXPECT_EQ(0, result.RetrieveData(1, *data, 0, -1));
    // An offset beyond the signed range fails before the older form runs.
    EXPECT_EQ("NumberCastError", KeyOf([&]() { result.RetrieveData(1, *data, tolva_uint64(1) << 63, -1); }));
    // Four calls were made but three are recorded: 1 shifted by 63 is one more than the largest
    // signed 64-bit number, so the conversion failed before the override ran.
    EXPECT_EQ((std::vector<tolva_signed_native>{0, 7, 0}), result.m_calls);
    EXPECT_EQ(0, result.GetExecutedSQLInfo().GetCode());
    // Comparing addresses shows that the default hands out the shared constant itself, not a copy.
    EXPECT_EQ(&ExecutedSQLInfo::UNKNOWN_STATEMENT, &result.GetExecutedSQLInfo());
}

TEST(ResultDefaults, RowCountsThatAreUnknownGiveNone)
{
    // The 77 is a marker: both failing calls must leave the caller's variable as it was.
    tolva_uint64 count = 77;
    EXPECT_FALSE(TestResult(ROW_COUNT, false, 5).GetRowCount(count));
    // The cast gives the largest unsigned value, which counts as unknown even though the result
    // claims to know its count.
    EXPECT_FALSE(TestResult(ROW_COUNT, true, static_cast<tolva_unsigned_native>(-1)).GetRowCount(count));
    EXPECT_EQ(77u, count);
    EXPECT_TRUE(TestResult(ROW_COUNT, true, 5).GetRowCount(count));
    EXPECT_EQ(5u, count);
}

// Implements the interface with empty bodies, so that the tests reach the defaults which
// IQueryExecutor provides itself.
class PreparedExecutor : public IQueryExecutor
{
public:
    void CancelExecute() override {}
    void ClearCancel() override {}
    void PopulateParameters(IParameterManager*) override {}
    void PushParamData(tolva_unsigned_native, IParameterSource*) override {}
    void FinalizePushedParamData() override {}
    void Execute(IWarningListener*, IParameterSetIter*, IParameterSetIter*, IParameterSetStatusSet*) override {}
    tolva_uint16 GetNumParams() override { return 0; }
    // The pointer is to a member, so it is valid as long as the executor and must not be deleted
    // by the caller. The using-declaration below keeps the overload with a state visible.
    IResults* GetResults() override { return &m_results; }
    using IQueryExecutor::GetResults;

    TestResults m_results;
};

TEST(ExecutorDefaults, PrepareMetadataOnlyForResultSets)
{
    PreparedExecutor rowCount;
    rowCount.m_results.Add(new TestResult(ROW_COUNT, true, 1));
    // A row count has no columns to describe, so there is no metadata; having no result at all
    // gives the same answer.
    EXPECT_EQ(nullptr, rowCount.GetPrepareMetadata());
    PreparedExecutor none;
    EXPECT_EQ(nullptr, none.GetPrepareMetadata());
    EXPECT_EQ(IQueryExecutor::PUSH_PARAMS_BEFORE_EXECUTE, none.GetPushedParamMode());
    tolva_unsigned_native set = 0;
    tolva_uint16 param = 0;
    EXPECT_EQ("InvalidOperation", KeyOf([&]() { none.GetNextPushedParamRequested(set, param); }));
    // Starts at a value other than the expected one, so that EXECUTION_COMPLETE below proves the
    // call wrote it.
    IQueryExecutor::Result state = IQueryExecutor::EXECUTION_PENDING_WARNING;
    // The default of this form builds on the older GetResults(), which PreparedExecutor supplies.
    AutoPtr<IQueryExecutor::Results> results = none.GetResults(state);
    EXPECT_EQ(IQueryExecutor::EXECUTION_COMPLETE, state);
    EXPECT_FALSE(results.IsNull());
}

// An executor that overrides neither form of GetResults.
class ResultlessExecutor : public PreparedExecutor
{
public:
    // PreparedExecutor has replaced this form, so the call names the interface to get back to its
    // default, which throws.
    IResults* GetResults() override { return IQueryExecutor::GetResults(); }
};

// An engine without SQL: it keeps the default Prepare.
class SqlLessEngine : public DSIDataEngine
{
public:
    explicit SqlLessEngine(IStatement* in_statement) : DSIDataEngine(in_statement) {}
};

TEST(ContractDefaults, WhatADataStoreLeavesOutIsAnErrorNotAnAbort)
{
    SupportTest::InstallTypeUtilities();
    TestObjects objects;
    SqlLessEngine engine(objects.m_statement.Get());
    // The returned pointer belongs to the caller. The delete matters only if Prepare should
    // return: then the expectation fails without a leak as well.
    EXPECT_EQ("InvalidOperation", KeyOf([&]() { delete engine.Prepare(tolva_wstring("SELECT 1")); }));
    EXPECT_EQ("InvalidOperation", KeyOf([&]() { engine.Prepare(tolva_wstring("SELECT 1"), true); }));
    SqlTypeMetadataFactory metadataFactory(nullptr);
    AutoPtr<SqlTypeMetadata> metadata(metadataFactory.CreateNewSqlTypeMetadata(SQL_INTEGER));
    SqlDataFactory dataFactory;
    AutoPtr<SqlData> data(dataFactory.CreateNewSqlData(metadata.Get()));
    TestResult result(RESULT_SET, false, 0);
    EXPECT_EQ("InvalidOperation", KeyOf([&]() { result.RetrieveData(0, data.Get(), 0, -1); }));
    // The reference form falls back on the pointer form, so a result that implements neither fails
    // with the same error.
    EXPECT_EQ("InvalidOperation", KeyOf([&]() { result.RetrieveData(0, *data, 0, -1); }));
    ResultlessExecutor executor;
    IQueryExecutor::Result state = IQueryExecutor::EXECUTION_COMPLETE;
    EXPECT_EQ("InvalidOperation", KeyOf([&]() { executor.GetResults(); }));
    // The override in ResultlessExecutor hides this overload, so it has to be named through the
    // interface.
    EXPECT_EQ("InvalidOperation", KeyOf([&]() { executor.IQueryExecutor::GetResults(state); }));
}

TEST(DataEngine, TypeCodesFollowTheApplicationsOdbcVersion)
{
    TestObjects objects;
    TestDataEngine odbc3(objects.m_statement.Get());
    EXPECT_TRUE(odbc3.IsODBCVersion3());
    EXPECT_FALSE(odbc3.IsOLEDB());
    // ODBC 2 and 3 number the date and time types differently: date is 9 in the former and 91 in
    // the latter. A filter in either numbering is brought to the application's own, and 12, which
    // both share, stays.
    EXPECT_EQ(91, odbc3.ProcessFilterValue(9));
    EXPECT_EQ(91, odbc3.ProcessFilterValue(91));
    EXPECT_EQ(12, odbc3.ProcessFilterValue(12));
    // Set before the second engine is created, so that this one sees an ODBC 2 application from
    // the start.
    objects.m_environment->SetProperty(DSI_ENV_ODBC_VERSION, AttributeData::MakeNewInt32AttributeData(2));
    TestDataEngine odbc2(objects.m_statement.Get());
    EXPECT_EQ(9, odbc2.ProcessFilterValue(91));
    // Timestamp goes from 93 to 11, as time goes from 92 to 10 in the mapping below.
    EXPECT_EQ(11, odbc2.ProcessFilterValue(93));
    EXPECT_EQ(12, odbc2.ProcessFilterValue(12));
    const std::vector<Variant> mapped = odbc2.MapTypeValuesIfNecessary({Variant(tolva_int16(92))}, 0);
    ASSERT_EQ(1u, mapped.size());
    EXPECT_EQ(10, mapped[0].GetInt16Value());
    // The same 92 gives 0 instead of 10 when the second argument is 3, so the result depends on
    // that argument too.
    const std::vector<Variant> all = odbc2.MapTypeValuesIfNecessary({Variant(tolva_int16(92))}, 3);
    EXPECT_EQ(0, all.at(0).GetInt16Value());
    EXPECT_TRUE(odbc2.ShouldPerformFiltering());
    EXPECT_FALSE(odbc2.IsDirectExecute());
    odbc2.SetDirectExecute();
    EXPECT_TRUE(odbc2.IsDirectExecute());
    // SQLTables takes four arguments.
    EXPECT_EQ("CatFnTooFewFilters", KeyOf([&]() {
                  odbc2.MakeNewMetadataResult(DSI_TABLES_METADATA, {}, tolva_wstring("\\"), tolva_wstring("\""), false);
              }));
    objects.m_environment->SetProperty(DSI_ENV_DATA_ACCESS_API, AttributeData::MakeNewInt32AttributeData(3));
    EXPECT_TRUE(TestDataEngine(objects.m_statement.Get()).IsOLEDB());
}

TEST(Semantics, TheDefaultsKeepTheStandardBehaviour)
{
    SupportTest::InstallTypeUtilities();
    TestObjects objects;
    AutoPtr<ODBCSemantics> odbc = objects.m_driver->CreateODBCSemantics();
    // The catalog is set on the connection but asked for through the statement, so the lookup has
    // to go from one to the other.
    objects.m_connection->SetProperty(DSI_CONN_CURRENT_CATALOG,
                                      AttributeData::MakeNewWStringAttributeData(tolva_wstring("sales")));
    for (DSIMetadataTableID table : {DSI_TABLES_METADATA, DSI_PROCEDURES_METADATA})
    {
        EXPECT_EQ("sales", odbc->GetFilterForNullCatalog(table, *objects.m_statement).GetAsUTF8());
    }
    EXPECT_EQ(0u, odbc->GetRowLimit(*objects.m_statement));
    EXPECT_TRUE(odbc->StrictFowardOnlyCursorOrientation(*objects.m_connection));
    EXPECT_TRUE(odbc->EnableAutoIPDByDefault(*objects.m_connection));
    EXPECT_FALSE(odbc->AllowFakeTransactions(*objects.m_connection));
    EXPECT_EQ(tolva_wstring::CIB_DEFAULT, odbc->GetCaseInsensitiveBehaviourForConnSettings(*objects.m_connection));
    SqlTypeMetadataFactory metadataFactory(nullptr);
    std::unique_ptr<SqlTypeMetadata> metadata(metadataFactory.CreateNewSqlTypeMetadata(SQL_VARCHAR));
    EXPECT_TRUE(odbc->FetchAndConvertExtraDataToComputeConvertedLength(
        ODBCSemantics::FETCHING_AND_CONVERTING_BOUND_COLUMN, *metadata));
    EXPECT_TRUE(odbc->FetchAndConvertExtraDataToComputeConvertedLength(
        ODBCSemantics::FETCHING_AND_CONVERTING_BOUND_OUTPUT_PARAMETER, *metadata));
    // Both flags start as true, so the false values below must come from the call.
    bool user = true;
    bool password = true;
    odbc->SQLConnectEmptyStringAsNull(user, password);
    EXPECT_FALSE(user);
    EXPECT_FALSE(password);

    AutoPtr<ServerSemantics> server = objects.m_driver->CreateServerSemantics();
    EXPECT_EQ(objects.m_driver.Get(), &server->GetParentDriver());
    EXPECT_EQ("10.02.1001", server->GetDSIIVersion().GetAsUTF8());
    EXPECT_FALSE(server->GetDSIIType().IsValid);
    const std::vector<tolva_wstring> versions{tolva_wstring("1"), tolva_wstring("2"), tolva_wstring("3")};
    tolva_wstring chosen;
    // The answer is an iterator into the caller's own list, and its end means that no version was
    // picked, although three were offered. The comparison is valid only because the list is passed
    // by reference.
    EXPECT_EQ(versions.end(), server->NegotiateDSIIVersionOnConnection(*objects.m_connection, versions, true, chosen));
    const std::vector<tolva_wstring> none;
    EXPECT_EQ(none.end(), server->NegotiateDSIIVersionOnConnection(*objects.m_connection, none, true, chosen));
    EXPECT_TRUE(server->ShouldAcceptConnection(ServerSemantics::WHEN_CONNECTION_ALLOCATED, *objects.m_connection,
                                               ServerSemantics::SupportedFeatures{false})
                    .IsNull());
}

TEST(ExecutedStatements, KindsCarryTheirCodes)
{
    EXPECT_EQ(50, ExecutedSQLInfo::INSERT.GetCode());
    EXPECT_EQ("INSERT", ExecutedSQLInfo::INSERT.GetDescription().GetAsUTF8());
    // Two kinds may share a code, so a code does not identify a kind.
    EXPECT_EQ(ExecutedSQLInfo::UPDATE_WHERE.GetCode(), ExecutedSQLInfo::UPSERT.GetCode());
    // Negative codes are regular values in ODBC, so -1 is not a sign of an error here.
    EXPECT_EQ(-1, ExecutedSQLInfo::CREATE_INDEX.GetCode());
    EXPECT_TRUE(ExecutedSQLInfo().GetDescription().IsNull());
}

} // namespace
