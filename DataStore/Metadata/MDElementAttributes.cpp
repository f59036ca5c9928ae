// Reading and writing the text attributes of one schema-map element by exact name.
#include "DataStore/Metadata/MDElementAttributes.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

namespace Tolva {
namespace DocODBC {

using Support::NumberConverter;

// Looks up and changes an element's attributes in a plain list of name and text pairs. The readers
// all go through Find and write to the caller's field when it returns a value, so defaults set
// beforehand survive; the setters all end in Set, which keeps one entry per name it adds. Names
// are compared with case, and the returned pointer refers into the list, so it is good until the
// list changes.
const std::string* MDElementAttributes::Find(const List& in_attributes, const char* in_name)
{
    for (const SchemaMap::SMAttribute& attribute : in_attributes)
    {
        // An attribute left empty (an older map, or a value never set) is
        // one the element does not have: the field keeps its default.
        if ((attribute.m_name == in_name) && !attribute.m_value.empty())
        {
            return &attribute.m_value;
        }
    }
    return nullptr;
}

// Unlike Find, this also matches an attribute whose value is empty, so such an entry is filled in
// place and no second one of the same name is appended.
void MDElementAttributes::Set(List& io_attributes, const char* in_name, const std::string& in_value)
{
    for (SchemaMap::SMAttribute& attribute : io_attributes)
    {
        if (attribute.m_name == in_name)
        {
            attribute.m_value = in_value;
            return;
        }
    }
    io_attributes.emplace_back(in_name, in_value);
}

void MDElementAttributes::SetFlag(List& io_attributes, const char* in_name, bool in_value)
{
    Set(io_attributes, in_name, in_value ? "true" : "false");
}

// The 64-bit parameter takes the signed 16-bit and unsigned 32-bit fields of the records without
// loss, so 4294967295 is written as that and not as -1.
void MDElementAttributes::SetNumber(List& io_attributes, const char* in_name, tolva_int64 in_value)
{
    Set(io_attributes, in_name, NumberConverter::ConvertInt64ToString(in_value));
}

void MDElementAttributes::ReadText(const List& in_attributes, const char* in_name, std::string& io_value)
{
    const std::string* value = Find(in_attributes, in_name);
    if (nullptr != value)
    {
        io_value = *value;
    }
}

void MDElementAttributes::ReadFlag(const List& in_attributes, const char* in_name, bool& io_value)
{
    const std::string* value = Find(in_attributes, in_name);
    if (nullptr != value)
    {
        // Any other text, "1" and "yes" included, sets the field to false, even where its default
        // was true.
        io_value = Support::IsEqualCI(*value, "true");
    }
}

void MDElementAttributes::ReadInt16(const List& in_attributes, const char* in_name, tolva_int16& io_value,
                                    bool in_ignoreErrors)
{
    const std::string* value = Find(in_attributes, in_name);
    if (nullptr == value)
    {
        return;
    }
    // Used where a wrong value would change the meaning of the element: the conversion error goes
    // on to the caller.
    if (!in_ignoreErrors)
    {
        io_value = NumberConverter::ConvertStringToInt16(value->c_str(), true);
        return;
    }
    try
    {
        // The assignment happens after the conversion has returned, so an error leaves the field
        // unchanged. Exceptions of other types are not held back.
        io_value = NumberConverter::ConvertStringToInt16(value->c_str(), true);
    }
    catch (const Support::ErrorException&)
    {
        // Sizes are advisory: the field keeps what it had.
    }
}

void MDElementAttributes::ReadUInt32(const List& in_attributes, const char* in_name, tolva_uint32& io_value)
{
    const std::string* value = Find(in_attributes, in_name);
    if (nullptr != value)
    {
        io_value = NumberConverter::ConvertStringToUInt32(value->c_str(), true);
    }
}

void MDElementAttributes::ReadInt32AsUInt32(const List& in_attributes, const char* in_name, tolva_uint32& io_value)
{
    const std::string* value = Find(in_attributes, in_name);
    if (nullptr != value)
    {
        // The bits of a negative number are kept, so "-1" becomes 4294967295.
        io_value = static_cast<tolva_uint32>(NumberConverter::ConvertStringToInt32(value->c_str(), true));
    }
}

} // namespace DocODBC
} // namespace Tolva
