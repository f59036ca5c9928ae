// The setup tests' shared pieces: the driver's services started once per
// program, configurations made from a few settings, and error keys.
#pragma once

#include "DataStore/Setup/MDDSNConfiguration.h"
#include "DriverSupport/Setup/DSSetupException.h"
#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SetupTest {

typedef std::vector<std::pair<std::string, std::string>> Settings;

// A configuration of the mode loaded from the driver's defaults and the
// given settings (a settings load, as the prompt and an import do).
std::unique_ptr<Tolva::DocODBC::MDDSNConfiguration>
MakeConfiguration(const Settings& in_settings,
                  Tolva::DriverSupport::DSNSetupMode in_mode = Tolva::DriverSupport::DSN_SETUP_ADD);

// The stored text of a key; "<absent>" when there is none.
std::string Stored(const Tolva::DriverSupport::DSDSNConfiguration& in_configuration, const char* in_key);

// The message key of the ErrorException the action throws, or "" when it
// throws none.
std::string ErrorKeyOf(const std::function<void()>& in_action);

// The type of the DSSetupException the action throws, or -1.
int SetupErrorOf(const std::function<void()>& in_action);

} // namespace SetupTest
