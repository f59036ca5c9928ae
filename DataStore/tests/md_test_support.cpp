// Helpers of the data store's in-process tests.
#include "md_test_support.h"

#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/tests/type_support.h"

namespace MDTest {

// Turns plain test input into the data store's types and reads the results back as plain strings.
// JSON texts are parsed and merged one by one into a single schema tree, the generator flattens
// that tree into table metadata, and the lookup and name-listing functions take the metadata apart
// for assertions. Apart from that, a scope object sets up process-wide type services and takes
// back the factory it installed when it ends.
Tolva::DriverSupport::DSSettingsMap Settings(const Pairs& in_pairs)
{
    Tolva::DriverSupport::DSSettingsMap settings;
    for (const auto& pair : in_pairs)
    {
        // A key given twice keeps its later value, because the assignment overwrites.
        settings[Tolva::Support::tolva_wstring::CreateFromUTF8(pair.first)] =
            Tolva::Support::Variant(Tolva::Support::tolva_wstring::CreateFromUTF8(pair.second));
    }
    return settings;
}

} // namespace MDTest

namespace MDTest {

using Tolva::DocODBC::MDColumnMetadata;
using Tolva::DocODBC::MDTableMetadata;

std::vector<MDTableMetadata> FlattenDocuments(const std::string& in_collection,
                                              const std::vector<std::string>& in_documents,
                                              const Tolva::DocODBC::MDSettings& in_settings,
                                              Tolva::Support::ILogger* in_log, bool in_isView,
                                              const Tolva::DocODBC::MDTableNameSet* in_taken)
{
    auto root = std::make_unique<Tolva::DocODBC::MDSchemaNode>(in_collection);
    for (const std::string& text : in_documents)
    {
        bson_error_t error;
        // The length -1 makes libbson measure the null-terminated text itself. The caller owns the
        // returned document, which is null when the text does not parse.
        bson_t* document = bson_new_from_json(reinterpret_cast<const uint8_t*>(text.c_str()), -1, &error);
        // A bad text is recorded as a failure and skipped, while the remaining documents are still
        // merged. An ASSERT could not be used here, since it needs a function returning void.
        EXPECT_NE(nullptr, document) << text << ": " << error.message;
        if (nullptr != document)
        {
            Tolva::DocODBC::MDSchemaGen::MergeDocument(*document, *root);
            bson_destroy(document);
        }
    }
    // The generator takes over the tree, so root is empty from here on.
    Tolva::DocODBC::MDSchemaGen generator("db", in_collection, in_settings, "", std::move(root), in_log);
    std::vector<MDTableMetadata> tables;
    generator.GenerateSchema(tables, in_isView, false, in_taken);
    return tables;
}

// The result points into in_tables: it is valid only while that vector lives unchanged, so do not
// pass a temporary. Null means no table has the name.
const MDTableMetadata* FindTableIn(const std::vector<MDTableMetadata>& in_tables, const std::string& in_name)
{
    for (const MDTableMetadata& table : in_tables)
    {
        if (table.m_dsiiName == in_name)
        {
            return &table;
        }
    }
    return nullptr;
}

const MDColumnMetadata* FindColumnIn(const MDTableMetadata& in_table, const std::string& in_name)
{
    for (const MDColumnMetadata& column : in_table.m_columns)
    {
        if (column.m_dsiiName == in_name)
        {
            return &column;
        }
    }
    return nullptr;
}

std::vector<std::string> TableNamesOf(const std::vector<MDTableMetadata>& in_tables)
{
    std::vector<std::string> names;
    for (const MDTableMetadata& table : in_tables)
    {
        names.push_back(table.m_dsiiName);
    }
    return names;
}

std::vector<std::string> ColumnNamesOf(const MDTableMetadata& in_table)
{
    std::vector<std::string> names;
    for (const MDColumnMetadata& column : in_table.m_columns)
    {
        names.push_back(column.m_dsiiName);
    }
    return names;
}

std::vector<std::string> SourceNamesOf(const MDTableMetadata& in_table)
{
    std::vector<std::string> names;
    for (const MDColumnMetadata& column : in_table.m_columns)
    {
        names.push_back(column.m_sourceName);
    }
    return names;
}

} // namespace MDTest

namespace MDTest {

// The flag is set before anything is installed, so an inner scope finds the outer scope's factory,
// stores false and later leaves it in place.
TypeServicesScope::TypeServicesScope()
    : m_installedFactory(!Tolva::Support::SingletonWrapperT<Tolva::Support::SqlTypeMetadataFactory>::IsSet())
{
    SupportTest::InstallTypeUtilities();
    if (m_installedFactory)
    {
        Tolva::Support::SingletonWrapperT<Tolva::Support::SqlTypeMetadataFactory>::SetInstance(
            new Tolva::Support::SqlTypeMetadataFactory());
    }
}

// Only the scope that installed the factory removes it. The type utilities are not taken back
// here.
TypeServicesScope::~TypeServicesScope()
{
    if (m_installedFactory)
    {
        Tolva::Support::SingletonWrapperT<Tolva::Support::SqlTypeMetadataFactory>::SetInstance(nullptr);
    }
}

} // namespace MDTest
