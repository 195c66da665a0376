#pragma once

#include <cstdint>
#include <string>

#include "text/secret_string.hpp"
#include "webui/frame.hpp"
#include "webui/patches.hpp"
#include "webui/view_template.hpp"

namespace velmora::webui {

// The JavaScript a host runs in the page. Payloads are JSON, ASCII-only (every other character
// escaped) and with invalid UTF-8 replaced, so no text can break out of its string literal. The
// scripts are wiping strings: a patch or a mount may carry a password.

// Where each slot of a view lives, as the mount tells the page: JSON arrays that are the same
// for every render of the view, so that a session works them out once.
struct SlotPlaces {
  std::string attrs;
  std::string texts;
};
SlotPlaces slot_places(const ViewTemplate& view);

// Puts the first frame's HTML into #main and tells the page where each slot lives (`places` of
// the same view).
text::SecretString mount_script(const ViewTemplate& view, const Frame& frame,
                                const SlotPlaces& places);

// Applies one render's patches to the live document; `seq` (0: none) is the number of the page's
// message that caused the render, so that the page can tell which of its texts the host has seen.
text::SecretString patch_script(const Patches& patches, std::uint64_t seq = 0);

}  // namespace velmora::webui
