// Helpers of the data store's in-process tests: settings maps from pairs and
// the key and parameters of the error an action throws.
#pragma once

#include "DataStore/Core/MDSettings.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "DataStore/Sampling/MDSchemaGen.h"
#include "DriverSupport/Core/DSTypes.h"
#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace MDTest {

using Strings = std::vector<std::string>;

using Pairs = std::vector<std::pair<std::string, std::string>>;

Tolva::DriverSupport::DSSettingsMap Settings(const Pairs& in_pairs);

// The tables generated from documents in extended JSON, as if sampled from
// collection in_collection of database "db".
std::vector<Tolva::DocODBC::MDTableMetadata>
FlattenDocuments(const std::string& in_collection, const std::vector<std::string>& in_documents,
                 const Tolva::DocODBC::MDSettings& in_settings, Tolva::Support::ILogger* in_log = nullptr,
                 bool in_isView = false, const Tolva::DocODBC::MDTableNameSet* in_taken = nullptr);

// Null when absent.
const Tolva::DocODBC::MDTableMetadata* FindTableIn(const std::vector<Tolva::DocODBC::MDTableMetadata>& in_tables,
                                                   const std::string& in_name);
const Tolva::DocODBC::MDColumnMetadata* FindColumnIn(const Tolva::DocODBC::MDTableMetadata& in_table,
                                                     const std::string& in_name);
std::vector<std::string> TableNamesOf(const std::vector<Tolva::DocODBC::MDTableMetadata>& in_tables);
std::vector<std::string> ColumnNamesOf(const Tolva::DocODBC::MDTableMetadata& in_table);
std::vector<std::string> SourceNamesOf(const Tolva::DocODBC::MDTableMetadata& in_table);

// The process's SQL type services for one test, as they were afterwards.
class TypeServicesScope
{
public:
    TypeServicesScope();
    ~TypeServicesScope();
    TypeServicesScope(const TypeServicesScope&) = delete;
    TypeServicesScope& operator=(const TypeServicesScope&) = delete;

private:
    bool m_installedFactory;
};

struct ThrownError
{
    bool m_thrown = false;
    std::string m_key;
    std::vector<std::string> m_params;
    int m_component = 0;
};

// What in_action throws as an ErrorException; m_thrown false when nothing.
template <typename F>
ThrownError ErrorOf(F in_action)
{
    ThrownError error;
    try
    {
        in_action();
    }
    catch (const Tolva::Support::ErrorException& e)
    {
        error.m_thrown = true;
        error.m_key = e.GetMessageKeyOrText().GetAsUTF8();
        error.m_component = e.GetComponentId();
        if (nullptr != e.GetMessageParams())
        {
            for (const Tolva::Support::tolva_wstring& param : *e.GetMessageParams())
            {
                error.m_params.push_back(param.GetAsUTF8());
            }
        }
    }
    return error;
}

} // namespace MDTest
