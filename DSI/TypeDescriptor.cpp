/*
 * Describes, field by field, how the value buffer of each standard SQL type is laid out. Fixed
 * layouts are built once into a shared table, and a lookup by type metadata copies the matching
 * entry out; character and binary types get a descriptor made on the spot, because their width
 * depends on the column. Every descriptor passes through a constructor that checks its fields
 * against each other and against the type size. Only the exact numeric descriptor carries a
 * validation function.
 */
#include "DSI/TypeDescriptor.h"

#include "DSI/DSIDriverSingleton.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/ILogger.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace Tolva {
namespace DSI {

namespace {

// The descriptors restate the layouts of the value types.
static_assert(6 == sizeof(TDWDate), "date layout");
// Three 16-bit fields end at byte 6 and the 32-bit one starts at 8, so two bytes of padding make
// up the 12. Only total sizes are compared here: a field moved within the same size still
// compiles, so the offsets in StandardDescriptors must be kept in step by hand.
static_assert(12 == sizeof(TDWTime), "time layout");
static_assert(16 == sizeof(TDWTimestamp), "timestamp layout");
static_assert(20 == sizeof(TDWGuid), "GUID layout");
static_assert(8 == sizeof(TDWSingleFieldInterval), "single-field interval layout");
static_assert(12 == sizeof(TDWYearMonthInterval), "year-month interval layout");
static_assert(12 == sizeof(TDWDayHourInterval), "day-hour interval layout");
static_assert(16 == sizeof(TDWDayMinuteInterval), "day-minute interval layout");
static_assert(24 == sizeof(TDWDaySecondInterval), "day-second interval layout");
static_assert(12 == sizeof(TDWHourMinuteInterval), "hour-minute interval layout");
static_assert(20 == sizeof(TDWHourSecondInterval), "hour-second interval layout");
static_assert(16 == sizeof(TDWMinuteSecondInterval), "minute-second interval layout");
static_assert(12 == sizeof(TDWSecondInterval), "second interval layout");
// The last field is a byte at offset 65, so the value ends at 66 and is padded to 68, a multiple
// of four.
static_assert(68 == sizeof(TDWExactNumericType), "exact numeric layout");

[[noreturn]] void ThrowDescriptorError(const char* in_text)
{
    TOLVA_THROW(std::runtime_error(in_text));
}

// The exact numeric check in the validation form: a value of the wrong
// length is an invalid numeric, never a broken invariant.
void ValidateExactNumeric(const void* in_value, const void* in_context, tolva_uint32 in_length)
{
    if (sizeof(TDWExactNumericType) != in_length)
    {
        TOLVA_THROW(SupportException(SupportError(TL_ERR_INVALID_NUMERIC)));
    }
    // The context and the value change places here: a ValidationFn receives the value first, while
    // this check takes the context first.
    TDWExactNumericType::Validate(in_context, in_value, in_length);
}

TypeDescriptor MakeSingle(Field::FieldType in_type)
{
    // The only field starts at 0, so its own size is also the size of the whole value.
    const Field field(in_type, 0);
    return TypeDescriptor(field, field.GetSize());
}

// Fields of one kind at the given offsets, then the sign byte.
TypeDescriptor MakeInterval(std::vector<tolva_uint32> in_offsets, tolva_uint32 in_signOffset, size_t in_size)
{
    // With offsets {0, 4}, sign offset 8 and size 12, this gives 32-bit fields at 0 and 4 and the
    // sign byte at 8; bytes 9 to 11 are padding that no field covers.
    std::vector<Field> fields;
    for (tolva_uint32 offset : in_offsets)
    {
        fields.push_back(Field(Field::FIELD_U32, offset));
    }
    fields.push_back(Field(Field::FIELD_U8, in_signOffset));
    return TypeDescriptor(fields, in_size);
}

// Built once, the exact numeric one first.
struct StandardDescriptors
{
    // Members are initialised in the order they are declared. Since the table is built at program
    // start, an entry that breaks a constructor's rules throws there and ends the program, rather
    // than failing at the first lookup.
    const TypeDescriptor m_exactNumeric = TypeDescriptor::InitExactNumericDesc();
    const TypeDescriptor m_i8 = MakeSingle(Field::FIELD_I8);
    const TypeDescriptor m_u8 = MakeSingle(Field::FIELD_U8);
    const TypeDescriptor m_i16 = MakeSingle(Field::FIELD_I16);
    const TypeDescriptor m_u16 = MakeSingle(Field::FIELD_U16);
    const TypeDescriptor m_i32 = MakeSingle(Field::FIELD_I32);
    const TypeDescriptor m_u32 = MakeSingle(Field::FIELD_U32);
    const TypeDescriptor m_i64 = MakeSingle(Field::FIELD_I64);
    const TypeDescriptor m_u64 = MakeSingle(Field::FIELD_U64);
    const TypeDescriptor m_float = MakeSingle(Field::FIELD_FLOAT);
    const TypeDescriptor m_double = MakeSingle(Field::FIELD_DOUBLE);
    const TypeDescriptor m_date = TypeDescriptor(
        {Field(Field::FIELD_I16, 0), Field(Field::FIELD_U16, 2), Field(Field::FIELD_U16, 4)}, 6);
    const TypeDescriptor m_time = TypeDescriptor({Field(Field::FIELD_U16, 0), Field(Field::FIELD_U16, 2),
                                                  Field(Field::FIELD_U16, 4), Field(Field::FIELD_U32, 8)},
                                                 12);
    // No padding here: six 16-bit fields fill bytes 0 to 11 and the 32-bit one takes 12 to 15,
    // exactly 16.
    const TypeDescriptor m_timestamp = TypeDescriptor(
        {Field(Field::FIELD_I16, 0), Field(Field::FIELD_U16, 2), Field(Field::FIELD_U16, 4),
         Field(Field::FIELD_U16, 6), Field(Field::FIELD_U16, 8), Field(Field::FIELD_U16, 10),
         Field(Field::FIELD_U32, 12)},
        16);
    // The eight fixed bytes run from 8 to 15 and a single byte follows at 16; bytes 17 to 19 are
    // padding up to 20.
    const TypeDescriptor m_guid =
        TypeDescriptor({Field(Field::FIELD_U32, 0), Field(Field::FIELD_U16, 4), Field(Field::FIELD_U16, 6),
                        Field(Field::FIELD_FIXED_BYTES, 8, 8), Field(Field::FIELD_U8, 16)},
                       20);
    const TypeDescriptor m_singleFieldInterval = MakeInterval({0}, 4, 8);
    const TypeDescriptor m_yearMonthInterval = MakeInterval({0, 4}, 8, 12);
    const TypeDescriptor m_dayHourInterval = MakeInterval({0, 4}, 8, 12);
    const TypeDescriptor m_dayMinuteInterval = MakeInterval({0, 4, 8}, 12, 16);
    // The widest interval: five 32-bit fields fill bytes 0 to 19, the sign is at 20, and padding
    // brings the size to 24.
    const TypeDescriptor m_daySecondInterval = MakeInterval({0, 4, 8, 12, 16}, 20, 24);
    const TypeDescriptor m_hourMinuteInterval = MakeInterval({0, 4}, 8, 12);
    const TypeDescriptor m_hourSecondInterval = MakeInterval({0, 4, 8, 12}, 16, 20);
    const TypeDescriptor m_minuteSecondInterval = MakeInterval({0, 4, 8}, 12, 16);
    const TypeDescriptor m_secondInterval = MakeInterval({0, 4}, 8, 12);
};

const StandardDescriptors& Standard()
{
    // The local static makes the first caller build the table, even if that is another file's
    // start-up code, and concurrent first calls still build it once. It is never deleted, so the
    // reference stays valid while other statics are being destroyed.
    static const StandardDescriptors* s_descriptors = new StandardDescriptors();
    return *s_descriptors;
}

// Built when the program starts, as the descriptors are documented to be.
[[maybe_unused]] const StandardDescriptors& g_typeDescriptorsAtStart = Standard();

} // namespace

TypeDescriptor::TypeDescriptor(const Field& in_field, size_t in_typeSize, ValidationFn in_validationFunction,
                               const void* in_context)
    : m_fields(1, in_field), m_typeSize(in_typeSize), m_validationFunction(in_validationFunction),
      m_context(in_context)
{
    // The sum is taken in 64 bits so that a large offset plus size can't wrap round and pass. A
    // 4-byte field at offset 8 needs a type size of at least 12; a size of 0 means variable length
    // and skips the check.
    if ((0 != in_typeSize) && (in_typeSize < tolva_uint64(in_field.GetOffset()) + in_field.GetSize()))
    {
        ThrowDescriptorError("Tolva::TypeDescriptor::TypeDescriptor(const Field&, size_t): in_typeSize non-zero and "
                             "too small for given field.");
    }
}

TypeDescriptor::TypeDescriptor(const std::vector<Field>& in_fields, size_t in_typeSize,
                               ValidationFn in_validationFunction, const void* in_context)
    : m_fields(in_fields), m_typeSize(in_typeSize), m_validationFunction(in_validationFunction),
      m_context(in_context)
{
    // Must come before the sort and the check of the last field, because back() on an empty vector
    // is undefined.
    if (in_fields.empty())
    {
        ThrowDescriptorError("Tolva::TypeDescriptor::TypeDescriptor(): in_fields is empty.");
    }
    TOLVA_ASSERT(in_fields.size() < UINT32_MAX);
    // Only this copy is sorted for the checks. m_fields keeps the caller's order, which GetFields
    // hands on and which can differ from offset order, as it does for the exact numeric type.
    std::vector<Field> sorted(in_fields);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Field& in_left, const Field& in_right) {
        return in_left.GetOffset() < in_right.GetOffset();
    });
    // In offset order it is enough to compare neighbours: if each field starts at or after the end
    // of the one before, no two can overlap. A 2-byte field at 0 allows the next at 2 but not at
    // 1. Gaps are accepted, since alignment padding causes them.
    for (size_t i = 1; i < sorted.size(); ++i)
    {
        const Field& previous = sorted[i - 1];
        if (sorted[i].GetOffset() < tolva_uint64(previous.GetOffset()) + previous.GetSize())
        {
            ThrowDescriptorError("Tolva::TypeDescriptor::TypeDescriptor(): Fields overlap.");
        }
        // Testing the previous field leaves the last one exempt, so variable bytes are accepted
        // only at the end, where nothing follows them.
        if (Field::FIELD_VAR_BYTES == previous.GetType())
        {
            ThrowDescriptorError(
                "Tolva::TypeDescriptor::TypeDescriptor(): Only highest-offset field may be of type FIELD_VAR_BYTES.");
        }
    }
    // With overlaps ruled out, the field at the highest offset also ends furthest, so checking it
    // alone covers all the others.
    const Field& last = sorted.back();
    if ((0 != in_typeSize) && (in_typeSize < tolva_uint64(last.GetOffset()) + last.GetSize()))
    {
        ThrowDescriptorError("Tolva::TypeDescriptor::TypeDescriptor(const std::vector<Field>&, size_t): in_typeSize "
                             "non-zero and too small for given field(s).");
    }
}

void TypeDescriptor::Validate(const void* in_value, tolva_uint32 in_length) const
{
    if (nullptr != m_validationFunction)
    {
        // A descriptor without a function accepts any bytes and any length; the stored context is
        // passed on unchanged.
        m_validationFunction(in_value, m_context, in_length);
    }
}

TypeDescriptor TypeDescriptor::InitExactNumericDesc()
{
    std::vector<Field> fields;
    for (tolva_uint32 word = 0; word < WORD_ARRAY_SIZE; ++word)
    {
        // Words start at 4, behind the scale, and the word count sits at 60, which leaves room for
        // 14 of them (the last at 56). A larger WORD_ARRAY_SIZE would run into the count and make
        // the constructor throw for overlap.
        fields.push_back(Field(Field::FIELD_U32, 4 + 4 * word));
    }
    fields.push_back(Field(Field::FIELD_U16, 60));
    fields.push_back(Field(Field::FIELD_I8, 64));
    fields.push_back(Field(Field::FIELD_I8, 65));
    // The scale lies first in memory but is listed last, so code that walks the fields in order
    // meets the magnitude before it.
    fields.push_back(Field(Field::FIELD_I32, 0));
    return TypeDescriptor(fields, sizeof(TDWExactNumericType), &ValidateExactNumeric, nullptr);
}

TypeDescriptor TypeDescriptor::GetDescriptorForStandardType(const SqlTypeMetadata& in_metadata)
{
    // Checked before the type itself, because a custom type or another version may not follow the
    // layouts in the table.
    if ((0 != in_metadata.GetUserDataType()) || (1 != in_metadata.GetDataTypeVersion()))
    {
        ThrowDescriptorError("Tolva::TypeDescriptor::GetDescriptorForStandardType(): Non-standard type given.");
    }
    const TDWType type = in_metadata.GetTDWType();
    // This relies on the enumeration's order, with TDW_SQL_CHAR lowest and TDW_SQL_GUID highest
    // among the SQL types. A type added outside that range is refused here even if it has a case
    // below.
    if ((type < TDW_SQL_CHAR) || (type > TDW_SQL_GUID))
    {
        ILogger* log = DSIDriverSingleton::GetDriverLog();
        TOLVA_LOG_GUARDED_("Tolva::Quill", "TypeDescriptor", "GetDescriptorForStandardType",
                           if ((nullptr != log) && (log->GetLogLevel() >= LOG_ERROR)) {
                               log->LogError("Tolva::Quill", "TypeDescriptor", "GetDescriptorForStandardType",
                                             "Invalid TDWType %d (SQL type is: %d)", static_cast<int>(type),
                                             static_cast<int>(in_metadata.GetSqlType()));
                           });
        TR4CE(1, "Invalid TDWType %d (SQL type is: %d)", static_cast<int>(type),
              static_cast<int>(in_metadata.GetSqlType()));
        ThrowDescriptorError("Tolva::TypeDescriptor::GetDescriptorForStandardType(): Invalid TDWType.");
    }
    const StandardDescriptors& standard = Standard();
    switch (type)
    {
        case TDW_SQL_CHAR:
        case TDW_SQL_VARCHAR:
        case TDW_SQL_LONGVARCHAR:
        case TDW_SQL_WCHAR:
        case TDW_SQL_WVARCHAR:
        case TDW_SQL_WLONGVARCHAR:
        case TDW_SQL_BINARY:
        case TDW_SQL_VARBINARY:
        case TDW_SQL_LONGVARBINARY:
        {
            // The length counts code units, so it is scaled to bytes: length 10 with 2-byte units
            // gives 20. The type size of 0 passed below marks the value as variable-length.
            const tolva_uint32 width = static_cast<tolva_uint32>(in_metadata.GetLengthOrIntervalPrecision()) *
                                       EncodingInfo::GetNumBytesInCodeUnit(in_metadata.GetEncoding());
            return TypeDescriptor(Field(Field::FIELD_VAR_BYTES, 0, width), 0);
        }
        case TDW_SQL_BIT:
        // Returning by value copies the entry, so callers never hold a reference into the shared
        // table.
        case TDW_SQL_UTINYINT: return standard.m_u8;
        case TDW_SQL_STINYINT: return standard.m_i8;
        case TDW_SQL_SSMALLINT: return standard.m_i16;
        case TDW_SQL_USMALLINT: return standard.m_u16;
        case TDW_SQL_SINTEGER: return standard.m_i32;
        case TDW_SQL_UINTEGER: return standard.m_u32;
        case TDW_SQL_SBIGINT: return standard.m_i64;
        case TDW_SQL_UBIGINT: return standard.m_u64;
        case TDW_SQL_REAL: return standard.m_float;
        // FLOAT goes with DOUBLE, as in ODBC; REAL is the single-precision type.
        case TDW_SQL_FLOAT:
        case TDW_SQL_DOUBLE: return standard.m_double;
        case TDW_SQL_NUMERIC:
        case TDW_SQL_DECIMAL: return standard.m_exactNumeric;
        case TDW_SQL_TYPE_DATE: return standard.m_date;
        case TDW_SQL_TYPE_TIME: return standard.m_time;
        case TDW_SQL_TYPE_TIMESTAMP: return standard.m_timestamp;
        // A single-field SECOND interval is not in this group: it has a second 32-bit field and so
        // its own 12-byte layout.
        case TDW_SQL_INTERVAL_YEAR:
        case TDW_SQL_INTERVAL_MONTH:
        case TDW_SQL_INTERVAL_DAY:
        case TDW_SQL_INTERVAL_HOUR:
        case TDW_SQL_INTERVAL_MINUTE: return standard.m_singleFieldInterval;
        case TDW_SQL_INTERVAL_YEAR_TO_MONTH: return standard.m_yearMonthInterval;
        case TDW_SQL_INTERVAL_DAY_TO_HOUR: return standard.m_dayHourInterval;
        case TDW_SQL_INTERVAL_DAY_TO_MINUTE: return standard.m_dayMinuteInterval;
        case TDW_SQL_INTERVAL_DAY_TO_SECOND: return standard.m_daySecondInterval;
        case TDW_SQL_INTERVAL_HOUR_TO_MINUTE: return standard.m_hourMinuteInterval;
        case TDW_SQL_INTERVAL_HOUR_TO_SECOND: return standard.m_hourSecondInterval;
        case TDW_SQL_INTERVAL_MINUTE_TO_SECOND: return standard.m_minuteSecondInterval;
        case TDW_SQL_INTERVAL_SECOND: return standard.m_secondInterval;
        case TDW_SQL_GUID: return standard.m_guid;
        // Reached only by a value inside the accepted range that has no case, so a type added
        // between the two bounds needs a case here too.
        default: TOLVA_ABORT("Unexpected TDWType %d", static_cast<int>(type));
    }
}

} // namespace DSI
} // namespace Tolva
