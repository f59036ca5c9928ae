// What the schema-editor tests share: connection strings that reach the
// local test servers, what an action throws, and the names a schema map
// holds.
#pragma once

#include "DataStore/tests/md_scratch_database.h"
#include "DataStore/tests/md_server_support.h"
#include "LiveConnection/SEErrorText.h"
#include "Support/Exceptions/ErrorException.h"
#include "SchemaMap/SMElement.h"
#include "SchemaMap/SMSchemaMap.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace LCTest {

using Strings = std::vector<std::string>;

// What the operations that need the data store's connection say without one.
const char* const NOT_CONNECTED = "Unknown ODBC error.";
const char* const MISSING_COLLECTION = "Collection does not exist in database.";

// The java server when it runs, as the editor's tests prefer, else FerretDB.
inline MDTest::ServerKind PreferredServer()
{
    return MDTest::ServerUri(MDTest::JAVA_SERVER).empty() ? MDTest::FERRETDB : MDTest::JAVA_SERVER;
}

// A DSN-less connection string to the database on the server of the URI.
inline std::string ConnectionString(const std::string& in_uri, const std::string& in_database)
{
    std::string hostPort = in_uri.substr(in_uri.find("://") + 3);
    hostPort = hostPort.substr(0, hostPort.find('/'));
    hostPort = hostPort.substr(hostPort.rfind('@') + 1);
    const std::string::size_type colon = hostPort.rfind(':');
    return "DRIVER={DocODBC};Server=" + hostPort.substr(0, colon) + ";Port=" + hostPort.substr(colon + 1) +
           ";Database=" + in_database + ";";
}

inline std::string ConnectionString(const MDTest::ScratchDatabase& in_database)
{
    return ConnectionString(in_database.Uri(), in_database.Name());
}

// The text of what in_action throws, as the editor would see it; empty
// when nothing.
template <typename F>
std::string ThrownBy(F in_action)
{
    try
    {
        in_action();
    }
    catch (Tolva::Support::ErrorException& e)
    {
        return Tolva::LiveConnection::SEErrorText::Of(e);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return std::string();
}

inline std::string CatalogName(const Tolva::SchemaMap::SMCatalog& in_catalog)
{
    return Tolva::SchemaMap::SMElement::NameFromId(Tolva::SchemaMap::SMElement::CATALOG, in_catalog.m_id);
}

inline std::string TableName(const Tolva::SchemaMap::SMTable& in_table)
{
    return Tolva::SchemaMap::SMElement::NameFromId(Tolva::SchemaMap::SMElement::TABLE, in_table.m_id);
}

// The tables of a catalog of the map, in map order.
inline Strings TablesOf(const Tolva::SchemaMap::SMSchemaMap& in_map, const std::string& in_catalog)
{
    Strings names;
    for (const Tolva::SchemaMap::SMCatalog& catalog : in_map.GetCatalogs())
    {
        if (CatalogName(catalog) != in_catalog)
        {
            continue;
        }
        for (const Tolva::SchemaMap::SMTable& table : catalog.GetTables())
        {
            names.push_back(TableName(table));
        }
    }
    return names;
}

// The columns of one table of the map.
inline Strings ColumnsOf(const Tolva::SchemaMap::SMSchemaMap& in_map, const std::string& in_catalog,
                         const std::string& in_table)
{
    Strings names;
    for (const Tolva::SchemaMap::SMCatalog& catalog : in_map.GetCatalogs())
    {
        for (const Tolva::SchemaMap::SMTable& table : catalog.GetTables())
        {
            if ((CatalogName(catalog) == in_catalog) && (TableName(table) == in_table))
            {
                for (const Tolva::SchemaMap::SMColumn& column : table.GetColumns())
                {
                    names.push_back(
                        Tolva::SchemaMap::SMElement::NameFromId(Tolva::SchemaMap::SMElement::COLUMN, column.m_id));
                }
            }
        }
    }
    return names;
}

} // namespace LCTest
