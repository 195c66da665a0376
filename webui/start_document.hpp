// The document every host loads first, with the page script inline and the hash its policy
// names; tests/golden/start_document.html is its byte-for-byte copy.
#pragma once

#include <string_view>

#include "webui/hash_source.hpp"
#include "webui/page_script_text.hpp"

namespace velmora::webui {

// The page every host loads first: an empty #main and the page script, which reports "ready".
// ASCII only, so it reads the same whatever charset a host's response declares.
std::string_view start_document();

// The text of the start document's one script element, verbatim: the page script.
inline constexpr std::string_view START_DOCUMENT_SCRIPT = embedded::PAGE_SCRIPT;

// What a content security policy names to let that element run: taken at compile time from the
// text the document is built from, so the two cannot part.
inline constexpr HashSource START_DOCUMENT_SCRIPT_HASH = hash_source(START_DOCUMENT_SCRIPT);

}  // namespace velmora::webui
