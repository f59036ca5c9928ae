// The TLS files of the settings, checked before a client is made from them:
// the client would only say that the connection failed, so each file that
// is missing, holds no PEM certificate or a key that cannot be read gets
// its own error naming the file and its setting.
#pragma once

#include "DataStore/Core/MDSettings.h"

namespace Tolva {
namespace DocODBC {

class MDTlsFiles
{
public:
    // Nothing to check without SSL. Throws "MDTlsFileNotFound",
    // "MDTlsCAFileNotPem", "MDTlsKeyFileNotPem", "MDTlsKeyNeedsPassPhrase"
    // or "MDTlsKeyPassPhraseWrong".
    static void Check(const MDSettings& in_settings);

private:
    MDTlsFiles() = delete;

    static void CheckCAFile(const std::string& in_path);
    static void CheckKeyFile(const std::string& in_path, const std::string& in_passPhrase);
};

} // namespace DocODBC
} // namespace Tolva
