// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/json_output.h"

#include <cstdio>
#include <cstdlib>

#include "platform/shift_jis.h"

namespace rivek::tool {
namespace {

// nlohmann writes five control characters as \b \f \n \r \t and DEL as it
// is; rivek-tool has always written every control character, DEL included,
// as \u00XX, and so still does. Escapes are read left to right, so a
// backslash that is itself escaped ("\\") is never taken for the start of
// another.
std::string WithUniformEscapes(const std::string& dumped) {
    std::string out;
    out.reserve(dumped.size());
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        const char c = dumped[i];
        if (c == '\x7F') {
            out += "\\u007f";
        } else if (c != '\\' || i + 1 == dumped.size()) {
            out += c;
        } else {
            const char escaped = dumped[++i];
            switch (escaped) {
                case 'b': out += "\\u0008"; break;
                case 't': out += "\\u0009"; break;
                case 'n': out += "\\u000a"; break;
                case 'f': out += "\\u000c"; break;
                case 'r': out += "\\u000d"; break;
                default:
                    out += '\\';
                    out += escaped;
            }
        }
    }
    return out;
}

std::string Scalar(const Json& value) {
    const std::string dumped = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return value.is_string() ? WithUniformEscapes(dumped) : dumped;
}

void Write(std::string& out, const Json& value) {
    if (value.is_object()) {
        out += '{';
        const char* separator = "";
        for (const auto& [key, member] : value.items()) {
            out += separator;
            out += Scalar(Json(key));
            out += ": ";
            Write(out, member);
            separator = ", ";
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        const char* separator = "";
        for (const Json& element : value) {
            out += separator;
            Write(out, element);
            separator = ", ";
        }
        out += ']';
    } else {
        out += Scalar(value);
    }
}

}  // namespace

Json Cp932String(std::string_view cp932) { return Cp932ToUtf8(cp932); }

Json TwoDecimals(double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", value);
    return std::strtod(text, nullptr);
}

Json OneDecimal(double value) {
    // The nearest double to the figure printed: nlohmann writes the
    // shortest text that reads back as it, which is that figure again.
    char text[400];  // room for any double's digits
    std::snprintf(text, sizeof text, "%.1f", value);
    return std::strtod(text, nullptr);
}

std::string OneLine(const Json& value) {
    std::string out;
    Write(out, value);
    return out;
}

}  // namespace rivek::tool
