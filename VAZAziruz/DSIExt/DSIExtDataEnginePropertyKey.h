// The data-engine properties: the per-statement switches of parsing,
// optimisation, logging and execution. Values are the wide strings "Y" or
// "N", except the log mask (unsigned 32-bit).
#pragma once

#include "Support/AttributeData.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

typedef tolva_int32 DSIExtDataEnginePropertyKey;

enum : DSIExtDataEnginePropertyKey
{
    // An empty character string counts as NULL.
    DSIEXT_DATAENGINE_PROP_EMPTY_STRING_IS_NULL = 0,
    DSIEXT_DATAENGINE_PROP_USE_RESULT_CACHING = 2,
    DSIEXT_DATAENGINE_PROP_OPTIMIZE = 3,
    // Which algebraic-tree dumps go to "AETree.log"; 0x20 adds GraphViz files.
    DSIEXT_DATAENGINE_PROP_AETREE_LOG_MASK = 4,
    DSIEXT_DATAENGINE_PROP_UNIQUE_GROUPING_EXPRS = 5,
    DSIEXT_DATAENGINE_PROP_SKIP_KEYWORD_CHECK = 6,
    DSIEXT_DATAENGINE_PROP_PARSE_TREE_LOG = 7,
    DSIEXT_DATAENGINE_PROP_ETREE_LOG = 8,
    DSIEXT_DATAENGINE_PROP_TABLE_PUSHDOWN = 9,
    DSIEXT_DATAENGINE_PROP_TABLE_PUSHDOWN_OPTION = 10,
    DSIEXT_DATAENGINE_PROP_WIDEN_INSERT_PARAMS = 11,
    DSIEXT_DATAENGINE_PROP_POWER_TYPING = 17,
    // Parameter data is pushed during execution.
    DSIEXT_DATAENGINE_PROP_PUSHED_PARAMS = 18
};

// Bits of DSIEXT_DATAENGINE_PROP_AETREE_LOG_MASK read at prepare time.
const tolva_uint32 DSIEXT_AETREE_LOG_PRE_OPTIMIZE = 0x1;
const tolva_uint32 DSIEXT_AETREE_LOG_GRAPHVIZ = 0x20;

// 0 to 18 without 1 and 12 to 16.
bool IsValidDataEngineProperty(tolva_int32 in_key);
// The valid keys, ascending.
const std::vector<DSIExtDataEnginePropertyKey>& GetAllDataEngineProperties();

// A new value of the key's default: "Y" or "N", 0 for the log mask. Owned
// by the caller; the key must be valid.
Support::AttributeData* MakeDefaultDataEnginePropertyValue(DSIExtDataEnginePropertyKey in_key);

// The one reading of a "Y"/"N" switch: exactly "Y". A missing value or one
// of another type reads as "N".
bool DSIExtIsPropertySet(const Support::AttributeData* in_value);

} // namespace VAZAziruz
} // namespace Tolva
