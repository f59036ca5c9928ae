// The data store's stored procedure "_md_collection_copy".
#include "DataStore/DataEngine/Procedures/MDCollectionCopyProcedure.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/Client/DSISimpleRowCountResult.h"
#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/DataEngine/MDBsonHolder.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtParameterValue.h"

#include <sql.h>
#include <sqlext.h>

#include <cstring>

namespace Tolva {
namespace DocODBC {

namespace {

const char* const COPY_PROCEDURE_CLASS = "MDCollectionCopyProcedure";
const Support::tolva_wstring PROCEDURE_NAME("_md_collection_copy");
// Used when the DML batch size in the settings is 0.
const tolva_uint16 COPY_DEFAULT_BATCH = 500;
// Upper bound on the configured size; a larger setting is cut to this.
const tolva_uint16 COPY_MAX_BATCH = 1000;

// The caller passes its own __LINE__, so the error names the place of the check and not this
// helper.
[[noreturn]] void ThrowCopyArgument(int in_line)
{
    Support::TDWValueSupport::ThrowInvalidArgument("DataEngine/Procedures/MDCollectionCopyProcedure", in_line);
}

// An argument that names no collection: empty, or with an empty database or
// collection part.
[[noreturn]] void ThrowCopyName(const std::string& in_name, const char* in_argument)
{
    ThrowKeyWithState(Support::DIAG_GENERAL_ERROR, "MDCopyNameInvalid",
                      {Support::tolva_wstring::CreateFromUTF8(in_name), Support::tolva_wstring(in_argument)});
}

// Owns one libmongoc object.
template <typename T, void (*Destroy)(T*)>
struct MongoHandle
{
    // Takes ownership of in_handle. Null is allowed and stands for a call that returned no object,
    // so users test m_handle before they use it.
    explicit MongoHandle(T* in_handle) : m_handle(in_handle) {}
    ~MongoHandle()
    {
        if (nullptr != m_handle)
        {
            Destroy(m_handle);
        }
    }
    // A copy would make two owners destroy the same libmongoc object.
    MongoHandle(const MongoHandle&) = delete;
    MongoHandle& operator=(const MongoHandle&) = delete;
    // Destroys the object held so far, then takes over in_handle. Passing null just releases,
    // which Copy uses to mark that no bulk operation is open.
    void Reset(T* in_handle)
    {
        if (nullptr != m_handle)
        {
            Destroy(m_handle);
        }
        m_handle = in_handle;
    }
    T* m_handle;
};

typedef MongoHandle<mongoc_collection_t, mongoc_collection_destroy> CollectionHandle;
typedef MongoHandle<mongoc_cursor_t, mongoc_cursor_destroy> CursorHandle;
typedef MongoHandle<mongoc_bulk_operation_t, mongoc_bulk_operation_destroy> BulkHandle;

} // namespace

// The one result is added here and m_rowCount keeps pointing to it, so Execute only has to change
// its number. It starts at -1, the value that stands until a run has finished.
MDCollectionCopyProcedure::MDCollectionCopyProcedure(const Support::tolva_wstring& in_catalog,
                                                     const MDSettings& in_settings, MDClient& in_client,
                                                     Support::ILogger* in_logger)
    : DSIExtProcedure(in_catalog, Support::tolva_wstring(), PROCEDURE_NAME),
      m_results(new DSI::DSIResults()),
      m_rowCount(new DSI::DSISimpleRowCountResult(static_cast<tolva_unsigned_native>(-1))),
      m_settings(in_settings),
      m_client(in_client),
      m_logger(in_logger)
{
    MD_LOG_ENTRANCE(m_logger, COPY_PROCEDURE_CLASS, "MDCollectionCopyProcedure");
    m_results->AddResult(m_rowCount);
}

MDCollectionCopyProcedure::~MDCollectionCopyProcedure()
{
    // GetParameters detaches each entry from its AutoPtr into this vector, so they are deleted
    // here.
    for (VAZAziruz::DSIExtParameterMetadata* parameter : m_parameters)
    {
        delete parameter;
    }
}

const Support::tolva_wstring& MDCollectionCopyProcedure::GetProcedureName()
{
    return PROCEDURE_NAME;
}

// Builds the list on the first call and returns the same vector afterwards. The vector and its
// entries stay owned by this object, so the caller must not delete them.
std::vector<VAZAziruz::DSIExtParameterMetadata*>* MDCollectionCopyProcedure::GetParameters()
{
    MD_LOG_ENTRANCE(m_logger, COPY_PROCEDURE_CLASS, "GetParameters");
    if (m_parameters.empty())
    {
        // The order is the contract with Execute, which reads the values by position: 0
        // destination, 1 source, 2 drop flag. Only the drop flag has a default and may be left out
        // of a call.
        const struct
        {
            const char* m_name;
            tolva_int16 m_type;
            bool m_hasDefault;
        } parameters[] = {{"in_dstCollection", SQL_WVARCHAR, false},
                          {"in_srcCollection", SQL_WVARCHAR, false},
                          {"in_dropCollection", SQL_BIT, true}};
        tolva_uint16 number = 0;
        for (const auto& parameter : parameters)
        {
            // The AutoPtr frees the entry if one of the setters below throws; Detach then hands it
            // to m_parameters.
            Support::AutoPtr<VAZAziruz::DSIExtParameterMetadata> metadata(new VAZAziruz::DSIExtParameterMetadata(
                number++, DSI::DSI_PARAM_INPUT, parameter.m_type, false, parameter.m_hasDefault));
            metadata->SetName(Support::tolva_wstring(parameter.m_name));
            metadata->SetNullable(DSI::DSI_NO_NULLS);
            if (SQL_WVARCHAR == parameter.m_type)
            {
                metadata->SetLength(255);
            }
            m_parameters.push_back(metadata.Detach());
        }
    }
    return &m_parameters;
}

DSI::IResults* MDCollectionCopyProcedure::DoGetResults()
{
    return m_results.Get();
}

bool MDCollectionCopyProcedure::SplitName(const std::string& in_name, const std::string& in_database,
                                          std::string& out_database, std::string& out_collection)
{
    // Only the first dot separates, because a collection name may itself hold dots:
    // "sales.orders.2020" gives "sales" and "orders.2020". A bare "orders" takes in_database,
    // while "sales." and ".orders" return false.
    const std::string::size_type dot = in_name.find('.');
    if (std::string::npos == dot)
    {
        out_database = in_database;
        out_collection = in_name;
    }
    else
    {
        out_database = in_name.substr(0, dot);
        out_collection = in_name.substr(dot + 1);
    }
    return !out_database.empty() && !out_collection.empty();
}

// Asks the server for the collections of that name and throws the API error if the listing fails,
// or MDCopySourceMissing if none matches. Execute calls it before Copy, since Copy may drop the
// destination.
void MDCollectionCopyProcedure::CheckSourceExists(const std::string& in_database, const std::string& in_collection)
{
    MDBsonHolder filter(bson_new());
    BSON_APPEND_UTF8(filter.Get(), "name", in_collection.c_str());
    mongoc_database_t* database = m_client.GetDatabase(in_database);
    bool found = false;
    bson_error_t error;
    bool failed = false;
    {
        // This block ends the cursor's life before the lock is released and before the database
        // handle it came from is destroyed. The errors are thrown only after that, so neither
        // throw leaks the database handle.
        Support::CriticalSectionLock lock(m_client.GetCriticalSection());
        CursorHandle cursor(m_client.FindCollections(database, filter.Get()));
        const bson_t* document = nullptr;
        while ((nullptr != cursor.m_handle) && mongoc_cursor_next(cursor.m_handle, &document))
        {
            bson_iter_t name;
            // Once set, found stays true while the loop runs the cursor to its end; the error test
            // below then covers the whole listing.
            found = found || (bson_iter_init_find(&name, document, "name") && BSON_ITER_HOLDS_UTF8(&name) &&
                              (in_collection == bson_iter_utf8(&name, nullptr)));
        }
        // A false from mongoc_cursor_next means either the end or a failure, and only this call
        // tells them apart. The error struct is filled, and read below, only when this is true.
        failed = (nullptr != cursor.m_handle) && mongoc_cursor_error(cursor.m_handle, &error);
    }
    if (nullptr != database)
    {
        mongoc_database_destroy(database);
    }
    if (failed)
    {
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
    if (!found)
    {
        ThrowKeyWithState(Support::DIAG_BASE_TABLE_OR_VIEW_MISSING, "MDCopySourceMissing",
                          {Support::tolva_wstring::CreateFromUTF8(in_database + "." + in_collection)});
    }
}

// Reads the arguments, resolves both names to a database and a collection, checks the source and
// leaves the work to Copy. The row count is set only at the end, so a run that throws reports no
// count.
void MDCollectionCopyProcedure::Execute(std::vector<VAZAziruz::DSIExtParameterValue>* in_parameters)
{
    MD_LOG_ENTRANCE(m_logger, COPY_PROCEDURE_CLASS, "Execute");
    m_results->Reset();
    // The object can be executed again, and a failing run must not show the count of the run
    // before.
    m_rowCount->SetRowCount(static_cast<tolva_unsigned_native>(-1));
    if ((nullptr == in_parameters) || (in_parameters->size() < 2))
    {
        ThrowCopyArgument(__LINE__);
    }
    Support::tolva_wstring dst;
    Support::tolva_wstring src;
    (*in_parameters)[0].GetWideStringValue(dst);
    (*in_parameters)[1].GetWideStringValue(src);
    bool drop = false;
    // A missing or defaulted third argument means the destination is not dropped.
    if ((in_parameters->size() > 2) && !(*in_parameters)[2].IsDefaultValue())
    {
        drop = 0 != (*in_parameters)[2].GetBitValue();
    }
    const std::string dstName = dst.GetAsUTF8();
    const std::string srcName = src.GetAsUTF8();
    MD_LOG_DEBUG(m_logger, COPY_PROCEDURE_CLASS, "Execute", "%s ( %s, %s, %s )", PROCEDURE_NAME.GetAsUTF8().c_str(),
                 dstName.c_str(), srcName.c_str(), drop ? "true" : "false");
    Support::tolva_wstring catalog;
    GetCatalogName(catalog);
    // The database for names without a dot: the procedure's catalog, or the configured database
    // when the catalog is empty.
    const std::string database = catalog.IsEmpty() ? m_settings.m_database.GetAsUTF8() : catalog.GetAsUTF8();
    std::string srcDatabase, srcCollection, dstDatabase, dstCollection;
    if (srcName.empty() || !SplitName(srcName, database, srcDatabase, srcCollection))
    {
        ThrowCopyName(srcName, "source");
    }
    if (dstName.empty() || !SplitName(dstName, database, dstDatabase, dstCollection))
    {
        ThrowCopyName(dstName, "destination");
    }
    // Must come before Copy: with the drop flag set, copying a collection onto itself would drop
    // the source. The comparison uses the split names, so "orders" and "sales.orders" are the same
    // when the default database is "sales".
    if ((srcDatabase == dstDatabase) && (srcCollection == dstCollection))
    {
        m_rowCount->SetRowCount(static_cast<tolva_unsigned_native>(0));
        return;
    }
    // A misspelt source must not cost the destination its documents.
    CheckSourceExists(srcDatabase, srcCollection);
    const tolva_uint64 copied = Copy(srcDatabase, srcCollection, dstDatabase, dstCollection, drop);
    m_rowCount->SetRowCount(static_cast<tolva_unsigned_native>(copied));
}

// Reads the source through one cursor and writes it in batches. Nothing here undoes a batch
// already executed, so an error midway leaves the earlier batches in the destination.
tolva_uint64 MDCollectionCopyProcedure::Copy(const std::string& in_srcDatabase, const std::string& in_srcCollection,
                                             const std::string& in_dstDatabase, const std::string& in_dstCollection,
                                             bool in_drop)
{
    CollectionHandle source(m_client.GetCollection(in_srcDatabase, in_srcCollection));
    CollectionHandle destination(m_client.GetCollection(in_dstDatabase, in_dstCollection));
    if ((nullptr == source.m_handle) || (nullptr == destination.m_handle))
    {
        // When both handles are null, the source is the one named.
        ThrowKey("MDFileOpenError", {Support::tolva_wstring::CreateFromUTF8(
                                        (nullptr == source.m_handle) ? in_srcCollection : in_dstCollection)});
    }
    // A setting of 0 gives 500, 50 stays 50 and 2000 becomes 1000.
    const tolva_uint16 batchSize = (0 == m_settings.m_dmlBatchSize)
                                       ? COPY_DEFAULT_BATCH
                                       : std::min<tolva_uint16>(m_settings.m_dmlBatchSize, COPY_MAX_BATCH);
    BulkHandle bulk(m_client.CreateBulkOperation(destination.m_handle, true, nullptr));
    MDBsonHolder filter(bson_new());
    const auto findOptions = [](bool in_natural) {
        MDBsonHolder options(bson_new());
        if (in_natural)
        {
            bson_t sort;
            // The nested document must be closed with bson_append_document_end before anything
            // else is appended to the options.
            BSON_APPEND_DOCUMENT_BEGIN(options.Get(), "sort", &sort);
            BSON_APPEND_INT32(&sort, "$natural", 1);
            bson_append_document_end(options.Get(), &sort);
        }
        // Skip 0 and limit 0 ask for the whole collection. The batch size here concerns reading
        // and is independent of batchSize, which counts the inserts per bulk operation.
        BSON_APPEND_INT64(options.Get(), "skip", 0);
        BSON_APPEND_INT64(options.Get(), "limit", 0);
        BSON_APPEND_INT64(options.Get(), "batchSize", 4096);
        return options;
    };
    MD_LOG_DEBUG(m_logger, COPY_PROCEDURE_CLASS, "Execute", "db.%s.query( %s )", in_srcCollection.c_str(), "{ }");

    // Held for the whole copy. The cursor is declared after the lock, so it is destroyed while the
    // lock is still held.
    Support::CriticalSectionLock lock(m_client.GetCriticalSection());
    MDBsonHolder options = findOptions(true);
    CursorHandle cursor(m_client.Query(source.m_handle, filter.Get(), options.Get()));
    // The first batch is read before anything is dropped, so that a find
    // the server refuses leaves the destination as it was. A server that
    // does not sort a plain collection in natural order gets the find
    // without a sort, which reads in the same order.
    const bson_t* document = nullptr;
    bool more = (nullptr != cursor.m_handle) && mongoc_cursor_next(cursor.m_handle, &document);
    bson_error_t findError;
    // An empty source also gives more == false but reports no cursor error, so it does not cause a
    // second find.
    if (!more && (nullptr != cursor.m_handle) && mongoc_cursor_error(cursor.m_handle, &findError) &&
        (238 == findError.code))
    {
        options = findOptions(false);
        cursor.Reset(m_client.Query(source.m_handle, filter.Get(), options.Get()));
        more = (nullptr != cursor.m_handle) && mongoc_cursor_next(cursor.m_handle, &document);
    }
    // Covers the first find and the repeated one alike; this is the last exit before the
    // destination is touched.
    if (!more && (nullptr != cursor.m_handle) && mongoc_cursor_error(cursor.m_handle, &findError))
    {
        TOLVA_THROW(MDClient::CreateApiError(findError));
    }
    // An existing but empty source gets here too: the destination is dropped and the count is 0.
    if (in_drop)
    {
        bson_error_t error;
        // A failed drop is only logged and the copy goes on, so a destination that still exists
        // receives the documents in addition to its own.
        if (!mongoc_collection_drop(destination.m_handle, &error))
        {
            MD_LOG_WARNING(m_logger, COPY_PROCEDURE_CLASS, "Execute", "Error from mongoc_collection_drop: %s (code: %u)",
                           error.message, error.code);
        }
    }
    // Sends the queued inserts and throws if the server call fails, which libmongoc reports as 0.
    // The reply is initialised by the call even on failure, so it is destroyed before the throw.
    const auto execute = [&](tolva_uint16 in_size) {
        MD_LOG_DEBUG(m_logger, COPY_PROCEDURE_CLASS, "Execute", "mongoc_bulk_operation_execute (size: %hu)", in_size);
        bson_t reply;
        bson_error_t error;
        const uint32_t done = mongoc_bulk_operation_execute(bulk.m_handle, &reply, &error);
        bson_destroy(&reply);
        if (0 == done)
        {
            TOLVA_THROW(MDClient::CreateApiError(error));
        }
    };
    tolva_uint64 copied = 0;
    tolva_uint16 inBatch = 0;
    // The first pass uses the document already read above the drop; advancing the cursor before
    // the body would lose it.
    for (; more; more = mongoc_cursor_next(cursor.m_handle, &document))
    {
        // A bulk operation can be executed only once, so each batch needs a new one. It is created
        // when a further document arrives, not right after the execute, so no empty operation is
        // left at the end.
        if (nullptr == bulk.m_handle)
        {
            bulk.Reset(m_client.CreateBulkOperation(destination.m_handle, true, nullptr));
        }
        bson_error_t error;
        if (!mongoc_bulk_operation_insert_with_opts(bulk.m_handle, document, nullptr, &error))
        {
            TOLVA_THROW(MDClient::CreateApiError(error));
        }
        // Counts queued documents. The total is right on return because a failed execute throws
        // instead.
        ++copied;
        if (++inBatch == batchSize)
        {
            execute(inBatch);
            bulk.Reset(nullptr);
            inBatch = 0;
        }
    }
    // The loop also ends when reading fails. The check comes before the remainder is written, so
    // that the last partial batch is not sent after a read error.
    bson_error_t error;
    if ((nullptr != cursor.m_handle) && mongoc_cursor_error(cursor.m_handle, &error))
    {
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
    // libmongoc refuses to execute an empty bulk operation. With a batch size of 500, 1200
    // documents leave 200 to write here, while 1000 documents leave none.
    if (0 != inBatch)
    {
        execute(inBatch);
    }
    return copied;
}

} // namespace DocODBC
} // namespace Tolva
