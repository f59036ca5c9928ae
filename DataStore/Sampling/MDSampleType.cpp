// The set of BSON types seen at one field path, one bit per type.
#include "DataStore/Sampling/MDSampleType.h"

#include "DSI/Client/DSIClientErrors.h"

namespace Tolva {
namespace DocODBC {

// Turns the BSON type code of one value into its single bit, so that the results for many values
// can be OR-ed into one integer that holds a set of types. The subtype matters for binary values
// alone.
tolva_uint32 MDSampleType::ValueOf(bson_type_t in_type, bson_subtype_t in_subtype)
{
    switch (in_type)
    {
    case BSON_TYPE_DOUBLE: return DOUBLE;
    case BSON_TYPE_UTF8: return STRING;
    case BSON_TYPE_DOCUMENT: return DOCUMENT;
    case BSON_TYPE_ARRAY: return ARRAY;
    case BSON_TYPE_BINARY:
        // UUIDs get a bit apart from other binary data, so the caller has to pass the subtype of
        // the value itself here.
        return ((BSON_SUBTYPE_UUID_DEPRECATED == in_subtype) || (BSON_SUBTYPE_UUID == in_subtype)) ? UUID : BINARY;
    case BSON_TYPE_UNDEFINED: return UNDEFINED;
    case BSON_TYPE_OID: return OBJECT_ID;
    case BSON_TYPE_BOOL: return BOOLEAN;
    case BSON_TYPE_DATE_TIME: return DATE_TIME;
    case BSON_TYPE_NULL: return NULL_VALUE;
    case BSON_TYPE_REGEX: return REGULAR_EXPRESSION;
    case BSON_TYPE_DBPOINTER: return DBPOINTER;
    case BSON_TYPE_CODE: return JAVASCRIPT;
    case BSON_TYPE_SYMBOL: return SYMBOL;
    case BSON_TYPE_CODEWSCOPE: return JAVASCRIPTWITHSCOPE;
    case BSON_TYPE_INT32: return INT32;
    case BSON_TYPE_TIMESTAMP: return TIMESTAMP;
    case BSON_TYPE_INT64: return INT64;
    case BSON_TYPE_MAXKEY: return MAXKEY;
    case BSON_TYPE_MINKEY: return MINKEY;
    case BSON_TYPE_DECIMAL128: return DECIMAL128;
    // Leaves the switch without a result, so that a code with no case reaches the throw below.
    default: break;
    }
    DSI::DSIClientErrors::ThrowInvalidArgument(__FILE__, __LINE__);
}

} // namespace DocODBC
} // namespace Tolva
