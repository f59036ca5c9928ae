// How a data store lists its tables and procedures to the engine's catalog
// sources: a forward-only cursor in the data store's own order, one per
// source.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace VAZAziruz {

// One listed table or procedure; catalog and schema are null strings where
// the data store has none.
struct _Identifier
{
    Support::tolva_wstring m_catalog;
    Support::tolva_wstring m_schema;
    Support::tolva_wstring m_name;
};

class DSIExtMetadataHelper
{
public:
    virtual ~DSIExtMetadataHelper() {}

    // False when none is left.
    virtual bool GetNextProcedure(_Identifier& out_identifier) = 0;
    virtual bool GetNextTable(_Identifier& out_identifier) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
