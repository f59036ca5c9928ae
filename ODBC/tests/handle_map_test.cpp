// Handle values and the maps from handles back to objects.
#include "ODBC/Driver/HandleGenerator.h"
#include "ODBC/Driver/HandleMap.h"
#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>
#include <sql.h>

using namespace Tolva;
using namespace Tolva::ODBC;

namespace {

// Turns a number into the form a generated handle has. The result is only compared or looked up
// and must not be dereferenced.
void* HandleValue(tolva_unsigned_native in_value)
{
    return reinterpret_cast<void*>(in_value);
}

// Adds nothing to its base, which keeps the handle a map assigns and returns it from GetHandle.
class MappedObject : public ObjectWithHandle
{
};

} // namespace

TEST(HandleGenerator, FreedValuesComeBackFirstInTheOrderTheyWereFreed)
{
    HandleGenerator generator;
    for (tolva_unsigned_native expected = 1; expected <= 9; ++expected)
    {
        EXPECT_EQ(HandleValue(expected), generator.GenerateHandle());
    }
    for (tolva_unsigned_native freed : {5ul, 3ul, 9ul})
    {
        generator.RemoveHandle(HandleValue(freed));
    }
    // 5 was freed first, so it returns first. 1 is freed while 3 and 9 still wait and queues
    // behind them, giving 3, 9, 1 and then the new value 10.
    EXPECT_EQ(HandleValue(5), generator.GenerateHandle());
    generator.RemoveHandle(HandleValue(1));
    for (tolva_unsigned_native expected : {3ul, 9ul, 1ul, 10ul})
    {
        EXPECT_EQ(HandleValue(expected), generator.GenerateHandle());
    }
}

TEST(HandleGenerator, ExhaustionIsTooManyHandlesAndChangesNothing)
{
    // The limit is two values, so the third request throws.
    HandleGenerator generator(2);
    generator.GenerateHandle();
    generator.GenerateHandle();
    try
    {
        generator.GenerateHandle();
        FAIL() << "a third value from a generator of two";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(DIAG_TOO_MANY_HANDLES, e.GetStateKey());
        EXPECT_EQ("TooManyHandles", e.GetMessageKeyOrText().GetAsUTF8());
    }
    // Getting 2 back shows that the failed request left the generator usable.
    generator.RemoveHandle(HandleValue(2));
    EXPECT_EQ(HandleValue(2), generator.GenerateHandle());
}

TEST(HandleMaps, GeneratedHandlesNameOneObjectOfOneKind)
{
    HandleGenerator generator;
    // Both maps draw on one generator, so a value in use belongs to one map only: a gets 1 and b
    // gets 2.
    GeneratedHandleMap<MappedObject> first(generator);
    GeneratedHandleMap<MappedObject> second(generator);
    MappedObject a;
    MappedObject b;
    const SQLHANDLE handleA = first.GenerateHandle(&a);
    const SQLHANDLE handleB = second.GenerateHandle(&b);
    EXPECT_EQ(HandleValue(1), handleA);
    EXPECT_EQ(handleA, a.GetHandle());
    EXPECT_EQ(&a, first.MapHandle(handleA));
    EXPECT_EQ(nullptr, second.MapHandle(handleA)) << "one generator, one kind per value";
    EXPECT_EQ(&b, second.MapHandle(handleB));
    // None of these was handed out; a lookup must give null for them however large the value is.
    for (tolva_unsigned_native unknown : {0ul, 3ul, 4096ul, 5000000ul, 1ul << 31})
    {
        EXPECT_EQ(nullptr, first.MapHandle(HandleValue(unknown))) << unknown;
    }
    first.RemoveHandle(handleA);
    EXPECT_EQ(nullptr, first.MapHandle(handleA));
    MappedObject c;
    EXPECT_EQ(handleA, second.GenerateHandle(&c)) << "the freed value goes to any kind";
    // The value 1 now belongs to c in the second map, and must not bring a back in the first.
    EXPECT_EQ(nullptr, first.MapHandle(handleA));
    EXPECT_EQ(&c, second.MapHandle(handleA));
}

TEST(HandleMaps, ManyHandlesCrossChunks)
{
    HandleGenerator generator;
    GeneratedHandleMap<MappedObject> map(generator);
    // Sized once and not resized, so the addresses stored in the map stay valid. Lookups start
    // only after all 10000 insertions, so entries made early must survive the map's growth.
    std::vector<MappedObject> objects(10000);
    for (MappedObject& object : objects)
    {
        map.GenerateHandle(&object);
    }
    for (MappedObject& object : objects)
    {
        EXPECT_EQ(&object, map.MapHandle(object.GetHandle()));
    }
}

TEST(HandleMaps, AddressesAreHandlesWithoutValidation)
{
    PointerToHandleMap<MappedObject> map;
    MappedObject object;
    const SQLHANDLE handle = map.GenerateHandle(&object);
    EXPECT_EQ(static_cast<void*>(&object), handle);
    EXPECT_EQ(&object, map.MapHandle(handle));
    EXPECT_EQ(nullptr, map.MapHandle(SQL_NULL_HANDLE));
    map.RemoveHandle(handle);
    // Removal forgets nothing here, as the handle is the address itself. A stale handle is
    // therefore not detected; the object is still alive in this case.
    EXPECT_EQ(&object, map.MapHandle(handle)) << "no check is made";
}
