// Exact numerics and the number readers: a value read from any text prints
// (plain and scientific) as a text that reads back to an equal value.
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "testing/fuzz/FuzzCheck.h"
#include "testing/fuzz/FuzzInternalFault.h"

#include <algorithm>
#include <cmath>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Reads the text once, then sends three printed forms through the same reader. Text that gives no
// valid value ends the case quietly.
void CheckExactNumeric(const std::string& in_text)
{
    TDWExactNumericType value;
    value.Set(in_text.data(), in_text.size(), false);
    if (!value.IsValid())
    {
        return;
    }
    char scientific[TDWExactNumericType::MAX_SIZE_SCIENTIFIC_NOTATION_CHARS];
    const size_t length = value.ToCharArrayInScientific(scientific);
    DocodbcFuzz::Check(length < sizeof(scientific), "scientific text fits");
    // The scientific form is built from the returned length, so it does not depend on a terminator
    // in the buffer.
    for (const std::string& printed : {value.ToString(false), value.ToString(true), std::string(scientific, length)})
    {
        TDWExactNumericType again;
        again.Set(printed.data(), printed.size(), false);
        DocodbcFuzz::Check(again.IsValid(), "exact numeric text reads back",
                           printed.substr(0, 200) + " from " + in_text);
        // Compares numbers, not spellings, since one value may be printed as 100 or as 1E2. The
        // report keeps at most 200 characters of the printed form, which can be very long.
        DocodbcFuzz::Check(0 == again.Compare(value), "exact numeric reads back equal",
                           printed.substr(0, 200) + " from " + in_text);
    }
}

// A refused text ends the case once the error is known not to be an internal one. The second
// conversion is left outside the try block, because the printed form of a T must fit T again.
template <typename T> void CheckInteger(const std::string& in_text)
{
    T value = 0;
    try
    {
        value = NumberConverter::ConvertStringToType<T>(in_text.data(), in_text.size(), true);
    }
    catch (const ErrorException& e)
    {
        DocodbcFuzz::CheckNotInternal(e, in_text);
        return;
    }
    const std::string printed = NumberConverter::ConvertToString<T>(value);
    // The values are compared rather than the texts, as a spelling such as 007 need not survive
    // printing.
    DocodbcFuzz::Check(value == NumberConverter::ConvertStringToType<T>(printed.data(), printed.size(), true),
                       "integer reads back", printed + " from " + in_text);
}

void CheckDouble(const std::string& in_text)
{
    double value = 0;
    try
    {
        bool truncated = false;
        value = NumberConverter::ConvertStringToFloatingPoint<double>(in_text.data(), in_text.size(), true, &truncated);
    }
    catch (const ErrorException& e)
    {
        DocodbcFuzz::CheckNotInternal(e, in_text);
        return;
    }
    // NaN compares unequal even to itself, so the check below could not hold for it.
    if (std::isnan(value))
    {
        return;
    }
    const std::string printed = NumberConverter::ConvertDouble64ToString(value);
    bool truncated = false;
    const double again =
        NumberConverter::ConvertStringToFloatingPoint<double>(printed.data(), printed.size(), true, &truncated);
    // The text has 17 significant digits from the first whole digit, and 17
    // digits after the point below 1 (so fewer significant ones there): it
    // reads back within what those digits hold.
    const double tolerance = std::max(1e-14 * std::fabs(value), 2e-17);
    // For 1000 the tolerance is 1e-11; below 0.002 the relative part drops under 2e-17 and the
    // fixed floor takes over. Infinity needs the exact comparison, because infinity minus infinity
    // is NaN and would fail the difference test. A finite value that comes back infinite fails
    // too, its difference being infinite.
    DocodbcFuzz::Check(std::isinf(value) ? (again == value) : (std::fabs(again - value) <= tolerance),
                       "double reads back", printed + " from " + in_text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    DocodbcFuzz::Input input(in_data, in_size);
    const uint8_t kind = input.Byte();
    const std::string text = input.Rest();
    // The first byte selects the reader and the remaining bytes are its text: a byte of 10 leaves
    // 4 and picks doubles, 11 leaves 5 and falls to exact numerics. Adding a reader changes the
    // divisor, and with it what saved inputs exercise.
    switch (kind % 6)
    {
    case 0: CheckInteger<tolva_int16>(text); break;
    case 1: CheckInteger<tolva_int32>(text); break;
    case 2: CheckInteger<tolva_int64>(text); break;
    case 3: CheckInteger<tolva_uint64>(text); break;
    case 4: CheckDouble(text); break;
    default: CheckExactNumeric(text); break;
    }
    return 0;
}
