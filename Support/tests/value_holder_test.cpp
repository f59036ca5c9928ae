// Tests of value holder: HolderTest.
#include "type_support.h"
#include "value_helpers.h"

#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlFixedLengthType.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlVarLengthAttachedType.h"
#include "Support/TypedDataWrapper/SqlVarLengthOwnedType.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <atomic>
#include <sqlext.h>
#include <thread>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Catch;

namespace {

// Shared ground for the holder and pool tests. Metadata comes from Meta() and is handed to a
// holder, which keeps a pointer to it, so in each test the metadata is declared before its holder
// and therefore destroyed after it.
class HolderTest : public ::testing::Test
{
protected:
    // Runs before each test body, so the type utilities are in place before any metadata or holder
    // is created there.
    void SetUp() override { SupportTest::InstallTypeUtilities(); }

    // Wraps the factory's raw pointer so that the caller owns the metadata. The ownership argument
    // later decides which kind of variable-length holder the data factory builds.
    std::unique_ptr<SqlTypeMetadata> Meta(tolva_int16 in_sqlType, bool in_isUnsigned = false,
                                          TDWBufferOwnership in_owned = TDW_BUFFER_OWNED)
    {
        return std::unique_ptr<SqlTypeMetadata>(m_metadataFactory.CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned, in_owned));
    }

    SqlTypeMetadataFactory m_metadataFactory{nullptr};
    SqlDataFactory m_dataFactory;
};

} // namespace

TEST_F(HolderTest, FactoryPicksTheHolderOfEachType)
{
    struct Case
    {
        tolva_int16 m_sqlType;
        bool m_unsigned;
        // The expected GetLength() of a newly created holder, in bytes.
        tolva_uint32 m_length;
    };
    // SQL_REAL takes 4 bytes while SQL_FLOAT and SQL_DOUBLE both take 8. Types held in the
    // library's own structures are measured with sizeof, so a change in their layout does not
    // break the table.
    const Case cases[] = {{SQL_BIT, false, 1},         {SQL_TINYINT, false, 1},     {SQL_TINYINT, true, 1},
                          {SQL_SMALLINT, false, 2},    {SQL_INTEGER, false, 4},     {SQL_BIGINT, true, 8},
                          {SQL_REAL, false, 4},        {SQL_FLOAT, false, 8},       {SQL_DOUBLE, false, 8},
                          {SQL_TYPE_DATE, false, 6},   {SQL_TYPE_TIMESTAMP, false, 16},
                          {SQL_TYPE_TIME, false, static_cast<tolva_uint32>(sizeof(TDWTime))},
                          {SQL_GUID, false, static_cast<tolva_uint32>(sizeof(TDWGuid))},
                          {SQL_INTERVAL_DAY, false, static_cast<tolva_uint32>(sizeof(TDWSingleFieldInterval))},
                          {SQL_INTERVAL_DAY_TO_SECOND, false, static_cast<tolva_uint32>(sizeof(TDWDaySecondInterval))},
                          {SQL_INTERVAL_SECOND, false, static_cast<tolva_uint32>(sizeof(TDWSecondInterval))}};
    for (const Case& c : cases)
    {
        std::unique_ptr<SqlTypeMetadata> meta = Meta(c.m_sqlType, c.m_unsigned);
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*meta);
        EXPECT_EQ(c.m_length, data->GetLength()) << c.m_sqlType;
        // The holder refers to the very metadata object it was given, not to a copy, so that
        // object must outlive it.
        EXPECT_EQ(meta.get(), data->GetMetadata());
        EXPECT_FALSE(data->IsNull());
        EXPECT_NE(nullptr, data->GetBuffer());
    }

    // Fixed holders start from the value types' defaults.
    std::unique_ptr<SqlTypeMetadata> dateMeta = Meta(SQL_TYPE_DATE);
    AutoPtr<SqlData> date = m_dataFactory.CreateNewSqlData(*dateMeta);
    EXPECT_EQ(TDWDate(1900, 1, 1), *static_cast<TDWDate*>(date->GetBuffer()));
    std::unique_ptr<SqlTypeMetadata> intMeta = Meta(SQL_INTEGER);
    AutoPtr<SqlData> integer = m_dataFactory.CreateNewSqlData(*intMeta);
    EXPECT_EQ(0, *static_cast<tolva_int32*>(integer->GetBuffer()));

    // The SQL type is an ordinary SQL_VARCHAR; the attached ownership alone selects
    // SqlVarLengthAttachedType here.
    std::unique_ptr<SqlTypeMetadata> attachedMeta = Meta(SQL_VARCHAR, false, TDW_BUFFER_ATTACHED);
    AutoPtr<SqlData> attached = m_dataFactory.CreateNewSqlData(*attachedMeta);
    EXPECT_NE(nullptr, dynamic_cast<SqlVarLengthAttachedType*>(attached.Get()));
    tolva_byte row[4] = {'a', 'b', 'c', 'd'};
    // Attaching does not copy: the holder answers with the address of row, and its length is the 3
    // passed in, not the 4 bytes of the array.
    attached->AttachBuffer(row, 3);
    EXPECT_EQ(row, attached->GetBuffer());
    EXPECT_EQ(3u, attached->GetLength());
    // An attached holder cannot grow memory it does not own, so asking for 5 bytes after attaching
    // 3 throws.
    EXPECT_EQ("InvalidOperation", Catch([&] { attached->SetLength(5); }).m_key);
    // The first 29 characters are the 16 of the key, the parenthesis and the 12 of "AttachBuffer".
    // The cut leaves any later text of the message parameters out of the comparison.
    EXPECT_EQ("InvalidOperation(AttachBuffer", Catch([&] { integer->AttachBuffer(row, 1); }).Text().substr(0, 29));

    // The type is set directly because these two values have no SQL type from which Meta() could
    // derive them.
    SqlTypeMetadata noType(nullptr);
    noType.SetTDWType(TDW_SQL_NOTYPE);
    // The pointer overload returns a raw pointer, unlike the reference overload used above. The
    // delete only matters if the call fails to throw, when it keeps the test from leaking.
    EXPECT_EQ("SQLTDWTypeNotSupported(TDW_SQL_NOTYPE)", Catch([&] { delete m_dataFactory.CreateNewSqlData(&noType); }).Text());
    noType.SetTDWType(TDW_SQL_CUSTOM);
    EXPECT_EQ("SQLTDWTypeNotSupported(TDW_SQL_CUSTOM)", Catch([&] { delete m_dataFactory.CreateNewSqlData(&noType); }).Text());
}

TEST_F(HolderTest, OwnedBufferGrowth)
{
    std::unique_ptr<SqlTypeMetadata> wide = Meta(SQL_VARCHAR);
    // A declared length of 1000 does not reserve 1000 bytes up front: the first buffer stops at
    // 256, and the length starts equal to the capacity.
    wide->SetLengthOrIntervalPrecision(1000);
    SqlVarLengthOwnedType data(*wide);
    EXPECT_EQ(256u, data.GetCapacity());
    EXPECT_EQ(256u, data.GetLength());
    memset(data.GetBuffer(), 'x', 256);
    // Shrinking changes only the length and keeps the buffer, so a holder reused for many values
    // does not allocate again for smaller ones.
    data.SetLength(0);
    EXPECT_EQ(256u, data.GetCapacity());
    // 300 does not fit in 256, so the buffer grows to 384, which is half as much again as the old
    // capacity.
    data.SetLength(300);
    EXPECT_EQ(384u, data.GetCapacity());
    EXPECT_EQ(300u, data.GetLength());
    // The length was 0 when the buffer grew, yet all 256 old bytes survive. Growth must therefore
    // copy the old capacity and not merely the current length.
    EXPECT_EQ(std::string(256, 'x'), std::string(static_cast<char*>(data.GetBuffer()), 256));
    // Here the request is far above one and a half times 384, and the capacity becomes exactly
    // what was asked for.
    data.SetLength(70000);
    EXPECT_EQ(70000u, data.GetCapacity());

    std::unique_ptr<SqlTypeMetadata> small = Meta(SQL_VARCHAR);
    small->SetLengthOrIntervalPrecision(10);
    struct Case
    {
        tolva_uint32 m_asked;
        tolva_size_t m_capacity;
    };
    // From a capacity of 10, asking for 11 gives 15, half as much again as the old capacity, while
    // asking for 40 gives 50, a quarter more than the request. Asking for 10 fits and changes
    // nothing.
    for (const Case& c : {Case{11, 15}, Case{40, 50}, Case{10, 10}})
    {
        // Each case needs a new holder, because growth depends on the capacity the previous call
        // left behind.
        SqlVarLengthOwnedType grown(*small);
        grown.SetLength(c.m_asked);
        EXPECT_EQ(c.m_capacity, grown.GetCapacity()) << c.m_asked;
    }
    std::unique_ptr<SqlTypeMetadata> one = Meta(SQL_VARCHAR);
    one->SetLengthOrIntervalPrecision(1);
    EXPECT_EQ(1u, SqlVarLengthOwnedType(*one).GetCapacity());

    SqlVarLengthOwnedType taken(*small);
    // The stated length of 20 is larger than the 8-byte array, so the holder reports 8 and never
    // claims bytes beyond its buffer.
    taken.SetBuffer(AutoArrayPtr<unsigned char>(8), 20);
    EXPECT_EQ(8u, taken.GetLength());
    // Taking the buffer hands the array to the caller and leaves the holder empty, with both
    // length and capacity at 0.
    AutoArrayPtr<unsigned char> array = taken.TakeBuffer();
    EXPECT_EQ(8u, array.GetLength());
    EXPECT_EQ(0u, taken.GetLength());
    EXPECT_EQ(0u, taken.GetCapacity());
}

TEST_F(HolderTest, WideStringsIntoCharacterValues)
{
    std::unique_ptr<SqlTypeMetadata> meta = Meta(SQL_WVARCHAR);
    meta->SetEncoding(ENC_UTF16_LE);
    // The declared length of 2 is too short for the five characters of "hello", so the conversion
    // has to enlarge the holder itself.
    meta->SetLengthOrIntervalPrecision(2);
    SqlVarLengthOwnedType data(*meta);
    ConvertWStringToSqlData(tolva_wstring("hello"), data);
    EXPECT_FALSE(data.IsNull());
    // Lengths are in bytes: five UTF-16 units of 2 bytes make 10. The ASSERT stops the test before
    // the memcmp could read past a shorter buffer.
    ASSERT_EQ(10u, data.GetLength());
    EXPECT_EQ(0, memcmp("h\0e\0l\0l\0o\0", data.GetBuffer(), 10));
    // Empty and null text are kept apart: "" gives a non-null value of length 0, whereas a
    // default-constructed tolva_wstring sets the null flag.
    ConvertWStringToSqlData(tolva_wstring(""), data);
    EXPECT_FALSE(data.IsNull());
    EXPECT_EQ(0u, data.GetLength());
    ConvertWStringToSqlData(tolva_wstring(), data);
    EXPECT_TRUE(data.IsNull());

    // Other encodings go through the platform's converter: the length is what it wrote.
    Platform::InitializePlatform(false, Platform::ODBC);
    std::unique_ptr<SqlTypeMetadata> narrow = Meta(SQL_VARCHAR);
    narrow->SetEncoding(ENC_UTF8);
    narrow->SetLengthOrIntervalPrecision(1);
    SqlVarLengthOwnedType utf8(*narrow);
    // Four characters become 6 bytes in UTF-8, as the two accented ones take 2 bytes each, against
    // a declared length of 1.
    ConvertWStringToSqlData(SupportTest::W("d\xC3\xA9j\xC3\xA0"), utf8);
    EXPECT_EQ("d\xC3\xA9j\xC3\xA0", std::string(static_cast<char*>(utf8.GetBuffer()), utf8.GetLength()));
    // The empty text into a holder that has no buffer yet.
    narrow->SetLengthOrIntervalPrecision(0);
    SqlVarLengthOwnedType empty(*narrow);
    ConvertWStringToSqlData(tolva_wstring(""), empty);
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(0u, empty.GetLength());
    // Pairs with InitializePlatform above. The checks in between are EXPECT and not ASSERT, so a
    // failed one does not return early and skip this call.
    Platform::UninitializePlatform();
}

TEST_F(HolderTest, CDataAndThePool)
{
    SqlCTypeMetadataFactory cFactory;
    SqlCDataPool pool(cFactory);
    AutoPtr<SqlCData> first = pool.Get(SQL_C_LONG);
    EXPECT_EQ(SQL_C_LONG, first->GetMetadata()->GetSqlCType());
    // Any non-null address would do, since it is never read. These calls move each field off its
    // initial value, so that the checks after the second Get can show what was reset.
    first->SetBuffer(&first);
    first->SetOffset(4);
    first->SetNull(true);
    first->SetLength(12);
    // The addresses are noted before Release, while the object is still held, so that reuse can be
    // recognised afterwards.
    SqlCData* address = first.Get();
    SqlCTypeMetadata* metadata = first->GetMetadata();
    pool.Release(first);

    // The same object comes back re-typed, its fields cleared but its length kept.
    AutoPtr<SqlCData> again = pool.Get(SQL_C_LONG);
    EXPECT_EQ(address, again.Get());
    EXPECT_EQ(metadata, again->GetMetadata());
    EXPECT_EQ(nullptr, again->GetBuffer());
    EXPECT_EQ(0, again->GetOffset());
    EXPECT_FALSE(again->IsNull());
    EXPECT_TRUE(again->IsBufferValid());
    EXPECT_EQ(12, again->GetLength());
    // Changing the type works in place: the object stays the same and its metadata reports the new
    // C type.
    again->SetSqlCType(SQL_C_CHAR);
    EXPECT_EQ(SQL_C_CHAR, again->GetMetadata()->GetSqlCType());
    // While again is still held, the pool must hand out a different object.
    AutoPtr<SqlCData> fresh = pool.Get(SQL_C_DOUBLE);
    EXPECT_NE(again.Get(), fresh.Get());

    char buffer[8];
    fresh->SetBuffer(buffer);
    fresh->IncrementOffset(3);
    EXPECT_EQ(buffer + 3, fresh->GetBufferAtOffset());
}

// Statements on several threads share one pool; each object is handed to
// one thread at a time.
TEST_F(HolderTest, PoolIsSharedAcrossThreads)
{
    SqlCTypeMetadataFactory cFactory;
    SqlCDataPool pool(cFactory);
    const int threads = 4;
    const int rounds = 500;
    std::vector<std::thread> workers;
    // Atomic because several workers may count at once. Failures are only counted in the threads
    // and are checked by the main thread after the joins.
    std::atomic<int> mismatches(0);
    for (int t = 0; t < threads; ++t)
    {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference, which holds because all workers are joined before those locals go out of
        // scope.
        workers.emplace_back([&, t] {
            // Even and odd threads ask for different types, so an object released by one may have
            // to be re-typed for another.
            const tolva_int16 type = (0 == t % 2) ? SQL_C_LONG : SQL_C_DOUBLE;
            for (int i = 0; i < rounds; ++i)
            {
                AutoPtr<SqlCData> data = pool.Get(type);
                // Exclusive while held: what this thread writes, it reads back.
                data->SetLength(t * rounds + i);
                // The number t * rounds + i is unique across threads and rounds: thread 2 in round
                // 3 writes 1003 and no other does. A second thread using the same object would
                // therefore show up as a foreign length or type.
                if ((type != data->GetMetadata()->GetSqlCType()) || (t * rounds + i != data->GetLength()))
                {
                    ++mismatches;
                }
                pool.Release(data);
            }
        });
    }
    for (std::thread& worker : workers)
    {
        // Joining is required before the vector is destroyed, since destroying a joinable
        // std::thread ends the program.
        worker.join();
    }
    EXPECT_EQ(0, mismatches.load());
}
