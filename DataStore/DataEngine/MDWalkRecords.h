// The plain records of the document walk: a cell of the row, a requested
// field or array element, the requests of one document or array, and where
// a column's cell lies.
#pragma once

#include "Support/TolvaTypes.h"

#include <bson/bson.h>

#include <functional>
#include <map>
#include <string>

namespace Tolva {
namespace DocODBC {

// No slot, no child, no cell.
const tolva_uint32 MD_WALK_NONE = static_cast<tolva_uint32>(-1);

// A value of the current row: a view into the current document (or a
// number the walk wrote), absent until found.
struct MDBsonValue
{
    bson_value_t m_value;
    bool m_present = false;
};

struct MDFieldRequest
{
    tolva_uint32 m_slot = MD_WALK_NONE;
    // The structure listing the requested children, or MD_WALK_NONE.
    tolva_uint32 m_child = MD_WALK_NONE;
    // Children by field name (a document) or by position (an array).
    bool m_childIsDocument = false;
};

// Looked up with the keys of the document, without copying them.
typedef std::map<std::string, MDFieldRequest, std::less<>> MDDocumentContext;
typedef std::map<tolva_uint32, MDFieldRequest> MDArrayIndexContext;

struct MDRowContextLookup
{
    tolva_uint16 m_column = 0;
    tolva_uint32 m_level = 0;
    tolva_uint32 m_slot = 0;
    bool m_isArrayValue = false;
};

} // namespace DocODBC
} // namespace Tolva
