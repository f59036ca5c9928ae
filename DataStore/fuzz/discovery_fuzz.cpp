// BSON documents into schema discovery and back out through the document
// walk: the input is a run of BSON documents (as a collection holds them);
// those that are valid are sampled, their tables generated, and every
// column of every table is read from every document. Checks that a
// document is refused only with an ErrorException, that every generated
// column reads without an error, that column names are unique without
// regard to case, and that a plain top-level column reads the very value a
// direct lookup of its field finds.
#include "DataStore/DataEngine/MDQueryContext.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "DataStore/Sampling/MDSchemaGen.h"
#include "DataStore/Sampling/MDSchemaNode.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "testing/fuzz/FuzzCheck.h"
#include "testing/fuzz/FuzzInternalFault.h"

#include <bson/bson.h>
#include <memory>
#include <set>
#include <vector>

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

const size_t DISCOVERY_MAX_DOCUMENTS = 8;

// The valid documents at the start of the input.
std::vector<bson_t*> DiscoveryDocuments(const uint8_t* in_data, size_t in_size)
{
    std::vector<bson_t*> documents;
    bson_reader_t* reader = bson_reader_new_from_data(in_data, in_size);
    bool eof = false;
    while (documents.size() < DISCOVERY_MAX_DOCUMENTS)
    {
        const bson_t* document = bson_reader_read(reader, &eof);
        if (nullptr == document)
        {
            break;
        }
        size_t offset = 0;
        if (bson_validate(document, BSON_VALIDATE_NONE, &offset))
        {
            documents.push_back(bson_copy(document));
        }
    }
    bson_reader_destroy(reader);
    return documents;
}

// Two values are the same value: same type and same bytes of a document
// holding each.
bool DiscoverySameValue(const bson_value_t& in_first, const bson_value_t& in_second)
{
    bson_t first = BSON_INITIALIZER;
    bson_t second = BSON_INITIALIZER;
    bson_append_value(&first, "v", 1, &in_first);
    bson_append_value(&second, "v", 1, &in_second);
    const bool same = bson_equal(&first, &second);
    bson_destroy(&first);
    bson_destroy(&second);
    return same;
}

// How many top-level fields have the key.
size_t DiscoveryKeyCount(const bson_t& in_document, const std::string& in_key)
{
    size_t count = 0;
    bson_iter_t iterator;
    if (bson_iter_init(&iterator, &in_document))
    {
        while (bson_iter_next(&iterator))
        {
            count += (in_key == bson_iter_key(&iterator)) ? 1 : 0;
        }
    }
    return count;
}

// A source name that is one plain field of the document: no step into an
// array, no escaped "*".
bool DiscoveryIsPlainTopLevel(const std::string& in_sourceName)
{
    return !in_sourceName.empty() && (std::string::npos == in_sourceName.find('.')) && ('*' != in_sourceName[0]);
}

void DiscoveryCheckTable(const MDTableMetadata& in_table, const std::vector<bson_t*>& in_documents)
{
    std::set<Support::tolva_wstring, Support::tolva_wstring::CaseInsensitiveComparator> names;
    for (const MDColumnMetadata& column : in_table.m_columns)
    {
        DocodbcFuzz::Check(names.insert(Support::tolva_wstring::CreateFromUTF8(column.m_dsiiName)).second,
                           "column names are unique without regard to case", column.m_dsiiName);
    }
    MDQueryContext walk(nullptr, false, false, false, false);
    try
    {
        walk.Initialize(in_table);
        for (tolva_uint16 column = 0; column < in_table.m_columns.size(); ++column)
        {
            walk.RequestColumn(column, in_table.m_columns[column]);
        }
        walk.ResolveColumnMap();
        for (bson_t* document : in_documents)
        {
            walk.SetRow(*document);
            const bool isRealTable = in_table.m_parent.empty();
            bool first = true;
            while (walk.Move())
            {
                for (tolva_uint16 column = 0; column < in_table.m_columns.size(); ++column)
                {
                    const bson_value_t* value = walk.Get(column);
                    const std::string& source = in_table.m_columns[column].m_sourceName;
                    if (!isRealTable || !first || !DiscoveryIsPlainTopLevel(source))
                    {
                        continue;
                    }
                    if (DiscoveryKeyCount(*document, source) > 1)
                    {
                        // A field given twice: which of them a column reads is not fixed.
                        continue;
                    }
                    bson_iter_t direct;
                    const bool found = bson_iter_init_find(&direct, document, source.c_str());
                    DocodbcFuzz::Check(found == (nullptr != value), "a column is present where its field is", source);
                    if (found && (nullptr != value))
                    {
                        DocodbcFuzz::Check(DiscoverySameValue(*value, *bson_iter_value(&direct)),
                                           "a column reads its field's value", source);
                    }
                }
                first = false;
            }
        }
    }
    catch (const Support::ErrorException& e)
    {
        DocodbcFuzz::Check(false, "every generated column reads back",
                           in_table.m_dsiiName + ": " + e.GetMessageKeyOrText().GetAsUTF8());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    std::vector<bson_t*> documents = DiscoveryDocuments(in_data, in_size);
    auto root = std::make_unique<MDSchemaNode>("c");
    bool sampled = true;
    try
    {
        for (bson_t* document : documents)
        {
            MDSchemaGen::MergeDocument(*document, *root);
        }
    }
    catch (const Support::ErrorException& e)
    {
        // A document that cannot be sampled stops the sampling with an error.
        DocodbcFuzz::CheckNotInternal(e, "sampling");
        sampled = false;
    }
    if (sampled)
    {
        MDSettings settings;
        MDSchemaGen generator("db", "c", settings, "", std::move(root), nullptr);
        std::vector<MDTableMetadata> tables;
        generator.GenerateSchema(tables, false, false, nullptr);
        for (const MDTableMetadata& table : tables)
        {
            DiscoveryCheckTable(table, documents);
        }
    }
    for (bson_t* document : documents)
    {
        bson_destroy(document);
    }
    return 0;
}
