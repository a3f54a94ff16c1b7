// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool's JSON output: values built with nlohmann's json (Debian's
// nlohmann-json3-dev), which escapes every string, printed on one line
// with a space after each colon and comma, as rivek-tool always has.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace rivek::tool {

// Objects keep their members in the order they were added.
using Json = nlohmann::ordered_json;

// A string of code page 932 text, converted to UTF-8 as the terminal gets
// it: a byte that code page 932 cannot decode (a lone lead byte, an
// unassigned code) shows as U+FFFD.
Json Cp932String(std::string_view cp932);

// A number with one decimal, the same figure as printf's "%.1f" shows in
// the text output ("66.7", "100.0").
Json OneDecimal(double value);
// The same with two decimals ("0.25").
Json TwoDecimals(double value);

// `value` on one line: {"a": 1, "b": [2, "c"]}. In strings, the quote, the
// backslash and every control character are escaped, the control
// characters and DEL as \u00XX; a byte that is not part of valid UTF-8 (a
// file name in another encoding) shows as U+FFFD, so the output is always
// valid UTF-8 and valid JSON.
std::string OneLine(const Json& value);

}  // namespace rivek::tool
