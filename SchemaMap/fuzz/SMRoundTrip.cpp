// The round-trip check of the schema-map JSON tools.
#include "SchemaMap/fuzz/SMRoundTrip.h"

#include "SchemaMap/JSONTools.h"
#include "Support/Exceptions/ErrorException.h"
#include "testing/fuzz/FuzzInternalFault.h"

#include <cstdio>
#include <sstream>

namespace Tolva {
namespace SchemaMap {

namespace {

// Bytes outside printable ASCII as \xNN, so that a description is one line per field.
std::string Quoted(const std::string& in_text)
{
    std::string out = "\"";
    for (const char c : in_text)
    {
        // Where char is signed, a byte such as 0xe9 would be passed on as a negative int and print
        // as ffffffe9; through unsigned char it prints as e9.
        const unsigned char byte = static_cast<unsigned char>(c);
        // The quote and the backslash are escaped as well, so different texts never give the same
        // output: a newline becomes \x0a, while a backslash followed by x0a becomes \x5cx0a.
        if ((byte < 0x20) || (byte >= 0x7f) || ('"' == c) || ('\\' == c))
        {
            // An escape takes four characters and the terminating null, so eight bytes are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", byte);
            out += escaped;
        }
        else
        {
            out += c;
        }
    }
    return out + "\"";
}

// Writes one line per definition in list order, so two lists with the same entries in another
// order compare as different. An empty list writes nothing. The flags print as 0 or 1.
void DescribeList(const char* in_level, const SMDefinition::AttributeList& in_list, std::ostringstream& io_out)
{
    for (const SMAttributeDefinition& definition : in_list)
    {
        io_out << "  " << in_level << ' ' << Quoted(definition.m_name) << " type=" << Quoted(definition.m_type)
               << " label=" << Quoted(definition.m_label) << " tip=" << Quoted(definition.m_toolTip)
               << " required=" << definition.m_isRequired << " readOnly=" << definition.m_isReadOnly
               << " distinct=" << definition.m_isDistinct << " hidden=" << definition.m_isHidden << " enum=[";
        for (const SMAttributeDefinition::EnumValue& value : definition.m_enumValues)
        {
            // Both halves are quoted, so a colon or a space inside a value cannot be taken for a
            // separator.
            io_out << Quoted(value.first) << ':' << Quoted(value.second) << ' ';
        }
        io_out << "]\n";
    }
}

// Finishes the line that the caller has begun, so it must be the last thing written on it. Both
// results end in a newline: either the short note, or a line break followed by the whole
// definition. in_expected must be the output of Describe for the definition to compare with, since
// the comparison is of texts.
std::string DefinitionText(const SMDefinition& in_definition, const std::string& in_expected)
{
    const std::string text = SMRoundTrip::Describe(in_definition);
    return (text == in_expected) ? std::string(" definition=expected\n") : ("\n" + text);
}

void DescribeAttributes(const std::vector<SMAttribute>& in_attributes, const std::string& in_indent,
                        std::ostringstream& io_out)
{
    for (const SMAttribute& attribute : in_attributes)
    {
        io_out << in_indent << "attribute " << Quoted(attribute.m_name) << '=' << Quoted(attribute.m_value) << '\n';
    }
}

void DescribeColumn(const SMColumn& in_column, const std::string& in_expected, const std::string& in_indent,
                    std::ostringstream& io_out)
{
    io_out << in_indent << "column " << Quoted(in_column.m_id) << DefinitionText(in_column.m_definition, in_expected);
    DescribeAttributes(in_column.m_attributes, in_indent + "  ", io_out);
}

// Writes the table's own line, then its attributes, then its columns, each level two spaces
// further in. in_expected is handed down unchanged, so columns are measured against the same
// definition as the table and not against the table's own.
void DescribeTable(const SMTable& in_table, const std::string& in_expected, const std::string& in_indent,
                   std::ostringstream& io_out)
{
    io_out << in_indent << "table " << Quoted(in_table.m_id) << DefinitionText(in_table.m_definition, in_expected);
    DescribeAttributes(in_table.m_attributes, in_indent + "  ", io_out);
    for (const SMColumn& column : in_table.m_columns)
    {
        DescribeColumn(column, in_expected, in_indent + "  ", io_out);
    }
}

void DescribeSchema(const SMSchema& in_schema, const std::string& in_expected, const std::string& in_indent,
                    std::ostringstream& io_out)
{
    io_out << in_indent << "schema " << Quoted(in_schema.m_id) << " name=" << Quoted(in_schema.m_name)
           << DefinitionText(in_schema.m_definition, in_expected);
    DescribeAttributes(in_schema.m_attributes, in_indent + "  ", io_out);
    for (const SMTable& table : in_schema.m_tables)
    {
        DescribeTable(table, in_expected, in_indent + "  ", io_out);
    }
}

} // namespace

std::string SMRoundTrip::Describe(const SMDefinition& in_definition)
{
    std::ostringstream out;
    out << "definition catalogs=" << in_definition.m_hasCatalogs << " schemas=" << in_definition.m_hasSchemas << '\n';
    DescribeList("catalog", in_definition.m_catalogDefinition, out);
    DescribeList("schema", in_definition.m_schemaDefinition, out);
    DescribeList("table", in_definition.m_tableDefinition, out);
    DescribeList("column", in_definition.m_columnDefinition, out);
    return out.str();
}

std::string SMRoundTrip::Describe(const SMTable& in_table, const SMDefinition& in_expectedDefinition)
{
    std::ostringstream out;
    // The expected definition is described once here and passed down as text, instead of once for
    // each column.
    DescribeTable(in_table, Describe(in_expectedDefinition), "", out);
    return out.str();
}

std::string SMRoundTrip::Describe(const SMColumn& in_column, const SMDefinition& in_expectedDefinition)
{
    std::ostringstream out;
    DescribeColumn(in_column, Describe(in_expectedDefinition), "", out);
    return out.str();
}

std::string SMRoundTrip::Describe(const SMSchemaMap& in_map)
{
    std::ostringstream out;
    // Elements are compared with this map's own definition. One that carries a different
    // definition has it written out in full, so the difference reaches the comparison.
    const std::string expected = Describe(in_map.m_definition);
    out << "map version=" << Quoted(in_map.m_schemaMapVersion)
        << " dataSourceVersion=" << Quoted(in_map.m_dataSourceSchemaMapVersion)
        << " dataSource=" << Quoted(in_map.m_dataSource) << '\n'
        << expected;
    // Source types come in key order, whatever order they were added in, but the SQL types of each
    // keep their list order, which therefore counts in a comparison.
    for (const auto& entry : in_map.m_sourceTypeMapping)
    {
        out << "mapping " << Quoted(entry.first) << " ->";
        for (const std::string& sqlType : entry.second)
        {
            out << ' ' << Quoted(sqlType);
        }
        out << '\n';
    }
    // The lists are described whatever the flags say, here and inside each catalog. A map holding
    // lists that are not in use therefore has to go through WritablePart before it is compared
    // with one read back.
    for (const SMCatalog& catalog : in_map.m_catalogs)
    {
        out << "catalog " << Quoted(catalog.m_id) << " name=" << Quoted(catalog.m_name)
            << DefinitionText(catalog.m_definition, expected);
        DescribeAttributes(catalog.m_attributes, "  ", out);
        for (const SMSchema& schema : catalog.m_schemas)
        {
            DescribeSchema(schema, expected, "  ", out);
        }
        for (const SMTable& table : catalog.m_tables)
        {
            DescribeTable(table, expected, "  ", out);
        }
    }
    for (const SMSchema& schema : in_map.m_schemas)
    {
        DescribeSchema(schema, expected, "", out);
    }
    for (const SMTable& table : in_map.m_tables)
    {
        DescribeTable(table, expected, "", out);
    }
    return out.str();
}

SMSchemaMap SMRoundTrip::WritablePart(const SMSchemaMap& in_map)
{
    SMSchemaMap map = in_map;
    // Refers to the copy's definition, which stays as it is while the lists around it are cleared.
    const SMDefinition& definition = map.m_definition;
    if (definition.m_hasCatalogs)
    {
        map.m_schemas.clear();
        map.m_tables.clear();
        for (SMCatalog& catalog : map.m_catalogs)
        {
            // With both flags set, tables hang below the schemas of a catalog; with catalogs
            // alone, they hang directly below the catalog.
            if (definition.m_hasSchemas)
            {
                catalog.m_tables.clear();
            }
            else
            {
                catalog.m_schemas.clear();
            }
        }
    }
    else
    {
        // Without catalogs the top level is the schemas if their flag is set, otherwise the
        // tables. With neither flag, as in the base definition, only m_tables is left.
        map.m_catalogs.clear();
        if (definition.m_hasSchemas)
        {
            map.m_tables.clear();
        }
        else
        {
            map.m_schemas.clear();
        }
    }
    for (auto entry = map.m_sourceTypeMapping.begin(); entry != map.m_sourceTypeMapping.end();)
    {
        // Erasing invalidates the iterator to the erased entry, so the loop goes on from the one
        // that erase returns. A source type without SQL types is dropped, so the map read back is
        // not expected to have it.
        entry = entry->second.empty() ? map.m_sourceTypeMapping.erase(entry) : std::next(entry);
    }
    return map;
}

// Goes through read, write, read, compare, write, compare, and stops at the first step that fails.
// Only ErrorException from the two reads becomes an outcome; any other exception, and whatever the
// writer throws, goes to the caller.
SMRoundTrip::Outcome SMRoundTrip::CheckText(const std::string& in_json, std::string& out_detail)
{
    SMSchemaMap first;
    try
    {
        JSONTools::ParseJSONToSM(in_json, first);
    }
    catch (const Support::ErrorException& e)
    {
        if (DocodbcFuzz::IsInternalFault(e))
        {
            out_detail = "refused with " + DocodbcFuzz::DescribeError(e);
            return INTERNAL_FAULT;
        }
        // An ordinary refusal leaves out_detail untouched, as SAME_MAP does.
        return NOT_READ;
    }
    const std::string written = JSONTools::WriteSMToJSON(first);
    // A fresh map, so that nothing from the first reading can hide a field the written text lacks.
    SMSchemaMap second;
    try
    {
        JSONTools::ParseJSONToSM(written, second);
    }
    catch (const Support::ErrorException& e)
    {
        out_detail = "written text " + written.substr(0, 2000) + " refused: " + e.ToString().GetAsUTF8();
        return NOT_REREAD;
    }
    // Only the first map is reduced. The second is described as it was read, so a list that turns
    // up there although its flag is off counts as a difference.
    const std::string expected = Describe(WritablePart(first));
    const std::string actual = Describe(second);
    if (expected != actual)
    {
        // Only the detail is cut, not the comparison, so a difference beyond the first 4000
        // characters gives DIFFERENT_MAP with two excerpts that look alike.
        out_detail = "read:\n" + expected.substr(0, 4000) + "\nread back:\n" + actual.substr(0, 4000);
        return DIFFERENT_MAP;
    }
    // Compares the texts byte for byte, which catches what the descriptions cannot show, such as a
    // change in the layout of the JSON.
    const std::string rewritten = JSONTools::WriteSMToJSON(second);
    if (rewritten != written)
    {
        out_detail = "first text " + written.substr(0, 2000) + "\nsecond text " + rewritten.substr(0, 2000);
        return NOT_STABLE;
    }
    return SAME_MAP;
}

} // namespace SchemaMap
} // namespace Tolva
