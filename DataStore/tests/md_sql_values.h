// SQL values for the data store's in-process tests, each owned with its
// type description: fixed-size values, text in the type's own encoding,
// NULLs.
#pragma once

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace MDTest {

// Builds SQL values for tests and keeps each one alive together with the type description it was
// created from. Every builder goes through New, which appends one type and one value, then sets
// length and bytes or the NULL mark. The returned pointers are borrowed: they stay valid while
// this object lives, even as more values are added, because the vectors move only the owning
// pointers.
class SqlValues
{
public:
    Tolva::Support::SqlData* New(Tolva::tolva_int16 in_sqlType, bool in_isUnsigned = false)
    {
        m_types.emplace_back(Tolva::Support::SingletonWrapperT<Tolva::Support::SqlTypeMetadataFactory>::GetInstance()
                                 ->CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned));
        Tolva::Support::SqlDataFactory factory;
        m_values.emplace_back(factory.CreateNewSqlData(m_types.back().get()));
        // Values start as not NULL, so the builders that fill in bytes need not clear the mark;
        // Null sets it again.
        m_values.back()->SetNull(false);
        return m_values.back().get();
    }
    template <typename T>
    Tolva::Support::SqlData* Fixed(Tolva::tolva_int16 in_sqlType, T in_value, bool in_isUnsigned = false)
    {
        Tolva::Support::SqlData* data = New(in_sqlType, in_isUnsigned);
        // T is deduced from the argument, so its width must be the SQL type's own: a plain 5 is an
        // int and writes four bytes, and a 16-bit type needs a cast.
        data->SetLength(sizeof(T));
        *static_cast<T*>(data->GetBuffer()) = in_value;
        return data;
    }
    // The bytes as given (a narrow type's UTF-8).
    Tolva::Support::SqlData* Text(Tolva::tolva_int16 in_sqlType, const std::string& in_text)
    {
        Tolva::Support::SqlData* data = New(in_sqlType);
        // The length counts bytes without a terminator, so "abc" gives 3 and embedded zero bytes
        // are kept.
        data->SetLength(static_cast<Tolva::tolva_uint32>(in_text.size()));
        memcpy(data->GetBuffer(), in_text.data(), in_text.size());
        return data;
    }
    // UTF-8 text in the given encoding, which the type takes: UTF-8, UTF-16
    // or UTF-32, low byte first.
    Tolva::Support::SqlData* Encoded(Tolva::tolva_int16 in_sqlType, const std::string& in_utf8,
                                     Tolva::Support::EncodingType in_encoding)
    {
        Tolva::Support::SqlData* data = New(in_sqlType);
        // New has just appended this value's type, so back() is the right one and no other value's
        // encoding changes.
        m_types.back()->SetEncoding(in_encoding);
        const Tolva::Support::EncodingType encoding = in_encoding;
        std::string bytes;
        if (Tolva::Support::ENC_UTF8 == encoding)
        {
            bytes = in_utf8;
        }
        else
        {
            const Tolva::Support::tolva_wstring text = Tolva::Support::tolva_wstring::CreateFromUTF8(in_utf8);
            const char* units = reinterpret_cast<const char*>(text.GetConstBuffer());
            const size_t length = text.GetLengthInBytes();
            if (Tolva::Support::ENC_UTF16_LE == encoding)
            {
                bytes.assign(units, length);
            }
            else
            {
                // Code points of the text below U+FFFF, four bytes each.
                for (size_t i = 0; i + 1 < length; i += 2)
                {
                    bytes.append(units + i, 2);
                    bytes.append(2, '\0');
                }
            }
        }
        data->SetLength(static_cast<Tolva::tolva_uint32>(bytes.size()));
        memcpy(data->GetBuffer(), bytes.data(), bytes.size());
        return data;
    }
    Tolva::Support::SqlData* Null(Tolva::tolva_int16 in_sqlType)
    {
        Tolva::Support::SqlData* data = New(in_sqlType);
        data->SetNull(true);
        return data;
    }
    // The type of the value built last; at least one value must have been built, as back() needs a
    // non-empty vector.
    Tolva::Support::SqlTypeMetadata* LastType() const { return m_types.back().get(); }

private:
    // Declared before the values, so it is destroyed after them and no value outlives its type.
    std::vector<std::unique_ptr<Tolva::Support::SqlTypeMetadata>> m_types;
    std::vector<std::unique_ptr<Tolva::Support::SqlData>> m_values;
};

} // namespace MDTest
