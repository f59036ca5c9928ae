// Scratch databases on the real local test servers, reached with libmongoc
// alone: uniquely named, filled with extended-JSON documents and dropped
// when the test ends. Shared by the data store's own tests and by those
// that go through the driver manager.
#pragma once

#include "testing/support/TestServers.h"

#include <gtest/gtest.h>
#include <mongoc/mongoc.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace MDTest {

enum ServerKind
{
    FERRETDB,
    JAVA_SERVER
};

// The URI of a running test server, empty when the variable is not set.
inline std::string ServerUri(ServerKind in_kind)
{
    const char* value = std::getenv((FERRETDB == in_kind) ? "DOCODBC_TEST_URI" : "DOCODBC_TEST_URI_JAVA");
    return (nullptr == value) ? std::string() : std::string(value);
}

// A name no other test (or test process) uses.
inline std::string UniqueName(const std::string& in_prefix)
{
    static std::atomic<unsigned> s_counter(0);
    return in_prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(++s_counter);
}

// A database of one test: created on first insert, dropped when it ends.
class ScratchDatabase
{
public:
    ScratchDatabase(ServerKind in_kind, const std::string& in_prefix);
    ~ScratchDatabase();

    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    bool IsAvailable() const { return nullptr != m_client; }
    const std::string& Name() const { return m_name; }
    const std::string& Uri() const { return m_uri; }
    mongoc_client_t* RawClient() { return m_client; }

    // Each text is one document in extended JSON; fails the test when the
    // server refuses.
    void Insert(const std::string& in_collection, const std::vector<std::string>& in_documents);

    // Inserts one document; the server's refusal comes back as text, empty
    // when it stored the document. For types a server may not support.
    std::string TryInsert(const std::string& in_collection, const std::string& in_document);

private:
    std::string m_uri;
    std::string m_name;
    mongoc_client_t* m_client = nullptr;
};

inline ScratchDatabase::ScratchDatabase(ServerKind in_kind, const std::string& in_prefix)
    : m_uri(ServerUri(in_kind)), m_name(UniqueName(in_prefix))
{
    if (m_uri.empty())
    {
        return;
    }
    mongoc_init();
    m_client = mongoc_client_new(m_uri.c_str());
}

inline ScratchDatabase::~ScratchDatabase()
{
    if (nullptr == m_client)
    {
        return;
    }
    mongoc_database_t* database = mongoc_client_get_database(m_client, m_name.c_str());
    mongoc_database_drop(database, nullptr);
    mongoc_database_destroy(database);
    mongoc_client_destroy(m_client);
}

inline void ScratchDatabase::Insert(const std::string& in_collection, const std::vector<std::string>& in_documents)
{
    for (const std::string& text : in_documents)
    {
        const std::string refusal = TryInsert(in_collection, text);
        ASSERT_EQ("", refusal) << text;
    }
}

inline std::string ScratchDatabase::TryInsert(const std::string& in_collection, const std::string& in_document)
{
    bson_error_t error;
    bson_t* document = bson_new_from_json(reinterpret_cast<const uint8_t*>(in_document.c_str()), -1, &error);
    if (nullptr == document)
    {
        return std::string("not extended JSON: ") + error.message;
    }
    mongoc_collection_t* collection = mongoc_client_get_collection(m_client, m_name.c_str(), in_collection.c_str());
    const bool inserted = mongoc_collection_insert_one(collection, document, nullptr, nullptr, &error);
    mongoc_collection_destroy(collection);
    bson_destroy(document);
    return inserted ? std::string() : std::string(error.message);
}

} // namespace MDTest
