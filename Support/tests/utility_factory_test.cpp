// Tests of utility factory: UtilityFactory.
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/UtilityFactory.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Records the encodings it was asked for and answers with fixed ones.
class OverridingFactory : public UtilityFactory
{
public:
    using UtilityFactory::CreateSqlTypeMetadataFactory;

    // Declaring this overload would by itself hide the base's argument-free one of the same name,
    // so the using-declaration above has to stay for calls through an OverridingFactory to
    // compile.
    AutoPtr<SqlTypeMetadataFactory> CreateSqlTypeMetadataFactory(EncodingType in_char, EncodingType in_wide) override
    {
        m_askedChar = in_char;
        m_askedWide = in_wide;
        // The answer ignores the arguments, so a test can tell an object built here from one the
        // base would have built.
        return AutoPtr<SqlTypeMetadataFactory>(new SqlTypeMetadataFactory(ENC_LATIN1, ENC_UTF32_LE));
    }

    // Both fields start at ENC_INVALID, so a database encoding found in them later proves that the
    // override ran.
    EncodingType m_askedChar = ENC_INVALID;
    EncodingType m_askedWide = ENC_INVALID;
};

} // namespace

TEST(UtilityFactory, CreatesEveryServiceForTheCaller)
{
    UtilityFactory factory;
    // Each returned AutoPtr is a temporary that lives to the end of its statement, so the pointer
    // is compared while it is still held.
    EXPECT_NE(nullptr, factory.CreateSqlConverterFactory().Get());
    EXPECT_NE(nullptr, factory.CreateSqlDataFactory().Get());
    EXPECT_NE(nullptr, factory.CreateSqlDataTypeUtilities().Get());
    EXPECT_NE(nullptr, factory.CreateSqlCDataTypeUtilities().Get());
    EXPECT_NE(nullptr, factory.CreateSqlCTypeMetadataFactory().Get());

    AutoPtr<SqlTypeMetadataFactory> metadata = factory.CreateSqlTypeMetadataFactory();
    // With no arguments given, the char and wide encodings must come from the process-wide
    // settings of tolva_wstring.
    EXPECT_EQ(tolva_wstring::GetDatabaseCharEncoding(), metadata->GetSqlCharEncoding());
    EXPECT_EQ(tolva_wstring::GetDatabaseWCharEncoding(), metadata->GetSqlWCharEncoding());
    // Two calls, two objects.
    EXPECT_NE(metadata.Get(), factory.CreateSqlTypeMetadataFactory().Get());
}

TEST(UtilityFactory, ArgumentFreeMetadataFactoryGoesThroughTheOverride)
{
    OverridingFactory factory;
    // This calls the base's overload, which has to reach the two-argument one by virtual dispatch
    // for the checks below to hold.
    AutoPtr<SqlTypeMetadataFactory> metadata = factory.CreateSqlTypeMetadataFactory();
    EXPECT_EQ(tolva_wstring::GetDatabaseCharEncoding(), factory.m_askedChar);
    EXPECT_EQ(tolva_wstring::GetDatabaseWCharEncoding(), factory.m_askedWide);
    EXPECT_EQ(ENC_LATIN1, metadata->GetSqlCharEncoding());
    EXPECT_EQ(ENC_UTF32_LE, metadata->GetSqlWCharEncoding());
}

TEST(UtilityFactory, RemembersTheAssociatedConnection)
{
    UtilityFactory factory;
    // Before any association the getter answers null.
    EXPECT_EQ(nullptr, factory.GetAssociatedConnection());
    // Only the address is kept, so any object stands for the connection.
    alignas(8) unsigned char connection[8] = {};
    DSI::IConnection& asConnection = *reinterpret_cast<DSI::IConnection*>(connection);
    factory.AssociateConnection(asConnection);
    EXPECT_EQ(&asConnection, factory.GetAssociatedConnection());
}
