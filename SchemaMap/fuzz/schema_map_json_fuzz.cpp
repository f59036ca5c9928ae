// Schema-map texts: a map that reads writes as a text that reads back to an
// equal map, and writing that map again gives the same text; a definition,
// a table or a column that reads alone, written inside a map, reads back
// equal.
#include "SchemaMap/JSONTools.h"
#include "SchemaMap/fuzz/SMRoundTrip.h"
#include "Support/Exceptions/ErrorException.h"
#include "testing/fuzz/FuzzCheck.h"
#include "testing/fuzz/FuzzInternalFault.h"

using namespace Tolva;
using namespace Tolva::SchemaMap;

namespace {

void CheckDefinition(const std::string& in_text)
{
    SMSchemaMap holder;
    try
    {
        holder.m_definition = JSONTools::ParseJSONToDefinition(in_text);
    }
    catch (const Support::ErrorException& e)
    {
        DocodbcFuzz::CheckNotInternal(e, in_text.substr(0, 2000));
        return;
    }
    const std::string written = JSONTools::WriteSMToJSON(holder);
    std::string again;
    try
    {
        again = SMRoundTrip::Describe(JSONTools::ParseJSONToDefinition(written));
    }
    catch (const Support::ErrorException&)
    {
        DocodbcFuzz::Check(false, "written definition reads back", written.substr(0, 2000));
    }
    DocodbcFuzz::Check(again == SMRoundTrip::Describe(holder.m_definition), "definition reads back equal",
                       written.substr(0, 2000));
}

// A table or column read alone, put into a map of the same definition,
// reads back from the map's text as it was.
void CheckElements(const std::string& in_text)
{
    SMDefinition definition;
    definition.AddStandardTableAttributes();
    definition.AddStandardColumnAttributes();
    SMTable table;
    try
    {
        table = JSONTools::ParseJSONToTable(in_text, definition);
    }
    catch (const Support::ErrorException& e)
    {
        DocodbcFuzz::CheckNotInternal(e, in_text.substr(0, 2000));
        try
        {
            table = SMTable("t", definition);
            table.AddColumn(JSONTools::ParseJSONToColumn(in_text, definition));
        }
        catch (const Support::ErrorException& again)
        {
            DocodbcFuzz::CheckNotInternal(again, in_text.substr(0, 2000));
            return;
        }
    }
    SMSchemaMap holder("", "", definition, "3.0.0");
    holder.AddTable(table);
    const std::string written = JSONTools::WriteSMToJSON(holder);
    SMSchemaMap again;
    try
    {
        JSONTools::ParseJSONToSM(written, again);
    }
    catch (const Support::ErrorException&)
    {
        DocodbcFuzz::Check(false, "written element reads back", written.substr(0, 2000));
    }
    DocodbcFuzz::Check((1 == again.m_tables.size()) &&
                           (SMRoundTrip::Describe(again.m_tables[0], definition) ==
                            SMRoundTrip::Describe(table, definition)),
                       "element reads back equal", written.substr(0, 2000));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    const std::string text(reinterpret_cast<const char*>(in_data), in_size);
    std::string detail;
    const SMRoundTrip::Outcome outcome = SMRoundTrip::CheckText(text, detail);
    DocodbcFuzz::Check((SMRoundTrip::NOT_READ == outcome) || (SMRoundTrip::SAME_MAP == outcome),
                       "schema map reads back equal", detail);
    CheckDefinition(text);
    CheckElements(text);
    return 0;
}
