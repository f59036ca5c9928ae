// The members that return sample results: sampling all or the listed
// tables, reading a legacy schema file, and releasing what they returned.
#include "LiveConnection/CInterface/LCFrame.h"
#include "LiveConnection/CInterface/LCFunctions.h"
#include "LiveConnection/ISEConnection.h"
#include "SchemaMap/JSONTools.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>

namespace Tolva {
namespace LiveConnection {

namespace {

// A fresh sample result filled by in_fill, then its record: texts in the
// storage, table errors by table name (then catalog) in an array of its own.
template <typename Fill>
ERROR_INFO_STRUCT SampleRecord(LCCONNECTION in_connection, SAMPLE_RESULT_STRUCT** out_result, Fill in_fill)
{
    // Pointers are stored in the record only after the text behind them has reached its final
    // place in the storage, and the caller's pointer gets the record in the very last statement.
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        SAMPLE_RESULT_STRUCT*& out = LCFrame::Out(out_result, "sample result");
        // The empty parentheses zero the record, so its pointers start null and its count 0. The
        // unique_ptr frees it if a later step throws.
        std::unique_ptr<SAMPLE_RESULT_STRUCT> record(new SAMPLE_RESULT_STRUCT());
        LCStorage& storage = LCStorage::Get();
        // Nothing of an earlier call shows through.
        storage.m_sampleResult = SampleResult();
        // The fill writes straight into the storage, because the table errors are later handed out
        // as pointers into this very object.
        in_fill(io_connection, storage.m_sampleResult);

        // This buffer also serves the members that return a text, so asking for the driver name,
        // say, replaces the message of a sample result still held.
        storage.m_stringBuffer = storage.m_sampleResult.GetErrorMessage();
        record->m_errorMessage = storage.m_stringBuffer.c_str();

        // Taken by reference: the texts handed out below must be those of the stored map, not of a
        // local copy that ends with this call.
        const TableErrorMap& errors = storage.m_sampleResult.GetErrorTables();
        // The record counts in an int, so the size is checked before the cast further down could
        // change its value.
        if (errors.size() > static_cast<size_t>(INT_MAX))
        {
            throw std::length_error("Too many table errors to return.");
        }
        // Stays null when no table failed, which gives the record a null array with a count of 0.
        std::unique_ptr<TABLE_ERROR_STRUCT[]> tableErrors;
        if (!errors.empty())
        {
            // Sorting iterators leaves the map entries where they are, so the c_str pointers taken
            // from them stay good.
            std::vector<TableErrorMap::const_iterator> ordered;
            for (TableErrorMap::const_iterator entry = errors.begin(); errors.end() != entry; ++entry)
            {
                ordered.push_back(entry);
            }
            // The map is in catalog order: a stable sort by name keeps that
            // order among tables of one name.
            std::stable_sort(ordered.begin(), ordered.end(),
                             [](TableErrorMap::const_iterator in_left, TableErrorMap::const_iterator in_right) {
                                 // Compares names only. Entries (sales, orders), (test, items),
                                 // (test, orders) come out as items of test, orders of sales,
                                 // orders of test.
                                 return in_left->first.m_tableName < in_right->first.m_tableName;
                             });
            tableErrors.reset(new TABLE_ERROR_STRUCT[errors.size()]);
            for (size_t i = 0; i < ordered.size(); ++i)
            {
                const TableInfo& table = ordered[i]->first;
                // An empty catalog name is handed out as null, the form the record uses for none.
                // The three texts last until the next sampling resets the stored result.
                tableErrors[i] = TABLE_ERROR_STRUCT{table.m_tableName.c_str(), ordered[i]->second.c_str(),
                                                    table.m_catalogName.empty() ? nullptr : table.m_catalogName.c_str()};
            }
        }

        // Needs a buffer of its own, since the message in the first one must stay readable beside
        // the JSON.
        storage.m_secondStringBuffer = SchemaMap::JSONTools::WriteSMToJSON(storage.m_sampleResult.GetSchemaMap());
        record->m_schemaMap = storage.m_secondStringBuffer.c_str();
        record->m_numTableErrors = static_cast<int>(errors.size());
        // Released only after the JSON is written, the last step that can throw. The record has no
        // destructor for its array, so an earlier release would lose the array on a failure.
        record->m_tableErrors = tableErrors.release();
        // From here the caller owns the record and its array, and gives both back through
        // LCReleaseSampleResult.
        out = record.release();
    });
}

// The caller's list, node by node; it is only read.
std::vector<TableInfo> SampleTableList(const TABLE_INFO_STRUCT* in_list)
{
    std::vector<TableInfo> tables;
    // A null list runs no pass and gives an empty vector.
    for (const TABLE_INFO_STRUCT* node = in_list; nullptr != node; node = node->m_next)
    {
        // Only the name goes through LCFrame::Text. A null schema or catalog becomes an empty
        // string, the reverse of what SampleRecord does with an empty catalog.
        tables.push_back(TableInfo{LCFrame::Text(node->m_tableName, "table name"),
                                   (nullptr == node->m_schemaName) ? std::string() : node->m_schemaName,
                                   (nullptr == node->m_catalogName) ? std::string() : node->m_catalogName});
    }
    return tables;
}

} // namespace

ERROR_INFO_STRUCT LCSampleAll(LCCONNECTION in_connection, int in_method, int in_stepCount, int in_rowLimit,
                              SAMPLE_RESULT_STRUCT** out_result)
{
    return SampleRecord(in_connection, out_result, [&](ISEConnection& io_connection, SampleResult& io_result) {
        io_connection.Sample(io_result, in_method, in_stepCount, in_rowLimit);
    });
}

ERROR_INFO_STRUCT LCSampleTables(LCCONNECTION in_connection, TABLE_INFO_STRUCT* in_list, int in_method,
                                 int in_stepCount, int in_rowLimit, SAMPLE_RESULT_STRUCT** out_result)
{
    return SampleRecord(in_connection, out_result, [&](ISEConnection& io_connection, SampleResult& io_result) {
        // The list is copied into TableInfo values inside the callable, so reading it runs under
        // the same LCFrame::Run as the sampling itself.
        const std::vector<TableInfo> tables = SampleTableList(in_list);
        io_connection.Sample(io_result, tables, in_method, in_stepCount, in_rowLimit);
    });
}

ERROR_INFO_STRUCT LCParseSpecialSM(LCCONNECTION in_connection, const char* in_path, SAMPLE_RESULT_STRUCT** out_result)
{
    return SampleRecord(in_connection, out_result, [&](ISEConnection& io_connection, SampleResult& io_result) {
        // MDSEConnection turns an ErrorException from reading the schema file into the result's
        // message, so the caller must look at m_errorMessage even when the call itself succeeds.
        io_connection.ParseSpecialSM(LCFrame::Text(in_path, "path"), io_result);
    });
}

ERROR_INFO_STRUCT LCReleaseSampleResult(SAMPLE_RESULT_STRUCT* in_result)
{
    // A null result is accepted and counts as success.
    if (nullptr != in_result)
    {
        // The array goes first, because its address is read from the record. The texts are not
        // freed here: they belong to LCStorage.
        delete[] in_result->m_tableErrors;
        delete in_result;
    }
    return LCFrame::Success();
}

} // namespace LiveConnection
} // namespace Tolva
