// The Slick block coder: column-wise compression of row blocks into
// self-delimiting chunks. This header brings the encoder, the decoder and the
// value printer together; see enslick.h and deslick.h for their use.
#pragma once

#include "Support/Slick/_slick.h"
#include "Support/Slick/deslick.h"
#include "Support/Slick/enslick.h"

namespace Tolva {
namespace Support {

// One value as newly allocated text, released by the caller with free():
// "nullptr" for NULL or a missing pointer; ETC in double quotes, or as
// "{41 C3}" when a byte has its top bit set; numbers by their type; null when
// the allocation fails.
char* avalstr(COLTYPE in_type, const val_s* in_val);

} // namespace Support
} // namespace Tolva
