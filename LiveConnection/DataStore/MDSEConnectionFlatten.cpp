// Flattening an array table's columns into its parent: for each column and
// each of the first N array positions, a new parent column that reads that
// position directly ("arr.*.b" at position 2 reads "arr.*2.b").
#include "LiveConnection/DataStore/MDSEConnection.h"

#include "DataStore/Core/MDErrors.h"
#include "SchemaMap/JSONTools.h"
#include "SchemaMap/SMElement.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace Tolva {
namespace DocODBC {

using SchemaMap::SMAttribute;
using SchemaMap::SMColumn;
using SchemaMap::SMTable;

namespace {

const char* const FLATTEN_SEPARATOR = "_";
const char* const FLATTEN_TAKEN_SUFFIX = "$1";
const char* const FLATTEN_ARRAY_STEP = ".*";
const char* const FLATTEN_SOURCE_FIELD = "sourceField";
const char* const FLATTEN_SOURCE_NAME = "sourceName";
const char* const FLATTEN_DSII_NAME = "dsiiName";
const char* const FLATTEN_USER_GENERATED = "isUserGenerated";
const uint64_t FLATTEN_RESERVE_LIMIT = 4096;

// The attribute of exactly that name (case counts), or null. One left
// empty is one the element does not have, as everywhere in the data store.
const SMAttribute* FlattenAttribute(const std::vector<SMAttribute>& in_attributes, const char* in_name)
{
    for (const SMAttribute& attribute : in_attributes)
    {
        if ((attribute.m_name == in_name) && !attribute.m_value.empty())
        {
            return &attribute;
        }
    }
    return nullptr;
}

// in_name with "$1" appended until no parent column carries it, each pass
// over all of the parent's columns in order.
std::string FlattenUniqueName(std::string in_name, const SMTable& in_parent)
{
    bool appended = true;
    while (appended)
    {
        appended = false;
        for (const SMColumn& column : in_parent.GetColumns())
        {
            const SMAttribute* name = FlattenAttribute(column.m_attributes, FLATTEN_DSII_NAME);
            if ((nullptr != name) && (name->m_value == in_name))
            {
                in_name += FLATTEN_TAKEN_SUFFIX;
                appended = true;
            }
        }
    }
    return in_name;
}

} // namespace

std::string MDSEConnection::GetFlattenedColumns(const std::vector<SMColumn>& in_columns, int in_numToFlatten,
                                                const SMTable& in_parent, const SMTable& in_table)
{
    std::vector<SMColumn> flattened;
    // A negative count wraps to a huge one, as a length it is.
    const uint64_t wanted = static_cast<uint64_t>(in_columns.size()) *
                            static_cast<uint64_t>(static_cast<int64_t>(in_numToFlatten));
    if ((wanted > flattened.max_size()) || ((in_numToFlatten < 0) && !in_columns.empty()))
    {
        throw std::length_error("The number of columns to flatten is out of range.");
    }
    // Only a hint: a count the editor mistyped must not take the memory at once.
    flattened.reserve(static_cast<size_t>(std::min<uint64_t>(wanted, FLATTEN_RESERVE_LIMIT)));

    const SMAttribute* sourceField = FlattenAttribute(in_table.m_attributes, FLATTEN_SOURCE_FIELD);
    if (nullptr == sourceField)
    {
        ThrowKey("MDFlattenNoSourceField", {Support::tolva_wstring::CreateFromUTF8(
                                               SchemaMap::SMElement::NameFromId(SchemaMap::SMElement::TABLE, in_table.m_id))});
    }
    const std::string prefix = sourceField->m_value + FLATTEN_ARRAY_STEP;

    for (const SMColumn& column : in_columns)
    {
        const SMAttribute* base = FlattenAttribute(column.m_attributes, FLATTEN_DSII_NAME);
        if (nullptr == base)
        {
            ThrowKey("MDFlattenNoDsiiName");
        }
        const SMAttribute* source = FlattenAttribute(column.m_attributes, FLATTEN_SOURCE_NAME);
        const std::string sourceName = (nullptr == source) ? std::string() : source->m_value;
        const std::string::size_type at = sourceName.find(prefix);
        if (std::string::npos == at)
        {
            // Without the array's step there is no position to read.
            ThrowKey("MDFlattenSourceOutsideArray", {Support::tolva_wstring::CreateFromUTF8(base->m_value),
                                                     Support::tolva_wstring::CreateFromUTF8(sourceField->m_value),
                                                     Support::tolva_wstring::CreateFromUTF8(sourceName)});
        }
        const SchemaMap::SMDefinition::AttributeList& definitions = column.GetDefinition().GetColumnDefinition();
        for (int position = 0; position < in_numToFlatten; ++position)
        {
            const std::string digits = std::to_string(position);
            SMColumn made(FlattenUniqueName(base->m_value + FLATTEN_SEPARATOR + digits, in_parent),
                          column.GetDefinition());
            std::string newSource = sourceName;
            newSource.insert(at + prefix.size(), digits);
            for (size_t k = 0; (k < definitions.size()) && (k < made.m_attributes.size()); ++k)
            {
                const std::string& name = definitions[k].m_name;
                if (name == FLATTEN_DSII_NAME)
                {
                    continue;
                }
                if (name == FLATTEN_SOURCE_NAME)
                {
                    made.m_attributes[k].m_value = newSource;
                }
                else if (name == FLATTEN_USER_GENERATED)
                {
                    made.m_attributes[k].m_value = "true";
                }
                else if (k < column.m_attributes.size())
                {
                    made.m_attributes[k].m_value = column.m_attributes[k].m_value;
                }
            }
            flattened.push_back(std::move(made));
        }
    }
    return SchemaMap::JSONTools::WriteColumnsAsJSON(flattened);
}

} // namespace DocODBC
} // namespace Tolva
