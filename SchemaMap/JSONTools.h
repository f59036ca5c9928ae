// The JSON text of schema maps, and of the pieces the schema editor exchanges
// one at a time (a definition, a table, a column, a list of columns), with
// the whole-file reads and writes that store them.
#pragma once

#include "SchemaMap/SMSchemaMap.h"

#include <string>
#include <vector>

namespace Tolva {
namespace SchemaMap {

class JSONTools
{
public:
    // One compact text. The map must not change while it is written.
    static std::string WriteSMToJSON(const SMSchemaMap& in_schemaMap);

    // Replaces the whole content of out_schemaMap. On any error the map is
    // left as it was.
    static void ParseJSONToSM(const std::string& in_json, SMSchemaMap& out_schemaMap);

    // The "SchemaMapDefinition" of a schema-map text.
    static SMDefinition ParseJSONToDefinition(const std::string& in_json);

    // The text is one table element, with its "Columns".
    static SMTable ParseJSONToTable(const std::string& in_json, const SMDefinition& in_definition);

    // The text is one column element.
    static SMColumn ParseJSONToColumn(const std::string& in_json, const SMDefinition& in_definition);

    // {"Columns": [...]}
    static std::string WriteColumnsAsJSON(const std::vector<SMColumn>& in_columns);

    // The bytes of the file; a file of one byte or less is "EmptyFile", one
    // that cannot be opened or read "FileNotFound". The path is in the
    // application's narrow encoding.
    static std::string ReadFileToString(const std::string& in_path);

    // Creates or truncates the file and writes the text; errors of the file
    // layer pass unchanged, a failed final flush among them.
    static void WriteStringToFile(const std::string& in_path, const std::string& in_text);
};

} // namespace SchemaMap
} // namespace Tolva
