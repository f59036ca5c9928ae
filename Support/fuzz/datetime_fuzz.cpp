// The date, time, timestamp and GUID readers: a value read from any text
// prints as a text that reads back to an equal value.
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "testing/fuzz/FuzzCheck.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// A GUID keeps its mark in a field, the others answer through a method.
bool ValueIsValid(const TDWGuid& in_value)
{
    return in_value.IsValid;
}

template <typename T> bool ValueIsValid(const T& in_value)
{
    return in_value.IsValid();
}

template <typename T, typename Print>
void CheckReadBack(const std::string& in_text, const char* in_kind, Print in_print)
{
    T value;
    value.Set(in_text.data(), in_text.size(), false);
    if (!ValueIsValid(value))
    {
        return;
    }
    const std::string printed = in_print(value);
    T again;
    again.Set(printed.data(), printed.size(), false);
    DocodbcFuzz::Check(ValueIsValid(again), in_kind, "printed " + printed + " from " + in_text);
    DocodbcFuzz::Check(again == value, in_kind, "read back from " + printed + ", read from " + in_text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    DocodbcFuzz::Input input(in_data, in_size);
    const uint8_t kind = input.Byte();
    const std::string text = input.Rest();
    switch (kind % 4)
    {
    case 0: CheckReadBack<TDWDate>(text, "date", [](const TDWDate& in_value) { return in_value.ToString(); }); break;
    case 1:
        CheckReadBack<TDWTime>(text, "time", [](const TDWTime& in_value) { return in_value.ToString(9, true); });
        break;
    case 2:
        CheckReadBack<TDWTimestamp>(text, "timestamp",
                                    [](const TDWTimestamp& in_value) { return in_value.ToString(9, true); });
        break;
    default: CheckReadBack<TDWGuid>(text, "guid", [](const TDWGuid& in_value) { return in_value.ToString(); }); break;
    }
    return 0;
}
