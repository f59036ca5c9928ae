// A driver linked without a data store: the bootstrap fails with a clear
// text and leaves nothing up.
#include "DSI/DSIDriverSingleton.h"
#include "DSI/SharedSingletonManager.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/Threading/ThreadPool.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::DSI;

// Initializes the DSI singletons for ODBC in a build where DSIDriverFactory is undefined, and
// checks that the attempt throws an ErrorException with a ready-made text and leaves no driver,
// platform or thread pool behind.
TEST(NoDataStore, TheBootstrapFailsAndCanBeTriedAgain)
{
    // The second pass starts from whatever the first one left, so state that outlives a failed
    // bootstrap shows up here as a different error or as a success.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            SharedSingletonManager::Initialize(Support::Platform::ODBC);
            FAIL() << "the bootstrap succeeded without a data store";
        }
        catch (const Support::ErrorException& e)
        {
            EXPECT_TRUE(e.HasPreformattedMessage());
            EXPECT_EQ("No data store is linked into this driver: DSIDriverFactory is not defined, so no driver can be "
                      "created.",
                      e.GetMessageKeyOrText().GetAsUTF8());
            EXPECT_EQ(Support::DIAG_GENERAL_ERROR, e.GetStateKey());
        }
        EXPECT_EQ(nullptr, DSIDriverSingleton::GetDSIDriver());
        EXPECT_EQ(nullptr, Support::Platform::GetPlatform());
        EXPECT_FALSE(Support::SingletonWrapperT<Support::ThreadPool>::IsSet());
    }
}
