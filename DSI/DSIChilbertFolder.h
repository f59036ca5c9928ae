// The platform's side of the spill folder of the Hilbert-order join: where
// it lies under the swap folder, and encrypting it when it is new.
#pragma once

#include "DSI/DSITypes.h"

#include <string>

namespace Tolva {
namespace DSI {

class DSIChilbertFolder
{
public:
    // The folder path, ending in a separator; in_swapFolder ends in one.
    static tolva_wstring MakePath(const tolva_wstring& in_swapFolder);

    // Encrypts a folder just created, so that what is written into it later
    // is encrypted too. False, with the driver log's warning, when it cannot.
    static bool Encrypt(const tolva_wstring& in_folder, std::string& out_warning);

private:
    DSIChilbertFolder() = delete;
};

} // namespace DSI
} // namespace Tolva
