// The foreign keys rowset: ORDINAL, and the update and delete rules as text.
#pragma once

#include "DSI/Client/OLEDB/ConvertingSchemaResultAdapter.h"

#include <sqlext.h>

namespace Tolva {
namespace DSI {

// Supplies the converting base class with two constant tables and adds no behaviour of its own:
// one gives columns 12 to 14 new descriptions, the other has the rule codes in 13 and 14 delivered
// as text.
class ForeignKeysResultAdapter : public ConvertingSchemaResultAdapter
{
public:
    ForeignKeysResultAdapter()
        : ConvertingSchemaResultAdapter(
              SchemaAdapterShape{REPLACEMENTS, sizeof(REPLACEMENTS) / sizeof(REPLACEMENTS[0]),
                                 CONVERSIONS, sizeof(CONVERSIONS) / sizeof(CONVERSIONS[0])})
    {
    }

private:
    static constexpr SchemaAdapterReplacement REPLACEMENTS[] = {
        {12, "ORDINAL", SQL_INTEGER, true, false},
        {13, "UPDATE_RULE", SQL_WVARCHAR, false, true},
        {14, "DELETE_RULE", SQL_WVARCHAR, false, true},
    };
    // Both columns are declared SQL_WVARCHAR in REPLACEMENTS, which has to match the text produced
    // here.
    static constexpr SchemaAdapterConvertedColumn CONVERSIONS[] = {
        {13, ADAPTER_RULE_TO_TEXT, -1},
        {14, ADAPTER_RULE_TO_TEXT, -1},
    };
};

} // namespace DSI
} // namespace Tolva
