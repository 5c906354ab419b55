// The process's CLIPBOARD owner: its own connection and a serving thread that
// outlive every editor window. The thread ends when another client takes the
// selection, when its connection breaks, or at the latest when the module is
// unloaded or the process exits (a static destructor ends and joins it), so
// no thread runs code of an unmapped module.
#pragma once

#include <xcb/xcb.h>

#include <string>
#include <string_view>

#include "core/error.h"

namespace pelmor::native {

// Offers `text` as CLIPBOARD, creating the owner on first use.
core::Error setX11Clipboard(std::string_view text);

// Ends every owner and waits for their threads.
void endClipboardOwners();

// The current owner's window, 0 when there is none.
xcb_window_t clipboardOwnerWindow();

// Latin-1 of UTF-8 text: code points above 255 (and invalid bytes) become '?'.
std::string latin1(std::string_view utf8);
// UTF-8 of Latin-1 bytes.
std::string fromLatin1(std::string_view bytes);
// True when every code point is below 256.
bool fitsLatin1(std::string_view utf8);

}  // namespace pelmor::native
