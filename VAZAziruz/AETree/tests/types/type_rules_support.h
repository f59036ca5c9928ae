// What the type-rule tests share: the process-wide type services, types made
// as the factory makes them, named collations, columns, and the shape of a
// raised error.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/ICollation.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/tests/type_support.h"

#include <gtest/gtest.h>
#include <sqlext.h>
#include <string>
#include <vector>

namespace TypeRulesTest {

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;

// The type utilities and a metadata factory (UTF-8 narrow, UTF-16LE wide
// characters) for every test of the program.
class TypeRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SupportTest::InstallTypeUtilities();
        SingletonWrapperT<SqlTypeMetadataFactory>::SetInstance(new SqlTypeMetadataFactory(ENC_UTF8, ENC_UTF16_LE));
    }
    void TearDown() override { SingletonWrapperT<SqlTypeMetadataFactory>::SetInstance(nullptr); }
};

// A type with its length (characters, binary, interval leading precision),
// precision and scale; -1 keeps the factory's default.
inline AutoPtr<SqlTypeMetadata> MakeType(tolva_int16 in_type, tolva_int64 in_length = -1, int in_precision = -1,
                                         int in_scale = -1, bool in_unsigned = false)
{
    AutoPtr<SqlTypeMetadata> type(
        SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(in_type, in_unsigned));
    if (in_length >= 0)
    {
        type->SetLengthOrIntervalPrecision(static_cast<tolva_unsigned_native>(in_length));
    }
    if (in_precision >= 0)
    {
        type->SetPrecision(static_cast<tolva_int16>(in_precision));
    }
    if (in_scale >= 0)
    {
        type->SetScale(static_cast<tolva_int16>(in_scale));
    }
    return type;
}

inline AutoPtr<SqlTypeMetadata> MakeUnsigned(tolva_int16 in_type)
{
    return MakeType(in_type, -1, -1, -1, true);
}

// Equal to another of the same name.
class NamedCollation : public ICollation
{
public:
    explicit NamedCollation(const char* in_name) : m_name(in_name) {}

    bool IsEqual(const ICollation& in_other) const override { return in_other.GetCollationName() == m_name; }
    const tolva_wstring& GetCollationName() const override { return m_name; }
    const TDWGuid& GetTypeID() const override { return m_typeId; }
    AutoPtr<ICollator> CreateCollator(EncodingType) const override { return AutoPtr<ICollator>(); }
    AutoPtr<ILikeMatcher> CreateLikeMatcher(const tolva_byte*, tolva_uint32, const tolva_byte*, tolva_uint32,
                                            EncodingType) const override
    {
        return AutoPtr<ILikeMatcher>();
    }
    AutoPtr<IHasher> CreateHasher(EncodingType) const override { return AutoPtr<IHasher>(); }

private:
    tolva_wstring m_name;
    TDWGuid m_typeId;
};

inline SharedPtr<ICollation> Collation(const char* in_name)
{
    return SharedPtr<ICollation>(new NamedCollation(in_name));
}

// A column of a table: its type and its metadata (character size from the
// type's length).
inline AutoPtr<DSIResultSetColumn> MakeColumn(AutoPtr<SqlTypeMetadata> in_type, const char* in_table,
                                              const char* in_name, DSINullable in_nullable = DSI_NULLABLE_UNKNOWN)
{
    AutoPtr<DSIColumnMetadata> metadata(new DSIColumnMetadata());
    metadata->m_tableName = tolva_wstring(in_table);
    metadata->m_name = tolva_wstring(in_name);
    metadata->m_nullable = in_nullable;
    if (in_type->IsCharacterOrBinaryType())
    {
        metadata->m_charOrBinarySize = static_cast<tolva_uint32>(in_type->GetLengthOrIntervalPrecision());
    }
    return AutoPtr<DSIResultSetColumn>(new DSIResultSetColumn(in_type, metadata));
}

// What a derived type must be; ANY_SIZE leaves a size unchecked, and the
// sign is checked only for an integer type (other types have their own).
const int ANY_SIZE = -1;

struct ExpectedType
{
    tolva_int16 m_type;
    bool m_unsigned;
    int m_precision;
    int m_scale;
    tolva_int64 m_length;
};

inline void ExpectType(const ExpectedType& in_expected, const SqlTypeMetadata* in_type, const char* in_what)
{
    ASSERT_NE(nullptr, in_type) << in_what;
    EXPECT_EQ(in_expected.m_type, in_type->GetSqlType()) << in_what;
    if (in_type->IsIntegerType())
    {
        EXPECT_EQ(in_expected.m_unsigned, in_type->IsUnsigned()) << in_what;
    }
    if (ANY_SIZE != in_expected.m_precision)
    {
        EXPECT_EQ(in_expected.m_precision, in_type->GetPrecision()) << in_what;
    }
    if (ANY_SIZE != in_expected.m_scale)
    {
        EXPECT_EQ(in_expected.m_scale, in_type->GetScale()) << in_what;
    }
    if (ANY_SIZE != in_expected.m_length)
    {
        EXPECT_EQ(static_cast<tolva_unsigned_native>(in_expected.m_length), in_type->GetLengthOrIntervalPrecision())
            << in_what;
    }
}

// The key and parameters of what in_call raises; an empty key when it
// raises nothing.
template <typename Call>
SupportTest::ErrorShape RaisedBy(Call in_call)
{
    try
    {
        in_call();
    }
    catch (const ErrorException& e)
    {
        return SupportTest::ShapeOf(e);
    }
    return SupportTest::ErrorShape();
}

inline std::string NameOf(const tolva_wstring& in_text)
{
    return in_text.GetAsUTF8();
}

} // namespace TypeRulesTest
