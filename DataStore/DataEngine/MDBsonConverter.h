// SQL values into BSON fields of the documents that INSERT and UPDATE send:
// one value at a time, converted by the column's source type (the BSON type
// the schema map records) whatever the SQL type of the value is.
#pragma once

#include "DataStore/Sampling/MDSourceType.h"
#include "Support/TolvaTypes.h"

#include <bson/bson.h>

#include <string>

namespace Tolva {
namespace Support {
class SqlData;
class TDWTimestamp;
} // namespace Support

namespace DocODBC {

class MDBsonConverter
{
public:
    explicit MDBsonConverter(bool in_alternativeSourceTypeAsString);

    // Appends exactly one field under in_key or throws: "MDWriteConvError"
    // with the value's SQL type name and the target name for a combination
    // that does not convert, the Support layer's errors for text that does
    // not parse, "MDNativeError" for JSON text libbson refuses.
    bool AppendBsonField(bson_t* io_document, const std::string& in_key, tolva_uint32 in_sourceType,
                         const Support::SqlData* in_value) const;
    // Re-initialises io_document from the JSON text of in_value (the
    // whole-document column); on a parse failure it is left empty.
    void ConvertJsonDocument(bson_t* io_document, const Support::SqlData* in_value) const;

    // Milliseconds since 1970-01-01T00:00:00; false when the timestamp has none.
    static bool ConvertTimestampToMsSinceUnixEpoch(const Support::TDWTimestamp& in_timestamp, tolva_int64& out_ms);
    // The legacy extended JSON text; empty when libbson cannot render it.
    static std::string BsonToJsonString(const bson_t* in_document);

private:
    bool AppendString(bson_t* io_document, const std::string& in_key, const Support::SqlData& in_value) const;
    bool AppendJson(bson_t* io_document, const std::string& in_key, const Support::SqlData& in_value,
                    bool in_asArray) const;

    // The buffer of STRING conversions, reused.
    mutable std::string m_text;
    bool m_alternativeSourceTypeAsString;
};

} // namespace DocODBC
} // namespace Tolva
